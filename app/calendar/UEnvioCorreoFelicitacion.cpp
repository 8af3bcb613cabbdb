/*
 * A progress window for one birthday greeting. It shows the person's name, and on its first show
 * it queues Enviar so the window paints first. Enviar checks the settings, then runs
 * EnviarFelicitacion on envio_'s worker with copied values, and hands the outcome to Terminado on
 * the window's side. Terminado stores the result and starts Retardo, whose timeout closes the
 * window accepted or rejected. EnviarCorreoFelicitacion sets NombreFelicitado and EmailFelicitado
 * before building the window, because the constructor reads the name.
 */
#include "UEnvioCorreoFelicitacion.h"
#include "ui_UEnvioCorreoFelicitacion.h"

#include "Constantes.h"
#include "EnvioFelicitacion.h"
#include "prompter.h"
#include "recursos.h"
#include "vdrlog.h"
#include "vdrsistema.h"

TFEnvioCorreoFelicitacion::TFEnvioCorreoFelicitacion(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFEnvioCorreoFelicitacion>()),
      Retardo(new QTimer(this)) {
    ui->setupUi(this);
    Retardo->setObjectName(QStringLiteral("Retardo"));
    Retardo->setSingleShot(true);
    Retardo->setInterval(750);
    // The result is decided at timeout from enviado_, which Terminado sets before starting the
    // timer.
    connect(Retardo, &QTimer::timeout, this, [this] { done(enviado_ ? Accepted : Rejected); });
    ui->EtiNombre->setText(NombreFelicitado);
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        // A picture that fails to load is only logged; the window still opens without it.
        ui->Imagen->setPixmap(QPixmap::fromImage(vdrg.PNG(6148)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de envío de felicitación."));
    }
}

TFEnvioCorreoFelicitacion::~TFEnvioCorreoFelicitacion() = default;

void TFEnvioCorreoFelicitacion::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // empezado_ makes a later re-show, for example after minimising, not send again.
    if (!empezado_) {
        empezado_ = true;
        // A zero delay runs Enviar once the show has been processed, so the window is visible
        // before any work starts.
        QTimer::singleShot(0, this, [this] { Enviar(); });
    }
}

void TFEnvioCorreoFelicitacion::Enviar() {
    // The worker lambda captures these copies by value and never reads the globals from its own
    // thread.
    const TXCorreo correo = ConfigUsuario.TXCorreo;
    const TXCumple cumple = ConfigUsuario.TXCumple;
    const QString dirDatos = DirDatos;
    const QString motivo = ComprobarFelicitacion(correo, cumple, dirDatos);
    // A non-empty motivo explains why nothing can be sent. The window closes rejected at once,
    // without Retardo's delay.
    if (!motivo.isEmpty()) {
        Prompter().Avisar(motivo, this);
        done(Rejected);
        return;
    }
    const QString email = EmailFelicitado;
    const QString remitente = GetCurrentUserName();
    struct TFin {
        bool Ok = false;
        QString Error, Detalle;
    };
    // The dialogue with the servers may take seconds: the window keeps painting meanwhile,
    // and closing it cuts the dialogue.
    envio_.Lanzar<TFin>(
        this,
        [correo, cumple, dirDatos, remitente, email](TParadaTarea& parada) {
            TFin f;
            // Passing parada.Corte to the sender lets stopping the task cut the server dialogue.
            f.Ok = EnviarFelicitacion(correo, cumple, dirDatos, remitente, email, &f.Error,
                                      &parada.Corte, &f.Detalle);
            return f;
        },
        [this](TFin f) { Terminado(f.Ok, f.Error, f.Detalle); });
}

void TFEnvioCorreoFelicitacion::Terminado(bool ok, const QString& error, const QString& detalle) {
    enviado_ = ok;
    // A failure is logged only when it carries a detail; a plain refusal is not logged.
    if (!ok && !detalle.isEmpty())
        Registrar(QStringLiteral("Enviando felicitación a ") + EmailFelicitado,
                  error + QStringLiteral(" (") + detalle + QLatin1Char(')'));
    Retardo->start();
}

bool EnviarCorreoFelicitacion(const QString& nombre, const QString& email, QWidget* padre) {
    NombreFelicitado = nombre;
    EmailFelicitado = email;
    TFEnvioCorreoFelicitacion ventana(padre);
    ventana.exec();
    return ventana.Enviado();
}
