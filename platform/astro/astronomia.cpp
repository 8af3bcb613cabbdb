/*
 * Computes moon phases, the moon's age and whether it is waxing, equinoxes and solstices, Sun and
 * Moon distances, the lit fraction of the Moon, and local/UTC conversions for TDateTime values
 * counted in days from 1899-12-30. Instants pass to Julian Ephemeris Days through DeltaT, a
 * per-year-band polynomial in seconds. Phases are found from a lunation number k: mean arguments
 * plus periodic and planetary correction tables give an ephemeris instant, which is brought back
 * to UTC. LunacionAnterior anchors the phase searches, and every libnova call goes through one
 * shared mutex.
 */
#include "astronomia.h"
#include "terminos.h"

#include <libnova/earth.h>
#include <libnova/lunar.h>
#include <libnova/solar.h>

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <mutex>
#include <stdexcept>

using namespace astro;

namespace {

constexpr double kJulianoDeFechaCero = 2415018.5; // 1899-12-30 0h
// Julian Day of the J2000 epoch, the origin of AnyoDecimalDeJuliano and of the season's T.
constexpr double kJ2000 = 2451545.0;

// Repeated multiplication; n ≤ 0 gives 1. It only serves the powers E^0 to E^2 of the phase terms.
double Potencia(double x, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) {
        r *= x;
    }
    return r;
}

// Σ c[i]·x^i.
template <std::size_t N> double Polinomio(double x, const double (&c)[N]) {
    // Horner's rule from the highest coefficient: {a, b, c} gives (c·x + b)·x + a.
    double r = 0.0;
    for (std::size_t i = N; i-- > 0;) {
        r = r * x + c[i];
    }
    return r;
}

// Terms of the new and full moon corrections: coefficient, power of E, and the multiples
// of M, M', F and Ω in the argument.
struct TTerminoFase {
    double Coef;
    int PotE;
    int M, Mp, F, Om;
};

// New and full moon differ only in their seven largest terms.
constexpr TTerminoFase kNueva[] = {
    {-0.40720, 0, 0, 1, 0, 0}, {0.17241, 1, 1, 0, 0, 0},  {0.01608, 0, 0, 2, 0, 0},
    {0.01039, 0, 0, 0, 2, 0},  {0.00739, 1, -1, 1, 0, 0}, {-0.00514, 1, 1, 1, 0, 0},
    {0.00208, 2, 2, 0, 0, 0},
};
// Same arguments as kNueva, with the full-moon coefficients.
constexpr TTerminoFase kLlena[] = {
    {-0.40614, 0, 0, 1, 0, 0}, {0.17302, 1, 1, 0, 0, 0},  {0.01614, 0, 0, 2, 0, 0},
    {0.01043, 0, 0, 0, 2, 0},  {0.00734, 1, -1, 1, 0, 0}, {-0.00515, 1, 1, 1, 0, 0},
    {0.00209, 2, 2, 0, 0, 0},
};
// The shared remainder, added after either kNueva or kLlena.
constexpr TTerminoFase kNuevaYLlena[] = {
    {-0.00111, 0, 0, 1, -2, 0},  {-0.00057, 0, 0, 1, 2, 0}, {0.00056, 1, 1, 2, 0, 0},
    {-0.00042, 0, 0, 3, 0, 0},   {0.00042, 1, 1, 0, 2, 0},  {0.00038, 1, 1, 0, -2, 0},
    {-0.00024, 1, -1, 2, 0, 0},  {-0.00017, 0, 0, 0, 0, 1}, {-0.00007, 0, 2, 1, 0, 0},
    {0.00004, 0, 0, 2, -2, 0},   {0.00004, 0, 3, 0, 0, 0},  {0.00003, 0, 1, 1, -2, 0},
    {0.00003, 0, 0, 2, 2, 0},    {-0.00003, 0, 1, 1, 2, 0}, {0.00003, 0, -1, 1, 2, 0},
    {-0.00002, 0, -1, 1, -2, 0}, {-0.00002, 0, 1, 3, 0, 0}, {0.00002, 0, 0, 4, 0, 0},
};

