/*
 * Exercises the seven-segment display widgets. It covers the character-to-segment table searched
 * by BuscarSegmento, the pixels drawn by Dibujar, how SetText pads and uppercases text, and the
 * FloatToStrF formats. It also covers TVDRLabelNumber's key-by-key entry and its function keys,
 * with their ERROR results, and the TVDRClock default display. Pixel tests switch off the border
 * and use plain colours, so each probed pixel is exactly the font colour or the background.
 */
#include "vdrdigit.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
QString Lit(const TDato& d) {
    // Lit lists the lit entries of Seg in index order, using the twelve names below. That makes
    // each expected table entry a short readable string.
    QString r;
    const char* nombres[12] = {"a", "b", "c", "d", "e", "f", "g", "|^", "|v", ":^", ":v", "."};
    for (int i = 0; i < 12; ++i)
        if (d.Seg[i])
            r += QLatin1String(nombres[i]);
    return r;
}
} // namespace

TEST(VDRDigit, TablaDeSegmentos) {
    const std::vector<std::pair<char, const char*>> esperado = {
        {'0', "abcdef"}, {'1', "bc"},     {'2', "abdeg"}, {'3', "abcdg"},   {'4', "bcfg"},
        {'5', "acdfg"},  {'6', "acdefg"}, {'7', "abc"},   {'8', "abcdefg"}, {'9', "abcdfg"},
        {':', ":^:v"},   {'.', "."},      {',', "."},     {'+', "g|^|v"},   {'-', "g"},
        {'A', "abcefg"}, {'B', "cdefg"},  {'C', "adef"},  {'D', "bcdeg"},   {'E', "adefg"},
        {'F', "aefg"},   {'I', "bc"},     {'H', "bcefg"}, {'L', "def"},     {'O', "cdeg"},
        {'P', "abefg"},  {'R', "eg"},     {'S', "acdfg"}, {'T', "defg"},    {'U', "bcdef"}};
    // The size check makes every character the table defines appear in the list. Characters
    // outside the table, such as 'Z' and a space, return nullptr.
    ASSERT_EQ(esperado.size(), size_t(NumSegmentos));
    for (const auto& [c, segs] : esperado) {
        const TDato* d = BuscarSegmento(QLatin1Char(c));
        ASSERT_NE(d, nullptr) << c;
        EXPECT_EQ(Lit(*d), QLatin1String(segs)) << c;
    }
    EXPECT_EQ(BuscarSegmento(QLatin1Char('Z')), nullptr);
    EXPECT_EQ(BuscarSegmento(QLatin1Char(' ')), nullptr);
}

