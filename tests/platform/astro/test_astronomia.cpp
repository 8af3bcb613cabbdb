// Phases, seasons, distances and ΔT against Meeus' worked examples, almanac values and, for
// broad tables, PyEphem (an independent implementation) run in a child process.
#include "astronomia.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace {

constexpr double kMinuto = 1.0 / 1440.0;

TDateTime Utc(int anyo, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0) {
    return EncodeDate(anyo, mes, dia) + EncodeTime(hora, minuto, segundo);
}

// Dynamical time of a UTC instant as a TDateTime, to compare with the TD of the reference.
TDateTime Td(TDateTime utc) {
    return FechaDeDiaJuliano(DiaJulianoEfemerides(utc));
}

// Lines printed by a Python program that uses ephem; each line split at blanks.
QList<QStringList> Efemerides(const QString& programa) {
    QProcess python;
    python.start("/usr/bin/python3", {"-c", programa});
    EXPECT_TRUE(python.waitForFinished(60000));
    const QByteArray error = python.readAllStandardError();
    EXPECT_EQ(python.exitCode(), 0) << "python3-ephem: " << error.toStdString();
    QList<QStringList> lineas;
    for (const QByteArray& l : python.readAllStandardOutput().split('\n')) {
        if (!l.trimmed().isEmpty()) {
            lineas << QString::fromLatin1(l).split(' ', Qt::SkipEmptyParts);
        }
    }
    return lineas;
}

// ephem dates are days since 1899-12-31 12:00 UT; TDateTime counts from 1899-12-30 0:00.
constexpr const char* kCabeceraPython = R"(
import ephem
def td(d):
    return float(d) + 1.5 + ephem.delta_t(d) / 86400.0
def ut(d):
    return float(d) + 1.5
)";

} // namespace

TEST(Astronomia, EjemplosDeMeeus) {
    // New moon of 1977 February: k = −283, JDE 2443192.65118 (example 49.a).
    EXPECT_NEAR(FaseLunarEfemerides(-283), 2443192.65118, 0.00001);
    // June solstice 1962: JDE 2437837.39245 (example 27.a).
    EXPECT_NEAR(DiaJulianoEfemerides(Estacion(1962, EstacionSolsticioJunio)), 2437837.39245,
                0.00002);
    // The moon on 1992-04-12 0h TD is 368409.7 km away (example 47.a, truncated series).
    const TDateTime t1992 = UtcDeEfemerides(2448724.5);
    EXPECT_NEAR(DistanciaLunaKm(t1992), 368409.7, 10.0);
    // The sun on 1992-10-13 0h TD: R = 0.99760853 AU (example 25.b, full VSOP87).
    EXPECT_NEAR(DistanciaSolKm(UtcDeEfemerides(2448908.5)) / KmPorUnidadAstronomica, 0.99760853,
                0.000002);
}

TEST(Astronomia, DeltaTDeLasTablas) {
    // Observed values of TD − UT (seconds) and the width of the polynomial's known error.
    struct {
        double Anyo, Segundos, Margen;
    } casos[] = {{1900.0, -2.7, 0.5}, {1950.0, 29.1, 0.5}, {1977.1, 47.6, 0.5},
                 {2000.0, 63.8, 0.5}, {2010.0, 66.1, 1.0}, {2020.0, 69.4, 3.0}};
    for (const auto& c : casos) {
        EXPECT_NEAR(DeltaT(c.Anyo), c.Segundos, c.Margen) << c.Anyo;
    }
    // The pieces join without jumps of more than a couple of seconds.
    for (double y : {500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0, 1961.0, 1986.0,
                     2005.0, 2050.0, 2150.0}) {
        EXPECT_NEAR(DeltaT(y - 1e-6), DeltaT(y), 2.0) << y;
    }
}

