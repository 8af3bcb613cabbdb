/*
 * Tests TvdrThreadTimer, whose ticks come from a worker thread and, when synchronized, run on the
 * main thread. It also tests TvdrThread, which runs OnExecute on a worker and reports errors and
 * the end both on the worker and on the main thread. Synchronized ticks arrive only while the main
 * thread processes events, so tests wait through Esperar and Girar instead of plain sleeps.
 * HilosEnMarcha counts running workers, which lets tests check that enabling, disabling and
 * WaitForTermination start and stop exactly one.
 */
#include "vdrtimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <stdexcept>

namespace {
// Lets the main thread run its events until cond holds or ms pass.
bool Esperar(const std::function<bool()>& cond, int ms) {
    // Polls cond between short rounds of event processing (up to 5 ms each, then 1 ms of sleep).
    // It returns false once more than ms have passed, so a stuck wait fails the test instead of
    // hanging.
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void Girar(int ms) {
    // The condition is never true, so events run for the whole span, giving any queued tick its
    // chance to arrive.
    Esperar([] { return false; }, ms);
}

bool EnPrincipal() {
    // Compares against the application object's thread, so one must exist.
    return QThread::currentThread() == qApp->thread();
}
} // namespace

TEST(ThreadTimer, PrimerEventoTrasElIntervaloEnElHiloPrincipal) {
    TvdrThreadTimer t;
    EXPECT_FALSE(t.Enabled());
    EXPECT_TRUE(t.Synchronized());
    EXPECT_EQ(t.Interval(), 1000);
    EXPECT_EQ(t.Priority(), tpNormal);
    int eventos = 0;
    bool principal = false;
    QObject* remitente = nullptr;
    qint64 primero = -1;
    QElapsedTimer reloj;
    t.SetOnTimer([&](QObject* s) {
        if (++eventos == 1)
            primero = reloj.elapsed();
        principal = EnPrincipal();
        remitente = s;
    });
    t.SetInterval(300);
    reloj.start();
    t.SetEnabled(true);
    ASSERT_TRUE(Esperar([&] { return eventos >= 1; }, 5000));
    // A 300 ms interval with 10 ms of slack: the first tick comes a full interval after enabling,
    // not at once.
    EXPECT_GE(primero, 290);
    EXPECT_TRUE(principal);
    // The handler's argument is the timer itself.
    EXPECT_EQ(remitente, &t);
    t.SetEnabled(false);
    const int vistos = eventos;
    // After disabling, 400 ms of events, longer than one interval, bring no further tick.
    Girar(400);
    EXPECT_EQ(eventos, vistos);
}

TEST(ThreadTimer, IntervaloNegativoEsCeroYSinManejadorNoHaceNada) {
    TvdrThreadTimer t;
    // A negative interval clamps to 0, and enabling with no handler set runs for 50 ms without any
    // call to make.
    t.SetInterval(-5);
    EXPECT_EQ(t.Interval(), 0);
    t.SetEnabled(true);
    Girar(50);
    t.SetEnabled(false);
}

TEST(ThreadTimer, ActivarDosVecesArrancaUnSoloHilo) {
    const int antes = TvdrThreadTimer::HilosEnMarcha();
    TvdrThreadTimer t;
    t.SetInterval(50);
    t.SetEnabled(true);
    // A second enable while already running must not start another worker.
    t.SetEnabled(true);
    EXPECT_EQ(TvdrThreadTimer::HilosEnMarcha(), antes + 1);
    // With WaitForTermination set, disabling waits for the worker to end, so the count is back
    // before the next line.
    t.WaitForTermination = true;
    t.SetEnabled(false);
    EXPECT_EQ(TvdrThreadTimer::HilosEnMarcha(), antes);
}

TEST(ThreadTimer, ApagarYEncenderDentroDelManejadorDejaUnHilo) {
    const int antes = TvdrThreadTimer::HilosEnMarcha();
    TvdrThreadTimer t;
    t.SetInterval(40);
    int eventos = 0;
    bool dentro = false;
    bool solapado = false;
    QElapsedTimer reloj;
    std::vector<qint64> fines, inicios;
    // The handler turns the timer off and on while still inside itself; solapado records any call
    // that starts before the previous one returned.
    t.SetOnTimer([&](QObject*) {
        solapado = solapado || dentro;
        dentro = true;
        inicios.push_back(reloj.elapsed());
        t.SetEnabled(false);
        ++eventos;
        Girar(30); // events of the old thread must not arrive meanwhile
        t.SetEnabled(true);
        fines.push_back(reloj.elapsed());
        dentro = false;
    });
    reloj.start();
    t.SetEnabled(true);
    ASSERT_TRUE(Esperar([&] { return eventos >= 4; }, 5000));
    EXPECT_FALSE(solapado);
    // Each next event comes one full interval after the handler ended.
    for (size_t i = 1; i < inicios.size(); ++i)
        EXPECT_GE(inicios[i] - fines[i - 1], 35) << i;
    // Each re-enable may leave an old worker winding down; within 2 s only one worker may remain.
    EXPECT_TRUE(Esperar([&] { return TvdrThreadTimer::HilosEnMarcha() == antes + 1; }, 2000));
    // The handler is cleared first, so no tick can re-enable the timer while it shuts down.
    t.SetOnTimer(nullptr);
    t.WaitForTermination = true;
    t.SetEnabled(false);
    EXPECT_EQ(TvdrThreadTimer::HilosEnMarcha(), antes);
}

TEST(ThreadTimer, ApagarDespiertaAlHiloEnSeguida) {
    TvdrThreadTimer t;
    // A 60 s interval: disabling must cut the worker's wait short rather than sit it out, even
    // with WaitForTermination set.
    t.SetInterval(60000);
    t.WaitForTermination = true;
    t.SetEnabled(true);
    // Gives the worker time to start its wait.
    QThread::msleep(20);
    QElapsedTimer reloj;
    reloj.start();
    t.SetEnabled(false);
    EXPECT_LT(reloj.elapsed(), 1000);
}

TEST(ThreadTimer, UnEventoEnColaNoLlegaTrasApagarNiTrasLiberar) {
    int eventos = 0;
    {
        TvdrThreadTimer t;
        t.SetInterval(5);
        t.SetOnTimer([&](QObject*) { ++eventos; });
        t.SetEnabled(true);
        QThread::msleep(100); // the worker has queued a tick the main thread has not run
        t.SetEnabled(false);
        // Running events here lets a tick still queued run and be counted if it were going to.
        Girar(50);
        EXPECT_EQ(eventos, 0);
        t.SetEnabled(true);
        QThread::msleep(100);
    } // freed with a tick queued
    // The timer is gone, and events processed now must not reach the handler.
    Girar(50);
    EXPECT_EQ(eventos, 0);
}

TEST(ThreadTimer, LiberarloDentroDeSuManejadorNoRompeNada) {
    auto* t = new TvdrThreadTimer;
    int eventos = 0;
    t->SetInterval(10);
    t->SetOnTimer([&](QObject* s) {
        ++eventos;
        // The timer deletes itself from its own handler through the sender argument; no second
        // call follows within 60 ms.
        delete static_cast<TvdrThreadTimer*>(s);
    });
    t->SetEnabled(true);
    ASSERT_TRUE(Esperar([&] { return eventos == 1; }, 5000));
    Girar(60);
    EXPECT_EQ(eventos, 1);
}

TEST(ThreadTimer, SinSincronizarCorreEnSuHiloYLiberarloEsperaAlManejador) {
    std::atomic<int> eventos{0};
    std::atomic<bool> enPrincipal{false};
    std::atomic<bool> dentro{false};
    {
        TvdrThreadTimer t;
        // Unsynchronized: the handler runs on the worker thread, which is why the shared counters
        // are atomic.
        t.SetSynchronized(false);
        t.SetInterval(5);
        t.SetOnTimer([&](QObject*) {
            dentro = true;
            enPrincipal = enPrincipal || EnPrincipal();
            QThread::msleep(80);
            ++eventos;
            dentro = false;
        });
        t.SetEnabled(true);
        // Leaves the scope only once a handler call is under way.
        ASSERT_TRUE(Esperar([&] { return dentro.load(); }, 5000));
    } // freed while its handler runs on the worker
    // Destruction returned only after the 80 ms handler finished, and no call started afterwards.
    EXPECT_FALSE(dentro);
    const int vistos = eventos;
    QThread::msleep(50);
    EXPECT_EQ(eventos, vistos);
    EXPECT_FALSE(enPrincipal);
}

TEST(ThreadComponent, UnaExcepcionSeInformaYElComponenteAcabaInactivo) {
    TvdrThread c;
    EXPECT_FALSE(c.Active());
    EXPECT_EQ(c.Priority(), tpNormal);
    // Each callback records its name and whether it ran on the main thread, under a mutex since
    // the worker writes too.
    std::vector<std::pair<std::string, bool>> orden; // event, on the main thread
    std::mutex m;
    const auto anotar = [&](const char* ev) {
        return [&, ev](TThreadComponent*) {
            std::lock_guard l(m);
            orden.emplace_back(ev, EnPrincipal());
        };
    };
    c.OnExecute = [](TThreadComponent*) { throw std::runtime_error("fallo de prueba"); };
    c.OnError = anotar("OnError");
    c.OnSyncError = anotar("OnSyncError");
    c.OnTerminate = anotar("OnTerminate");
    c.OnSyncTerminate = anotar("OnSyncTerminate");
    c.SetActive(true);
    ASSERT_TRUE(Esperar(
        [&] {
            std::lock_guard l(m);
            return orden.size() == 4;
        },
        5000));
    // The error comes before the end, and each worker-thread callback is followed by its
    // main-thread counterpart.
    EXPECT_EQ(orden, (std::vector<std::pair<std::string, bool>>{{"OnError", false},
                                                                {"OnSyncError", true},
                                                                {"OnTerminate", false},
                                                                {"OnSyncTerminate", true}}));
    // The exception's what() text is kept as the error message.
    EXPECT_EQ(c.MensajeError(), QStringLiteral("fallo de prueba"));
    EXPECT_FALSE(c.Active());
    // A new run clears the last error.
    c.OnExecute = [](TThreadComponent*) {};
    c.SetActive(true);
    ASSERT_TRUE(Esperar([&] { return !c.Active(); }, 5000));
    c.Terminate();
    EXPECT_TRUE(c.MensajeError().isEmpty());
}

TEST(ThreadComponent, TerminateParaAlTrabajadorYEntregaSusEventos) {
    TvdrThread c;
    std::atomic<bool> vioParada{false};
    bool sincTerminado = false;
    c.OnExecute = [&](TThreadComponent* s) {
        // OnExecute stops on its own accord by polling GetTerminating.
        while (!s->GetTerminating())
            QThread::msleep(2);
        vioParada = true;
    };
    c.OnSyncTerminate = [&](TThreadComponent*) { sincTerminado = EnPrincipal(); };
    c.BeginLoad();
    c.SetActive(true);
    // Between BeginLoad and Loaded, SetActive(true) is only remembered; Loaded then starts the
    // worker.
    EXPECT_FALSE(c.Active()); // waits for the end of loading
    c.Loaded();
    EXPECT_TRUE(c.Active());
    EXPECT_FALSE(c.GetTerminating());
    QThread::msleep(20);
    // Returns only after the worker has seen the stop flag and finished, and after OnSyncTerminate
    // has run on this thread, with no event processing needed here.
    c.SetActive(false);
    EXPECT_TRUE(vioParada);
    EXPECT_TRUE(sincTerminado);
    EXPECT_FALSE(c.Active());
    // The stop flag is cleared once the run is over.
    EXPECT_FALSE(c.GetTerminating());
}
