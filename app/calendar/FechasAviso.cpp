/*
 * Turns rows of special dates into reminder lines counted from today, always on date parts.
 * Anniversaries and expiries share one rule for when a line appears, LineaAviso; birthdays have
 * their own wording with the age and also pick out whom to greet. ProximoAniversario moves a date
 * into this year or the next.
 */
#include "FechasAviso.h"

#include <cmath>

namespace {

int DiasEntre(TDateTime desde, TDateTime hasta) {
    // Signed, unlike DiferenciaDias: a date already past gives a negative count, which never
    // yields a line.
    return int(std::lround(DateOf(hasta) - DateOf(desde)));
}

QString EnDias(int n) {
    return QStringLiteral("En %1 dias.").arg(n);
}

// The three rules the anniversaries and expiries share; empty when the row is not due.
QString LineaAviso(const QString& descri, TDateTime d, TDateTime hoy, int dias, bool continuos) {
    // With dias 7: n 0 gives "(HOY)" and n 7 gives "(En 7 dias.)"; with continuos set, n 1 also
    // gives "(Mañana.)" and n 2 to 6 give "(En n dias.)".
    const int n = DiasEntre(hoy, d);
    if (n == 0)
        return descri + QStringLiteral("   (HOY)");
    if (n == dias)
        return descri + QStringLiteral("   (") + EnDias(n) + u')';
    if (continuos && n > 0 && n < dias)
        return descri + QStringLiteral("   (") + (n == 1 ? QStringLiteral("Mañana.") : EnDias(n)) +
               u')';
    return {};
}

TDateTime EnAnyo(int anyo, int mes, int dia) {
    TDateTime r = 0;
    if (!TryEncodeDate(anyo, mes, dia, r))
        TryEncodeDate(anyo, 3, 1, r); // only 29 February fails
    return r;
}

} // namespace

TDateTime ProximoAniversario(TDateTime fecha, TDateTime hoy) {
    int a, m, d, anyoHoy, mh, dh;
    DecodeDate(fecha, a, m, d);
    DecodeDate(hoy, anyoHoy, mh, dh);
    const TDateTime esteAnyo = EnAnyo(anyoHoy, m, d);
    // Today's date counts as this year's: for 10 January 1980 and a hoy of 15 March 2024, this
    // year's date has passed, so 10 January 2025 is returned.
    return DateOf(hoy) > esteAnyo ? EnAnyo(anyoHoy + 1, m, d) : esteAnyo;
}

QStringList LineasAniversarios(const QList<TFilaFecha>& filas, TDateTime hoy, int dias,
                               bool continuos) {
    QStringList r;
    hoy = DateOf(hoy);
    for (const TFilaFecha& f : filas) {
        // An unreadable date is put 150 days ahead, so it shows only when dias is 150 or, with
        // continuos, larger.
        const TDateTime d = f.Valida ? ProximoAniversario(f.Fecha, hoy) : hoy + 150;
        const QString l = LineaAviso(f.Descri, d, hoy, dias, continuos);
        if (!l.isEmpty())
            r << l;
    }
    return r;
}

QStringList LineasCaducas(const QList<TFilaFecha>& filas, TDateTime hoy, int dias, bool continuos) {
    QStringList r;
    hoy = DateOf(hoy);
    for (const TFilaFecha& f : filas) {
        // Expiries are not moved into this year: a past one gives a negative count and no line.
        const TDateTime d = f.Valida ? DateOf(f.Fecha) : hoy + 150;
        const QString l = LineaAviso(f.Descri, d, hoy, dias, continuos);
        if (!l.isEmpty())
            r << l;
    }
    return r;
}

QStringList LineasCumpleanos(const QList<TFilaFecha>& filas, TDateTime hoy, int dias,
                             bool continuos, QList<int>* felicitar) {
    QStringList r;
    hoy = DateOf(hoy);
    const int anyoHoy = YearOf(hoy);
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const TFilaFecha& f = filas[i];
        // An unreadable date lies in the past and gives no line.
        if (!f.Valida || YearOf(f.Fecha) >= anyoHoy)
            continue;
        const TDateTime d = ProximoAniversario(f.Fecha, hoy);
        const int n = DiasEntre(hoy, d);
        const QString edad =
            f.Descri + QStringLiteral("   (%1 años)").arg(YearOf(d) - YearOf(f.Fecha));
        if (n == 0) {
            r << edad;
            // Enviado is compared as text with this year: an empty Enviado or "2023" sorts before
            // "2024", so that row still needs a greeting, while "2024" does not.
            if (felicitar && !f.Email.trimmed().isEmpty() && f.Enviado < QString::number(anyoHoy))
                *felicitar << int(i);
        } else if ((n == dias && dias > 0) || (continuos && n > 0 && n < dias)) {
            r << edad + QStringLiteral("  ") + (n == 1 ? QStringLiteral("Mañana.") : EnDias(n));
        }
    }
    return r;
}