// One 20 x 40 cell at (3, 3): probe the lit and dark pixels of "8" and "1".
TEST(VDRDigit, PixelesDeUnDigitoEncendido) {
    TVDRDigit d;
    // One digit in a 26 x 46 widget leaves a 3-pixel margin around the 20 x 40 cell.
    d.resize(26, 46);
    d.SetNumDigits(1);
    d.SetBorder(false);
    d.SetColor(clWhite);
    d.SetFontColor(clRed);
    d.SetText(QStringLiteral("8"));
    const QImage i = d.Dibujar();
    const QRgb rojo = qRgb(255, 0, 0), blanco = qRgb(255, 255, 255);
    // P offsets each probe by the margin, so coordinates are relative to the cell.
    auto P = [&](int x, int y) { return i.pixel(3 + x, 3 + y); };
    // a: rows 0 and 1; row 0 from x 1 up to 18, row 1 from 2 up to 17.
    EXPECT_EQ(P(0, 0), blanco);
    EXPECT_EQ(P(1, 0), rojo);
    EXPECT_EQ(P(18, 0), rojo);
    EXPECT_EQ(P(19, 0), blanco);
    EXPECT_EQ(P(1, 1), blanco);
    EXPECT_EQ(P(2, 1), rojo);
    EXPECT_EQ(P(17, 1), rojo);
    EXPECT_EQ(P(18, 1), blanco);
    EXPECT_EQ(P(10, 2), blanco);
    // g: rows M = 20 and 19 (S = 2), not 21.
    EXPECT_EQ(P(10, 20), rojo);
    EXPECT_EQ(P(10, 19), rojo);
    EXPECT_EQ(P(10, 21), blanco);
    // d: rows 39 and 38.
    EXPECT_EQ(P(10, 39), rojo);
    EXPECT_EQ(P(10, 38), rojo);
    EXPECT_EQ(P(10, 37), blanco);
    // f: columns 0 and 1 from row 2 (col 0) up to 19; b: columns 19 and 18.
    EXPECT_EQ(P(0, 1), blanco);
    EXPECT_EQ(P(0, 2), rojo);
    EXPECT_EQ(P(0, 18), rojo);
    EXPECT_EQ(P(0, 19), blanco);
    EXPECT_EQ(P(19, 10), rojo);
    EXPECT_EQ(P(18, 10), rojo);
    EXPECT_EQ(P(17, 10), blanco);
    // e and c below the middle.
    EXPECT_EQ(P(0, 30), rojo);
    EXPECT_EQ(P(19, 30), rojo);
    // The margin keeps the background colour.
    EXPECT_EQ(i.pixel(1, 1), blanco);

    // A "1" lights only b and c, so the pixels of a and f turn dark.
    d.SetText(QStringLiteral("1"));
    const QImage uno = d.Dibujar();
    EXPECT_EQ(uno.pixel(3 + 10, 3 + 0), blanco); // no a
    EXPECT_EQ(uno.pixel(3 + 19, 3 + 10), rojo);  // b
    EXPECT_EQ(uno.pixel(3 + 0, 3 + 10), blanco); // no f
}

TEST(VDRDigit, TextoNormalizadoAlAsignarlo) {
    // Text is padded to NumDigits according to the alignment. Right-justified "12:05" in 8 cells
    // gets three leading spaces, and centred it gets one.
    TVDRDigit d;
    d.SetNumDigits(8);
    d.SetAlineacion(TAlignment::taRightJustify);
    d.SetText(QStringLiteral(" 12:05 "));
    EXPECT_EQ(d.Text(), QStringLiteral("   12:05"));
    d.SetAlineacion(TAlignment::taCenter);
    EXPECT_EQ(d.Text(), QStringLiteral(" 12:05"));
    d.SetAlineacion(TAlignment::taLeftJustify);
    d.SetText(QStringLiteral("abc"));
    EXPECT_EQ(d.Text(), QStringLiteral("ABC"));
    // Twelve characters in eight cells: the first eight are drawn.
    d.SetText(QStringLiteral("123456789012"));
    const QImage doce = d.Dibujar();
    d.SetText(QStringLiteral("12345678"));
    EXPECT_EQ(doce, d.Dibujar());
    // NumDigits is capped at 32.
    d.SetNumDigits(99);
    EXPECT_EQ(d.NumDigits(), 32);
}

