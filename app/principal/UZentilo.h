// The main window: its creation at start-up and the one orderly shutdown of the program.
#pragma once

#include "AvisosCitas.h"
#include "UArranque.h"
#include "UMenuPrincipal.h"
#include "vdrcolor.h"
#include "vdrdia.h"
#include "vdrfecha.h"
#include "vdrmetar.h"
#include "vdrtimer.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class QThread;
class QTimer;
class TVDRAlarm;
class TBasesDatos;
class TAperturaAdelantada;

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
    QList<QImage> Sueltas; // USBIndicador, ImagenDia, BotonVolverANota, BtnVolverHerramientas
    TFallos Fallos;        // missing pictures, one entry per group with its context
};
// Bundle of the pictures the main window loads at start-up.
inline const QString BibliotecaGraficos = QStringLiteral("vdrg.rcc");
// Decodes the start-up pictures of dirPrograma's "vdrg.rcc"; nothing when it cannot be loaded.
TGraficosInicio CargarGraficosInicio(const QString& dirPrograma);

class TFZentilo : public QWidget {
    Q_OBJECT
public:
    // argumentos: the command line without the program. Creating the window runs FormCreate.
    explicit TFZentilo(const QStringList& argumentos, QWidget* parent = nullptr);
    ~TFZentilo() override;

    // Runs the shutdown once: settings written, backup at exit started; cerrar ends the program.
    void Terminar(bool cerrar);
    // Makes the program end without other work; also from inside the window's creation.
    void CerrarAplicacion();
    // The exit button: to the tray when so set, else the shutdown.
    void BotonSalirClick();

    // True once the end was asked for (the main block then skips the message loop).
    bool CierrePedido() const { return cierrePedido_; }
    // How the window shows itself once created (the main block calls it).
    void MostrarInicial();
    const TModoInicio& ModoInicio() const { return modo_; }
    // Data.db and Zentilo.cdb, open from creation to the shutdown (null before).
    TBasesDatos* BasesDatos() const { return BD.get(); }
    QPoint PosicionAntesBandeja;
    bool ExisteNota = false;
    // Picture lists, empty pictures until the start-up loader fills them: quick notes (19),
    // 16-pixel (34) and 32-pixel (8) pictures, and the clock page's tree (3).
    QList<QPixmap> IListRapidas16;
    QList<QPixmap> IList16;
    QList<QPixmap> IList32;
    QList<QPixmap> ImgReloj;

    // ---- Day view and day note (UZentiloDia.cpp) ----
    // Shows a date in today's panel and its note in the editor. An edit of the editor not yet
    // saved is written to its own note date first.
    void MostrarDia(TDateTime fecha);
    // The stored note of a date into the editor; false when it has none or cannot be read.
    bool LeerNota(TDateTime fecha);
    // The editor into the date's row; false when the date has no row.
    bool GrabarNota(TDateTime fecha);
    // Empties the editor in the [Notas] font and size.
    void LimpiarNota();
    // The note commands that need a note are enabled exactly when ExisteNota.
    void ActivarOpcionesNota();
    // The month control's holidays, note markers and all-day appointments.
    bool CargarFestivos();
    bool CargarFechasNotas();
    bool CargarCitasDiaCompleto();
    // After the database files were reopened: the three lists above, the month control on
    // today and today's view.
    void RecargarTrasDatos();
    // Writes an edit not yet saved to the note date now. Whatever switches the note date or
    // turns EventosNotaActivos off (other day, midnight, reduced window, printing, shutdown)
    // calls this first, so nothing typed is lost.
    void GuardarNotaPendiente();
    // Before the user closes the window: saves a pending note; when it still cannot be saved,
    // asks whether to close all the same. False keeps the window open.
    bool PuedeCerrarConNota();
    // The month control's tooltip asks for a day's note text.
    void MensualHintEvent(QObject* sender, TDateTime fecha, QString& texto);
    // The formatting toolbar and menu, by the sender's "Tag" property.
    void BotonBarraMenuClick(QObject* sender);
    // The formatting controls show the editor's format at the caret.
    void NotaSelectionChange();
    // The commands of the note's context menu MenuNota ("Enviar por Correo Electrónico" is the
    // dispatcher's tag 21).
    void BorrarNotaClick();
    void NuevaNotaBreveClick();
    void BarraFormatoClick();
    void SeleccionarTodoClick();
    void CambiarColorNotaClick();
    void ReestablecerColorNotaClick();
    void BuscarEnNotaClick();
    void BuscarEnTodasLasNotasClick();
    void CopiarNotaAOtraFechaClick();
    void MoverNotaAOtraFechaClick();
    void ImprimirNotaClick();
    void GuardarNotaRtfClick();
    void GuardarNotaHtmlClick();
    // A click on quick-note label NRLabel1..NRLabel5 deletes that quick note.
    void NRLabelClick(int numero);

