// The recurrence generator and the checks of its fields: month ends, 29 February, weekly masks,
// series across a year end, appointments that cross midnight, and the order of the warnings.
#include "RecurrenciaCitas.h"

#include <gtest/gtest.h>

namespace {

// Builds a TDateTime as the date's day number plus the time as a fraction of a day, always with
// zero seconds; F(2027, 1, 31, 23) is 31 January 2027 plus 23/24.
TDateTime F(int a, int m, int d, int h = 0, int min = 0) {
    return EncodeDate(a, m, d) + EncodeTime(h, min, 0);
}

// Renders each occurrence as "start-end" to the minute, so one comparison checks both the days and
// the hours, including an end that falls on the next day.
QStringList Textos(const QVector<QPair<TDateTime, TDateTime>>& citas) {
    QStringList t;
    for (const auto& c : citas)
        t << FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), c.first) + QStringLiteral("-") +
                 FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), c.second);
    return t;
}

// Keeps only the start date of each occurrence and drops the hours, so the table below can list
// its expected series as plain days.
QStringList Inicios(const QVector<QPair<TDateTime, TDateTime>>& citas) {
    QStringList t;
    for (const auto& c : citas)
        t << FormatDateTime(QStringLiteral("dd/mm/yyyy"), c.first);
    return t;
}

