/*
 * Tests TWeather::ObtenerDesdeCadena, which parses a METAR report string against a given current
 * date. It fills numeric fields (wind, visibility, temperature, dew point, pressure, feels-like
 * temperature, humidity, Grafico) and Spanish text fields. A table of reports checks all results
 * together. Further tests cover wind units, putting the day of the month in the right month,
 * partial reports that keep earlier values, text that is no report, and RedondeoMETAR's rounding
 * of halves to even.
 */
#include "vdrmetar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A fixed reference day keeps results independent of the clock. Report days after its day 13
// belong to the month before.
const QDate kHoy(2026, 12, 13);

// One expected reading per report. direccion is -1 only for a VRB wind; a calm 00000KT gives 0.
struct Caso {
    const char* informe;
    int direccion;
    const char* viento;
    const char* visibilidad;
    const char* cielo;
    const char* tiempo;
    int grafico;
    int temperatura;
    int rocio;
    int presion;
    int sensacion;
    int humedad;
};

// Real-looking reports. Notes on what an older reading got wrong are beside each.
const Caso kCasos[] = {
    {"121030Z 27015KT 9999 FEW020 18/12 Q1013 NOSIG", 270, "270º  28 KM/h", "> 10 KMs",
     "Cielo con nubosidad escasa.", "", 1, 18, 12, 1013, 12, 68},
    // "//" (weather not seen) was read as 0 ºC.
    {"131200Z AUTO VRB03KT 9999 // NCD 07/02 Q1025", -1, "0 KM/h", "> 10 KMs", "Despejado.", "", 0,
     7, 2, 1025, 7, 71},
    {"130930Z 36008KT 5000 -SN BKN012 OVC030 M05/M08 Q1002", 360, "360º  15 KM/h", "5000 Metros",
     "Cielo mayormente nublado.", "Leve Nevada.", 6, -5, -8, 1002, -13, 80},
    // The trend's -SHRA and the remark's "SN" were read as present weather.
    {"131000Z 24012KT 9999 SCT030 21/14 Q1015 TEMPO -SHRA BKN020CB RMK SLP123 SNINCR", 240,
     "240º  22 KM/h", "> 10 KMs", "Cielo con nubosidad dispersa.", "", 11, 21, 14, 1015, 17, 64},
    // "PROB30" gave "Parcial"; the first "Q" (of "SQ") gave the pressure 0.
    {"131200Z 31035G50KT 8000 SQ FEW025CB 12/05 Q1008 BECMG PROB30 TSRA", 310, "310º  65 KM/h",
     "8000 Metros", "Cielo con nubosidad escasa.", "Turbonadas.", 8, 12, 5, 1008, 0, 63},
    {"131200Z 31045G60KT 9999 OVC010 12/05 Q1008", 310, "310º  83 KM/h", "> 10 KMs",
     "Cielo cubierto.", "", 10, 12, 5, 1008, -1, 63},
    {"131200Z 27008MPS CAVOK M02/M04 Q0998", 270, "270º  29 KM/h", "> 10 KMs", "Despejado.", "", 0,
     -2, -4, 998, -16, 86},
    // The range of a varying direction stands before the visibility.
    {"131200Z 27010KT 240V300 0800 R28/1000U BCFG VV002 10/10 Q1020", 270, "270º  19 KM/h",
     "800 Metros", "Despejado.", "Bancos de Niebla.", 9, 10, 10, 1020, 4, 100},
    {"131200Z 18005KT 3000 +TSRA BR FEW008 SCT015CB M01/M03 Q0996", 180, "180º  9 KM/h",
     "3000 Metros", "Cielo con nubosidad escasa.", "Fuerte Lluvia.", 5, -1, -3, 996, -4, 86},
    {"131200Z 18005KT 3000 -SHSN FEW008 M01/M03 Q0996", 180, "180º  9 KM/h", "3000 Metros",
     "Cielo con nubosidad escasa.", "Leves chuvascos de Nieve.", 6, -1, -3, 996, -4, 86},
    {"131200Z 18005KT 3000 -SHRA FEW008 M01/M03 Q0996", 180, "180º  9 KM/h", "3000 Metros",
     "Cielo con nubosidad escasa.", "Leves chuvascos de agua.", 5, -1, -3, 996, -4, 86},
    {"131200Z 18005KT 3000 SHSNRA BKN008 M01/M03 Q0996", 180, "180º  9 KM/h", "3000 Metros",
     "Cielo mayormente nublado.", "Chuvascos de agua y nieve.", 12, -1, -3, 996, -4, 86},
    {"131200Z 18005KT 3000 FZDZ OVC003 M01/M03 Q0996", 180, "180º  9 KM/h", "3000 Metros",
     "Cielo cubierto.", "Congelamiento Llovizna.", 4, -1, -3, 996, -4, 86},
    {"131200Z 00000KT 1500 HZ NSC 30/12 Q1011", 0, "0º  0 KM/h", "1500 Metros", "Despejado.",
     "Calima.", 0, 30, 12, 1011, 30, 33},
};

} // namespace

