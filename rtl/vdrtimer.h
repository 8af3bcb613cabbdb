// TvdrThreadTimer: a timer whose rhythm comes from a thread of its own, so the periodic work of
// the windows keeps its pace whatever the message queue does; with Synchronized (the default)
// the event runs on the main thread. TvdrThread runs a handler on a worker thread and reports
// its end and its errors.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vdreventos.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

struct TEstadoHilo;

class TvdrThreadTimer : public QObject {
    Q_OBJECT
public:
    explicit TvdrThreadTimer(QObject* parent = nullptr);
    // Stops the thread and waits for it; a tick still queued for the main thread is dropped.
    ~TvdrThreadTimer() override;

    bool Enabled() const { return enabled_; }
    // Each switch from off to on starts a fresh thread: the first event comes one interval
    // later. Switching off stops the thread at once (a sleep in progress is cut short) and no
    // event of it runs afterwards, also when one was already queued.
    void SetEnabled(bool value);
    // Switching off waits until the thread has ended.
    bool WaitForTermination = false;
    bool Synchronized() const { return synchronized_; }
    void SetSynchronized(bool value);
    int Interval() const { return interval_; }
    // A negative value is stored as 0; a running thread takes it at its next sleep.
    void SetInterval(int ms);
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority value);
    // Sender is the timer.
    void SetOnTimer(TNotifyEvent handler);

    // Timer threads alive in this process.
    static int HilosEnMarcha();

private:
    friend struct TEstadoHilo;
    static void Bucle(std::shared_ptr<TEstadoHilo> estado, TvdrThreadTimer* timer);
    void Retirar(bool esperar);
    void RecogerTerminados();
    TNotifyEvent Manejador() const;

    bool enabled_ = false;
    bool synchronized_ = true;
    int interval_ = 1000;
    TThreadPriority priority_ = tpNormal;
    mutable std::mutex mutexManejador_;
    TNotifyEvent onTimer_;
    std::shared_ptr<TEstadoHilo> estado_;
    std::thread hilo_;
    // Threads switched off without waiting; joined once ended, at the latest by the destructor.
    std::vector<std::pair<std::thread, std::shared_ptr<TEstadoHilo>>> retirados_;
};

class TThreadComponent;
using TThreadComponentEvent = std::function<void(TThreadComponent*)>;

class TThreadComponent : public QObject {
    Q_OBJECT
public:
    explicit TThreadComponent(QObject* parent = nullptr);
    // Frees the worker: tells it to stop and waits for its end.
    ~TThreadComponent() override;

    bool Active() const { return active_; }
    // True starts a new worker (after freeing a previous one); false is Terminate. While the
    // component is being loaded (BeginLoad) the activation waits for Loaded.
    void SetActive(bool value);
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority value);
    // Tells the worker to stop, waits for its end and frees it. Calls it makes to the main
    // thread meanwhile run during the wait.
    void Terminate();
    // True when a worker exists and has been told to stop (OnExecute should then return).
    bool GetTerminating() const;
    // The message of the last exception OnExecute raised.
    QString MensajeError() const;
    // From the worker: runs f on the main thread and waits for it.
    void Synchronize(const std::function<void()>& f);

    void BeginLoad() { cargando_ = true; }
    void Loaded();

    TThreadComponentEvent OnExecute;
    TThreadComponentEvent OnTerminate;
    TThreadComponentEvent OnError;
    TThreadComponentEvent OnSyncTerminate;
    TThreadComponentEvent OnSyncError;

protected:
    // Clears the last error and runs OnExecute on the worker.
    virtual void ThreadExecute();

private:
    void Trabajar(std::shared_ptr<TEstadoHilo> estado);
    std::shared_ptr<TEstadoHilo> Estado() const;

    std::atomic<bool> active_{false};
    TThreadPriority priority_ = tpNormal;
    bool cargando_ = false;
    bool activarAlCargar_ = false;
    bool enTerminate_ = false;
    mutable std::mutex mutex_; // guards estado_ and mensajeError_
    QString mensajeError_;
    std::shared_ptr<TEstadoHilo> estado_;
    std::thread hilo_;
};

class TvdrThread : public TThreadComponent {
    Q_OBJECT
public:
    using TThreadComponent::TThreadComponent;
};
