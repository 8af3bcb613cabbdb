// Today's panel of the main window as plain facts: what each label shows for a date, the day's
// picture hint, its quick notes, and the month control's lists read from the databases.
#pragma once

#include "vdrdia.h"
#include "vdrvdb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class TBasesDatos;
class TVDBDatabase;

// A TSI row: an international day given by a weekday rule within its month.
struct TReglaDiaInternacional {
    int Ord = 0;
    int Ds = 0;
    QString Texto;
};

// What the reference and user databases hold for one date.
struct TDatosDia {
    QString Santo;
    QList<TReglaDiaInternacional> ReglasMes; // TSI rows of the date's month
    std::optional<QString> DiaFijo;          // TDI row of the date
    QList<TNotaBreve> NotasBreves;           // quick notes valid on the date
};

inline constexpr int MaxNotasBreves = 5;

struct THechosDia {
    TDayInfo Dia;
    QString NumeroDia;
    QString DiaSemana;
    QString Horoscopo;
    QString Semana;
    QString DiasQueFaltan;
    QString Santo;
    bool ImagenDia = false;
    QString HintImagenDia;
    QList<TNotaBreve> NotasBreves; // at most MaxNotasBreves
    int AltoPanelNotas = 0;        // 0: the panel is hidden
};

THechosDia CalcularHechosDia(TDateTime fecha, bool comenzarDomingo, const TDatosDia& datos);

// Reads what the panel needs for a date. Each part is read on its own: a reference table that
// cannot be read leaves its part empty. Errors go to the log with the context given.
TDatosDia LeerDatosDia(TBasesDatos& bd, TDateTime fecha);

// The month control's lists. Dates as "dd/mm/yyyy".
struct TMarcasNotas {
    QStringList Lista;
    QStringList ListaColor;
};
TMarcasNotas LeerMarcasNotas(TVDBDatabase& bd);
// The markers of the notes dated in [desde, hasta), in the same order and form.
TMarcasNotas LeerMarcasNotas(TVDBDatabase& bd, TDateTime desde, TDateTime hasta);
// The dates [desde, hasta) the month control can show while fecha's month is shown, with the
// days of the months beside it.
std::pair<TDateTime, TDateTime> RangoMarcasMes(TDateTime fecha);
// Festivos.Variables ("dd/mm/yyyy  texto") and Festivos.Fijos ("mm/dd,texto").
void LeerFestivos(TVDBDatabase& bd, QStringList& variables, QStringList& fijos);
// EventosEspeciales.Lista: the date of each all-day appointment followed by its first 100
// characters of notes.
QStringList LeerCitasDiaCompleto(TVDBDatabase& bd);