// Text speeds come from the rounded km/h. 15 KT is 27.78 km/h and shows as 28, 8 MPS is 28.8 and
// shows as 29. For 31035G50KT, 35 × 1.852 = 64.82 shows as 65, the steady speed and not the gust.
TEST(Metar, TablaDeInformes) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.informe);
        TWeather w;
        ASSERT_TRUE(w.ObtenerDesdeCadena(QString::fromUtf8(c.informe), kHoy));
        // The raw report string is kept unchanged.
        EXPECT_EQ(w.CadenaMETAR, QString::fromUtf8(c.informe));
        EXPECT_EQ(w.VientoDireccion, c.direccion);
        EXPECT_EQ(w.VientoText, QString::fromUtf8(c.viento));
        EXPECT_EQ(w.VisibilidadText, QString::fromUtf8(c.visibilidad));
        EXPECT_EQ(w.EstadoCielo, QString::fromUtf8(c.cielo));
        EXPECT_EQ(w.EstadoTiempo, QString::fromUtf8(c.tiempo));
        EXPECT_EQ(w.Grafico, c.grafico);
        EXPECT_EQ(w.Temperatura, c.temperatura);
        EXPECT_EQ(w.PuntoDeRocio, c.rocio);
        EXPECT_EQ(w.Presion, c.presion);
        EXPECT_EQ(w.SensacionTermica, c.sensacion);
        EXPECT_EQ(w.HumedadRelativa, c.humedad);
    }
}

TEST(Metar, InformeDeEjemploCompleto) {
    TWeather w;
    ASSERT_TRUE(w.ObtenerDesdeCadena(
        QStringLiteral("121030Z 27015KT 9999 FEW020 18/12 Q1013 NOSIG"), kHoy));
    EXPECT_EQ(w.METARDia, 12);
    EXPECT_EQ(w.METARHora, 10);
    EXPECT_EQ(w.METARMinuto, 30);
    // Day 12 is not after kHoy's day 13, so it stays in the same month and year.
    EXPECT_EQ(w.METARFechaDatos, EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0));
    EXPECT_EQ(w.METARFechaText, QStringLiteral("12/12/2026 10:30 UTC"));
    // 15 × 1.852 = 27.78 km/h, and 27.78 × 0.6214 = 17.26 mph.
    EXPECT_EQ(w.VientoVelocidadKT, 15);
    EXPECT_NEAR(double(w.VientoVelocidadKMs), 27.78, 0.005);
    EXPECT_NEAR(double(w.VientoVelocidadMPh), 17.26, 0.005);
    // The raw 9999 is kept as a number, while the text shows "> 10 KMs".
    EXPECT_EQ(w.Visibilidad, 9999);
    EXPECT_EQ(w.TemperaturaText, QStringLiteral("18 ºC"));
    EXPECT_EQ(w.PuntoDeRocioText, QStringLiteral("12 ºC"));
    EXPECT_EQ(w.PresionText, QStringLiteral("1013 hPa"));
    EXPECT_EQ(w.SensacionTermicaText, QStringLiteral("12 ºC"));
    EXPECT_EQ(w.HumedadRelativaText, QStringLiteral("68 %"));
}

TEST(Metar, VientoEnNudosMetrosPorSegundoYKilometros) {
    const struct {
        const char* grupo;
        int nudos;
        double kmh;
    } casos[] = {
        {"27015KT", 15, 27.78},   {"VRB03KT", 0, 0}, {"27008MPS", 8, 28.8}, {"27012KMH", 12, 12},
        {"270P99KT", 100, 185.2}, {"/////KT", 0, 0}, // direction and speed not measured
    };
    // VientoVelocidadKT keeps the group's number in its own unit: 8 MPS stays 8 and 12 KMH stays
    // 12. The km/h value is converted, 8 × 3.6 = 28.8. P99 counts as 100 knots, which is 185.2
    // km/h. VRB and "/////" read 0.
    for (const auto& c : casos) {
        TWeather w;
        ASSERT_TRUE(w.ObtenerDesdeCadena(
            QStringLiteral("131200Z %1 9999 10/05 Q1010").arg(QLatin1String(c.grupo)), kHoy));
        EXPECT_EQ(w.VientoVelocidadKT, c.nudos) << c.grupo;
        EXPECT_NEAR(double(w.VientoVelocidadKMs), c.kmh, 0.001) << c.grupo;
        // The mph value is always the km/h value times 0.6214.
        EXPECT_NEAR(double(w.VientoVelocidadMPh), c.kmh * 0.6214, 0.001) << c.grupo;
    }
}