// Each case expands a one-hour appointment (horas / 24 in days). It checks three things: the list
// of start dates, that no occurrence passes Hasta by date, and that every occurrence keeps the
// original length.
TEST(RecurrenciaCitas, CasosDeCadaCiclo) {
    struct Caso {
        const char* nombre;
        TDateTime comienzo;
        double horas;
        TRecurrencia r;
        QStringList inicios;
    };
    // Fills TRecurrencia in field order: cycle, step, weekday mask (0, unused for months),
    // last-day flag, day of month, end date; the weekly helper passes day 1 and no last-day flag.
    const auto mensual = [](int cada, bool ultimo, int dia, TDateTime hasta) {
        return TRecurrencia{TCicloCita::Mensual, cada, 0, ultimo, dia, hasta};
    };
    const auto semanal = [](int cada, unsigned dias, TDateTime hasta) {
        return TRecurrencia{TCicloCita::Semanal, cada, dias, false, 1, hasta};
    };
    // Trace of "dia 31 en un año normal": 31 January is the original, February has no 31st so it
    // falls on the 28th, and 31 March is past Hasta (1 March), giving two starts. In "el 10 con el
    // día 1" the first start is the original day 10 even though the series day is 1.
    const Caso casos[] = {
        {"dia 31 en un año bisiesto",
         F(2028, 1, 31, 9),
         1,
         mensual(1, false, 31, F(2028, 5, 31)),
         {"31/01/2028", "29/02/2028", "31/03/2028", "30/04/2028", "31/05/2028"}},
        {"dia 31 en un año normal",
         F(2027, 1, 31, 9),
         1,
         mensual(1, false, 31, F(2027, 3, 1)),
         {"31/01/2027", "28/02/2027"}},
        {"último día",
         F(2027, 1, 15, 9),
         1,
         mensual(1, true, 1, F(2027, 4, 30)),
         {"15/01/2027", "28/02/2027", "31/03/2027", "30/04/2027"}},
        {"el 10 con el día 1",
         F(2027, 1, 10, 9),
         1,
         mensual(1, false, 1, F(2027, 3, 5)),
         {"10/01/2027", "01/02/2027", "01/03/2027"}},
        {"29 de febrero cada 12 meses",
         F(2028, 2, 29, 9),
         1,
         mensual(12, false, 29, F(2033, 1, 1)),
         {"29/02/2028", "28/02/2029", "28/02/2030", "28/02/2031", "29/02/2032"}},
        {"cada 5 meses cruza el año",
         F(2026, 11, 3, 9),
         1,
         mensual(5, false, 3, F(2027, 12, 31)),
         {"03/11/2026", "03/04/2027", "03/09/2027"}},
        {"cada 0 meses cuenta como 1, día 0 como 1",
         F(2027, 1, 5, 9),
         1,
         mensual(0, false, 0, F(2027, 2, 2)),
         {"05/01/2027", "01/02/2027"}},
        // Wednesday 6 January 2027, every second week, Monday and Friday.
        {"cada 2 semanas lunes y viernes",
         F(2027, 1, 6, 10),
         1,
         semanal(2, dsLunes | dsViernes, F(2027, 2, 1)),
         {"08/01/2027", "18/01/2027", "22/01/2027", "01/02/2027"}},
        {"domingo con domingo marcado",
         F(2027, 1, 3, 10),
         1,
         semanal(1, dsDomingo, F(2027, 1, 16)),
         {"03/01/2027", "10/01/2027"}},
        {"semanal a través del fin de año",
         F(2026, 12, 28, 10),
         1,
         semanal(1, dsLunes | dsJueves, F(2027, 1, 11)),
         {"28/12/2026", "31/12/2026", "04/01/2027", "07/01/2027", "11/01/2027"}},
        {"semana sin días marcados", F(2027, 1, 6, 10), 1, semanal(1, 0, F(2027, 3, 1)), {}},
        {"diario hasta el día siguiente",
         F(2026, 12, 31, 18),
         1,
         TRecurrencia{TCicloCita::Diario, 1, 0, false, 1, F(2027, 1, 1)},
         {"31/12/2026", "01/01/2027"}},
        {"cada 3 días",
         F(2027, 2, 25, 8),
         1,
         TRecurrencia{TCicloCita::Diario, 3, 0, false, 1, F(2027, 3, 8)},
         {"25/02/2027", "28/02/2027", "03/03/2027", "06/03/2027"}},
    };
    for (const Caso& c : casos) {
        const auto citas = GenerarOcurrencias(c.comienzo, c.comienzo + c.horas / 24, c.r);
        EXPECT_EQ(Inicios(citas), c.inicios) << c.nombre;
        for (const auto& cita : citas) {
            // Only dates are compared, so an occurrence on Hasta's own day at any hour counts. For
            // example, 01/02/2027 10:00 is kept with Hasta at midnight of 1 February. Monthly
            // series are limited by their start, the other cycles by their end.
            EXPECT_LE(DateOf(c.r.Ciclo == TCicloCita::Mensual ? cita.first : cita.second),
                      DateOf(c.r.Hasta))
                << c.nombre;
            // The tolerance of 1e-6 days is under a tenth of a second.
            EXPECT_NEAR(cita.second - cita.first, c.horas / 24, 1e-6) << c.nombre;
        }
    }
}

TEST(RecurrenciaCitas, LasHorasSeConservanYLaQueCruzaMedianocheTerminaDespues) {
    // 23:00 to 01:30 of the next day, monthly.
    const TDateTime comienzo = F(2027, 1, 31, 23);
    // Day 31 in February falls on the 28th, yet the 23:00 start and the 2.5-hour length are kept,
    // so that occurrence ends on 1 March.
    const auto citas = GenerarOcurrencias(comienzo, F(2027, 2, 1, 1, 30),
                                          {TCicloCita::Mensual, 1, 0, false, 31, F(2027, 3, 1)});
    EXPECT_EQ(Textos(citas), (QStringList{QStringLiteral("31/01/2027 23:00-01/02/2027 01:30"),
                                          QStringLiteral("28/02/2027 23:00-01/03/2027 01:30")}));
    // Seconds of the original are dropped from the later occurrences only.
    const auto conSegundos =
        GenerarOcurrencias(comienzo + EncodeTime(0, 0, 20), F(2027, 1, 31, 23, 45),
                           {TCicloCita::Mensual, 1, 0, false, 1, F(2027, 2, 1)});
    // The original plus 1 February at 23:00; the 20 seconds of the original start do not carry
    // into the second occurrence, whose end stays at 23:45.
    ASSERT_EQ(conSegundos.size(), 2);
    EXPECT_NEAR(conSegundos[1].first, F(2027, 2, 1, 23), 1e-9);
    EXPECT_NEAR(conSegundos[1].second, F(2027, 2, 1, 23, 45), 1e-9);
    // The series code is the start written as year, month, day, hour, minute and second digits:
    // 31/01/2027 23:05:07 gives 20270131230507.
    EXPECT_EQ(CodigoSerie(comienzo + EncodeTime(0, 5, 7)), QStringLiteral("20270131230507"));
}

