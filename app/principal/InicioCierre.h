// The main window's start-up and its one orderly shutdown: the databases opened, the start
// decided (reduced window, password, tray), the window completed with its pictures, lists and
// pages, the start-up workers; at the end the note saved, the settings written and the backup
// at exit started.
#pragma once

#include "ArranqueRapido.h"
#include "UArranque.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class TBasesDatos;
class TFZentilo;

namespace Ui {
class TFZentilo;
}

// The pictures the start-up loader decodes from "vdrg.rcc", by group (a picture missing from
// the bundle stays null); the window sets them on its controls.
struct TGraficosInicio {
    QList<QImage> Botones; // 27: the nine main buttons' first, second and third pictures
    QList<QImage> Rapidas16;
    QList<QImage> Lista16;
    QList<QImage> Lista32;
    QList<QImage> Reloj;
    QList<QImage> Sueltas; // USBIndicador, ImagenDia, BotonVolverANota, BtnVolverHerramientas,
                           // IMGAutoguardar
    TFallos Fallos;        // missing pictures, one entry per group with its context
};
// Bundle of the pictures the main window loads at start-up.
inline const QString BibliotecaGraficos = QStringLiteral("vdrg.rcc");
// Decodes the pictures the first window shows (Botones, Reloj, Sueltas) from dirPrograma's
// "vdrg.rcc"; nothing when it cannot be loaded.
TGraficosInicio CargarGraficosInicio(const QString& dirPrograma);
// The same for the picture lists no control of the first window shows (Rapidas16, Lista16,
// Lista32).
TGraficosInicio CargarListasGraficos(const QString& dirPrograma);

// The window's picture lists: quick notes (19), 16-pixel (34) and 32-pixel (8) pictures; a
// picture missing from the bundle stays null.
struct TListasGraficos {
    QList<QPixmap> Rapidas16;
    QList<QPixmap> Lista16;
    QList<QPixmap> Lista32;
};

class TInicioCierre : public QObject {
public:
    // argumentos: the command line without the program.
    TInicioCierre(TFZentilo& ventana, Ui::TFZentilo& ui, const QStringList& argumentos);
    ~TInicioCierre() override;

    // The window's creation: parked off-screen, the data opened, the start decided.
    void FormCreate();
    // How the window shows itself once created (the main block calls it).
    // Tells the user once that the mail passwords must be typed again (see FicheroAvisoCorreo).
    void AvisarPasswordsCorreo();
    void MostrarInicial();
    // Runs the shutdown once: settings written, backup at exit started; cerrar ends the program.
    void Terminar(bool cerrar);
    // Makes the program end without other work; also from inside the window's creation.
    void CerrarAplicacion();
    // The window's end: the start-up workers waited for, Data.db closed.
    void Finalizar();

    // True once the end was asked for (the main block then skips the message loop).
    bool CierrePedido() const { return cierrePedido_; }
    const TModoInicio& ModoInicio() const { return modo_; }
    // Data.db and Zentilo.cdb, open from creation to the shutdown (null before).
    TBasesDatos* BasesDatos() const { return BD.get(); }
    // The clock page shows the settings (only then does it speak for them).
    bool RelojCargado() const { return relojCargado_; }
    // Decoded when first asked for, not at start-up: nothing the first window shows uses them.
    const TListasGraficos& Listas();

private:
    // Creates or opens Data.db and opens Zentilo.cdb; false when the program must end.
    bool AbrirDatos();
    TVDBDatabase::THuella HuellaBDUS();
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Every note's markers in the month control, in place of the shown month's.
    void CompletarMarcas();
    // The start-up password; false (and Terminando set) when wrong or cancelled.
    bool PedirPassword();
    // First run: the welcome notes of today and tomorrow, then PrimeraVez cleared.
    void NotasBienvenida();
    // The rest of the window once the start is decided: pictures, lists, skin and pages.
    void CompletarVentana();
    // The month control's look and options from the settings.
    void AspectoMensual();
    void OpcionesMensual();
    // The clock and the clock page, with the time servers of Zentilo.cdb.
    void CargarReloj();
    // Start-up pictures decoded on a worker, set on the controls here.
    void IniciarHiloCargaGraficos();
    void PonerGraficos(const TGraficosInicio& graficos);
    // Start-up house-keeping: the controls set here at once; the update check and the file
    // clean-up on a worker (LanzarHiloInicio), the log written here.
    void IniciarHiloInicio();
    // The worker begins a moment after the window is up, never once the program is closing.
    void LanzarHiloInicio();

    TFZentilo& v_;
    Ui::TFZentilo* ui;
    std::unique_ptr<TBasesDatos> BD;
    // Both databases begin to open before the forms are built (gone once AbrirDatos ran).
    std::unique_ptr<TAperturaAdelantada> apertura_;
    QThread* HiloCargaGraficos = nullptr;
    QThread* HiloInicio = nullptr;
    std::unique_ptr<TListasGraficos> listas_;
    // What the worker needs, taken when the window is created.
    std::function<void(const std::function<bool()>& conexion)> trabajoInicio_;
    // Set at the shutdown: the worker gives up its network read and skips its clean-up,
    // which the next start does anyway.
    std::atomic<bool> cancelarInicio_{false};
    QStringList argumentos_;
    TModoInicio modo_;
    bool cierrePedido_ = false;
    bool relojCargado_ = false;
    // The upgrade of older data runs (its window is up): no exit backup meanwhile.
    bool traspasando_ = false;
    TMarcasAdelantadas marcas_;
    // The month control holds the shown month's note markers only, until CompletarMarcas.
    bool marcasDelMes_ = false;
    std::optional<QList<TServidorHora>> servidores_; // read on Zentilo.cdb's worker
};
