// The main window's timers: appointment reminders, weather, clock synchronisation, the
// one-shot move to the tray, the update offer, and the change of day at midnight.
#include "UZentilo.h"

#include "Bandeja.h"
#include "Despachador.h"
#include "OfertaActualizacion.h"
#include "ReglasClima.h"
#include "SincroReloj.h"
#include "UBaseDatos.h"
#include "UPaginaClima.h"
#include "UPaginaReloj.h"
#include "ui_UZentilo.h"

#include "prompter.h"
#include "recursos.h"
#include "vdrlog.h"
#include "vdrprocesos.h"
#include "vdrweb.h"

#include <QFileInfo>
#include <QTime>
#include <QTimer>
#include <cerrno>

namespace {

// Intervals in milliseconds: 40 s between reminder rounds, 10 s for the first weather try, 15 min
// after a good reading, 1 min for the clock, and 15 s before the update offer.
constexpr int kIntervaloAvisos = 40000;
constexpr int kIntervaloClima = 10000;
constexpr int kIntervaloClimaLeido = 900000;
constexpr int kIntervaloReloj = 60000;
constexpr int kEsperaActualizacion = 15000;

} // namespace

// Gives the thread timers their intervals and handlers and creates TimerActualiza stopped;
// TimerTray gets no interval here.
void TFZentilo::CrearTemporizadores() {
    AvisoCitas.SetInterval(kIntervaloAvisos);
    AvisoCitas.SetOnTimer([this](QObject*) { AvisoCitasTimer(); });
    TimerClima.SetInterval(kIntervaloClima);
    TimerClima.SetOnTimer([this](QObject*) { TimerClimaTimer(); });
    TimerReloj.SetInterval(kIntervaloReloj);
    TimerReloj.SetOnTimer([this](QObject*) { TimerRelojTimer(); });
    TimerTray.SetOnTimer([this](QObject*) { TimerTrayTimer(); });
    // The clock page asks the window whether it is online.
    ui->PReloj->Conectado = [this] { return Conectado(); };
    TimerActualiza = new QTimer(this);
    TimerActualiza->setInterval(kEsperaActualizacion);
    connect(TimerActualiza, &QTimer::timeout, this, &TFZentilo::TimerActualizaTimer);
}

// Switches off every timer and cancels the weather and clock tasks still running in the
// background.
void TFZentilo::PararTemporizadores() {
    for (TvdrThreadTimer* t : {&AvisoCitas, &TimerClima, &TimerReloj, &TimerTray})
        t->SetEnabled(false);
    tareaClima_.Cancelar();
    tareaReloj_.Cancelar();
    if (TimerActualiza)
        TimerActualiza->stop();
}

bool TFZentilo::Conectado() {
    return ComprobarConexion ? ComprobarConexion() : ConexionInternet();
}

void TFZentilo::AvisoCitasTimer() {
    // Switched off while the round runs and back on through ReanudarAvisosCitas, so a slow round
    // never overlaps the next tick; with reminders disabled it stays off.
    AvisoCitas.SetEnabled(false);
    // Whoever switched the timer on, the setting decides whether it announces.
    if (!ConfigUsuario.TXCitas.Avisar)
        return;
    AvisarCitas(QDateTime::currentDateTime());
    ReanudarAvisosCitas();
}

void TFZentilo::ReanudarAvisosCitas() {
    // Not while the shutdown runs or a window has the database files closed.
    AvisoCitas.SetEnabled(ConfigUsuario.TXCitas.Avisar && !Terminando && BasesDatos() &&
                          BasesDatos()->BDUS.Connected());
}

void TFZentilo::AvisarCitas(const QDateTime& ahora) {
    // The watcher gives the span to check from the current time and the warning minutes; it moves
    // on even when there is no database.
    const TTramoAviso tramo = vigiaAvisos_.Avanzar(ahora, ConfigUsuario.TXCitas.Minutos);
    TBasesDatos* bd = BasesDatos();
    if (!bd)
        return;
    try {
        // An exception stops the rest of the list and is logged.
        for (const TCitaPorAvisar& cita : CitasPorAvisar(bd->BDUS, tramo)) {
            // Marked first: a failing window never announces it twice.
            MarcarAvisada(bd->BDUS, cita.Id);
            if (Abridores.AlarmaCita)
                Abridores.AlarmaCita(this, cita.Notas);
        }
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Avisando citas en AvisoCitas."));
    }
}

