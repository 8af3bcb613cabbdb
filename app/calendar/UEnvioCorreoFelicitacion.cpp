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
    connect(Retardo, &QTimer::timeout, this, [this] { done(enviado_ ? Accepted : Rejected); });
    ui->EtiNombre->setText(NombreFelicitado);
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->Imagen->setPixmap(QPixmap::fromImage(vdrg.PNG(6148)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de envío de felicitación."));
    }
}

TFEnvioCorreoFelicitacion::~TFEnvioCorreoFelicitacion() {
    if (hilo_.joinable())
        hilo_.join();
}

void TFEnvioCorreoFelicitacion::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!empezado_) {
        empezado_ = true;
        QTimer::singleShot(0, this, [this] { Enviar(); });
    }
}

void TFEnvioCorreoFelicitacion::Enviar() {
    const TXCorreo correo = ConfigUsuario.TXCorreo;
    const TXCumple cumple = ConfigUsuario.TXCumple;
    const QString motivo = ComprobarFelicitacion(correo, cumple);
    if (!motivo.isEmpty()) {
        Prompter().Avisar(motivo, this);
        done(Rejected);
        return;
    }
    const QString email = EmailFelicitado;
    const QString remitente = GetCurrentUserName();
    // The dialogue with the servers may take seconds: the window keeps painting meanwhile.
    hilo_ = std::thread([this, correo, cumple, remitente, email] {
        const bool ok = EnviarFelicitacion(correo, cumple, remitente, email);
        // The destructor joins this thread; an answer left queued then goes with the window.
        QMetaObject::invokeMethod(
            this, [this, ok] { Terminado(ok); }, Qt::QueuedConnection);
    });
}

void TFEnvioCorreoFelicitacion::Terminado(bool ok) {
    enviado_ = ok;
    Retardo->start();
}

bool EnviarCorreoFelicitacion(const QString& nombre, const QString& email, QWidget* padre) {
    NombreFelicitado = nombre;
    EmailFelicitado = email;
    TFEnvioCorreoFelicitacion ventana(padre);
    ventana.exec();
    return ventana.Enviado();
}
