// Eclipse kinds and instants of greatest eclipse against the published canon (UT).
#include "eclipses.h"

#include <gtest/gtest.h>

namespace {

// TDateTime counts days, as the one-day steps below show, so 10/1440 of a day is the ten-minute
// tolerance on every greatest-eclipse instant.
constexpr double kDiezMinutos = 10.0 / 1440.0;

// The date and the time of day are simply added, and the sum is compared as UT, as in the canon
// the lists come from.
TDateTime Utc(int anyo, int mes, int dia, int hora, int minuto) {
    return EncodeDate(anyo, mes, dia) + EncodeTime(hora, minuto, 0);
}

// One expected row: the instant of greatest eclipse and its kind.
struct TEclipseConocido {
    TDateTime Maximo;
    TTipoEclipse Tipo;
};

// Formats an instant only for failure messages, so a mismatch names the eclipse concerned.
std::string Texto(TDateTime t) {
    return FormatoFechaHora(t).toStdString();
}

// Follows the search from one eclipse to the next and compares with the list.
void CompararSerie(TEclipse (*siguiente)(TDateTime), TDateTime desde,
                   const std::vector<TEclipseConocido>& esperados) {
    TDateTime t = desde;
    for (const auto& esperado : esperados) {
        // `siguiente` is either SiguienteEclipseSolar or SiguienteEclipseLunar, and the same loop
        // checks both.
        const TEclipse e = siguiente(t);
        EXPECT_EQ(e.Tipo, esperado.Tipo) << Texto(esperado.Maximo);
        EXPECT_NEAR(e.Maximo, esperado.Maximo, kDiezMinutos)
            << Texto(esperado.Maximo) << " calculado " << Texto(e.Maximo);
        // The next search starts at the maximum just found, so each row only matches if the search
        // returns an eclipse strictly after its start. Otherwise it would find the same eclipse
        // again, and every later row would be off by one.
        t = e.Maximo;
    }
}

} // namespace

TEST(Eclipses, SolaresDe2023A2027) {
    // Starting on 2023-01-01, the first eclipse found must be April's hybrid one, with nothing
    // skipped before it.
    CompararSerie(SiguienteEclipseSolar, Utc(2023, 1, 1, 0, 0),
                  {
                      {Utc(2023, 4, 20, 4, 17), TTipoEclipse::AnularTotal},
                      {Utc(2023, 10, 14, 18, 0), TTipoEclipse::Anular},
                      {Utc(2024, 4, 8, 18, 17), TTipoEclipse::Total},
                      {Utc(2024, 10, 2, 18, 45), TTipoEclipse::Anular},
                      {Utc(2025, 3, 29, 10, 47), TTipoEclipse::Parcial},
                      {Utc(2025, 9, 21, 19, 42), TTipoEclipse::Parcial},
                      {Utc(2026, 2, 17, 12, 12), TTipoEclipse::Anular},
                      {Utc(2026, 8, 12, 17, 46), TTipoEclipse::Total},
                      {Utc(2027, 2, 6, 16, 0), TTipoEclipse::Anular},
                      {Utc(2027, 8, 2, 10, 7), TTipoEclipse::Total},
                  });
}

TEST(Eclipses, LunaresDe2022A2026) {
    CompararSerie(SiguienteEclipseLunar, Utc(2022, 1, 1, 0, 0),
                  {
                      {Utc(2022, 5, 16, 4, 11), TTipoEclipse::Total},
                      {Utc(2022, 11, 8, 10, 59), TTipoEclipse::Total},
                      {Utc(2023, 5, 5, 17, 23), TTipoEclipse::Penumbral},
                      {Utc(2023, 10, 28, 20, 14), TTipoEclipse::Parcial},
                      {Utc(2024, 3, 25, 7, 13), TTipoEclipse::Penumbral},
                      {Utc(2024, 9, 18, 2, 44), TTipoEclipse::Parcial},
                      {Utc(2025, 3, 14, 6, 59), TTipoEclipse::Total},
                      {Utc(2025, 9, 7, 18, 12), TTipoEclipse::Total},
                      {Utc(2026, 3, 3, 11, 34), TTipoEclipse::Total},
                      {Utc(2026, 8, 28, 4, 13), TTipoEclipse::Parcial},
                  });
}

