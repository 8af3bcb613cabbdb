// A way to cut a network exchange at once from another thread. libcurl looks at a stop
// request only about once a second; the sockets an exchange opens through this object are
// shut down the moment Cancelar is called, so a stalled server holds nobody.
#pragma once

#include <QList>
#include <atomic>
#include <mutex>

class TCorteRed {
public:
    // Thread safe; an exchange started afterwards fails at once.
    void Cancelar();
    bool Cancelado() const { return cancelado_; }

    // For the libcurl callbacks (vdrcurl::Vincular) and plain sockets alike.
    int Abrir(int familia, int tipo, int protocolo);
    void Cerrar(int fd);

private:
    std::atomic<bool> cancelado_{false};
    std::mutex m_;
    QList<int> abiertos_;
};
