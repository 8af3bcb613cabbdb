/*
 * Exercises the calendar helpers: Easter dates, ISO and Sunday-first week numbers, the TDayInfo
 * record built by GetDayInfo, year differences and ages, clock-based identifiers, and TDia. Dates
 * are TDateTime values made with EncodeDate and moved to and from QDate through AQDate and
 * DeQDate. The week tests compare every day of three centuries against QDate or against the local
 * reference SemanaDomingo.
 */
#include "vdrdia.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>

TEST(CalendarioDia, PascuaEnFechasConocidas) {
    const struct {
        int anyo, mes, dia;
    } casos[] = {{2000, 4, 23}, {2008, 3, 23}, {2024, 3, 31}, {2038, 4, 25}, {2285, 3, 22},
                 {1943, 4, 25}, {1818, 3, 22}, {2011, 4, 24}, {2019, 4, 21}, {2025, 4, 20},
                 {2026, 4, 5},  {1954, 4, 18}, {1981, 4, 19}, {2100, 3, 28}};
    for (const auto& c : casos)
        EXPECT_EQ(DateOfEaster(c.anyo), EncodeDate(c.anyo, c.mes, c.dia)) << c.anyo;
}

// In the Gregorian calendar Easter is always a Sunday between 22 March and 25 April. The loop
// checks this for every year in the range.
TEST(CalendarioDia, PascuaSiempreDomingoEntre22MarzoY25Abril) {
    for (int a = 1583; a <= 4099; ++a) {
        const QDate p = AQDate(DateOfEaster(a));
        ASSERT_EQ(p.dayOfWeek(), 7) << a;
        ASSERT_GE(p, QDate(a, 3, 22)) << a;
        ASSERT_LE(p, QDate(a, 4, 25)) << a;
    }
}

// QDate::weekNumber follows ISO 8601, so passing false must select ISO weeks.
TEST(CalendarioDia, SemanaIsoCoincideConQDate) {
    for (QDate d(1901, 1, 1); d <= QDate(2199, 12, 31); d = d.addDays(1))
        ASSERT_EQ(WeekNumber(DeQDate(d), false), d.weekNumber()) << d.toString().toStdString();
}

// Sunday-first weeks: week 1 holds the year's first Wednesday, weeks run Sunday to Saturday.
static int SemanaDomingo(const QDate& d) {
    // dayOfWeek gives 7 for Sunday, so the remainder mod 7 is the number of days back to the
    // Sunday that starts the week: 0 for Sunday, 1 for Monday.
    const QDate domingo = d.addDays(-(d.dayOfWeek() % 7));
    const QDate miercoles = domingo.addDays(3);
    // The week's Wednesday decides its year. The week index is then counted from the first
    // Wednesday of that year.
    QDate primerMiercoles(miercoles.year(), 1, 1);
    while (primerMiercoles.dayOfWeek() != 3)
        primerMiercoles = primerMiercoles.addDays(1);
    // Both dates are Wednesdays, so the difference is an exact multiple of 7.
    return static_cast<int>(primerMiercoles.daysTo(miercoles) / 7) + 1;
}

TEST(CalendarioDia, SemanaDomingoPrimeroCoincideConReferencia) {
    for (QDate d(1901, 1, 1); d <= QDate(2199, 12, 31); d = d.addDays(1))
        ASSERT_EQ(WeekNumber(DeQDate(d), true), SemanaDomingo(d)) << d.toString().toStdString();
}

// Days at the end of December can be in ISO week 1 of the next year, and early January days can be
// in week 53 of the previous one. The same Monday falls in week 53 under Sunday-first counting.
TEST(CalendarioDia, SemanasEnLosBordesDelAnyo) {
    EXPECT_EQ(WeekNumber(EncodeDate(2008, 12, 29), false), 1);
    EXPECT_EQ(WeekNumber(EncodeDate(2009, 1, 1), false), 1);
    EXPECT_EQ(WeekNumber(EncodeDate(2010, 1, 3), false), 53);
    EXPECT_EQ(WeekNumber(EncodeDate(2005, 1, 1), false), 53);
    EXPECT_EQ(WeekNumber(EncodeDate(2008, 12, 29), true), 53);
}

