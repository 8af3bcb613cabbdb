// One network job at a time on a worker thread, its result handed back on the thread of the
// object that asked for it. The window never waits on the network: it starts the job and
// goes on; the job's end comes as an ordinary event.
#pragma once

#include "vdrcorte.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// What a running job sees: whether it is to stop, and the cut for its sockets.
struct TParadaTarea {
    std::atomic<bool> Cancelar{false};
    TCorteRed Corte;
    // Set by the owner's Cancelar only: a job stopped by its time limit still hands back.
    std::atomic<bool> Anulada{false};

    void Cortar() {
        Cancelar = true;
        Corte.Cancelar();
    }
};

// The total time a window gives one read of the network, all its exchanges together.
inline constexpr std::chrono::milliseconds kLimiteLecturaRed{60000};

class TTareaRed {
public:
    TTareaRed() = default;
    // Cancels a running job and waits for its worker, which the cut makes short.
    ~TTareaRed() {
        Cancelar();
        Esperar();
    }
    TTareaRed(const TTareaRed&) = delete;
    TTareaRed& operator=(const TTareaRed&) = delete;

    // From the start of a job until its end has been handed back.
    bool Ocupada() const { return hilo_.joinable(); }

    // The running job stops as soon as it can, and its end is not handed back.
    void Cancelar() {
        if (parada_) {
            parada_->Anulada = true;
            parada_->Cortar();
        }
    }

    // Runs trabajo on a worker and then fin(result) on receptor's thread, unless cancelled
    // first. receptor owns this object. False (nothing started) while a job runs. With a
    // limite, the job's exchanges are cut when it runs out, however many it makes; its end
    // (a failure) is handed back as any other.
    template <class R>
    bool Lanzar(QObject* receptor, std::function<R(TParadaTarea&)> trabajo,
                std::function<void(R)> fin,
                std::chrono::milliseconds limite = std::chrono::milliseconds::zero()) {
        if (Ocupada())
            return false;
        auto parada = std::make_shared<TParadaTarea>();
        parada_ = parada;
        // The limit is kept on the receptor's thread: a job still running then is cut; one
        // handed back since is gone, and the timer finds nothing.
        if (limite > limite.zero())
            QTimer::singleShot(limite, receptor, [vigilada = std::weak_ptr<TParadaTarea>(parada)] {
                if (auto p = vigilada.lock())
                    p->Cortar();
            });
        hilo_ = std::thread(
            [this, receptor, parada, trabajo = std::move(trabajo), fin = std::move(fin)]() mutable {
                R r = trabajo(*parada);
                // The worker's last act: joining it on the other side is immediate.
                QMetaObject::invokeMethod(
                    receptor,
                    [this, parada, r = std::move(r), fin = std::move(fin)]() mutable {
                        Esperar();
                        if (parada_ == parada)
                            parada_.reset();
                        if (!parada->Anulada)
                            fin(std::move(r));
                    },
                    Qt::QueuedConnection);
            });
        return true;
    }

private:
    void Esperar() {
        if (hilo_.joinable() && hilo_.get_id() != std::this_thread::get_id())
            hilo_.join();
    }

    std::shared_ptr<TParadaTarea> parada_;
    std::thread hilo_;
};
