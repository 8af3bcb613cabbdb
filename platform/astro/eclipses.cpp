/*
 * Finds the next solar or lunar eclipse by walking lunations. For each candidate it corrects the
 * lunation's mean instant with periodic terms to the greatest eclipse, derives gamma and u from
 * the lunation arguments, and classifies the kind from them. Solar searches use integer k (new
 * moons) and lunar ones k + 0.5 (full moons). The two public functions only choose which scan the
 * shared loop runs.
 */
#include "eclipses.h"
#include "astronomia.h"
#include "terminos.h"

#include <cmath>

using namespace astro;

namespace {

// 26 lunations span about 768 days (26 × 29.53), a little over two years.
constexpr int kLunacionesBuscadas = 26;

// Greatest eclipse of lunation k (integer: solar, k + 0.5: lunar).
TEclipse EclipseDeLunacion(double k, bool solar) {
    TEclipse e;
    const TArgumentosLunacion a = ArgumentosLunacion(k);
    // Far from a node: no eclipse this lunation.
    if (std::abs(std::sin(a.F)) > 0.36) {
        return e;
    }
    const double F1 = a.F - Radianes(0.02665) * std::sin(a.Omega);
    const double A1 = Radianes(299.77 + 0.107408 * k - 0.009173 * a.T * a.T);
    const double E = a.E, M = a.M, Mp = a.Mp;

    double jde = a.JdeMedio;
    jde += solar ? -0.4075 * std::sin(Mp) + 0.1721 * E * std::sin(M)
                 : -0.4065 * std::sin(Mp) + 0.1727 * E * std::sin(M);
    jde += 0.0161 * std::sin(2 * Mp) - 0.0097 * std::sin(2 * F1) + 0.0073 * E * std::sin(Mp - M) -
           0.0050 * E * std::sin(Mp + M) - 0.0023 * std::sin(Mp - 2 * F1) +
           0.0021 * E * std::sin(2 * M) + 0.0012 * std::sin(Mp + 2 * F1) +
           0.0006 * E * std::sin(2 * Mp + M) - 0.0004 * std::sin(3 * Mp) -
           0.0003 * E * std::sin(M + 2 * F1) + 0.0003 * std::sin(A1) -
           0.0002 * E * std::sin(M - 2 * F1) - 0.0002 * E * std::sin(2 * Mp - M) -
           0.0002 * std::sin(a.Omega);

    const double P = 0.2070 * E * std::sin(M) + 0.0024 * E * std::sin(2 * M) -
                     0.0392 * std::sin(Mp) + 0.0116 * std::sin(2 * Mp) -
                     0.0073 * E * std::sin(Mp + M) + 0.0067 * E * std::sin(Mp - M) +
                     0.0118 * std::sin(2 * F1);
    const double Q = 5.2207 - 0.0048 * E * std::cos(M) + 0.0020 * E * std::cos(2 * M) -
                     0.3299 * std::cos(Mp) - 0.0060 * E * std::cos(Mp + M) +
                     0.0041 * E * std::cos(Mp - M);
    const double W = std::abs(std::cos(F1));
    const double gamma = (P * std::cos(F1) + Q * std::sin(F1)) * (1 - 0.0048 * W);
    const double u = 0.0059 + 0.0046 * E * std::cos(M) - 0.0182 * std::cos(Mp) +
                     0.0004 * std::cos(2 * Mp) - 0.0005 * std::cos(M + Mp);
    const double g = std::abs(gamma);

    // Maximo and Gamma are filled before the kind is known, so a solar lunation rejected below
    // still carries them; callers must go by Tipo.
    e.Maximo = UtcDeEfemerides(jde);
    e.Gamma = gamma;
    if (solar) {
        if (g > 1.5433 + u) {
            return e;
        }
        if (g < 0.9972) {
            if (u < 0) {
                e.Tipo = TTipoEclipse::Total;
            } else if (u > 0.0047) {
                e.Tipo = TTipoEclipse::Anular;
            } else {
                const double omega = 0.00464 * std::sqrt(1 - gamma * gamma);
                e.Tipo = u < omega ? TTipoEclipse::AnularTotal : TTipoEclipse::Anular;
            }
        } else if (g < 0.9972 + std::abs(u)) {
            e.Tipo = TTipoEclipse::NoCentral;
        } else {
            e.Tipo = TTipoEclipse::Parcial;
            // Example: g = 1.2 and u = 0.005 give (1.5433 + 0.005 − 1.2) / (0.5461 + 0.01) ≈
            // 0.626.
            e.Magnitud = (1.5433 + u - g) / (0.5461 + 2 * u);
        }
        return e;
    }
    // Example: g = 0.5 and u = 0.01 give umbral ≈ 0.922, so Parcial, and penumbral ≈ 1.958; when
    // both are at or below zero the kind stays Ninguno.
    const double penumbral = (1.5573 + u - g) / 0.5450;
    const double umbral = (1.0128 - u - g) / 0.5450;
    if (umbral >= 1) {
        e.Tipo = TTipoEclipse::Total;
        e.Magnitud = umbral;
    } else if (umbral > 0) {
        e.Tipo = TTipoEclipse::Parcial;
        e.Magnitud = umbral;
    } else if (penumbral > 0) {
        e.Tipo = TTipoEclipse::Penumbral;
        e.Magnitud = penumbral;
    }
    return e;
}

TEclipse SiguienteEclipse(TDateTime desdeUtc, bool solar) {
    // Starting one lunation before the last new moon also covers an eclipse whose corrected
    // instant falls on the other side of desdeUtc from its mean phase. The time test in the loop
    // drops every eclipse at or before desdeUtc.
    double k = LunacionAnterior(desdeUtc) - 1 + (solar ? 0.0 : 0.5);
    for (int i = 0; i < kLunacionesBuscadas; ++i, k += 1) {
        TEclipse e = EclipseDeLunacion(k, solar);
        if (e.Tipo != TTipoEclipse::Ninguno && e.Maximo > desdeUtc) {
            return e;
        }
    }
    return {};
}

} // namespace

TEclipse SiguienteEclipseSolar(TDateTime desdeUtc) {
    return SiguienteEclipse(desdeUtc, true);
}
TEclipse SiguienteEclipseLunar(TDateTime desdeUtc) {
    return SiguienteEclipse(desdeUtc, false);
}
