/*
 * Runs the main window's life from start-up to the end of the program. Creation opens the data,
 * decides the start-up mode and may ask for the password. It then clears expired quick notes and
 * starts a worker for backup and temporary-table housekeeping. The shutdown closes both databases,
 * writes the settings and may launch the exit backup. Terminar runs it once through the Terminando
 * flag, and CerrarAplicacion ends the event loop with a queued quit. The global FZentilo points at
 * the window from construction until its destructor, and the exit button and closeEvent share one
 * path, which goes to the tray instead when so set.
 */
#include "UZentilo.h"

#include "UBaseDatos.h"
#include "UInicio.h"
#include "UPaginaMenu.h"
#include "UPasswordUsuario.h"
#include "ui_UPaginaMenu.h"
#include "ui_UZentilo.h"

#include "prompter.h"
#include "recursos.h"
#include "vdrcarpetas.h"
#include "vdrprocesos.h"
#include "vdrsistema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <stdexcept>

TFZentilo* FZentilo = nullptr;

namespace {

// Writes to the error log only when a log exists; otherwise the error is dropped.
void Registrar(const std::exception& e, const QString& contexto) {
    if (LogErrores)
        LogErrores->X(e, contexto);
}

QSize TamanoPantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // Falls back to 800×600 when no primary screen is reported.
    return pantalla ? pantalla->size() : QSize(800, 600);
}

} // namespace

TFZentilo::TFZentilo(const QStringList& argumentos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFZentilo>()), argumentos_(argumentos) {
    ui->setupUi(this);
    // Set before FormCreate, so code run during creation already finds the window through
    // FZentilo.
    FZentilo = this;
    connect(ui->BotonSalir, &QAbstractButton::clicked, this, &TFZentilo::BotonSalirClick);
    ConectarMenuPrincipal();
    FormCreate();
}

// Waits for the housekeeping worker before deleting it, since a running QThread must not be
// destroyed. Closing Data.db here swallows every error because a destructor must not throw.
TFZentilo::~TFZentilo() {
    if (HiloInicio) {
        HiloInicio->wait();
        delete HiloInicio;
    }
    if (BD) {
        try {
            BD->CerrarBDUS();
        } catch (...) {
        }
    }
    // Clears the global only if it still points at this window.
    if (FZentilo == this)
        FZentilo = nullptr;
}

void TFZentilo::FormCreate() {
    // Parked off-screen until creation is over.
    const QSize pantalla = TamanoPantalla();
    // Moving the top-left corner to the screen's size puts the whole window beyond the
    // bottom-right corner; on 1920×1080 it goes to (1920, 1080).
    move(pantalla.width(), pantalla.height());

    // When AbrirDatos returns false it has already ended the program or asked for its end.
    if (!AbrirDatos())
        return;

    // Portable mode hides five menu buttons.
    if (ModoPortable) {
        const auto& menu = *ui->PMenu->ui;
        menu.BotonBackups->hide();
        menu.BotonUSB->hide();
        menu.BotonFondo->hide();
        menu.BotonSoporte->hide();
        menu.BotonBaseDatos->hide();
    }

    // The reminder lists (anniversaries, expiries, birthdays) and the wallpaper refresh plug in
    // here, both skipped on a restart, once their modules exist.

    const bool inicioSistema = argumentos_.value(0) == ArgumentoInicioSistema;
    // Start-up with the system is recognised when the first argument equals
    // ArgumentoInicioSistema.
    modo_ = DecidirModoInicio(inicioSistema, ConfigUsuario.TXInicio, ExisteNota);
    if (modo_.Terminar) {
        CerrarInicio();
        Terminar(true);
        return;
    }
    // The centred position is stored so that a window starting in the tray comes back centred.
    if (modo_.CentrarBandeja)
        PosicionAntesBandeja =
            QPoint((pantalla.width() - width()) / 2, (pantalla.height() - height()) / 2);
    // modo_.Reducido: the reduced window has no unit yet, so the full window shows instead.
    if (modo_.PedirPassword && !Terminando)
        PedirPassword();
    // Terminar would do nothing here, since Terminando is already set, so the program ends through
    // CerrarAplicacion alone.
    if (Terminando) {
        // A wrong or cancelled password: no settings written, no backup.
        CerrarInicio();
        CerrarAplicacion();
        return;
    }
    // From here on the window is centred on the screen.
    move((pantalla.width() - width()) / 2, (pantalla.height() - height()) / 2);
    try {
        // Quick notes dated up to today are deleted; a failure is only logged.
        BD->NotasRapidas.BorrarNotasHasta(Date());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando notas rápidas caducadas."));
    }
    // The worker starts before CerrarInicio, once the data is open and the password accepted.
    IniciarHiloInicio();
    CerrarInicio();
}