// Runs once, because the timer stops first. On yes, the updater in the program folder runs with
// its arguments and the program ends; without the updater, a warning names the support web.
void TFZentilo::TimerActualizaTimer() {
    TimerActualiza->stop();
    try {
        if (!Prompter().Preguntar(MsgActualizacionDisponible, true, this))
            return;
        const QString programa = DirPrograma + QStringLiteral("Actualizacion");
        const QString web = ConfigUsuario.TXInicio.WebSoporte;
        if (!QFileInfo(programa).isFile()) {
            Prompter().Avisar(MsgActualizacionAusente(web), this);
            return;
        }
        EjecutarPrograma(programa, ArgumentosActualizacion(web, DirPrograma), false);
        Terminar(true);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Comprobando nuevas actualizaciones en TimerActualiza."));
    }
}

// Skipped in portable mode, with weather off, when offline or while a reading runs; otherwise the
// timer stays off until ClimaLeido gets the result.
void TFZentilo::TimerClimaTimer() {
    const TXClima& clima = ConfigUsuario.TXClima;
    if (ModoPortable || !clima.Activo || !Conectado() || tareaClima_.Ocupada())
        return;
    TimerClima.SetEnabled(false);
    // Station and template are copied so the worker lambda reads nothing of this window.
    const QString estacion = clima.METAR.trimmed();
    const QString plantilla = PlantillaMetar;
    tareaClima_.Lanzar<std::shared_ptr<TWeather>>(
        this,
        [estacion, plantilla](TParadaTarea& parada) {
            auto lectura = std::make_shared<TWeather>();
            lectura->PlantillaURL = plantilla;
            // A failed reading returns a null pointer, which ClimaLeido takes as no data.
            if (!lectura->ObtenerDesdeWeb(estacion, &parada.Cancelar, &parada.Corte))
                lectura.reset();
            return lectura;
        },
        [this, estacion](std::shared_ptr<TWeather> lectura) { ClimaLeido(lectura, estacion); },
        LimiteClima);
}