// In general format p is the number of significant digits. Exponent form is used once the integer
// part needs more than p digits, as with 12345678901 at p = 10, or for values below 1e-5. ffFixed
// and ffNumber use d decimals, and ffNumber adds dot thousands separators. A value that rounds to
// zero loses its sign. ffExponent writes an explicit '+' in the exponent.
TEST(VDRDigit, FormatoDeNumeros) {
    struct Caso {
        long double v;
        TFloatFormat f;
        int p, d;
        const char* texto;
    };
    const Caso casos[] = {
        {0.1L + 0.2L, TFloatFormat::ffGeneral, 10, 0, "0,3"},
        {0.1 + 0.2, TFloatFormat::ffGeneral, 10, 0, "0,3"},
        {0, TFloatFormat::ffGeneral, 10, 0, "0"},
        {-0.5L, TFloatFormat::ffGeneral, 10, 0, "-0,5"},
        {1e-5L, TFloatFormat::ffGeneral, 10, 0, "0,00001"},
        {1e-6L, TFloatFormat::ffGeneral, 10, 0, "1E-6"},
        {1.5e20L, TFloatFormat::ffGeneral, 10, 0, "1,5E20"},
        {1234567890, TFloatFormat::ffGeneral, 10, 0, "1234567890"},
        {12345678901.0L, TFloatFormat::ffGeneral, 10, 0, "1,23456789E10"},
        {1234.5678L, TFloatFormat::ffFixed, 15, 2, "1234,57"},
        {3, TFloatFormat::ffFixed, 10, 2, "3,00"},
        {1234567.891L, TFloatFormat::ffNumber, 15, 2, "1.234.567,89"},
        {-0.001L, TFloatFormat::ffFixed, 10, 2, "0,00"},
        {1.5e20L, TFloatFormat::ffExponent, 3, 2, "1,5E+20"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FloatToStrF(c.v, c.f, c.p, c.d), QLatin1String(c.texto)) << c.texto;
}

namespace {
// Keys: digits, "," (comma), "~" (change sign); then what the display shows.
void Teclear(TVDRLabelNumber& n, const char* teclas) {
    // Each character becomes the matching key method, so a case reads as what a user would type.
    for (const char* t = teclas; *t; ++t) {
        if (*t == ',')
            n.ActivarDecimal();
        else if (*t == '~')
            n.CambiarSigno();
        else
            n.AddDigito(*t - '0');
    }
}
} // namespace

// While typing, a trailing zero after the comma stays on screen ("12,50") and a second comma is
// ignored. With fixed decimals, digits beyond Decimales are refused, so "3,147" shows "3,14".
TEST(VDRLabelNumber, SecuenciasDeTeclas) {
    struct Caso {
        bool general;
        int decimales;
        const char* teclas;
        long double valor;
        const char* pantalla;
    };
    // In general format at most eight digits are accepted. Leading zeros are dropped, and "~" only
    // flips the sign.
    const Caso casos[] = {
        {true, 3, "12,5", 12.5L, "12,5"},
        {true, 3, "12,50", 12.5L, "12,50"},
        {true, 3, ",5", 0.5L, "0,5"},
        {true, 3, "007", 7, "7"},
        {true, 3, "12,,3", 12.3L, "12,3"},
        {true, 3, "123456789", 12345678, "12345678"}, // the ninth digit is refused
        {true, 3, "25~", -25, "-25"},
        {true, 3, "25~3", 3, "3"}, // a function ends the entry: the next key starts anew
        {false, 2, "3,147", 3.14L, "3,14"},
        {false, 2, "3", 3, "3,00"},
        {false, 2, "12345678999", 123456, "123456,00"}, // refused once the cells are full
    };
    for (const Caso& c : casos) {
        TVDRLabelNumber n;
        n.FormatoGeneral = c.general;
        n.Decimales = c.decimales;
        Teclear(n, c.teclas);
        EXPECT_NEAR(double(n.Valor()), double(c.valor), 1e-12) << c.teclas;
        EXPECT_EQ(n.Text().trimmed(), QLatin1String(c.pantalla)) << c.teclas;
    }
}

// Angles are in degrees by default. Factorial truncates its argument, so 5.9 gives 5! = 120, and a
// negative argument gives 1. The 16! case fits while 17! shows ERROR. When the display shows
// ERROR, the value stays what it was before.
TEST(VDRLabelNumber, Funciones) {
    struct Caso {
        long double x;
        void (TVDRLabelNumber::*f)();
        long double valor; // the value after: the old one on ERROR
        const char* pantalla;
    };
    const Caso casos[] = {
        {16, &TVDRLabelNumber::Factorial, 20922789888000.0L, "2,09228E13"},
        {17, &TVDRLabelNumber::Factorial, 17, "ERROR"},
        {-3, &TVDRLabelNumber::Factorial, 1, "1"},
        {5.9L, &TVDRLabelNumber::Factorial, 120, "120"},
        {0, &TVDRLabelNumber::Inversa, 0, "ERROR"},
        {4, &TVDRLabelNumber::Inversa, 0.25L, "0,25"},
        {-4, &TVDRLabelNumber::Raiz, -4, "ERROR"},
        {1000, &TVDRLabelNumber::LogB10, 3, "3"},
        {8, &TVDRLabelNumber::LogB2, 3, "3"},
        {0, &TVDRLabelNumber::LogNatural, 0, "ERROR"},
        {30, &TVDRLabelNumber::Seno, 0.5L, "0,5"},
        {0.5L, &TVDRLabelNumber::ArcoSeno, 30, "30"},
        {2, &TVDRLabelNumber::ArcoCoseno, 2, "ERROR"},
        {1, &TVDRLabelNumber::ArcoTangente, 45, "45"},
        {0, &TVDRLabelNumber::Cotangente, 0, "ERROR"},
        {1, &TVDRLabelNumber::SenoHyperbolico, 1.1752011936438014569L, "1,17520119"},
        {1e3000L, &TVDRLabelNumber::Cuadrado, 1e3000L, "ERROR"},
        {-2, &TVDRLabelNumber::Cubo, -8, "-8"},
    };
    for (const Caso& c : casos) {
        TVDRLabelNumber n;
        n.PonerNumero(c.x);
        (n.*c.f)();
        EXPECT_NEAR(double(n.Valor() - c.valor), 0.0, 1e-9) << c.pantalla;
        EXPECT_EQ(n.Text().trimmed(), QLatin1String(c.pantalla)) << double(c.x);
        EXPECT_FALSE(n.EntradaActiva());
    }
    TVDRLabelNumber n;
    n.PonerNumero(2);
    n.ElevadoA(10);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("1024"));
    n.PonerNumero(0);
    n.ElevadoA(-1);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("ERROR"));
    n.PonerNumero(-8);
    n.ElevadoA(0.5L);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("ERROR"));
    // Grads and radians.
    n.ConversionAngular = TAngularConversion::acGRAD;
    n.PonerNumero(100);
    n.Seno();
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("1"));
    n.ConversionAngular = TAngularConversion::acRAD;
    n.PonerNumero(1);
    n.ArcoTangente();
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("0,78539816"));
    // Aleatorio of 6 gives a whole number from 0 to 5. Twenty draws check the range.
    for (int i = 0; i < 20; ++i) {
        n.PonerNumero(6);
        n.Aleatorio();
        EXPECT_GE(n.Valor(), 0);
        EXPECT_LE(n.Valor(), 5);
        EXPECT_EQ(n.Valor(), std::trunc(n.Valor()));
    }
}