// Three cases end the program: unreadable data, data from an older version, and a failed open of
// Data.db. A failure while creating a new base is only logged, and the open that follows decides.
bool TFZentilo::AbrirDatos() {
    BD = std::make_unique<TBasesDatos>();
    const TDatosExistentes datos = ExaminarDatos(DirDatos, DirPrograma);
    if (datos.Estado == TEstadoDatos::Ilegible) {
        if (LogErrores)
            LogErrores->X(std::runtime_error(datos.Error.toStdString()),
                          QStringLiteral("Abriendo Data.db."));
        CerrarInicio();
        Prompter().MostrarError(MsgDataDBIlegible(DirDatos + FicheroBDUS));
        Terminar(true);
        return false;
    }
    // Ending through CerrarAplicacion rather than Terminar means the settings are not written and
    // no exit backup is started.
    if (datos.Estado == TEstadoDatos::Anterior) {
        // The upgrade window plugs in here. Until it exists the older data is left exactly
        // as it is: no Data.db is made over it and nothing is written.
        if (datos.Version > 0)
            VersionDatosAnterior = QString::number(datos.Version);
        CerrarInicio();
        Prompter().Avisar(MsgDatosAnteriores(datos.Version));
        CerrarAplicacion();
        return false;
    }
    if (datos.Estado == TEstadoDatos::Nueva) {
        try {
            BD->CrearBaseDatos();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Creando Base de datos Data.db."));
        }
    }
    try {
        BD->AbrirBDUS();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo Data.db."));
        CerrarInicio();
        Prompter().MostrarError(MsgDataDBIlegible(DirDatos + FicheroBDUS));
        Terminar(true);
        return false;
    }
    try {
        // A failure to open Zentilo.cdb is logged and start-up goes on without it.
        BD->AbrirBCA();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo Zentilo.cdb."));
    }
    // The welcome notes need Data.db open, so they come after AbrirBDUS.
    NotasBienvenida();
    try {
        BD->CargarCorreo(ConfigUsuario.TXCorreo);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo la cuenta de correo."));
    }
    try {
        // ExisteNota feeds DecidirModoInicio; if the lookup fails it keeps its initial false.
        ExisteNota = BD->Notas.ExisteNotaFecha(Date());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando la nota de hoy."));
    }
    return true;
}

// Runs only on the first start, marked by PrimeraVez in the user table, and never in portable
// mode. It writes the resource notes for today and tomorrow.
void TFZentilo::NotasBienvenida() {
    if (ModoPortable)
        return;
    try {
        TVDBTable& usuario = BD->BUSUsuario;
        usuario.Open();
        if (!usuario.Eof() && usuario.GetValue(QStringLiteral("PrimeraVez")).toBool()) {
            try {
                const TBibliotecaRecursos recursos(FicheroRecursos, DirPrograma);
                const TDateTime hoy = Date();
                const std::pair<TDateTime, int> notas[] = {{hoy, RecursoNotaHoy},
                                                           {hoy + 1, RecursoNotaManana}};
                for (const auto& [fecha, recurso] : notas) {
                    const QByteArray texto = recursos.Datos(recurso);
                    if (!BD->Notas.ExisteNotaFecha(fecha))
                        BD->Notas.CrearNotaFecha(fecha);
                    // A date whose note could not be created is skipped, and the other date still
                    // gets its note.
                    if (!BD->Notas.ExisteNotaFecha(fecha))
                        continue;
                    BD->Notas.Edit();
                    BD->Notas.SetValue(QStringLiteral("Nota"), texto);
                    BD->Notas.Post();
                }
            } catch (const std::exception&) {
                // Without the notes the program starts all the same.
            }
            // The flag is cleared even when the notes failed, so the welcome notes are attempted
            // only once.
            usuario.Edit();
            usuario.SetValue(QStringLiteral("PrimeraVez"), false);
            usuario.Post();
        }
        usuario.Close();
    } catch (const std::exception& e) {
        // The table is closed on any failure, so a later open starts from a closed table.
        BD->BUSUsuario.Close();
        Registrar(e, QStringLiteral("Creando las notas de bienvenida."));
    }
}

