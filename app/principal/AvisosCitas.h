// Appointment reminders: which appointments the reminder timer announces on a tick. Each tick
// covers every minute since the previous one, so appointments at the same minute, and those
// whose minute passed while a reminder window was open, are all announced, each once.
#pragma once

#include "vdrfecha.h"

#include <QList>
#include <QString>
#include <optional>

class TVDBDatabase;

// now + the minutes of warning, with its seconds and milliseconds dropped.
TDateTime MinutoAviso(TDateTime ahora, int minutos);

// The minutes a tick examines: (Desde, Hasta].
struct TTramoAviso {
    TDateTime Desde = 0;
    TDateTime Hasta = 0;
};

// Remembers the last minute examined. The first tick, and a tick after the clock went back,
// examine their own minute only.
class TVigiaAvisos {
public:
    TTramoAviso Avanzar(TDateTime ahora, int minutos);

private:
    std::optional<TDateTime> ultimo_;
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
