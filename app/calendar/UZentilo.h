// The main window: its creation at start-up and the one orderly shutdown of the program.
#pragma once

#include "UArranque.h"
#include "UMenuPrincipal.h"
#include "vdrfecha.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QThread;
class TBasesDatos;

namespace Ui {
class TFZentilo;
}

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

    // ---- Day view and day note (UZentiloDia.cpp) ----
    // Shows a date in today's panel and its note in the editor.
    void MostrarDia(TDateTime fecha);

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
    QMenu* MenuAccionesRapidas = nullptr;
    QMenu* MenuSantoral = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // Wires every sender of the dispatcher, the menus, the tray and the moving (creation).
    void ConectarMenuPrincipal();
    // Parks the window off the screen with the tray icon shown.
    void MostrarEnBandeja();
    void MostrarPagina(QWidget* pagina);
    // False, with the not-available message, when the module is not part of this build.
    bool ModuloDisponible(TModulo modulo);
    void AbrirModulo(TModulo modulo);
    // The year calendar; its chosen date, when it gives one back, goes to the month control.
    void AbrirAnual(const TPeticionAnual& peticion);
    void AccionRapida(const TAccionRapida& accion);
    void VentanaReducida();
    void AbrirBackup();
    void AbrirSoporte();
    void AbrirFondo();
    void AjustarBarrasNota();
    void ArrastrarFondo(QEvent* evento);
    QPoint puntoArrastre_{-1, -1};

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
    // Whether the window can go to the tray on this desktop.
    bool BandejaDisponible() const;
    void EnviarABandeja();
    // Start-up house-keeping on a worker: only file work there, the log written here.
    void IniciarHiloInicio();

    std::unique_ptr<TBasesDatos> BD;
    QThread* HiloInicio = nullptr;
    QStringList argumentos_;
    TModoInicio modo_;
    bool cierrePedido_ = false;
    bool enBandeja_ = false;
};

// The main window while it exists.
extern TFZentilo* FZentilo;
