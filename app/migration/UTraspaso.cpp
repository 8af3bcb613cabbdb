/*
 * Runs the one-time data upgrade on a worker thread started at the dialog's first showing. The
 * constructor installs three hooks: AlPunto throws at a step point once a stop is asked, Pausa
 * sleeps in short slices, and Repintar merges progress reports into one queued paint. When the
 * worker ends, Terminado joins it and either closes at once or arms Salida so the last message
 * stays readable. closeEvent ignores every close until terminado_ is set. The free functions run
 * the dialog, offer the failure choices and set the old files aside.
 */
#include "UTraspaso.h"

#include "Constantes.h"
#include "CopiasSeguridad.h"
#include "UMenuPrincipal.h"
#include "prompter.h"
#include "ui_UTraspaso.h"
#include "vdbclaves.h"
#include "vdrfichero.h"
#include "vdrlog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {
// Thrown at a step's end to stop the run there.
struct TTraspasoDetenido {};
} // namespace

TFTraspaso::TFTraspaso(const QString& dirDatos, const QString& dirPrograma, const QByteArray& clave,
                       QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFTraspaso>()),
      traspaso_(std::make_unique<TTraspaso>(dirDatos, dirPrograma, clave)) {
    ui->setupUi(this);
    // No caption buttons, always on top: the run must not be cut by the user.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    // Single-shot, so the success path closes the dialog once; FijarEsperaSalida can change its
    // 2000 ms before the run ends.
    Salida = new QTimer(this);
    Salida->setObjectName(QStringLiteral("Salida"));
    Salida->setSingleShot(true);
    Salida->setInterval(2000);
    connect(Salida, &QTimer::timeout, this, &TFTraspaso::SalidaTimer);
    // The session's end stops the run where a cut is safe: after a step's commit.
    traspaso_->AlPunto = [this](const QString& punto) {
        // Only points named "paso:…" stop the run, so a stop asked mid-step waits for the next
        // one; the exception is caught in the worker lambda of FormActivate.
        if (detener_ && punto.startsWith(QLatin1String("paso:")))
            throw TTraspasoDetenido();
    };
    traspaso_->Pausa = [this](int ms) {
        // Sleeps in 10 ms slices so a stop ends the pause within one slice; e.g. ms = 25 sleeps at
        // i = 0, 10 and 20, about 30 ms in all.
        for (int i = 0; i < ms && !detener_; i += 10)
            QThread::msleep(10);
    };
    // Called on the worker: the window paints the latest state in its own event loop, one
    // request at a time however fast the rows go by.
    traspaso_->Repintar = [this] {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        // Every report overwrites ultimo_ under the lock, so the queued call paints the newest
        // state, not the one that queued it.
        ultimo_ = traspaso_->Progreso;
        // A paint already queued will read ultimo_ when it runs, so no second request is queued
        // and the event queue holds at most one.
        if (pendiente_)
            return;
        pendiente_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                TProgresoTraspaso p;
                {
                    const std::lock_guard<std::mutex> c(mutex_);
                    p = ultimo_;
                    // Cleared under the same lock Repintar uses, so a report arriving after this
                    // copy queues a fresh paint.
                    pendiente_ = false;
                }
                // Painted outside the lock so the worker is not held while widgets update.
                Pintar(p);
            },
            Qt::QueuedConnection);
    };
}

TFTraspaso::~TFTraspaso() {
    // The worker's lambdas use this dialog and traspaso_, so it is joined before either is
    // destroyed.
    if (hilo_) {
        hilo_->wait();
        delete hilo_;
    }
}

void TFTraspaso::FijarEsperaSalida(int ms) {
    Salida->setInterval(ms);
}

void TFTraspaso::Pintar(const TProgresoTraspaso& p) {
    ui->Operaciones->setText(p.Operacion);
    ui->B->setMaximum(p.PasoMaximo);
    ui->B->setValue(p.Paso);
    ui->Barra->setMaximum(p.BarraMaximo);
    ui->Barra->setValue(p.Barra);
}

void TFTraspaso::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // showEvent fires again after a hide and show; activado_ keeps the run to one start.
    if (!activado_) {
        activado_ = true;
        // A zero timer starts the worker only after the window has been shown.
        QTimer::singleShot(0, this, &TFTraspaso::FormActivate);
    }
}

void TFTraspaso::FormActivate() {
    const QString version = VersionDatosAnterior;
    // The steps run on a worker so that the window keeps being painted; their pauses
    // still let the user read each message.
    hilo_ = QThread::create([this, version] {
        // Stays false when either exception is caught, so a stopped or failed run reports as not
        // complete.
        bool completo = false;
        try {
            completo = traspaso_->Ejecutar(version);
        } catch (const TTraspasoDetenido&) {
            Registrar(QStringLiteral("Convirtiendo datos de versiones anteriores."),
                      QStringLiteral("Detenida al terminar la sesión; seguirá al abrir Zentilo."));
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Convirtiendo datos de versiones anteriores."));
        }
        // Terminado touches widgets and the timer, so it is queued to the window's thread.
        QMetaObject::invokeMethod(
            this, [this, completo] { Terminado(completo); }, Qt::QueuedConnection);
    });
    hilo_->start();
}