TEST(Astronomia, FasesPublicadas) {
    // Almanac instants (UT) of well-known phases.
    struct {
        int Fase;
        TDateTime Instante;
    } casos[] = {
        {FaseLunaNueva, Utc(1977, 2, 18, 3, 36, 52)},
        {FaseLunaNueva, Utc(2000, 1, 6, 18, 14)},
        {FaseLunaLlena, Utc(2000, 1, 21, 4, 40)},
        {FaseCuartoMenguante, Utc(2024, 1, 4, 3, 30)},
        {FaseLunaNueva, Utc(2024, 1, 11, 11, 57)},
        {FaseCuartoCreciente, Utc(2024, 1, 18, 3, 53)},
        {FaseLunaLlena, Utc(2024, 1, 25, 17, 54)},
        {FaseLunaNueva, Utc(2024, 4, 8, 18, 21)},
        {FaseLunaNueva, Utc(2017, 8, 21, 18, 30)},
    };
    for (const auto& c : casos) {
        // From three days before, the next phase of that number is the published one.
        const TDateTime t = SiguienteFaseLunar(c.Instante - 3, c.Fase);
        EXPECT_NEAR(t, c.Instante, 2 * kMinuto)
            << c.Fase << " " << FormatoFechaHora(c.Instante).toStdString();
        // Strictly after: from the instant itself the search goes on to the next lunation.
        EXPECT_NEAR(SiguienteFaseLunar(t, c.Fase) - t, MesSinodico, 0.6);
    }
    EXPECT_THROW(SiguienteFaseLunar(Utc(2024, 1, 1), 1), std::invalid_argument);
    EXPECT_THROW(SiguienteFaseLunar(Utc(2024, 1, 1), 8), std::invalid_argument);
}

TEST(Astronomia, FasesComoEphem) {
    // Next phases from a start every 61 days over 1980-2050, in dynamical time so that the
    // two programs' ΔT extrapolations do not count.
    const auto lineas = Efemerides(QString(kCabeceraPython) + R"(
f = {0: ephem.next_new_moon, 2: ephem.next_first_quarter_moon,
     4: ephem.next_full_moon, 6: ephem.next_last_quarter_moon}
d = ephem.Date('1980/1/1 05:17')
while d < ephem.Date('2050/12/31'):
    for fase, siguiente in f.items():
        print(fase, ut(d), td(siguiente(d)))
    d = ephem.Date(d + 61)
)");
    ASSERT_GT(lineas.size(), 1600);
    double peor = 0;
    for (const QStringList& l : lineas) {
        const int fase = l[0].toInt();
        const TDateTime desde = l[1].toDouble();
        const TDateTime esperado = l[2].toDouble();
        const double diferencia = Td(SiguienteFaseLunar(desde, fase)) - esperado;
        peor = std::max(peor, std::abs(diferencia));
        ASSERT_LT(std::abs(diferencia), 2 * kMinuto) << l.join(' ').toStdString();
    }
    // Meeus' series are good to well under a minute.
    EXPECT_LT(peor, kMinuto);
}

TEST(Astronomia, EstacionesPublicadas) {
    // Almanac instants (UT) of the equinoxes and solstices.
    struct {
        int Anyo, Numero;
        TDateTime Instante;
    } casos[] = {
        {2000, EstacionEquinoccioMarzo, Utc(2000, 3, 20, 7, 35)},
        {2000, EstacionSolsticioJunio, Utc(2000, 6, 21, 1, 48)},
        {2000, EstacionEquinoccioSeptiembre, Utc(2000, 9, 22, 17, 28)},
        {2000, EstacionSolsticioDiciembre, Utc(2000, 12, 21, 13, 37)},
        {2024, EstacionEquinoccioMarzo, Utc(2024, 3, 20, 3, 6)},
        {2024, EstacionSolsticioJunio, Utc(2024, 6, 20, 20, 51)},
        {2024, EstacionEquinoccioSeptiembre, Utc(2024, 9, 22, 12, 44)},
        {2024, EstacionSolsticioDiciembre, Utc(2024, 12, 21, 9, 20)},
    };
    for (const auto& c : casos) {
        EXPECT_NEAR(Estacion(c.Anyo, c.Numero), c.Instante, 2 * kMinuto)
            << c.Anyo << " " << c.Numero;
    }
    EXPECT_THROW(Estacion(2024, 4), std::invalid_argument);
    EXPECT_THROW(Estacion(2024, -1), std::invalid_argument);
    EXPECT_THROW(Estacion(3001, 1), std::invalid_argument);
}