// Serves both quarters; FaseLunarEfemerides adds or subtracts W after it.
constexpr TTerminoFase kCuarto[] = {
    {-0.62801, 0, 0, 1, 0, 0}, {0.17172, 1, 1, 0, 0, 0},    {-0.01183, 1, 1, 1, 0, 0},
    {0.00862, 0, 0, 2, 0, 0},  {0.00804, 0, 0, 0, 2, 0},    {0.00454, 1, -1, 1, 0, 0},
    {0.00204, 2, 2, 0, 0, 0},  {-0.00180, 0, 0, 1, -2, 0},  {-0.00070, 0, 0, 1, 2, 0},
    {-0.00040, 0, 0, 3, 0, 0}, {-0.00034, 1, -1, 2, 0, 0},  {0.00032, 1, 1, 0, 2, 0},
    {0.00032, 1, 1, 0, -2, 0}, {-0.00028, 2, 2, 1, 0, 0},   {0.00027, 1, 1, 2, 0, 0},
    {-0.00017, 0, 0, 0, 0, 1}, {-0.00005, 0, -1, 1, -2, 0}, {0.00004, 0, 0, 2, 2, 0},
    {-0.00004, 0, 1, 1, 2, 0}, {0.00004, 0, -2, 1, 0, 0},   {0.00003, 0, 1, 1, -2, 0},
    {0.00003, 0, 3, 0, 0, 0},  {0.00002, 0, 0, 2, -2, 0},   {0.00002, 0, -1, 1, 2, 0},
    {-0.00002, 0, 1, 3, 0, 0},
};

