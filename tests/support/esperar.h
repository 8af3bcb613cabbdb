// Waiting in a test for what the window does on its own time (a worker's result, a timer),
// with the event loop running meanwhile.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace prueba {

// Whether cond became true within ms.
inline bool EsperarHasta(const std::function<bool()>& cond, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace prueba
