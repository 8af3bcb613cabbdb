/*
 * Checks the salted PBKDF2 password text. CifrarPassword builds a '$'-separated string, and
 * ComprobarPassword accepts only the exact password against it. A stored text not in that format
 * is compared as plain text, and a damaged string is refused.
 */
#include "vdrhash.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(HashPassword, ComprobarSoloElTextoExacto) {
    const QString h = CifrarPassword(QStringLiteral("Señal 7"), 1000);
    EXPECT_TRUE(EsHashPassword(h));
    EXPECT_FALSE(h.contains(QStringLiteral("Señal")));
    EXPECT_TRUE(ComprobarPassword(h, QStringLiteral("Señal 7")));
    // Case, a trailing space, empty input and a missing tilde each fail.
    for (const char* otro : {"señal 7", "Señal 7 ", "", "Senal 7"})
        EXPECT_FALSE(ComprobarPassword(h, QString::fromUtf8(otro))) << otro;
    // A new salt each time.
    EXPECT_NE(CifrarPassword(QStringLiteral("Señal 7"), 1000), h);
}

TEST(HashPassword, ValoresAntiguosYDanados) {
    // An older stored text is compared exactly.
    EXPECT_TRUE(ComprobarPassword(QStringLiteral("clave"), QStringLiteral("clave")));
    EXPECT_FALSE(ComprobarPassword(QStringLiteral("clave"), QStringLiteral("Clave")));
    const QString h = CifrarPassword(QStringLiteral("x"), 1000);
    // Of the four parts, the second is the iteration count, replaced below by 0 and 999999999; the
    // last is cut to 10 characters.
    QStringList p = h.split(QLatin1Char('$'));
    for (const QString& danado :
         {QStringLiteral("pbkdf2-sha256$"), QStringLiteral("pbkdf2-sha256$1000$$"),
          QStringList{p[0], QStringLiteral("0"), p[2], p[3]}.join(QLatin1Char('$')),
          QStringList{p[0], QStringLiteral("999999999"), p[2], p[3]}.join(QLatin1Char('$')),
          QStringList{p[0], p[1], p[2], p[3].left(10)}.join(QLatin1Char('$'))})
        EXPECT_FALSE(ComprobarPassword(danado, QStringLiteral("x"))) << danado.toStdString();
}
