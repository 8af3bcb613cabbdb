#include "vdrtimer.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> hilosTimer{0};

bool EnHiloPrincipal() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Only lowering a thread's priority is open to an ordinary user; a refused raise is ignored.
void AplicarPrioridad(TThreadPriority p) {
    static const int nice[] = {19, 10, 5, 0, -5, -10, -15};
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice[p]);
}
} // namespace

// What one worker shares with its owner: the stop request, its settings, and the calls it
// hands to the main thread.
struct TEstadoHilo : std::enable_shared_from_this<TEstadoHilo> {
    struct TLlamada {
        std::function<void()> f;
        bool hecha = false;
    };

    std::mutex m;
    std::condition_variable cv;
    bool parar = false;
    std::atomic<bool> terminado{false};
    // A timer's calls are dropped once it is stopped; a component's still run (its end
    // events must be delivered).
    bool abandonarAlParar = true;
    int intervalo = 0;
    bool sincronizado = true;
    TThreadPriority prioridad = tpNormal;
    bool prioridadCambiada = false;
    std::deque<std::shared_ptr<TLlamada>> cola;

    void Parar() {
        std::lock_guard l(m);
        parar = true;
        cv.notify_all();
    }

    // From the worker: f runs on the main thread; true once it has run.
    bool Sincronizar(std::function<void()> f) {
        if (EnHiloPrincipal()) {
            f();
            return true;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return false;
        auto llamada = std::make_shared<TLlamada>();
        llamada->f = std::move(f);
        std::unique_lock l(m);
        if (parar && abandonarAlParar)
            return false;
        cola.push_back(llamada);
        QMetaObject::invokeMethod(
            app, [yo = shared_from_this()] { yo->Vaciar(); }, Qt::QueuedConnection);
        cv.wait(l, [&] { return llamada->hecha || (parar && abandonarAlParar); });
        if (!llamada->hecha)
            std::erase(cola, llamada);
        return llamada->hecha;
    }

    // On the main thread: runs the waiting calls, unless their owner stopped meanwhile.
    void Vaciar() {
        while (true) {
            std::shared_ptr<TLlamada> llamada;
            {
                std::lock_guard l(m);
                if (cola.empty() || (parar && abandonarAlParar))
                    return;
                llamada = cola.front();
                cola.pop_front();
            }
            try {
                llamada->f();
            } catch (...) {
                // A handler's exception must not leave the worker waiting forever.
            }
            std::lock_guard l(m);
            llamada->hecha = true;
            cv.notify_all();
        }
    }

    // On the main thread: waits for the worker's end, running its calls meanwhile.
    void EsperarFin() {
        while (!terminado) {
            Vaciar();
            std::unique_lock l(m);
            cv.wait_for(l, std::chrono::milliseconds(5),
                        [&] { return terminado.load() || !cola.empty(); });
        }
    }
};

TvdrThreadTimer::TvdrThreadTimer(QObject* parent) : QObject(parent) {}

TvdrThreadTimer::~TvdrThreadTimer() {
    Retirar(false);
    for (auto& [hilo, estado] : retirados_) {
        estado->Parar();
        if (hilo.get_id() == std::this_thread::get_id())
            hilo.detach(); // deleted from its own unsynchronized handler
        else if (hilo.joinable())
            hilo.join();
    }
}

int TvdrThreadTimer::HilosEnMarcha() {
    return hilosTimer.load();
}

TNotifyEvent TvdrThreadTimer::Manejador() const {
    std::lock_guard l(mutexManejador_);
    return onTimer_;
}

void TvdrThreadTimer::SetOnTimer(TNotifyEvent handler) {
    std::lock_guard l(mutexManejador_);
    onTimer_ = std::move(handler);
}

void TvdrThreadTimer::SetEnabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    if (!value) {
        Retirar(WaitForTermination);
        return;
    }
    Retirar(false);
    RecogerTerminados();
    estado_ = std::make_shared<TEstadoHilo>();
    estado_->intervalo = interval_;
    estado_->sincronizado = synchronized_;
    estado_->prioridad = priority_;
    estado_->prioridadCambiada = priority_ != tpNormal;
    hilosTimer.fetch_add(1);
    hilo_ = std::thread(&TvdrThreadTimer::Bucle, estado_, this);
}

void TvdrThreadTimer::Retirar(bool esperar) {
    if (!estado_)
        return;
    estado_->Parar();
    if (esperar && hilo_.get_id() != std::this_thread::get_id()) {
        hilo_.join();
    } else {
        retirados_.emplace_back(std::move(hilo_), estado_);
    }
    hilo_ = std::thread();
    estado_.reset();
}

void TvdrThreadTimer::RecogerTerminados() {
    std::erase_if(retirados_, [](auto& r) {
        if (!r.second->terminado || r.first.get_id() == std::this_thread::get_id())
            return false;
        r.first.join();
        return true;
    });
}

void TvdrThreadTimer::SetInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    if (estado_) {
        std::lock_guard l(estado_->m);
        estado_->intervalo = interval_;
    }
}

void TvdrThreadTimer::SetSynchronized(bool value) {
    synchronized_ = value;
    if (estado_) {
        std::lock_guard l(estado_->m);
        estado_->sincronizado = value;
    }
}

void TvdrThreadTimer::SetPriority(TThreadPriority value) {
    priority_ = value;
    if (estado_) {
        std::lock_guard l(estado_->m);
        estado_->prioridad = value;
        estado_->prioridadCambiada = true;
    }
}