// Copies the backup settings, data folder and date into the worker, so it reads no shared state
// while running. Failures come back to the window's thread through a queued call, and LogErrores
// is only touched there. The destructor waits for this thread.
void TFZentilo::IniciarHiloInicio() {
    const TXBackup backup = ConfigUsuario.TXBackup;
    const QString datos = DirDatos;
    const TDateTime hoy = Date();
    HiloInicio = QThread::create([this, backup, datos, hoy] {
        TFallos fallos = BorrarBackupsAntiguos(backup, hoy);
        fallos += BorrarTablasTemporales(datos);
        if (fallos.isEmpty())
            return;
        QMetaObject::invokeMethod(
            this,
            [fallos] {
                for (const TFallo& f : fallos)
                    if (LogErrores)
                        LogErrores->X(std::runtime_error(f.Mensaje.toStdString()), f.Contexto);
            },
            Qt::QueuedConnection);
    });
    HiloInicio->start();
}

bool TFZentilo::PedirPassword() {
    const TPasswordUsuario r = PedirPasswordUsuario(
        *BD, QStringLiteral("Zentilo"), QStringLiteral("Password incorrecto entrando a Zentilo."));
    // Any result other than Satisfecho counts as a failure and marks the program as ending.
    Terminando = r != TPasswordUsuario::Satisfecho;
    return !Terminando;
}

bool TFZentilo::BandejaDisponible() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TFZentilo::EnviarABandeja() {
    // The position saved here is where the window returns from the tray, and enBandeja_ tells
    // closeEvent to keep the window alive.
    PosicionAntesBandeja = pos();
    enBandeja_ = true;
    hide();
    MostrarEnBandeja();
}

void TFZentilo::MostrarInicial() {
    // The window moves to the stored position first, so EnviarABandeja records that position as
    // the one to return to.
    if (modo_.Bandeja && BandejaDisponible()) {
        move(PosicionAntesBandeja);
        EnviarABandeja();
    } else if (modo_.Bandeja) {
        // Without a tray the window waits minimised instead.
        showMinimized();
    } else {
        show();
    }
}

void TFZentilo::Terminar(bool cerrar) {
    // A second call returns at once, so the shutdown runs only once even when several paths ask
    // for it.
    if (Terminando)
        return;
    Terminando = true;
    // Both databases are closed before the settings are written and before the exit backup starts;
    // each step's failure is logged without stopping the rest.
    if (BD) {
        try {
            BD->CerrarBCA();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cerrando BCA al terminar"));
        }
        try {
            BD->CerrarBDUS();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cerrando BUS al terminar"));
        }
    }
    try {
        GrabarConfiguracion();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Escribiendo Configuración"));
    }
    // Portable mode never starts a backup. Otherwise the backup program runs only when the
    // settings produce arguments and the Backup file exists in the program folder.
    if (!ModoPortable) {
        try {
            const std::optional<QStringList> argumentos = ArgumentosBackupSalida(
                ConfigUsuario.TXBackup, DirDatos, Date(), GetCurrentUserName());
            const QString programa = DirPrograma + QStringLiteral("Backup");
            if (argumentos && QFileInfo(programa).isFile())
                EjecutarPrograma(programa, *argumentos, false);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Realizando Backup salida"));
        }
    }
    if (cerrar)
        CerrarAplicacion();
}

void TFZentilo::CerrarAplicacion() {
    // cierrePedido_ makes the next closeEvent accept without running the exit path again.
    cierrePedido_ = true;
    hide();
    // Queued: also ends a loop that has not started yet when asked during creation.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFZentilo::BotonSalirClick() {
    // Goes to the tray only when the setting is on and the desktop has a tray; otherwise the notes
    // panel is hidden and the shutdown runs.
    if (ConfigUsuario.TXInicio.MinimizarAlCerrar && BandejaDisponible()) {
        EnviarABandeja();
        return;
    }
    ui->PanelNotas->hide();
    Terminar(true);
}

void TFZentilo::closeEvent(QCloseEvent* evento) {
    // A close asked for by CerrarAplicacion is accepted as it is.
    if (cierrePedido_) {
        evento->accept();
        return;
    }
    // Any other close runs the exit button's path. The window is kept alive only when that path
    // sent it to the tray.
    BotonSalirClick();
    if (enBandeja_)
        evento->ignore();
    else
        evento->accept();
}
