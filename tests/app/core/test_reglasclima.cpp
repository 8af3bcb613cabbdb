/*
 * Checks the weather rules against tables of cases: the wind arrow's size and the temperature's
 * colour. It also checks that copying a parsed METAR reading into the weather settings fills the
 * reading's fields while leaving the station, country and active flag as they were.
 */
#include "ReglasClima.h"
#include "vdrmetar.h"

#include <gtest/gtest.h>

TEST(ReglasClima, TamanoDeLaFlechaSegunElViento) {
    struct Caso {
        int vv, tamano;
    };
    // The cases sit on each turn of the table: size stays 12 up to 13, becomes 13 at 14, 22 at 30
    // and 34 at 50, then falls to 30 from 51 on, still 30 at 200.
    const Caso casos[] = {{0, 12},  {11, 12}, {12, 12}, {13, 12}, {14, 13},
                          {30, 22}, {50, 34}, {51, 30}, {200, 30}};
    for (const Caso& c : casos)
        EXPECT_EQ(TamanoFlechaViento(c.vv), c.tamano) << c.vv;
}

TEST(ReglasClima, ColorDeLaTemperatura) {
    struct Caso {
        int grados;
        TColor color;
    };
    // Both edges are pinned: 4 is still blue and 5 black, 29 is still black and 30 red.
    const Caso casos[] = {{-10, clBlue}, {4, clBlue}, {5, clBlack},
                          {29, clBlack}, {30, clRed}, {41, clRed}};
    for (const Caso& c : casos)
        EXPECT_EQ(ColorTemperatura(c.grados), c.color) << c.grados;
}

TEST(ReglasClima, LaLecturaPasaALosAjustesSinTocarLaEstacion) {
    TWeather w;
    ASSERT_TRUE(w.ObtenerDesdeCadena(QStringLiteral("141030Z 24012KT 9999 FEW030 31/17 Q1012"),
                                     QDate(2026, 12, 14)));
    TXClima c;
    c.METAR = QStringLiteral("LEMD");
    c.Pais = QStringLiteral("España");
    c.Activo = true;
    GuardarLecturaClima(w, c);
    EXPECT_EQ(c.METAR, QStringLiteral("LEMD"));
    EXPECT_EQ(c.Pais, QStringLiteral("España"));
    EXPECT_TRUE(c.Activo);
    EXPECT_EQ(c.Grados, 31);
    EXPECT_EQ(c.DirViento, 240);
    EXPECT_EQ(c.vv, 22); // 12 kt = 22.2 km/h
    EXPECT_EQ(c.Temperatura, w.TemperaturaText);
    EXPECT_EQ(c.Humedad, w.HumedadRelativaText);
    EXPECT_EQ(c.FechaDatos, w.METARFechaText);
    EXPECT_EQ(c.Grafico, w.Grafico);
    EXPECT_FALSE(c.Temperatura.isEmpty());
}