void TFTraspaso::Terminado(bool completo) {
    // Queuing this call is the worker's last act, so wait only joins a thread that is ending.
    hilo_->wait();
    // Painted directly because a queued Repintar paint may not have run yet.
    Pintar(traspaso_->Progreso);
    completado_ = completo;
    if (!completado_) {
        // terminado_ is set before close so closeEvent lets this close through; a failure closes
        // without the Salida wait.
        terminado_ = true;
        close();
        return;
    }
    Salida->start();
}

void TFTraspaso::SalidaTimer() {
    terminado_ = true;
    close();
}

void TFTraspaso::closeEvent(QCloseEvent* e) {
    // Every close is ignored until the run ends; a close from the session's end sets detener_, so
    // the worker stops at its next step point and Terminado then closes the dialog.
    if (!terminado_) {
        // Only the session's end may cut the run, and only between two steps.
        if (DialogosCerradosPorFinDeSesion())
            detener_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    // The result mirrors completado_, which EjecutarTraspaso reads after exec.
    done(completado_ ? QDialog::Accepted : QDialog::Rejected);
}

void TFTraspaso::reject() {
    // Escape does not close it either.
    if (terminado_)
        QDialog::reject();
}

QString CarpetaDatosApartados(const QString& dirDatos) {
    // The trailing slash lets ApartarDatosAntiguos append file names directly.
    return RutaLibre(dirDatos + QStringLiteral("Anterior/Sin convertir")) + QLatin1Char('/');
}

bool ApartarDatosAntiguos(const QString& dirDatos, const QString& apartado, QString& error) {
    if (!CrearCarpetaPrivada(apartado)) {
        error = QStringLiteral("No se puede crear la carpeta %1.").arg(apartado);
        return false;
    }
    QStringList mover;
    for (const QString& f : {QStringLiteral("BUS.MDB"), QStringLiteral("BUA.DB"),
                             QStringLiteral("BCF.510"), FicheroBDUS, QStringLiteral("Notas")})
        mover << BuscarSinCaso(dirDatos, f);
    for (const QString& origen : mover) {
        if (!QFileInfo::exists(origen))
            continue;
        // Renamed inside the data folder: nothing is copied, so nothing can be half-moved.
        const QString destino = apartado + QFileInfo(origen).fileName();
        // QFile::rename is tried first, then QDir::rename, which also moves folders such as Notas;
        // the first failure returns at once and leaves earlier moves in place.
        if (!QFile::rename(origen, destino) && !QDir().rename(origen, destino)) {
            error = QStringLiteral("No se puede mover %1 a %2.").arg(origen, apartado);
            return false;
        }
    }
    // Reached only when every existing entry was moved.
    BorrarRestosTraspaso(dirDatos);
    return true;
}

void OfrecerSalidaTraspaso(const TFalloTraspaso& fallo, QWidget* padre) {
    const QString apartado = CarpetaDatosApartados(DirDatos);
    Prompter().MostrarError(
        MsgTraspasoFallido(fallo, LogErrores ? LogErrores->FileName : DirUsuario + FicheroLog,
                           QDir::toNativeSeparators(apartado)),
        padre);
    QString opcion = OpcionSalirSinCambios;
    // A cancelled choice returns here, leaving everything as it is, like the default option.
    if (!Prompter().Elegir(QStringLiteral("Conversión de datos de anteriores versiones."),
                           QStringLiteral("¿Qué desea hacer?"),
                           {OpcionRestaurarCopia, OpcionBaseVacia, OpcionSalirSinCambios}, opcion,
                           padre))
        return;
    if (opcion == OpcionRestaurarCopia) {
        const QString archivo = Prompter().FicheroAbrir(
            QStringLiteral("Restaurar copia de seguridad"), DirDatos + QStringLiteral("Backups"),
            QStringLiteral("Copias de seguridad (*.zip *.ZIP)"), padre);
        if (archivo.isEmpty())
            return;
        if (RestaurarCopia(archivo, false) != 0)
            Prompter().MostrarError(
                QStringLiteral("No se ha podido iniciar el programa de copias de seguridad."),
                padre);
    } else if (opcion == OpcionBaseVacia) {
        QString error;
        if (ApartarDatosAntiguos(DirDatos, apartado, error))
            Prompter().Informar(
                QStringLiteral("Los ficheros de la versión anterior se han guardado en:\r\n\n   ") +
                    QDir::toNativeSeparators(apartado) +
                    QStringLiteral("\r\n\nLa próxima vez que abra Zentilo empezará con una base "
                                   "de datos vacía."),
                padre);
        else
            Prompter().MostrarError(error, padre);
    }
}

bool EjecutarTraspaso(QWidget* padre) {
    TFTraspaso ventana(DirDatos, DirPrograma, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma), padre);
    ventana.exec();
    // The failure choices are skipped when the run completed, was stopped between steps, or the
    // session is ending.
    if (!ventana.Completado() && !ventana.Detenido() && !DialogosCerradosPorFinDeSesion())
        OfrecerSalidaTraspaso(ventana.Traspaso().Fallo, padre);
    return ventana.Completado();
}

void RegistrarTraspaso(TAbridorModulos& abridores) {
    abridores.Traspaso = EjecutarTraspaso;
    abridores.RestosTraspaso = BorrarRestosTraspaso;
}