void TFZentilo::ClimaLeido(const std::shared_ptr<TWeather>& lectura, const QString& estacion) {
    if (Terminando)
        return;
    const QString contexto = QStringLiteral("Actualizando datos climatológicos en TimerClima.");
    if (!lectura) {
        // The first failure is logged, not every try; the tries space out.
        if (fallosClima_++ == 0) {
            errno = 0; // no system error behind this one
            Registrar(contexto, QStringLiteral("Sin datos de la estación ") + estacion);
        }
        // The retry delay doubles from 10 s and stops at 15 min: the 1st failure waits 10 s, the
        // 2nd 20 s, the 7th 640 s, and the 8th 1280 s, capped to 900 s. The shift stops at 16 so
        // the qint64 can't overflow.
        TimerClima.SetInterval(std::min<qint64>(
            kIntervaloClimaLeido, qint64(kIntervaloClima) << std::min(fallosClima_ - 1, 16)));
        TimerClima.SetEnabled(true);
        return;
    }
    // A recovery is logged once, with the count of failed tries.
    if (fallosClima_ > 0 && LogErrores)
        LogErrores->X(QStringLiteral("Datos climatológicos de la estación ") + estacion +
                      QStringLiteral(" de nuevo disponibles tras ") +
                      QString::number(fallosClima_) + QStringLiteral(" intentos fallidos."));
    fallosClima_ = 0;
    try {
        // The reading is stored in the settings, then written and flushed to the ini file.
        GuardarLecturaClima(*lectura, ConfigUsuario.TXClima);
        GrabarClima();
        if (IniConfiguracion)
            IniConfiguracion->FlushFile();
        try {
            const TBibliotecaRecursos vdrg(BibliotecaGraficos, DirPrograma);
            ui->EtiTemperatura->setPixmap(
                QPixmap::fromImage(vdrg.PNG(RecursoTemperatura(ConfigUsuario.TXClima.Grados))));
        } catch (const std::exception&) {
            // The label keeps its picture.
        }
        // After a good reading, the next one comes in 15 minutes.
        TimerClima.SetInterval(kIntervaloClimaLeido);
        TimerClima.SetEnabled(true);
        MostrarClima();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}

void TFZentilo::MostrarClima() {
    // The page picks by the hour, 0 to 23.
    ui->PClima->Mostrar(ConfigUsuario.TXClima, QTime::currentTime().hour());
}

void TFZentilo::TimerRelojTimer() {
    TimerReloj.SetEnabled(false);
    try {
        TXReloj& reloj = ConfigUsuario.TXReloj;
        // Once the clock page is loaded its switch decides; before that, the saved setting does.
        const bool auto_ =
            inicio_->RelojCargado() ? ui->PReloj->SincroAutomatica() : reloj.SincroAuto;
        const QString host = reloj.Servidor.trimmed();
        const QDate hoy = QDate::currentDate();
        // At most one sync a day: SincroFecha holding today's text skips it, as do a missing
        // server, portable mode, being offline or a sync still running.
        if (!auto_ || ModoPortable || host.isEmpty() ||
            reloj.SincroFecha == TextoSincroFecha(hoy) || !Conectado() || tareaReloj_.Ocupada())
            return;
        const auto puerto = static_cast<uint16_t>(reloj.Puerto);
        const QDate ultima = FechaSincro(reloj.SincroFecha);
        tareaReloj_.Lanzar<QString>(
            this,
            [host, puerto, ultima](TParadaTarea& parada) {
                // The worker catches its own exceptions and hands the message back as text; an
                // empty string means success.
                try {
                    SincronizarReloj(host, puerto, false, &parada.Corte, ultima);
                    return QString();
                } catch (const std::exception& e) {
                    return QString::fromUtf8(e.what());
                }
            },
            [this, host](QString error) { RelojSincronizado(host, error); });
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Sincronizando el relój del sitema en TimerReloj."));
    }
}

// On failure the timer is switched back on to retry a minute later. On success today's text is
// recorded, so the test in TimerRelojTimer skips, and TimerReloj is left off here.
void TFZentilo::RelojSincronizado(const QString& host, const QString& error) {
    if (Terminando)
        return;
    if (!error.isEmpty()) {
        TimerReloj.SetEnabled(true);
        errno = 0;
        Registrar(QStringLiteral("Error sincronizando con: ") + host, error);
        return;
    }
    const QDate hoy = QDate::currentDate();
    ConfigUsuario.TXReloj.SincroFecha = TextoSincroFecha(hoy);
    ui->PReloj->MostrarSincronizado(hoy);
}

void TFZentilo::TimerTrayTimer() {
    // Runs once; with no tray, the window is just minimised.
    TimerTray.SetEnabled(false);
    if (TBandeja::Disponible()) {
        move(PosicionAntesBandeja);
        bandeja_->Enviar();
    } else {
        showMinimized();
    }
}

// The note is saved before the date moves on; then the background, month, day info, day view and
// tray text are brought to the new day.
void TFZentilo::CambioDeDia() {
    // What was typed before midnight belongs to yesterday's note.
    Guardado(QStringLiteral("Grabando Nota."), [&] { GuardarNotaPendiente(); });
    despachador_->RefrescarFondo();
    const TDateTime ahora = Now();
    // The month goes to the new day and paints its mark of today again.
    ui->Mensual->SetFecha(DateOf(ahora));
    ui->Mensual->Refrescar();
    // Built with the calendar's Sunday-first setting.
    DiaMostrado = GetDayInfo(ahora, ui->Mensual->ComenzarDomingo);
    MostrarDia(ahora);
    bandeja_->PonerTextoBandeja(ahora);
}
