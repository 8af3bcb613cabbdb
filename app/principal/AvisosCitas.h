// Appointment reminders: which appointments the reminder timer announces on a tick. Each tick
// covers every minute since the previous one, so appointments at the same minute, and those
// whose minute passed while a reminder window was open, are all announced, each once.
#pragma once

#include "vdrfecha.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TVDBDatabase;

// now + the minutes of warning, with its seconds and milliseconds dropped: the wall-clock
// minute of the appointments the next tick announces, the minutes counted in real time (across
// a change of the clock, 02:55 summer time + 5 is 02:00 winter time).
TDateTime MinutoAviso(TDateTime ahora, int minutos);

// The instants a tick examines: (Desde, Hasta]. Appointments are wall-clock times of the local
// zone, compared as the instants they stand for (InstanteLocal).
struct TTramoAviso {
    QDateTime Desde;
    QDateTime Hasta;
};

// Remembers the last minute examined. The first tick, and a tick after the clock was put back,
// examine their own minute only; the zone's own changes of the clock are no such thing.
class TVigiaAvisos {
public:
    TTramoAviso Avanzar(const QDateTime& ahora, int minutos);
    // A wall-clock now (tests, and callers that hold only that).
    TTramoAviso Avanzar(TDateTime ahora, int minutos) {
        return Avanzar(InstanteLocal(ahora), minutos);
    }

private:
    std::optional<QDateTime> ultimo_;
};

struct TCitaPorAvisar {
    qint64 Id = 0;
    TDateTime Comienzo = 0;
    QString Notas;
};

// The appointments of Citas starting within the span and not yet announced, by start time.
QList<TCitaPorAvisar> CitasPorAvisar(TVDBDatabase& bd, const TTramoAviso& tramo);
// Marks the appointment announced (its own transaction).
void MarcarAvisada(TVDBDatabase& bd, qint64 id);