TEST(VDRLabelNumber, PantallaYTextoANumero) {
    TVDRLabelNumber n;
    // By default there are ten cells, and 0 is shown right-aligned. 1/3 fills the ten cells with
    // eight decimals. Too large a number switches to six significant digits with an exponent.
    EXPECT_EQ(n.NumDigits(), 10);
    EXPECT_EQ(n.Text(), QStringLiteral("         0"));
    n.PonerNumero(0.1L + 0.2L);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("0,3"));
    n.PonerNumero(1.0L / 3);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("0,33333333"));
    n.PonerNumero(123456789012.0L);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("1,23457E11"));
    n.PonerNumero(-1e-40L);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("-1E-40"));
    EXPECT_EQ(TVDRLabelNumber::_ConvertirANumero(QStringLiteral("-12,5")), -12.5L);
    EXPECT_EQ(TVDRLabelNumber::_ConvertirANumero(QStringLiteral(" 1.234,5 ")), 1234.5L);
    EXPECT_EQ(TVDRLabelNumber::_ConvertirANumero(QStringLiteral("ERROR")), 0);
    n.SeparadorMiles = true;
    n.FormatoGeneral = false;
    n.Decimales = 2;
    n.PonerNumero(-1234.5L);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("-1.234,50"));
    n.Borrar();
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("0,00"));
    // Wider than the display with its decimals: an error, never a cut number.
    n.PonerNumero(123456789.5L);
    EXPECT_EQ(n.Text().trimmed(), QStringLiteral("ERROR"));
}

TEST(VDRClock, MuestraLaHora) {
    // The clock uses eight cells for hh:mm:ss and starts inactive until SetActive(true).
    TVDRClock r;
    EXPECT_EQ(r.NumDigits(), 8);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(r.Text()).hasMatch())
        << r.Text().toStdString();
    EXPECT_FALSE(r.Active());
    r.SetActive(true);
    EXPECT_TRUE(r.Active());
}
