// Internals shared by the phase and eclipse searches (Meeus' lunation arguments).
#pragma once

#include "vdrfecha.h"

namespace astro {

// Arguments of lunation k: mean instant (JDE), T in centuries, E, and the sun's mean anomaly
// M, the moon's M', its argument of latitude F and its node Ω, in radians.
struct TArgumentosLunacion {
    double JdeMedio, T, E, M, Mp, F, Omega;
};

TArgumentosLunacion ArgumentosLunacion(double k);
double Radianes(double grados);
// The lunation number (integer k) of the last new moon at or before a UTC instant.
double LunacionAnterior(TDateTime utc);

} // namespace astro