// Planetary arguments A1..A14: constant, rate per lunation, coefficient.
struct TTerminoPlanetario {
    double Base, Ritmo, Coef;
};
// Added for every phase as Coef·sin(Base + Ritmo·k) in degrees. Only the first term also gets a T²
// correction.
constexpr TTerminoPlanetario kPlanetarios[] = {
    {299.77, 0.107408, 0.000325},  {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
    {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110}, {141.74, 53.303771, 0.000062},
    {207.14, 2.453732, 0.000060},  {154.84, 7.306860, 0.000056}, {34.52, 27.261239, 0.000047},
    {207.19, 0.121824, 0.000042},  {291.34, 1.844379, 0.000040}, {161.72, 24.198154, 0.000037},
    {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023},
};

// Each term is Coef·E^PotE·sin(M·a.M + Mp·a.Mp + F·a.F + Om·a.Omega), with the arguments already
// in radians.
template <std::size_t N>
double SumaTerminos(const TTerminoFase (&t)[N], const TArgumentosLunacion& a) {
    double suma = 0.0;
    for (const auto& x : t) {
        double arg = x.M * a.M + x.Mp * a.Mp + x.F * a.F + x.Om * a.Omega;
        suma += x.Coef * Potencia(a.E, x.PotE) * std::sin(arg);
    }
    return suma;
}

// Periodic terms of the seasons: amplitude, phase and rate in degrees.
struct TTerminoEstacion {
    double A, B, C;
};
// Summed in Estacion as A·cos(B + C·T) in degrees, then scaled by 0.00001/lambda days.
constexpr TTerminoEstacion kEstaciones[] = {
    {485, 324.96, 1934.136},  {203, 337.23, 32964.467}, {199, 342.08, 20.186},
    {182, 27.85, 445267.112}, {156, 73.14, 45036.886},  {136, 171.52, 22518.443},
    {77, 222.54, 65928.934},  {74, 296.72, 3034.906},   {70, 243.58, 9037.513},
    {58, 119.81, 33718.147},  {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562},  {44, 325.15, 31555.956},  {29, 60.93, 4443.417},
    {18, 155.12, 67555.328},  {17, 288.79, 4562.452},   {16, 198.04, 62894.029},
    {14, 199.76, 31436.921},  {12, 95.39, 14577.848},   {12, 287.11, 31931.756},
    {12, 320.81, 34777.259},  {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

// Mean instants of the March equinox, June solstice, September equinox and December
// solstice as polynomials of Y in millennia (two ranges of years).
constexpr double kEstacionAntigua[4][5] = {
    {1721139.29189, 365242.13740, 0.06134, 0.00111, -0.00071},
    {1721233.25401, 365241.72562, -0.05323, 0.00907, 0.00025},
    {1721325.70455, 365242.49558, -0.11677, -0.00297, 0.00074},
    {1721414.39987, 365242.88257, -0.00769, -0.00933, -0.00006},
};
// Used from year 1000 on, with Y counted in millennia from 2000.
constexpr double kEstacionModerna[4][5] = {
    {2451623.80984, 365242.37404, 0.05169, -0.00411, -0.00057},
    {2451716.56767, 365241.62603, 0.00325, 0.00888, -0.00030},
    {2451810.21715, 365242.01767, -0.11575, 0.00337, 0.00078},
    {2451900.05952, 365242.74049, -0.06223, -0.00823, 0.00032},
};

// Counts Julian years of 365.25 days from J2000; used only to pick and evaluate DeltaT's bands.
double AnyoDecimalDeJuliano(double jd) {
    return 2000.0 + (jd - kJ2000) / 365.25;
}

} // namespace

namespace astro {

// An integer k is a new moon, and fractional parts select the later phases in FaseLunarEfemerides.
// JdeMedio is the mean ephemeris instant, and the angles pass through Radianes.
TArgumentosLunacion ArgumentosLunacion(double k) {
    const double T = k / 1236.85;
    TArgumentosLunacion a;
    a.T = T;
    a.JdeMedio = Polinomio(
        T, {2451550.09766 + MesSinodico * k, 0.0, 0.00015437, -0.000000150, 0.00000000073});
    a.E = Polinomio(T, {1.0, -0.002516, -0.0000074});
    a.M = Radianes(2.5534 + 29.10535670 * k + Polinomio(T, {0.0, 0.0, -0.0000014, -0.00000011}));
    a.Mp = Radianes(201.5643 + 385.81693528 * k +
                    Polinomio(T, {0.0, 0.0, 0.0107582, 0.00001238, -0.000000058}));
    a.F = Radianes(160.7108 + 390.67050284 * k +
                   Polinomio(T, {0.0, 0.0, -0.0016118, -0.00000227, 0.000000011}));
    a.Omega = Radianes(124.7746 - 1.56375588 * k + Polinomio(T, {0.0, 0.0, 0.0020672, 0.00000215}));
    return a;
}

double Radianes(double grados) {
    return std::fmod(grados, 360.0) * M_PI / 180.0;
}

} // namespace astro

// DiaJuliano and FechaDeDiaJuliano are exact inverses of each other.
double DiaJuliano(TDateTime fecha) {
    return fecha + kJulianoDeFechaCero;
}
TDateTime FechaDeDiaJuliano(double diaJuliano) {
    return diaJuliano - kJulianoDeFechaCero;
}

// Seconds between ephemeris time and UT for a decimal year. Each band is a polynomial in the years
// from its own origin, and the parabola covers before -500 and after 2150. Example: y = 2010 falls
// in the band below 2050 and gives 62.92 + 0.32217·10 + 0.005589·100 ≈ 66.70 s.
double DeltaT(double y) {
    const auto parabola = [](double y) {
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u;
    };
    if (y < -500.0) {
        return parabola(y);
    }
    if (y < 500.0) {
        return Polinomio(y / 100.0, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452,
                                     0.022174192, 0.0090316521});
    }
    if (y < 1600.0) {
        return Polinomio((y - 1000.0) / 100.0, {1574.2, -556.01, 71.23472, 0.319781, -0.8503463,
                                                -0.005050998, 0.0083572073});
    }
    if (y < 1700.0) {
        return Polinomio(y - 1600.0, {120.0, -0.9808, -0.01532, 1.0 / 7129.0});
    }
    if (y < 1800.0) {
        return Polinomio(y - 1700.0, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000.0});
    }
    if (y < 1860.0) {
        return Polinomio(y - 1800.0, {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436,
                                      0.0000121272, -0.0000001699, 0.000000000875});
    }
    if (y < 1900.0) {
        return Polinomio(y - 1860.0,
                         {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174.0});
    }
    if (y < 1920.0) {
        return Polinomio(y - 1900.0, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197});
    }
    if (y < 1941.0) {
        return Polinomio(y - 1920.0, {21.20, 0.84493, -0.076100, 0.0020936});
    }
    if (y < 1961.0) {
        return Polinomio(y - 1950.0, {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0});
    }
    if (y < 1986.0) {
        return Polinomio(y - 1975.0, {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0});
    }
    if (y < 2005.0) {
        return Polinomio(y - 2000.0,
                         {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
    }
    if (y < 2050.0) {
        return Polinomio(y - 2000.0, {62.92, 0.32217, 0.005589});
    }
    if (y < 2150.0) {
        return parabola(y) - 0.5628 * (2150.0 - y);
    }
    return parabola(y);
}

// DeltaT is in seconds, so it is divided by 86400 to add days.
double DiaJulianoEfemerides(TDateTime utc) {
    const double jd = DiaJuliano(utc);
    return jd + DeltaT(AnyoDecimalDeJuliano(jd)) / 86400.0;
}

// Inverse of DiaJulianoEfemerides, except that DeltaT is evaluated at the ephemeris year rather
// than the UTC one.
TDateTime UtcDeEfemerides(double jde) {
    return FechaDeDiaJuliano(jde - DeltaT(AnyoDecimalDeJuliano(jde)) / 86400.0);
}

// The fractional part of k picks the tables: near 0 a new moon, near 0.5 a full moon, otherwise a
// quarter. W is added below 0.5 (first quarter) and subtracted above it. Example: k = 10.25 uses
// kCuarto + W.
double FaseLunarEfemerides(double k) {
    const TArgumentosLunacion a = ArgumentosLunacion(k);
    const double fraccion = k - std::floor(k);
    double jde = a.JdeMedio;
    if (fraccion < 0.125 || fraccion >= 0.875) {
        jde += SumaTerminos(kNueva, a) + SumaTerminos(kNuevaYLlena, a);
    } else if (fraccion >= 0.375 && fraccion < 0.625) {
        jde += SumaTerminos(kLlena, a) + SumaTerminos(kNuevaYLlena, a);
    } else {
        const double W = 0.00306 - 0.00038 * a.E * std::cos(a.M) + 0.00026 * std::cos(a.Mp) -
                         0.00002 * std::cos(a.Mp - a.M) + 0.00002 * std::cos(a.Mp + a.M) +
                         0.00002 * std::cos(2 * a.F);
        jde += SumaTerminos(kCuarto, a) + (fraccion < 0.5 ? W : -W);
    }
    const double T = a.T;
    for (std::size_t i = 0; i < std::size(kPlanetarios); ++i) {
        double arg = kPlanetarios[i].Base + kPlanetarios[i].Ritmo * k;
        if (i == 0) {
            arg -= 0.009173 * T * T;
        }
        jde += kPlanetarios[i].Coef * std::sin(Radianes(arg));
    }
    return jde;
}

namespace astro {

double LunacionAnterior(TDateTime utc) {
    // Floor of the mean lunation count since the k = 0 mean new moon.
    const double k = std::floor((DiaJulianoEfemerides(utc) - 2451550.09766) / MesSinodico);
    // The true new moon can be half a day off the mean one: step to the right lunation.
    double n = k + 1;
    while (UtcDeEfemerides(FaseLunarEfemerides(n)) > utc) {
        n -= 1;
    }
    return n;
}

} // namespace astro

// Starts one lunation before the current one and steps forward until the instant is strictly after
// desdeUtc, so a phase exactly at desdeUtc yields the following one.
TDateTime SiguienteFaseLunar(TDateTime desdeUtc, int fase) {
    if (fase != FaseLunaNueva && fase != FaseCuartoCreciente && fase != FaseLunaLlena &&
        fase != FaseCuartoMenguante) {
        throw std::invalid_argument("fase lunar desconocida");
    }
    double k = LunacionAnterior(desdeUtc) - 1 + fase / 8.0;
    TDateTime instante = UtcDeEfemerides(FaseLunarEfemerides(k));
    while (instante <= desdeUtc) {
        k += 1;
        instante = UtcDeEfemerides(FaseLunarEfemerides(k));
    }
    return instante;
}

// Days since the last new moon at or before utc, so the result is never negative.
double EdadLuna(TDateTime utc) {
    return utc - UtcDeEfemerides(FaseLunarEfemerides(LunacionAnterior(utc)));
}

namespace {
// libnova keeps the last date's results in statics: one caller at a time, whatever the thread.
std::mutex MutexLibnova;
} // namespace

// Waxing when the next full moon comes before the next new moon; this costs two phase searches.
bool LunaCreciente(TDateTime utc) {
    return SiguienteFaseLunar(utc, FaseLunaLlena) < SiguienteFaseLunar(utc, FaseLunaNueva);
}

// Each libnova call holds MutexLibnova for its whole duration.
double FraccionIluminada(TDateTime utc) {
    const std::lock_guard<std::mutex> cierre(MutexLibnova);
    return ln_get_lunar_disk(DiaJulianoEfemerides(utc));
}

double DistanciaSolKm(TDateTime utc) {
    const std::lock_guard<std::mutex> cierre(MutexLibnova);
    // The libnova result is in astronomical units, converted to kilometres here.
    return ln_get_earth_solar_dist(DiaJulianoEfemerides(utc)) * KmPorUnidadAstronomica;
}

double DistanciaLunaKm(TDateTime utc) {
    const std::lock_guard<std::mutex> cierre(MutexLibnova);
    return ln_get_lunar_earth_dist(DiaJulianoEfemerides(utc));
}

// Accepts seasons 0 to 3 and years -1000 to 3000 only. Example: anyo 2024 with numero 1 gives fila
// 0 (the March row) and Y = 0.024.
TDateTime Estacion(int anyo, int numero) {
    if (numero < 0 || numero > 3 || anyo < -1000 || anyo > 3000) {
        throw std::invalid_argument("estación fuera de rango");
    }
    // Season 0 is the December solstice: last row of the tables.
    const int fila = (numero + 3) % 4;
    const auto& c = anyo < 1000 ? kEstacionAntigua[fila] : kEstacionModerna[fila];
    const double Y = anyo < 1000 ? anyo / 1000.0 : (anyo - 2000) / 1000.0;
    double jde0 = 0.0;
    // Horner's rule over the five coefficients of the chosen row.
    for (int i = 4; i >= 0; --i) {
        jde0 = jde0 * Y + c[i];
    }
    const double T = (jde0 - kJ2000) / 36525.0;
    const double W = Radianes(35999.373 * T - 2.47);
    const double lambda = 1.0 + 0.0334 * std::cos(W) + 0.0007 * std::cos(2 * W);
    double S = 0.0;
    for (const auto& t : kEstaciones) {
        S += t.A * std::cos(Radianes(t.B + t.C * T));
    }
    // The periodic sum corrects the mean instant, in days, before the conversion back to UTC.
    return UtcDeEfemerides(jde0 + 0.00001 * S / lambda);
}

// AQDateTime's value is marked as UTC and then converted with the system's local zone rules.
TDateTime UtcALocal(TDateTime utc) {
    QDateTime d = AQDateTime(utc);
    d.setTimeZone(QTimeZone::utc());
    return DeQDateTime(d.toLocalTime());
}

TDateTime LocalAUtc(TDateTime local) {
    QDateTime d = AQDateTime(local);
    // The reverse of UtcALocal: the value is marked as local time, then converted to UTC.
    d.setTimeSpec(Qt::LocalTime);
    return DeQDateTime(d.toUTC());
}
