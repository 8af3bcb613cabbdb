/*
 * Computes calendar facts for one date. _GetDayInfo splits the date and derives the month and year
 * lengths, the day's place in the year, the week number and the zodiac sign from the month-day
 * tables, and returns them in a TDayInfo. The GetDayInfo overloads feed it a date or its parts,
 * and TDia copies the result into its own fields. Easter, whole years between dates and a strictly
 * increasing time-stamp key are computed separately.
 */
#include "vdrdia.h"

#include <QDateTime>
#include <QMutex>
#include <cmath>

// Days of each month in a common year; February becomes 29 in leap years.
const std::array<int, 12> DM = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const std::array<const char*, 13> Z = {"Capricornio", "Acuario",   "Piscis",     "Aries", "Tauro",
                                       "Geminis",     "Cancer",    "Leo",        "Virgo", "Libra",
                                       "Escorpio",    "Sagitario", "Capricornio"};
const std::array<int, 13> DI = {1, 20, 19, 21, 20, 21, 22, 23, 23, 23, 24, 22, 22};
const std::array<int, 13> MI = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::array<int, 13> DF = {19, 18, 20, 19, 20, 21, 22, 22, 22, 23, 21, 21, 31};
const std::array<int, 13> MF = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12};

namespace {
// Gregorian rule: 1900 is common, 2000 is leap.
bool EsBisiesto(int a) {
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}
} // namespace

TDayInfo _GetDayInfo(TDateTime fecha, bool SundayFirst) {
    TDayInfo r;
    int a, m, d;
    DecodeDate(fecha, a, m, d);
    Q_ASSERT(m >= 1 && m <= 12);
    r.Anyo = static_cast<uint16_t>(a);
    r.Mes = static_cast<uint16_t>(m);
    r.Dia = static_cast<uint16_t>(d);
    r.Bisiesto = EsBisiesto(a);
    r.DiasAnyo = r.Bisiesto ? 366 : 365;
    r.DiaSemana = DayOfTheWeek(fecha);
    r.NombreDia = NombreDiaLargo(r.DiaSemana);
    r.DiasMes = (r.Bisiesto && m == 2) ? 29 : DM[m - 1];
    // Counted from 1: 1 January gives 1, and DiasQueFaltan is 0 on 31 December.
    r.DiasPasados = static_cast<int>(DateOf(fecha) - EncodeDate(a, 1, 1)) + 1;
    r.DiasQueFaltan = r.DiasAnyo - r.DiasPasados;
    r.Semana = WeekNumber(fecha, SundayFirst);
    r.NombreMes = NombreMesLargo(m);
    // Comparing the date without its time keeps the late hours of a sign's last day inside that
    // sign.
    const TDateTime dia = DateOf(fecha);
    // The ranges adjoin without overlapping, so exactly one row matches each day, with 29 February
    // falling in Piscis. Capricorn needs two rows because it spans the turn of the year.
    for (size_t i = 0; i < Z.size(); ++i) {
        const TDateTime inicio = EncodeDate(a, MI[i], DI[i]);
        const TDateTime fin = EncodeDate(a, MF[i], DF[i]);
        if (dia >= inicio && dia <= fin)
            r.Zodiaco = QString::fromLatin1(Z[i]);
    }
    return r;
}

TDayInfo GetDayInfo(TDateTime fecha, bool SundayFirst) {
    return _GetDayInfo(fecha, SundayFirst);
}

TDayInfo GetDayInfo(uint16_t Year, uint16_t Month, uint16_t Day, bool SundayFirst) {
    TDateTime f = 0;
    if (!TryEncodeDate(Year, Month, Day, f))
        f = Now();
    return _GetDayInfo(f, SundayFirst);
}

int WeekNumber(TDateTime fecha, bool SundayFirst) {
    const int anyo = YearOf(fecha);
    const TDateTime j = EncodeDate(anyo, 1, 1);
    const int s = SundayFirst ? 1 : 0;
    int k = DayOfWeek(j) + 5 + s;
    if (k > 10)
        k -= 7;
    const int w = (static_cast<int>(DateOf(fecha) - j) + k) / 7;
    // Week 0 means the day comes before the first counted week, so it takes the number of 31
    // December of the year before.
    if (w == 0)
        return WeekNumber(EncodeDate(anyo - 1, 12, 31), SundayFirst);
    // A week 53 becomes week 1 when the DayOfWeek of 31 December is below 5 - s.
    if (w == 53 && DayOfWeek(EncodeDate(anyo, 12, 31)) < 5 - s)
        return 1;
    return w;
}

TDateTime DateOfEaster(uint16_t Year) {
    const int y = Year;
    const int g = y % 19 + 1;
    const int c = y / 100 + 1;
    const int x = 3 * c / 4 - 12;
    const int z = (8 * c + 5) / 25 - 5;
    const int d = 5 * y / 4 - x - 10;
    int e = (11 * g + 20 + z - x) % 30;
    if (e < 0)
        e += 30;
    if ((e == 25 && g > 11) || e == 24)
        ++e;
    // n is a day counted from 1 March: above 31 it means April n - 31, so 35 means 4 April.
    int n = 44 - e;
    if (n < 21)
        n += 30;
    n = n + 7 - ((d + n) % 7);
    return n > 31 ? EncodeDate(y, 4, n - 31) : EncodeDate(y, 3, n);
}

int YearsDiff(TDateTime FromDate, TDateTime ToDate) {
    if (ToDate < FromDate)
        return -1;
    int a1, m1, d1, a2, m2, d2;
    DecodeDate(FromDate, a1, m1, d1);
    DecodeDate(ToDate, a2, m2, d2);
    int r = a2 - a1;
    // One year less while the anniversary has not come: from 10 May to 9 May ten years later gives
    // 9.
    if (m1 > m2 || (m1 == m2 && d1 > d2))
        --r;
    return r;
}

int YearsOld(TDateTime BirthDate) {
    return YearsDiff(BirthDate, Date());
}

QString GetIDFromDate() {
    // Two records made in one millisecond must not share a key, and a clock set back must
    // not repeat one: the next key is always at least one millisecond after the last.
    static QMutex cerrojo;
    static QDateTime ultimo;
    QMutexLocker bloqueo(&cerrojo);
    QDateTime ahora = QDateTime::currentDateTime();
    if (ultimo.isValid() && ahora <= ultimo)
        ahora = ultimo.addMSecs(1);
    ultimo = ahora;
    // Fixed-width fields make the keys sort as text in time order.
    return ahora.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

TDia::TDia() {
    // Starts with the facts of the current moment, with SundayFirst false.
    Obtener(Now(), false);
}

void TDia::Obtener(TDateTime fecha, bool SundayFirst) {
    const TDayInfo i = GetDayInfo(fecha, SundayFirst);
    Anyo = i.Anyo;
    Bisiesto = i.Bisiesto;
    Dia = i.Dia;
    DiaSemana = i.DiaSemana;
    DiasMes = i.DiasMes;
    DiasAnyo = i.DiasAnyo;
    DiasPasados = i.DiasPasados;
    DiasQueFaltan = i.DiasQueFaltan;
    Mes = i.Mes;
    NombreDia = i.NombreDia;
    NombreMes = i.NombreMes;
    Zodiaco = i.Zodiaco;
    Semana = i.Semana;
}