// Day and hour go into the current month unless the day is still to come; then they go into the
// month before, across a year boundary too. A day that month lacks, hour 24, a short group or
// letters leave the date unread.
TEST(Metar, FechaDelInformeEnElMesQueLeCorresponde) {
    const struct {
        const char* hora;
        QDate hoy;
        const char* texto; // empty: the date is not taken
    } casos[] = {
        {"131200Z", kHoy, "13/12/2026 12:00 UTC"},
        {"142359Z", kHoy, "14/11/2026 23:59 UTC"}, // a day still to come is last month's
        {"311800Z", QDate(2026, 1, 2), "31/12/2025 18:00 UTC"},
        {"301200Z", QDate(2026, 3, 1), ""}, // 30 February
        {"132400Z", kHoy, ""},
        {"1312", kHoy, ""},
        {"AB1200Z", kHoy, ""},
    };
    for (const auto& c : casos) {
        TWeather w;
        // A report without its time is no report at all.
        EXPECT_EQ(
            w.ObtenerDesdeCadena(
                QStringLiteral("%1 27015KT 9999 FEW020 18/12 Q1013").arg(QLatin1String(c.hora)),
                c.hoy),
            *c.texto != 0)
            << c.hora;
        EXPECT_EQ(w.METARFechaText, QString::fromUtf8(c.texto)) << c.hora;
        // With no date taken, nothing else is read either: the date value stays 0 and the sky text
        // stays empty.
        if (*c.texto == 0) {
            EXPECT_EQ(w.METARFechaDatos, 0) << c.hora;
            EXPECT_TRUE(w.EstadoCielo.isEmpty()) << c.hora;
        }
    }
}

// Both calls return false. Still, fields parsed before the stop stay set, such as day 13, and
// fields never reached keep what the caller put there.
TEST(Metar, InformeIncompletoConservaLoLeido) {
    TWeather w;
    w.Temperatura = 21;
    EXPECT_FALSE(w.ObtenerDesdeCadena(QString(), kHoy));
    EXPECT_FALSE(w.ObtenerDesdeCadena(QStringLiteral("131200Z 27015KT"), kHoy));
    EXPECT_EQ(w.METARDia, 13);
    EXPECT_EQ(w.Temperatura, 21);
    // The wind group is present, yet its text stays unset when the report ends right after it.
    EXPECT_TRUE(w.VientoText.isEmpty());

    // Without temperature or pressure groups those keep their values.
    w.Presion = 1000;
    EXPECT_TRUE(
        w.ObtenerDesdeCadena(QStringLiteral("131200Z AUTO 27015KT //// ///// Q////"), kHoy));
    // An unreadable "////" visibility gives 9999, and with no cloud group the sky reads
    // "Despejado.".
    EXPECT_EQ(w.Visibilidad, 9999);
    EXPECT_EQ(w.Temperatura, 21);
    EXPECT_EQ(w.Presion, 1000);
    EXPECT_TRUE(w.TemperaturaText.isEmpty());
    EXPECT_EQ(w.EstadoCielo, QStringLiteral("Despejado."));
}

// Text that is no report (a web page, a cut line, noise) reads as nothing: no clear sky, no
// temperature made up from it. A temperature group beyond any air ever measured is no reading.
TEST(Metar, UnTextoQueNoEsUnInformeNoDaLectura) {
    // The cases are: no time group, letters in the time group, and a valid time followed by
    // something other than a wind group.
    const char* basura[] = {
        "<html><body>Error 500</body></html> 99/99",
        "XXXXXX YYYYY ZZZZ M99/M99",
        "121030Z basura 9999 FEW020 18/12 Q1013",
        "ABCDEFZ 27015KT 9999 M99/M99",
    };
    for (const char* t : basura) {
        TWeather w;
        EXPECT_FALSE(w.ObtenerDesdeCadena(QString::fromLatin1(t), kHoy)) << t;
        // Leida tells whether a report was accepted at all, apart from whether the temperature
        // was.
        EXPECT_FALSE(w.Leida) << t;
        EXPECT_TRUE(w.EstadoCielo.isEmpty()) << t;
        EXPECT_TRUE(w.TemperaturaText.isEmpty()) << t;
    }
    TWeather w;
    // M99/M99 is out of range: the report is still accepted, and only the temperature text stays
    // empty.
    EXPECT_TRUE(w.ObtenerDesdeCadena(QStringLiteral("121030Z 27015KT 9999 M99/M99 Q1013"), kHoy));
    EXPECT_TRUE(w.TemperaturaText.isEmpty());
    EXPECT_TRUE(w.Leida);
}

// Exact halves go to the even neighbour, negative ones too (-2.5 → -2); other values go to the
// nearest integer, as in 27.78 → 28 and -12.91 → -13.
TEST(Metar, RedondeoAlParMasCercano) {
    EXPECT_EQ(RedondeoMETAR(2.5L), 2);
    EXPECT_EQ(RedondeoMETAR(3.5L), 4);
    EXPECT_EQ(RedondeoMETAR(-2.5L), -2);
    EXPECT_EQ(RedondeoMETAR(27.78L), 28);
    EXPECT_EQ(RedondeoMETAR(-12.91L), -13);
}