TEST(CalendarioDia, DiasPasadosYQueFaltan) {
    // The fraction 0.75 is a time of day and must not change the counts. DiasPasados includes the
    // day itself, so the last day is 365 in a common year and 366 in a leap year.
    TDayInfo i = GetDayInfo(EncodeDate(2007, 12, 31) + 0.75, false);
    EXPECT_EQ(i.DiasPasados, 365);
    EXPECT_EQ(i.DiasQueFaltan, 0);
    EXPECT_FALSE(i.Bisiesto);
    i = GetDayInfo(EncodeDate(2008, 12, 31), false);
    EXPECT_EQ(i.DiasPasados, 366);
    EXPECT_EQ(i.DiasQueFaltan, 0);
    EXPECT_EQ(i.DiasAnyo, 366);
    i = GetDayInfo(2008, 2, 10, false);
    EXPECT_EQ(i.DiasMes, 29);
    EXPECT_EQ(i.DiaSemana, 7);
    EXPECT_EQ(i.NombreDia, QStringLiteral("domingo"));
    EXPECT_EQ(i.NombreMes, QStringLiteral("febrero"));
    EXPECT_EQ(GetDayInfo(2009, 2, 10, false).DiasMes, 28);
}

// Each case sits on either side of a sign change. The leap day belongs to Piscis.
TEST(CalendarioDia, ZodiacoEnLosCambiosDeSigno) {
    const struct {
        int mes, dia;
        const char* signo;
    } casos[] = {{1, 19, "Capricornio"}, {1, 20, "Acuario"},   {12, 22, "Capricornio"},
                 {2, 29, "Piscis"},      {6, 21, "Geminis"},   {6, 22, "Cancer"},
                 {10, 23, "Libra"},      {12, 21, "Sagitario"}};
    for (const auto& c : casos)
        EXPECT_EQ(GetDayInfo(2008, c.mes, c.dia, false).Zodiaco, QString::fromLatin1(c.signo))
            << c.mes << "/" << c.dia;
    // A time of day on the last day of a sign keeps the sign.
    EXPECT_EQ(GetDayInfo(EncodeDate(2008, 1, 19) + 0.99, false).Zodiaco,
              QStringLiteral("Capricornio"));
    // Every day of a leap year has exactly one sign.
    for (QDate d(2008, 1, 1); d.year() == 2008; d = d.addDays(1))
        ASSERT_FALSE(GetDayInfo(DeQDate(d), false).Zodiaco.isEmpty());
}

TEST(CalendarioDia, FechaInvalidaDaLosDatosDeHoy) {
    // A date that does not exist makes GetDayInfo describe today instead.
    const TDayInfo i = GetDayInfo(2007, 2, 29, false);
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(i.Anyo, hoy.year());
    EXPECT_EQ(i.Mes, hoy.month());
    EXPECT_EQ(i.Dia, hoy.day());
}

// YearsDiff counts whole years and is negative when the second date is earlier. A year counted
// from a leap day ends only on 1 March of a common year. YearsOld of tomorrow is -1.
TEST(CalendarioDia, AnyosYEdades) {
    EXPECT_EQ(YearsDiff(EncodeDate(2000, 2, 29), EncodeDate(2001, 2, 28)), 0);
    EXPECT_EQ(YearsDiff(EncodeDate(2000, 2, 29), EncodeDate(2001, 3, 1)), 1);
    EXPECT_EQ(YearsDiff(EncodeDate(2000, 5, 1), EncodeDate(1999, 5, 1)), -1);
    EXPECT_EQ(YearsOld(Date() + 1), -1);
    EXPECT_EQ(YearsOld(Date()), 0);
    EXPECT_EQ(YearsOld(DeQDate(QDate::currentDate().addYears(-30))), 30);
}

TEST(CalendarioDia, IdentificadoresDeRelojUnicosYCrecientes) {
    QString anterior;
    QSet<QString> vistos;
    // Five thousand fast calls must each give a 17-character identifier, strictly greater than the
    // previous one. So values generated close together in time must still differ.
    for (int i = 0; i < 5000; ++i) {
        const QString id = GetIDFromDate();
        ASSERT_EQ(id.size(), 17);
        ASSERT_GT(id, anterior);
        ASSERT_FALSE(vistos.contains(id));
        vistos.insert(id);
        anterior = id;
    }
    EXPECT_TRUE(anterior.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy"))));
}

TEST(CalendarioDia, TDiaSeRellena) {
    // A default TDia is filled with today's data. Obtener with true uses Sunday-first weeks, so
    // this Monday falls in week 53.
    TDia d;
    EXPECT_EQ(d.Anyo, QDate::currentDate().year());
    d.Obtener(EncodeDate(2008, 12, 29), true);
    EXPECT_EQ(d.Semana, 53);
    EXPECT_EQ(d.DiaSemana, 1);
    EXPECT_EQ(d.Zodiaco, QStringLiteral("Capricornio"));
}
