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

namespace {

constexpr int kIntervaloAvisos = 40000;
constexpr int kIntervaloClima = 10000;
constexpr int kIntervaloClimaLeido = 900000;
constexpr int kIntervaloReloj = 60000;
constexpr int kEsperaActualizacion = 15000;

} // namespace

void TFZentilo::CrearTemporizadores() {
    AvisoCitas.SetInterval(kIntervaloAvisos);
    AvisoCitas.SetOnTimer([this](QObject*) { AvisoCitasTimer(); });
    TimerClima.SetInterval(kIntervaloClima);
    TimerClima.SetOnTimer([this](QObject*) { TimerClimaTimer(); });
    TimerReloj.SetInterval(kIntervaloReloj);
    TimerReloj.SetOnTimer([this](QObject*) { TimerRelojTimer(); });
    TimerTray.SetOnTimer([this](QObject*) { TimerTrayTimer(); });
    ui->PReloj->Conectado = [this] { return Conectado(); };
    TimerActualiza = new QTimer(this);
    TimerActualiza->setInterval(kEsperaActualizacion);
    connect(TimerActualiza, &QTimer::timeout, this, &TFZentilo::TimerActualizaTimer);
}

void TFZentilo::PararTemporizadores() {
    for (TvdrThreadTimer* t : {&AvisoCitas, &TimerClima, &TimerReloj, &TimerTray})
        t->SetEnabled(false);
    if (TimerActualiza)
        TimerActualiza->stop();
}

bool TFZentilo::Conectado() {
    return ComprobarConexion ? ComprobarConexion() : ConexionInternet();
}

void TFZentilo::AvisoCitasTimer() {
    AvisoCitas.SetEnabled(false);
    AvisarCitas(Now());
    // Not while the shutdown runs or a window has the database files closed.
    if (!Terminando && BasesDatos() && BasesDatos()->BDUS.Connected())
        AvisoCitas.SetEnabled(true);
}

void TFZentilo::AvisarCitas(TDateTime ahora) {
    const TTramoAviso tramo = vigiaAvisos_.Avanzar(ahora, ConfigUsuario.TXCitas.Minutos);
    TBasesDatos* bd = BasesDatos();
    if (!bd)
        return;
    try {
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

void TFZentilo::TimerClimaTimer() {
    const TXClima& clima = ConfigUsuario.TXClima;
    if (ModoPortable || !clima.Activo || !Conectado())
        return;
    TimerClima.SetEnabled(false);
    try {
        TWeather lectura;
        lectura.PlantillaURL = PlantillaMetar;
        if (!lectura.ObtenerDesdeWeb(clima.METAR.trimmed())) {
            // No reading yet: the next try keeps the timer's pace.
            Registrar(QStringLiteral("Actualizando datos climatológicos en TimerClima."),
                      QStringLiteral("Sin datos de la estación ") + clima.METAR.trimmed());
            TimerClima.SetEnabled(true);
            return;
        }
        GuardarLecturaClima(lectura, ConfigUsuario.TXClima);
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
        TimerClima.SetInterval(kIntervaloClimaLeido);
        TimerClima.SetEnabled(true);
        MostrarClima();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Actualizando datos climatológicos en TimerClima."));
    }
}

void TFZentilo::MostrarClima() {
    ui->PClima->Mostrar(ConfigUsuario.TXClima, QTime::currentTime().hour());
}

void TFZentilo::TimerRelojTimer() {
    TimerReloj.SetEnabled(false);
    try {
        TXReloj& reloj = ConfigUsuario.TXReloj;
        const bool auto_ =
            inicio_->RelojCargado() ? ui->PReloj->SincroAutomatica() : reloj.SincroAuto;
        const QString host = reloj.Servidor.trimmed();
        const QDate hoy = QDate::currentDate();
        if (!auto_ || ModoPortable || host.isEmpty() ||
            reloj.SincroFecha == TextoSincroFecha(hoy) || !Conectado())
            return;
        try {
            SincronizarReloj(host, static_cast<uint16_t>(reloj.Puerto), false);
        } catch (const std::exception& e) {
            TimerReloj.SetEnabled(true);
            Registrar(QStringLiteral("Error sincronizando con: ") + host,
                      QString::fromUtf8(e.what()));
            return;
        }
        reloj.SincroFecha = TextoSincroFecha(hoy);
        ui->PReloj->MostrarSincronizado(hoy);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Sincronizando el relój del sitema en TimerReloj."));
    }
}

void TFZentilo::TimerTrayTimer() {
    TimerTray.SetEnabled(false);
    if (TBandeja::Disponible()) {
        move(PosicionAntesBandeja);
        bandeja_->Enviar();
    } else {
        showMinimized();
    }
}

void TFZentilo::CambioDeDia() {
    // What was typed before midnight belongs to yesterday's note.
    Guardado(QStringLiteral("Grabando Nota."), [&] { GuardarNotaPendiente(); });
    despachador_->RefrescarFondo();
    const TDateTime ahora = Now();
    DiaMostrado = GetDayInfo(ahora, ui->Mensual->ComenzarDomingo);
    MostrarDia(ahora);
    bandeja_->PonerTextoBandeja(ahora);
}
