/*
 * Turns SIGTERM and SIGHUP into a call on the event loop. The handler only writes the signal
 * number into one end of a socket pair, and a notifier on the other end drains it and runs the
 * action stored by the last call.
 */
#include "vdrfinsesion.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int tuberia[2] = {-1, -1};

extern "C" void AlRecibirSenal(int senal) {
    // Only async-signal-safe calls here: the work is done by the event loop.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    alarm(SegundosParaTerminar);
    const char c = static_cast<char>(senal);
    [[maybe_unused]] const ssize_t n = write(tuberia[1], &c, 1);
}

} // namespace

void AtenderFinDeSesion(std::function<void()> alTerminar) {
    static std::function<void()> accionFin;
    accionFin = std::move(alTerminar);
    // The pair and the notifier are made once; later calls only replace accionFin.
    if (tuberia[0] < 0) {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, tuberia) != 0)
            return;
        fcntl(tuberia[0], F_SETFL, O_NONBLOCK);
        fcntl(tuberia[1], F_SETFL, O_NONBLOCK);
        auto* aviso = new QSocketNotifier(tuberia[0], QSocketNotifier::Read, qApp);
        QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
            char c;
            while (read(tuberia[0], &c, 1) > 0) {
            }
            if (accionFin)
                accionFin();
        });
    }
    struct sigaction accion {};
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &accion, nullptr);
    sigaction(SIGHUP, &accion, nullptr);
}
