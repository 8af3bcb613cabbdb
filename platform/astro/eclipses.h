// Next solar and lunar eclipse after an instant, with the time of greatest eclipse and its kind.
#pragma once

#include "vdrfecha.h"

enum class TTipoEclipse {
    Ninguno,
    Parcial,
    NoCentral, // the shadow axis misses the Earth but its edge touches it
    Anular,
    AnularTotal, // hybrid: annular along part of the track, total along another
    Total,
    Penumbral,
};

struct TEclipse {
    TTipoEclipse Tipo = TTipoEclipse::Ninguno;
    TDateTime Maximo = 0; // greatest eclipse, UTC
    // Least distance of the shadow axis from the Earth's centre (solar) or of the moon's
    // centre from the shadow axis (lunar), in Earth radii; negative south.
    double Gamma = 0;
    // Solar: magnitude of a partial eclipse (0 otherwise). Lunar: umbral magnitude, or
    // penumbral magnitude for a penumbral eclipse.
    double Magnitud = 0;
};

// The first eclipse whose greatest instant lies strictly after the given one; Tipo Ninguno
// only when none falls within the next two years (which does not happen).
TEclipse SiguienteEclipseSolar(TDateTime desdeUtc);
TEclipse SiguienteEclipseLunar(TDateTime desdeUtc);
