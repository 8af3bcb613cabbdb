#include "vdralarma.h"

#include <QPointer>

TVDRAlarm::TVDRAlarm(QObject* parent) : QObject(parent) {
    timer_.setInterval(5000);
    connect(&timer_, &QTimer::timeout, this, &TVDRAlarm::Comprobar);
}

void TVDRAlarm::SetActive(bool value) {
    if (value == active_)
        return;
    active_ = value;
    if (value) {
        ObtenerDatos();
        timer_.start();
    } else {
        timer_.stop();
    }
}

void TVDRAlarm::ObtenerDatos() {
    const QDateTime ahora = Reloj();
    const QDate d = ahora.date();
    const QTime t = ahora.time();
    anyo_ = d.year();
    mes_ = d.month();
    dia_ = d.day();
    hora_ = t.hour();
    minuto_ = t.minute();
    segundo_ = t.second();
}

void TVDRAlarm::Comprobar() {
    if (!active_)
        return;
    const int anyo = anyo_, mes = mes_, dia = dia_, hora = hora_;
    // The new sample is kept first: a handler that shows a window lets this check run again.
    ObtenerDatos();
    const bool cambios[] = {hora_ != hora, dia_ != dia, mes_ != mes, anyo_ != anyo};
    const TNotifyEvent* eventos[] = {&OnHourChange, &OnDayChange, &OnMonthChange, &OnYearChange};
    const QPointer<TVDRAlarm> vivo(this);
    for (int i = 0; i < 4 && vivo; ++i) {
        const TNotifyEvent h = *eventos[i]; // a copy: the handler may free the alarm
        if (cambios[i] && h)
            h(this);
    }
}