TEST(Astronomia, EstacionesComoEphem) {
    // Every season of 1950-2060 (with 2030), in dynamical time.
    const auto lineas = Efemerides(QString(kCabeceraPython) + R"(
f = {1: ephem.next_vernal_equinox, 2: ephem.next_summer_solstice,
     3: ephem.next_autumnal_equinox, 0: ephem.next_winter_solstice}
for anyo in range(1950, 2061):
    for numero, siguiente in f.items():
        print(anyo, numero, td(siguiente(str(anyo))))
)");
    ASSERT_EQ(lineas.size(), 111 * 4);
    for (const QStringList& l : lineas) {
        const double diferencia = Td(Estacion(l[0].toInt(), l[1].toInt())) - l[2].toDouble();
        EXPECT_LT(std::abs(diferencia), 2 * kMinuto) << l.join(' ').toStdString();
    }
}

TEST(Astronomia, LuzYDistanciasComoEphem) {
    const auto lineas = Efemerides(QString(kCabeceraPython) + R"(
d = ephem.Date('2024/1/1 03:00')
for i in range(80):
    s, m = ephem.Sun(d), ephem.Moon(d)
    print(ut(d), m.moon_phase, s.earth_distance, m.earth_distance * ephem.meters_per_au / 1000)
    d = ephem.Date(d + 4.7)
)");
    ASSERT_EQ(lineas.size(), 80);
    for (const QStringList& l : lineas) {
        const TDateTime t = l[0].toDouble();
        EXPECT_NEAR(FraccionIluminada(t), l[1].toDouble(), 0.005) << l.join(' ').toStdString();
        EXPECT_NEAR(DistanciaSolKm(t) / KmPorUnidadAstronomica, l[2].toDouble(), 0.000002);
        EXPECT_NEAR(DistanciaLunaKm(t), l[3].toDouble(), 30.0);
    }
}

TEST(Astronomia, EdadYSentidoDeLaLuna) {
    const TDateTime nueva = SiguienteFaseLunar(Utc(2024, 1, 1), FaseLunaNueva); // 11 January
    const TDateTime llena = SiguienteFaseLunar(nueva, FaseLunaLlena);
    EXPECT_NEAR(EdadLuna(nueva + 1), 1.0, 1e-9);
    EXPECT_NEAR(EdadLuna(llena), llena - nueva, 1e-9);
    const TDateTime previa = SiguienteFaseLunar(nueva - 35, FaseLunaNueva); // 12 December
    EXPECT_NEAR(EdadLuna(nueva - 0.01), nueva - 0.01 - previa, 1e-9);
    EXPECT_TRUE(LunaCreciente(nueva + 0.01));
    EXPECT_TRUE(LunaCreciente(llena - 0.01));
    EXPECT_FALSE(LunaCreciente(llena + 0.01));
    EXPECT_FALSE(LunaCreciente(nueva - 0.01));
    EXPECT_LT(FraccionIluminada(nueva), 0.01);
    EXPECT_GT(FraccionIluminada(llena), 0.99);
    EXPECT_NEAR(FraccionIluminada(SiguienteFaseLunar(nueva, FaseCuartoCreciente)), 0.5, 0.02);
}

TEST(Astronomia, HoraLocal) {
    // Each test runs in its own process: the zone can be fixed for this one.
    setenv("TZ", "Europe/Madrid", 1);
    tzset();
    EXPECT_NEAR(UtcALocal(Utc(2024, 3, 20, 3, 6)), Utc(2024, 3, 20, 4, 6), 1e-6);
    EXPECT_NEAR(UtcALocal(Utc(2024, 6, 20, 20, 51)), Utc(2024, 6, 20, 22, 51), 1e-6);
    EXPECT_NEAR(LocalAUtc(Utc(2024, 12, 21, 10, 20)), Utc(2024, 12, 21, 9, 20), 1e-6);
}