void TvdrThreadTimer::Bucle(std::shared_ptr<TEstadoHilo> estado, TvdrThreadTimer* timer) {
    std::unique_lock l(estado->m);
    while (!estado->parar) {
        if (estado->prioridadCambiada) {
            estado->prioridadCambiada = false;
            AplicarPrioridad(estado->prioridad);
        }
        // Only a stop request cuts the sleep short; a new interval waits for the next one.
        if (estado->intervalo > 0)
            estado->cv.wait_for(l, std::chrono::milliseconds(estado->intervalo),
                                [&] { return estado->parar; });
        if (estado->parar)
            break;
        const bool sincronizado = estado->sincronizado;
        const int intervalo = estado->intervalo;
        l.unlock();
        // The owner joins this thread before it goes, so the timer is alive here.
        if (TNotifyEvent h = timer->Manejador()) {
            if (sincronizado) {
                // Runs only while the timer is on: the check is made on the main thread, where
                // the timer is switched off and freed.
                estado->Sincronizar([timer] {
                    if (TNotifyEvent h2 = timer->Manejador())
                        h2(timer);
                });
            } else {
                try {
                    h(timer);
                } catch (...) {
                }
            }
        } else if (intervalo == 0) {
            std::this_thread::yield();
        }
        l.lock();
    }
    l.unlock();
    estado->terminado = true;
    {
        std::lock_guard g(estado->m);
        estado->cv.notify_all();
    }
    hilosTimer.fetch_sub(1);
}

TThreadComponent::TThreadComponent(QObject* parent) : QObject(parent) {}

TThreadComponent::~TThreadComponent() {
    Terminate();
}

void TThreadComponent::Loaded() {
    cargando_ = false;
    if (activarAlCargar_) {
        activarAlCargar_ = false;
        SetActive(true);
    }
}

void TThreadComponent::SetActive(bool value) {
    if (value == active_)
        return;
    if (cargando_) {
        activarAlCargar_ = value;
        return;
    }
    if (!value) {
        Terminate();
        return;
    }
    Terminate();
    active_ = true;
    auto estado = std::make_shared<TEstadoHilo>();
    estado->abandonarAlParar = false;
    estado->prioridad = priority_;
    {
        std::lock_guard l(mutex_);
        estado_ = estado;
    }
    hilo_ = std::thread(&TThreadComponent::Trabajar, this, estado);
}

void TThreadComponent::SetPriority(TThreadPriority value) {
    priority_ = value;
    const std::shared_ptr<TEstadoHilo> estado = Estado();
    if (cargando_ || !active_ || !estado)
        return;
    std::lock_guard l(estado->m);
    if (!estado->parar) {
        estado->prioridad = value;
        estado->prioridadCambiada = true;
    }
}

std::shared_ptr<TEstadoHilo> TThreadComponent::Estado() const {
    std::lock_guard l(mutex_);
    return estado_;
}

void TThreadComponent::Terminate() {
    const std::shared_ptr<TEstadoHilo> estado = Estado();
    if (!estado) {
        active_ = false;
        return;
    }
    // A handler run during the wait below that asks again must not wait for itself.
    if (enTerminate_)
        return;
    enTerminate_ = true;
    estado->Parar();
    if (hilo_.get_id() == std::this_thread::get_id()) {
        hilo_.detach(); // asked from its own OnExecute: it ends when that returns
    } else {
        if (EnHiloPrincipal())
            estado->EsperarFin();
        if (hilo_.joinable())
            hilo_.join();
    }
    {
        std::lock_guard l(mutex_);
        estado_.reset();
    }
    active_ = false;
    enTerminate_ = false;
}

bool TThreadComponent::GetTerminating() const {
    // The worker asks from its own thread while the main thread may be stopping it.
    if (const auto estado = Estado()) {
        std::lock_guard l(estado->m);
        return estado->parar;
    }
    return false;
}

QString TThreadComponent::MensajeError() const {
    std::lock_guard l(mutex_);
    return mensajeError_;
}

void TThreadComponent::Synchronize(const std::function<void()>& f) {
    if (const auto estado = Estado())
        estado->Sincronizar(f);
    else if (EnHiloPrincipal())
        f();
}

void TThreadComponent::ThreadExecute() {
    {
        std::lock_guard l(mutex_);
        mensajeError_.clear();
    }
    if (OnExecute)
        OnExecute(this);
}

void TThreadComponent::Trabajar(std::shared_ptr<TEstadoHilo> estado) {
    AplicarPrioridad(estado->prioridad);
    const auto sincronizar = [&](const TThreadComponentEvent& ev) {
        if (ev)
            estado->Sincronizar([this, ev] { ev(this); });
    };
    const auto proteger = [&](const TThreadComponentEvent& ev) {
        try {
            if (ev)
                ev(this);
        } catch (...) {
        }
    };
    try {
        ThreadExecute();
    } catch (const std::exception& e) {
        {
            std::lock_guard l(mutex_);
            mensajeError_ = QString::fromUtf8(e.what());
        }
        proteger(OnError);
        sincronizar(OnSyncError);
    } catch (...) {
        // Not an error the component reports; the end events still follow.
    }
    active_ = false;
    proteger(OnTerminate);
    sincronizar(OnSyncTerminate);
    estado->terminado = true;
    std::lock_guard l(estado->m);
    estado->cv.notify_all();
}