TEST(RecurrenciaCitas, LosCamposSeCompruebanEnOrdenYSeRechazanPasosMenoresQueUno) {
    // A one-month date range with page 2 chosen; the four step fields are text exactly as typed,
    // so spaces, signs and commas reach the validator.
    const auto campos = [](QString dias, QString semanas, QString meses, QString dia) {
        TCamposRecurrencia c;
        c.Desde = F(2027, 1, 6);
        c.Hasta = F(2027, 2, 6);
        c.Pagina = 2;
        c.CadaDias = dias;
        c.CadaSemanas = semanas;
        c.CadaMeses = meses;
        c.ElDia = dia;
        return c;
    };
    // pagina is where the faulty control sits, and -1 for the end date; control is the name of the
    // control to focus.
    struct Caso {
        TCamposRecurrencia c;
        QString mensaje;
        int pagina;
        const char* control;
    };
    // Hasta less than a day after Desde is reported before the invalid "x" in Dias, so the date
    // check comes first. In the next case both Dias and Semanas are wrong and only Dias is
    // reported.
    TCamposRecurrencia mismaFecha = campos("x", "1", "1", "1");
    mismaFecha.Hasta = mismaFecha.Desde + 0.9;
    const Caso casos[] = {
        {mismaFecha, MsgHastaDesde, -1, "FecFin"},
        {campos("x", "y", "1", "1"),
         QStringLiteral("El dato introducido en el campo \"Dias\" no es correcto."), 0, "CadaDias"},
        {campos("0", "1", "1", "1"),
         QStringLiteral("El dato introducido en el campo \"Dias\" no es correcto."), 0, "CadaDias"},
        {campos("1", "-2", "1", "1"),
         QStringLiteral("El dato introducido en el campo \"Semanas\" no es correcto."), 1,
         "CadaSemanas"},
        {campos("1", "1", "-1", "1"),
         QStringLiteral("El dato introducido en el campo \"Meses\" no es correcto."), 2,
         "CadaMeses"},
        {campos("1", "1", "1", "-3"),
         QStringLiteral("El dato introducido en el campo \"Dia\" no es correcto."), 2, "ElDia"},
        {campos("1", "1", "1", "1,5"),
         QStringLiteral("El dato introducido en el campo \"Dia\" no es correcto."), 2, "ElDia"},
    };
    for (const Caso& c : casos) {
        TRecurrencia r;
        const auto error = ValidarRecurrencia(c.c, r);
        // Asserted so that the dereferences below never run on an empty result.
        ASSERT_TRUE(error.has_value()) << c.mensaje.toStdString();
        EXPECT_EQ(error->Mensaje, c.mensaje);
        EXPECT_EQ(error->Pagina, c.pagina);
        EXPECT_EQ(error->Control, QLatin1String(c.control));
    }
    TRecurrencia r;
    // On page 2, Dias " 2 " passes, while Meses "0" and day "0" are accepted and stored as 1.
    // Meses and day "-1"/"-3" fail, and Dias "0" fails on any page.
    EXPECT_FALSE(ValidarRecurrencia(campos(" 2 ", "1", "0", "0"), r).has_value());
    EXPECT_EQ(r.Ciclo, TCicloCita::Mensual);
    EXPECT_EQ(r.Cada, 1);
    EXPECT_EQ(r.ElDia, 1);
}

} // namespace