    // The date whose note is in the editor (the note date), separate from Mensual's date.
    TDateTime FechaNota() const;
    uint16_t FechaNotaAno() const;
    uint16_t FechaNotaMes() const;
    uint16_t FechaNotaDia() const;
    // The editor was edited since it was loaded or saved.
    bool NotaModificada() const;
    // Facts of the date shown in today's panel.
    TDayInfo DiaMostrado;
    // False while code fills the editor or its font boxes: edits and formatting act only
    // while it is true.
    bool EventosNotaActivos = false;
    // Saves the edited note every 700 ms.
    TvdrThreadTimer AutoGuardar;
    // The colour dialog of "Cambiar Color": nullopt when cancelled. Tests replace it.
    std::function<std::optional<TColor>(TColor actual)> ElegirColorNota;

private:
    struct TVistaDia;
    struct TBorrarVistaDia {
        void operator()(TVistaDia* v) const;
    };
    // Wires the editor, its menu, toolbars and timer on first use.
    TVistaDia& VistaDia();
    void AutoGuardarTimer();
    void NotaChange();
    void VaciarNota();
    void DespuesDeGuardar(int guardado);
    void AplicarColorNota(int color);
    // The big day number in the holiday or the month's font colour, its box fitted to it.
    void ColorearHoyDia();
    // The copy or move of the note to another date, then the markers again.
    void NotaAOtraFecha(bool mover);
    std::unique_ptr<TVistaDia, TBorrarVistaDia> vistaDia_;

public:
    // ---- Dispatcher, pages, tray (UZentiloMenu.cpp) ----
    // The shared click handler of the buttons, pictures and month control, by the sender's tag.
    void MenuPrincipalBotones(QObject* sender);
    void BotonVolverANotaClick();
    void BtnVolverHerramientasClick();
    // To the tray (or minimised where the desktop has none), remembering the position.
    void BotonMinimizarClick();
    // Back from the tray: the start-up password, then the old position; else the shutdown.
    void FRestoreFromTray();
    // The module windows, copied from the program's openers.
    TAbridorModulos Abridores = AbridoresModulos();
    // Desktop queries; empty: the system's own (tests put theirs).
    std::function<bool()> ComprobarConexion;
    std::function<QString()> FondoEscritorio;
    QSystemTrayIcon* Tray = nullptr;
    // Midnight: the wallpaper calendar follows the day.
    TVDRAlarm* AlarmaDayChange = nullptr;
    QMenu* MenuAccionesRapidas = nullptr;
    QMenu* MenuSantoral = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Wires every sender of the dispatcher, the menus, the tray and the moving (creation).
    void ConectarMenuPrincipal();
    // Parks the window off the screen with the tray icon shown.
    void MostrarEnBandeja();
    void MostrarPagina(QWidget* pagina);
    // False, with the not-available message, when the module is not part of this build.
    bool ModuloDisponible(TModulo modulo);
    // False when the module is not available.
    bool AbrirModulo(TModulo modulo);
    // The year calendar; its chosen date, when it gives one back, goes to the month control.
    void AbrirAnual(const TPeticionAnual& peticion);
    void AccionRapida(const TAccionRapida& accion);
    void VentanaReducida();
    void AbrirBackup();
    void AbrirSoporte();
    void AbrirFondo();
    // The user's wallpaper picture when it exists, else empty.
    QString FondoExistente();
    // The wallpaper calendar applied unseen when it is on (start-up, change of day).
    void RefrescarFondo();
    void ArrastrarFondo(QEvent* evento);
    QPoint puntoArrastre_{-1, -1};

public:
    // ---- Timers (UZentiloTemporizadores.cpp) ----
    // Appointment reminders every 40 s, on while [Citas] Avisar (windows that close the
    // database files stop it meanwhile).
    TvdrThreadTimer AvisoCitas;
    // The weather reading: every 10 s until one succeeds, then every 15 minutes.
    TvdrThreadTimer TimerClima;
    // The daily clock synchronisation; every 60 s while it fails.
    TvdrThreadTimer TimerReloj;
    // Sends the window to the tray once, a second after a minimised start.
    TvdrThreadTimer TimerTray;
    // Offers the update the start-up found, once, 15 s later.
    QTimer* TimerActualiza = nullptr;
    // The handlers (tests call them directly).
    void AvisoCitasTimer();
    void TimerClimaTimer();
    void TimerRelojTimer();
    void TimerTrayTimer();
    void TimerActualizaTimer();
    // Announces the appointments not yet announced that start in the minutes up to
    // ahora + [Citas] Minutos since the last call.
    void AvisarCitas(TDateTime ahora);
    // Midnight: the wallpaper calendar, today's view and the tray's hint follow the day.
    void CambioDeDia();
    // Page PClima from the stored reading.
    void MostrarClima();
    // Where the weather reports are read from (tests point it at their server).
    QString PlantillaMetar = kPlantillaURLMetar;

private:
    void CrearTemporizadores();
    void PararTemporizadores();
    bool Conectado();
    // The tray's hint for a day.
    void PonerTextoBandeja(TDateTime fecha);
    TVigiaAvisos vigiaAvisos_;

public:
    std::unique_ptr<Ui::TFZentilo> ui;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void FormCreate();
    // Creates or opens Data.db and opens Zentilo.cdb; false when the program must end.
    bool AbrirDatos();
    // The start-up password; false (and Terminando set) when wrong or cancelled.
    bool PedirPassword();
    // First run: the welcome notes of today and tomorrow, then PrimeraVez cleared.
    void NotasBienvenida();
    // Whether the window can go to the tray on this desktop.
    bool BandejaDisponible() const;
    void EnviarABandeja();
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
    // Start-up house-keeping on a worker: only file work there, the log written here.
    void IniciarHiloInicio();

    std::unique_ptr<TBasesDatos> BD;
    // Both databases begin to open before the forms are built (gone once AbrirDatos ran).
    std::unique_ptr<TAperturaAdelantada> apertura_;
    QThread* HiloCargaGraficos = nullptr;
    QThread* HiloInicio = nullptr;
    QStringList argumentos_;
    TModoInicio modo_;
    bool cierrePedido_ = false;
    bool enBandeja_ = false;
    bool relojCargado_ = false; // the clock page shows the settings
};

// The main window while it exists.
extern TFZentilo* FZentilo;
