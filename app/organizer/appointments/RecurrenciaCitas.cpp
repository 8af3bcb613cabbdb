/*
 * Checks the typed recurrence fields into a TRecurrencia and expands a series into concrete start
 * and finish pairs. ValidarRecurrencia stops at the first refused field and writes r only when
 * every field passes, so the caller gets one error at a time. GenerarOcurrencias then walks
 * forward from the appointment by days, by weekday bits or by months, until an occurrence would
 * pass Hasta.
 */
#include "RecurrenciaCitas.h"

#include <QDate>
#include <cmath>

namespace {

QString MsgCampo(const char* campo) {
    return QStringLiteral("El dato introducido en el campo \"%1\" no es correcto.")
        .arg(QLatin1String(campo));
}

// A whole number not below minimo.
std::optional<int> Entero(const QString& texto, int minimo) {
    bool ok = false;
    // Surrounding spaces are ignored; empty or non-numeric text fails toInt.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < minimo)
        return std::nullopt;
    return n;
}

int DiasDelMes(int anyo, int mes) {
    return QDate(anyo, mes, 1).daysInMonth();
}

// Hour and minute of a date-time, seconds dropped.
TDateTime HoraMinuto(TDateTime t) {
    int h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    return EncodeTime(h, m, 0);
}

} // namespace

std::optional<TErrorRecurrencia> ValidarRecurrencia(const TCamposRecurrencia& c, TRecurrencia& r) {
    if (DateOf(c.Hasta) <= DateOf(c.Desde))
        return TErrorRecurrencia{MsgHastaDesde, -1, QStringLiteral("FecFin")};
    const auto dias = Entero(c.CadaDias, 1);
    if (!dias)
        return TErrorRecurrencia{MsgCampo("Dias"), 0, QStringLiteral("CadaDias")};
    const auto semanas = Entero(c.CadaSemanas, 1);
    if (!semanas)
        return TErrorRecurrencia{MsgCampo("Semanas"), 1, QStringLiteral("CadaSemanas")};
    // Meses and Dia accept 0 here; the step and the day are then raised to 1 below.
    const auto meses = Entero(c.CadaMeses, 0);
    if (!meses)
        return TErrorRecurrencia{MsgCampo("Meses"), 2, QStringLiteral("CadaMeses")};
    const auto dia = Entero(c.ElDia, 0);
    if (!dia)
        return TErrorRecurrencia{MsgCampo("Dia"), 2, QStringLiteral("ElDia")};
    // A page outside 0..2 is clamped to the nearest cycle.
    r.Ciclo = static_cast<TCicloCita>(std::clamp(c.Pagina, 0, 2));
    r.Cada = r.Ciclo == TCicloCita::Diario    ? *dias
             : r.Ciclo == TCicloCita::Semanal ? *semanas
                                              : std::max(*meses, 1);
    r.Dias = c.Dias;
    r.UltimoDia = c.UltimoDia;
    r.ElDia = std::max(*dia, 1);
    r.Hasta = DateOf(c.Hasta);
    return std::nullopt;
}

QString CodigoSerie(TDateTime comienzo) {
    return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), comienzo);
}

QVector<QPair<TDateTime, TDateTime>> GenerarOcurrencias(TDateTime comienzo, TDateTime fin,
                                                        const TRecurrencia& r) {
    QVector<QPair<TDateTime, TDateTime>> citas;
    const int cada = std::max(r.Cada, 1);
    const TDateTime hasta = DateOf(r.Hasta);
    TDateTime s = comienzo, f = fin;
    switch (r.Ciclo) {
    case TCicloCita::Diario:
        // The test uses the finish's date. A 23:00–01:00 appointment whose next-day finish passes
        // Hasta is therefore not generated for that last start.
        for (; DateOf(f) <= hasta; s += cada, f += cada)
            citas.append({s, f});
        break;
    case TCicloCita::Semanal:
        // Weeks run Monday to Sunday; after each Sunday the walk skips the weeks left out.
        while (DateOf(f) <= hasta) {
            const int dia = DayOfTheWeek(s);
            // DayOfTheWeek gives 1 for Monday through 7 for Sunday, matching bit dia-1 of the
            // masks; e.g. Wednesday, 3, tests dsMiercoles = 4.
            if (r.Dias & (1u << (dia - 1)))
                citas.append({s, f});
            // With cada = 2, a Sunday jumps 1 + 7 = 8 days and lands on the Monday after the
            // skipped week.
            const int salto = dia == 7 ? 1 + 7 * (cada - 1) : 1;
            s += salto;
            f += salto;
        }
        break;
    case TCicloCita::Mensual: {
        int anyo, mes, dia;
        DecodeDate(comienzo, anyo, mes, dia);
        const TDateTime horaInicio = HoraMinuto(comienzo);
        const TDateTime horaFin = HoraMinuto(fin);
        // Days the finish lies after the start's date, so one that crosses midnight stays after
        // its start.
        const double diasFin = std::max(0.0, DateOf(fin) - DateOf(comienzo));
        // Unlike the other cycles, the monthly loop stops on the start's date.
        while (DateOf(s) <= hasta) {
            citas.append({s, f});
            mes += cada;
            // Carries the overflow into the year: mes 14 gives anyo + 1 and mes 2.
            anyo += (mes - 1) / 12;
            mes = (mes - 1) % 12 + 1;
            const int largo = DiasDelMes(anyo, mes);
            // ElDia is capped at the month's length, e.g. ElDia 31 in a 30-day month becomes 30.
            dia = r.UltimoDia ? largo : std::min(std::max(r.ElDia, 1), largo);
            const TDateTime fecha = EncodeDate(anyo, mes, dia);
            s = fecha + horaInicio;
            f = fecha + diasFin + horaFin;
        }
        break;
    }
    }
    return citas;
}
