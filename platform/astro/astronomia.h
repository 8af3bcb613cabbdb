// Moon phases, seasons and the sun's and moon's distances. Every instant given or returned
// is UTC as a TDateTime; the searches work in dynamical time (TD) inside and convert with ΔT.
#pragma once

#include "vdrfecha.h"

// Phase numbers of the next-phase search.
constexpr int FaseLunaNueva = 0;
constexpr int FaseCuartoCreciente = 2;
constexpr int FaseLunaLlena = 4;
constexpr int FaseCuartoMenguante = 6;

// Season numbers: the instants at which the sun's apparent longitude is 270, 0, 90 and 180°.
constexpr int EstacionSolsticioDiciembre = 0;
constexpr int EstacionEquinoccioMarzo = 1;
constexpr int EstacionSolsticioJunio = 2;
constexpr int EstacionEquinoccioSeptiembre = 3;

constexpr double KmPorUnidadAstronomica = 149597869.0;
constexpr double MesSinodico = 29.530588861;

// Julian day of a TDateTime (same time scale) and back.
double DiaJuliano(TDateTime fecha);
TDateTime FechaDeDiaJuliano(double diaJuliano);

// TD − UT in seconds for a decimal year (the Espenak–Meeus polynomials).
double DeltaT(double anyoDecimal);
// Julian ephemeris day (TD) of a UTC instant and UTC of a JDE.
double DiaJulianoEfemerides(TDateTime utc);
TDateTime UtcDeEfemerides(double jde);

// The instant of a lunation k of Meeus' numbering (k = 0 the new moon of 2000-01-06; the
// fraction .0, .25, .5, .75 chooses new, first quarter, full, last quarter), as JDE.
double FaseLunarEfemerides(double k);

// The first phase (0, 2, 4 or 6) strictly after an instant. Raises std::invalid_argument for
// another phase number.
TDateTime SiguienteFaseLunar(TDateTime desdeUtc, int fase);

// Days since the last new moon at or before the instant.
double EdadLuna(TDateTime utc);
// Lit fraction of the disk, 0 (new) to 1 (full).
double FraccionIluminada(TDateTime utc);
// True from new moon to full moon (lit limb on the west, the right side seen from the north).
bool LunaCreciente(TDateTime utc);

double DistanciaSolKm(TDateTime utc);
double DistanciaLunaKm(TDateTime utc);

// The instant of a season of a year (see the season numbers above). Years −1000 to 3000.
// Raises std::invalid_argument for another number or year.
TDateTime Estacion(int anyo, int numero);

// The same instant on the local clock of this computer, as the pages show it.
TDateTime UtcALocal(TDateTime utc);
TDateTime LocalAUtc(TDateTime local);
