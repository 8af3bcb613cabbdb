/*
 * Exercises the TDateTime helpers. A TDateTime counts days from 30/12/1899, and its fraction is
 * the time of day. The tests cover encoding and decoding, conversion to and from Qt types, the
 * Spanish date, time and number formats, and the matching readers. FormatoFecha is checked against
 * FormatDateTime with the "dd/mm/yyyy" pattern over negative values and one- to four-digit years.
 * A table of fixed-width date strings checks which near misses LeerFecha rejects.
 */
#include "vdrfecha.h"

#include <gtest/gtest.h>

TEST(FechaHora, EpocaYConversiones) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // Counted from 30/12/1899, 1/1/1900 is day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    int a, m, d, h, n, s, z;
    // For -1.25 the date is the day before the epoch. The time comes from the absolute fraction
    // 0.25, which is 6 o'clock.
    DecodeDate(-1.25, a, m, d);
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(QDate(a, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    const TDateTime f = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999);
    EXPECT_EQ(AQDateTime(f), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    EXPECT_DOUBLE_EQ(DeQDateTime(AQDateTime(f)), f);
    // A date that does not exist throws std::invalid_argument.
    EXPECT_THROW(EncodeDate(2007, 2, 29), std::invalid_argument);
    // DayOfWeek counts from Sunday = 1, while DayOfTheWeek uses ISO order with Sunday = 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 31)), 1); // Sunday
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 31)), 7);
}

// The short date is written directly; it must match the general formatter on every kind of
// date, before 1899 (negative values) and with one- to four-digit years included.
TEST(FechaHora, FechaCortaIgualQueElFormatoGeneral) {
    const TDateTime fechas[] = {EncodeDate(2026, 3, 5),
                                EncodeDate(1899, 12, 30),
                                EncodeDate(1899, 12, 29) + 0.75,
                                EncodeDate(1, 1, 1),
                                EncodeDate(99, 10, 31),
                                EncodeDate(999, 2, 28) + 0.5,
                                EncodeDate(9999, 12, 31) + 0.999,
                                EncodeDate(2024, 2, 29),
                                -1.25,
                                0.0};
    for (const TDateTime f : fechas)
        EXPECT_EQ(FormatoFecha(f), FormatDateTime(QStringLiteral("dd/mm/yyyy"), f)) << f;
}

TEST(FechaHora, FormatosEspanoles) {
    const TDateTime f = EncodeDate(2026, 3, 5) + EncodeTime(7, 4, 9, 12);
    EXPECT_EQ(FormatoFecha(f), QStringLiteral("05/03/2026"));
    EXPECT_EQ(FormatoHora(f), QStringLiteral("07:04:09"));
    EXPECT_EQ(FormatoFechaHora(f), QStringLiteral("05/03/2026 07:04:09"));
    // Quoted text is copied literally, and "dddd" and "mmmm" give Spanish names. After "hh", "mm"
    // means minutes, just as "nn" does. "zzz" gives milliseconds, such as 012.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d 'de' mmmm 'de' yyyy"), f),
              QStringLiteral("jueves, 5 de marzo de 2026"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), f),
              QStringLiteral("20260305070409012"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm"), f), QStringLiteral("07:04"));
}

TEST(FechaHora, LecturaDeFechasHorasYNumeros) {
    TDateTime f = 0;
    EXPECT_TRUE(LeerFecha(QStringLiteral("5/3/2026"), f));
    EXPECT_EQ(f, EncodeDate(2026, 3, 5));
    // The two-digit year 49 is read as 2049.
    EXPECT_TRUE(LeerFecha(QStringLiteral("05/03/49"), f));
    EXPECT_EQ(YearOf(f), 2049);
    EXPECT_FALSE(LeerFecha(QStringLiteral("30/02/2026"), f));
    EXPECT_FALSE(LeerFecha(QStringLiteral("hola"), f));
    // The fixed ten-character form and its near misses read as the general pattern reads them.
    const struct {
        const char* texto;
        bool valida;
        TDateTime fecha;
    } fijas[] = {
        {"29/02/2024", true, EncodeDate(2024, 2, 29)},
        {"05-03.2026", true, EncodeDate(2026, 3, 5)},
        {"01/01/0001", true, EncodeDate(1, 1, 1)},
        {"31/12/9999", true, EncodeDate(9999, 12, 31)},
        {"29/02/2023", false, 0},
        {"00/01/2026", false, 0},
        {"01/13/2026", false, 0},
        {"01/00/2026", false, 0},
        {"01/01/0000", false, 0},
        {"01:01/2026", false, 0},
        {"0a/01/2026", false, 0},
        {" 5/03/2026", true, EncodeDate(2026, 3, 5)},
        {"5/03/2026 ", true, EncodeDate(2026, 3, 5)},
        {"05/03/20266", false, 0},
    };
    // Either '-' or '.' is accepted as a separator, but ':' is not. Surrounding spaces are
    // trimmed. Zero days, months or years, impossible leap days and five-digit years are all
    // rejected.
    for (const auto& c : fijas) {
        // Starting from -1 keeps a valid read from matching a leftover value.
        TDateTime leida = -1;
        EXPECT_EQ(LeerFecha(QString::fromLatin1(c.texto), leida), c.valida) << c.texto;
        if (c.valida) {
            EXPECT_EQ(leida, c.fecha) << c.texto;
        }
    }
    EXPECT_TRUE(LeerFechaHora(QStringLiteral("05/03/2026 07:04:09"), f));
    EXPECT_EQ(FormatoFechaHora(f), QStringLiteral("05/03/2026 07:04:09"));
    // 24:00 is not a valid time.
    EXPECT_FALSE(LeerHora(QStringLiteral("24:00"), f));

    // FormatoNumero adds dot thousands separators unless its third argument is false. A result
    // that rounds to zero loses its sign. LeerNumero accepts thousands separators and rejects text
    // that starts with a letter.
    EXPECT_EQ(FormatoNumero(1234567.891, 2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FormatoNumero(-0.001, 2), QStringLiteral("0,00"));
    EXPECT_EQ(FormatoNumero(-12.5, 1, false), QStringLiteral("-12,5"));
    EXPECT_EQ(FormatoFloat(16), QStringLiteral("16"));
    EXPECT_EQ(FormatoFloat(0.1), QStringLiteral("0,1"));
    double v = 0;
    EXPECT_TRUE(LeerNumero(QStringLiteral("1.234,5"), v));
    EXPECT_DOUBLE_EQ(v, 1234.5);
    EXPECT_TRUE(LeerNumero(QStringLiteral("16"), v));
    EXPECT_DOUBLE_EQ(v, 16);
    EXPECT_FALSE(LeerNumero(QStringLiteral("x1"), v));
}