TEST(Eclipses, CasosConocidos) {
    struct {
        TDateTime Maximo;
        TTipoEclipse Tipo;
    } solares[] = {
        {Utc(1999, 8, 11, 11, 3), TTipoEclipse::Total},
        {Utc(2017, 8, 21, 18, 26), TTipoEclipse::Total},
        // The shadow axis grazes the pole: annular but not central.
        {Utc(2014, 4, 29, 6, 4), TTipoEclipse::NoCentral},
    };
    for (const auto& c : solares) {
        // Starting one day before the known maximum, the search must land on that eclipse and not
        // on a later one.
        const TEclipse e = SiguienteEclipseSolar(c.Maximo - 1);
        EXPECT_EQ(e.Tipo, c.Tipo) << Texto(c.Maximo);
        EXPECT_NEAR(e.Maximo, c.Maximo, kDiezMinutos) << Texto(c.Maximo);
    }
    // Meeus' example: the partial solar eclipse of 1993-05-21, γ 1.1348, magnitude 0.740.
    const TEclipse e1993 = SiguienteEclipseSolar(Utc(1993, 5, 1, 0, 0));
    EXPECT_EQ(e1993.Tipo, TTipoEclipse::Parcial);
    // Meeus' gamma to within 0.0005 and magnitude to within 0.001, tighter than the instant's ten
    // minutes.
    EXPECT_NEAR(e1993.Gamma, 1.1348, 0.0005);
    EXPECT_NEAR(e1993.Magnitud, 0.740, 0.001);
    // Total lunar eclipse of 2000-01-21, greatest at 04:44 UT.
    const TEclipse l2000 = SiguienteEclipseLunar(Utc(2000, 1, 1, 0, 0));
    EXPECT_EQ(l2000.Tipo, TTipoEclipse::Total);
    EXPECT_NEAR(l2000.Maximo, Utc(2000, 1, 21, 4, 44), kDiezMinutos);
}

TEST(Eclipses, LaBusquedaEmpiezaDespuesDelInstante) {
    // From 2024-04-01 the search finds the total eclipse of April 8, whose computed maximum the
    // checks below use.
    const TEclipse total = SiguienteEclipseSolar(Utc(2024, 4, 1, 0, 0));
    // From a minute after the maximum, the next one is October's.
    const TEclipse siguiente = SiguienteEclipseSolar(total.Maximo + 1.0 / 1440);
    EXPECT_NEAR(siguiente.Maximo, Utc(2024, 10, 2, 18, 45), kDiezMinutos);
    // From a minute before, the same one.
    EXPECT_DOUBLE_EQ(SiguienteEclipseSolar(total.Maximo - 1.0 / 1440).Maximo, total.Maximo);
    // Every day of a year finds an eclipse within the next seven months.
    for (TDateTime t = Utc(2030, 1, 1, 0, 0); t < Utc(2031, 1, 1, 0, 0); t += 1) {
        const TEclipse s = SiguienteEclipseSolar(t), l = SiguienteEclipseLunar(t);
        // Ninguno would mean the search gave up without finding an eclipse.
        ASSERT_NE(s.Tipo, TTipoEclipse::Ninguno);
        ASSERT_NE(l.Tipo, TTipoEclipse::Ninguno);
        ASSERT_GT(s.Maximo, t);
        // Seven months of 30.6 days each is 214.2 days.
        ASSERT_LT(s.Maximo - t, 7 * 30.6);
        ASSERT_LT(l.Maximo - t, 7 * 30.6);
    }
}
