/*
 * Runs long work on a std::thread while this thread spins a QEventLoop, first ignoring user input
 * and, after a short wait, behind a modal progress dialog. Both sides share TAvanceTrabajo through
 * its atomics, which a QTimer samples every step to move the bar and call alAvanzar. The worker
 * ends by setting terminado and queueing quit on the loop, and the caller joins it before
 * reporting a cancel or rethrowing.
 */
#include "segundoplano.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <thread>

namespace {

// How long work runs before its dialog shows: a short report never flashes one.
constexpr int EsperaDialogoMs = 400;
constexpr int PasoMs = 50;

// Only a widget application on its main thread gets the dialog; anything else runs the work
// inline.
bool EnVentana() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

bool EjecutarEnSegundoPlano(const QString& texto,
                            const std::function<void(TAvanceTrabajo&)>& trabajo, QWidget* padre,
                            const std::function<void(const TAvanceTrabajo&)>& alAvanzar) {
    TAvanceTrabajo avance;
    if (!EnVentana()) {
        try {
            trabajo(avance);
        } catch (const TTrabajoCancelado&) {
            return false;
        }
        return true;
    }
    std::exception_ptr error;
    bool cancelado = false;
    std::atomic<bool> terminado{false};
    QEventLoop bucle;
    // The lambda captures locals by reference, so the join below must come before any of them
    // leaves scope.
    std::thread hilo([&] {
        try {
            trabajo(avance);
        } catch (const TTrabajoCancelado&) {
            cancelado = true;
        } catch (...) {
            error = std::current_exception();
        }
        terminado = true;
        // Queued, so quit runs on the window thread; one posted before exec starts makes exec
        // return at once.
        QMetaObject::invokeMethod(&bucle, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog dialogo(texto, QStringLiteral("Cancelar"), 0, 1000, padre);
    dialogo.setObjectName(QLatin1String(NombreDialogoProgreso));
    dialogo.setWindowTitle(QStringLiteral("Zentilo"));
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setMinimumDuration(0);
    dialogo.hide();
    // Only sets the flag; the work must see it and throw TTrabajoCancelado to stop.
    QObject::connect(&dialogo, &QProgressDialog::canceled, [&] { avance.Cancelado = true; });

    QTimer paso;
    QElapsedTimer reloj;
    reloj.start();
    bool mostrado = false;
    const auto avanzar = [&] {
        if (terminado) {
            bucle.quit();
            return;
        }
        const qint64 total = avance.Total;
        if (mostrado && total > 0)
            dialogo.setValue(int(std::min<qint64>(1000, avance.Hecho * 1000 / total)));
        if (alAvanzar)
            alAvanzar(avance);
        if (!mostrado && reloj.elapsed() >= EsperaDialogoMs)
            bucle.quit(); // on to the dialog
    };
    QObject::connect(&paso, &QTimer::timeout, avanzar);
    paso.start(PasoMs);
    // Until the dialog shows, the user's clicks and keys wait, as they would for busy work.
    if (!terminado)
        bucle.exec(QEventLoop::ExcludeUserInputEvents);
    if (!terminado) {
        mostrado = true;
        dialogo.show();
        avanzar();
        // Loops until the worker has really ended, whatever else quit the loop.
        while (!terminado)
            bucle.exec();
    }
    paso.stop();
    // Joined before error and cancelado are read, since only the worker writes them.
    hilo.join();
    if (alAvanzar)
        alAvanzar(avance);
    if (error)
        std::rethrow_exception(error);
    // Work that ended before it saw the cancel is done: its result stands.
    return !cancelado;
}

void EnHiloVentana(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call from the window thread would wait on itself, so there, or with no
    // application, f runs directly.
    if (!app || QThread::currentThread() == app->thread())
        f();
    else
        QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}
