/*
 * Date arithmetic for the year calendar's tools, all on date parts with the time dropped. DiaHabil
 * is the one test of a working day: weekends first, then fixed "mm/dd" entries, then variable
 * entries whose first ten characters are a date. PlazoHabil walks forward a day at a time through
 * that test, and LineasFestivosAnyo collects both kinds of holiday for one year, sorts them and
 * formats the print lines.
 */
#include "CalculosFechas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A variable entry's date and description; false when its date is unreadable.
bool LeerVariable(const QString& entrada, TDateTime& fecha, QString& descripcion) {
    // The date takes the first ten characters; whatever follows, trimmed, is the description.
    if (!LeerFecha(entrada.left(10), fecha))
        return false;
    descripcion = entrada.mid(10).trimmed();
    return true;
}

} // namespace

bool DiaHabil(TDateTime dia, const TFestivos& festivos, bool sabadosHabiles) {
    const TDateTime d = DateOf(dia);
    const int semana = DayOfTheWeek(d);
    // DayOfTheWeek numbers Monday as 1, so 7 is Sunday and 6 is Saturday.
    if (semana == 7 || (semana == 6 && !sabadosHabiles))
        return false;
    int anyo = 0, mes = 0, diaMes = 0;
    DecodeDate(d, anyo, mes, diaMes);
    for (const QString& f : festivos.Fijos) {
        int m = 0, dd = 0;
        if (MesDiaDeFijo(f, m, dd) && m == mes && dd == diaMes)
            return false;
    }
    for (const QString& v : festivos.Variables) {
        TDateTime f = 0;
        QString descripcion;
        if (LeerVariable(v, f, descripcion) && f == d)
            return false;
    }
    return true;
}

TDateTime PlazoHabil(TDateTime inicio, int habiles, const TFestivos& festivos,
                     bool sabadosHabiles) {
    TDateTime r = DateOf(inicio);
    // The count grows only on working days, and the start day itself is never counted: from a
    // Friday with 1 working day and Saturdays off, Saturday and Sunday are skipped and Monday is
    // returned.
    for (int contados = 0; contados < habiles;) {
        r += 1;
        if (DiaHabil(r, festivos, sabadosHabiles))
            ++contados;
    }
    return r;
}

TDateTime SumarDias(TDateTime fecha, int dias) {
    return DateOf(fecha) + dias;
}

int DiferenciaDias(TDateTime a, TDateTime b) {
    // The absolute value makes the argument order irrelevant; lround absorbs the fractions left by
    // floating-point subtraction.
    return int(std::lround(std::fabs(DateOf(a) - DateOf(b))));
}

QString TextoDiferenciaDias(int dias) {
    return QString::number(dias) + QStringLiteral(" Dias.");
}

QStringList LineasFestivosAnyo(int anyo, const TFestivos& festivos) {
    QList<std::pair<TDateTime, QString>> dias;
    for (const QString& f : festivos.Fijos) {
        int m = 0, d = 0;
        TDateTime fecha = 0;
        // TryEncodeDate rejects 29 February in a year without one, so that holiday is left out;
        // the description starts after the five "mm/dd" characters and one separator.
        if (MesDiaDeFijo(f, m, d) && TryEncodeDate(anyo, m, d, fecha))
            dias.append({fecha, f.mid(6).trimmed()});
    }
    for (const QString& v : festivos.Variables) {
        TDateTime fecha = 0;
        QString descripcion;
        if (LeerVariable(v, fecha, descripcion) && YearOf(fecha) == anyo)
            dias.append({fecha, descripcion});
    }
    // Pairs sort by date, then by description when two holidays share a day.
    std::sort(dias.begin(), dias.end());
    QStringList lineas;
    for (const auto& [fecha, descripcion] : dias)
        lineas << QStringLiteral("%1 - %2")
                      .arg(FormatDateTime(QStringLiteral("dd \"de\" mmmm"), fecha), 20)
                      .arg(descripcion);
    return lineas;
}
