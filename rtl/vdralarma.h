// TVDRAlarm: raises events when the hour, day, month or year of the clock changes, checked
// every 5 s on the main thread (so an event comes up to 5 s after the change).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

#include "vdreventos.h"

class TVDRAlarm : public QObject {
    Q_OBJECT
public:
    explicit TVDRAlarm(QObject* parent = nullptr);

    bool Active() const { return active_; }
    // Switches the 5-s check; switching on samples the clock.
    void SetActive(bool value);

    TNotifyEvent OnYearChange;
    TNotifyEvent OnMonthChange;
    TNotifyEvent OnDayChange;
    TNotifyEvent OnHourChange;

    // The clock the alarm reads; the local time unless a test puts its own.
    std::function<QDateTime()> Reloj = [] { return QDateTime::currentDateTime(); };

    // Takes the current date and time as the sample to compare with.
    void ObtenerDatos();
    // The check the timer runs: raises, in this order, the hour, day, month and year events
    // whose part differs from the sample, then keeps the new sample.
    void Comprobar();
    const QTimer& Temporizador() const { return timer_; }

private:
    bool active_ = false;
    QTimer timer_;
    int anyo_ = 0, mes_ = 0, dia_ = 0, hora_ = 0, minuto_ = 0, segundo_ = 0;
};
