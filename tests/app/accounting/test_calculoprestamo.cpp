#include "CalculoPrestamo.h"

#include "texto_prueba.h"

#include <gtest/gtest.h>

namespace {

Money Euros(const char* texto) {
    Money m;
    EXPECT_TRUE(Money::Leer(QString::fromUtf8(texto), m)) << texto;
    return m;
}

// The invariants every table keeps: each month's interest is the pending capital times the
// monthly rate in cents, every payment but the last is the payment, and the capital comes
// back exactly.
void ComprobarTabla(const TPrestamo& p) {
    ASSERT_EQ(p.Tabla.size(), p.Mensualidades);
    const long double i = p.InteresAnual / 1200.0L;
    Money pendiente = p.Capital, amortizado, intereses;
    for (const TLineaAmortizacion& l : p.Tabla) {
        const long double esperado =
            std::llroundl(static_cast<long double>(pendiente.Diezmilesimas()) / 100.0L * i);
        EXPECT_EQ(l.Intereses.Diezmilesimas(), static_cast<int64_t>(esperado) * 100) << l.Periodo;
        if (l.Periodo < p.Mensualidades) {
            EXPECT_EQ(p.Pago(l.Periodo), p.Cuota) << l.Periodo;
        }
        pendiente -= l.Amortizacion;
        EXPECT_EQ(l.Pendiente, pendiente) << l.Periodo;
        amortizado += l.Amortizacion;
        intereses += l.Intereses;
    }
    EXPECT_EQ(amortizado, p.Capital);
    EXPECT_EQ(p.Tabla.last().Pendiente, Money());
    EXPECT_EQ(intereses, p.InteresesPagados);
}

} // namespace

TEST(CalculoPrestamo, CuotaYTablaDePrestamosConocidos) {
    struct Caso {
        const char* capital;
        double interes;
        int meses;
        const char* cuota;
        const char* ultimoPago;
        const char* intereses;
    };
    const Caso casos[] = {
        // Published figures: 100.000 € at 5 % over 20 years, 200.000 at 6 % over 30 years.
        {"100000", 5, 240, "659,96", "658,15", "58388,59"},
        {"200000", 6, 360, "1199,10", "1200,14", "231677,04"},
        {"10000", 5, 12, "856,07", "856,12", "272,89"},
        // One payment: capital plus one month of interest.
        {"1000", 12, 1, "1010,00", "1010,00", "10,00"},
        // Interest-free: the capital shared out, the last payment takes the cents left.
        {"100000", 0, 240, "416,67", "415,87", "0,00"},
        {"100", 0, 3, "33,33", "33,34", "0,00"},
        // A mirrored loan: everything negative.
        {"-10000", 5, 12, "-856,07", "-856,12", "-272,89"},
        // A tiny rate keeps its precision.
        {"120000", 0.0012, 120, "1000,06", "1000,18", "7,32"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.capital << " " << c.interes << " " << c.meses);
        TPrestamo p;
        ASSERT_TRUE(CalcularPrestamo(Euros(c.capital), c.interes, c.meses, p));
        EXPECT_EQ(p.Cuota, Euros(c.cuota));
        EXPECT_EQ(p.Pago(c.meses), Euros(c.ultimoPago));
        EXPECT_EQ(p.InteresesPagados, Euros(c.intereses));
        ComprobarTabla(p);
    }
}

TEST(CalculoPrestamo, PrimerasLineasDeLaTabla) {
    TPrestamo p;
    ASSERT_TRUE(CalcularPrestamo(Euros("100000"), 5, 240, p));
    EXPECT_EQ(p.Tabla[0].Intereses, Euros("416,67"));
    EXPECT_EQ(p.Tabla[0].Amortizacion, Euros("243,29"));
    EXPECT_EQ(p.Tabla[0].Pendiente, Euros("99756,71"));
    EXPECT_EQ(p.Tabla[1].Intereses, Euros("415,65"));
    EXPECT_EQ(p.Tabla[1].Pendiente, Euros("99512,40"));
}

TEST(CalculoPrestamo, DatosQueNoSePuedenCalcular) {
    struct Caso {
        const char* capital;
        double interes;
        int meses;
    };
    const Caso casos[] = {
        {"1000", 5, 0},
        {"1000", 5, -3},
        {"1000", 5, MaxMensualidades + 1},
        {"1000", -1200, 12},
        {"1000", -5000, 12},
        // The interest of the first month alone would not fit.
        {"90000000000000", 1e6, 12},
    };
    for (const Caso& c : casos) {
        TPrestamo p;
        p.Mensualidades = 77;
        EXPECT_FALSE(CalcularPrestamo(Euros(c.capital), c.interes, c.meses, p))
            << c.capital << " " << c.interes << " " << c.meses;
        EXPECT_EQ(p.Mensualidades, 77);
    }
    TPrestamo largo;
    ASSERT_TRUE(CalcularPrestamo(Euros("1000"), 3, MaxMensualidades, largo));
    ComprobarTabla(largo);
}

TEST(CalculoPrestamo, LineasDelInforme) {
    TPrestamo p;
    ASSERT_TRUE(CalcularPrestamo(Euros("10000"), 5.5, 12, p));
    const QStringList l = LineasInformePrestamo(p, QStringLiteral("  858,37"));
    ASSERT_EQ(l.size(), 11 + 12 + 2);
    const QString raya(62, QLatin1Char('-'));
    EXPECT_EQ(l[0], QStringLiteral("CALCULO DE PRÉSTAMOS."));
    EXPECT_EQ(l[1], raya);
    EXPECT_EQ(l[2], QStringLiteral("Capital:       10.000,00 €"));
    EXPECT_EQ(l[3], QStringLiteral("Interés anual: 5,50 %"));
    EXPECT_EQ(l[4], QStringLiteral("Mensualidades: 12"));
    EXPECT_EQ(l[5], QStringLiteral(" "));
    EXPECT_EQ(l[6], QStringLiteral("Cuota Mensual: 858,37"));
    EXPECT_EQ(l[7], raya);
    EXPECT_EQ(l[10],
              QStringLiteral("-------    ------------         ---------    -----------------"));
    // The columns end where their headings end.
    EXPECT_EQ(l[11],
              QStringLiteral("   1           812,54 €           45,83 €           9.187,46 €"));
    EXPECT_EQ(l[11].size(), 62);
    EXPECT_EQ(l[22],
              QStringLiteral("  12           854,42 €            3,92 €               0,00 €"));
    EXPECT_EQ(l[23], raya);
    EXPECT_EQ(l[24],
              QStringLiteral("Intereses pagados:         ") +
                  (QStringLiteral("%1 €").arg(p.InteresesPagados.Texto(2))).rightJustified(14));
}

TEST(CalculoPrestamo, LeerFlotante) {
    struct Caso {
        const char* texto;
        bool vale;
        double valor;
    };
    const Caso casos[] = {
        {"5,5", true, 5.5},     {" 10000 ", true, 10000}, {"-3,25", true, -3.25},
        {"+7", true, 7},        {",5", true, 0.5},        {"12,", true, 12},
        {"1,5E3", true, 1500},  {"0,00", true, 0},        {"", false, 0},
        {"abc", false, 0},      {"1,2,3", false, 0},      {"5.5", false, 0},
        {"12 meses", false, 0}, {"1E", false, 0},         {"-", false, 0},
        {"1E99999", false, 0},
    };
    for (const Caso& c : casos) {
        long double v = -99;
        EXPECT_EQ(LeerFlotante(QString::fromUtf8(c.texto), v), c.vale) << c.texto;
        if (c.vale) {
            EXPECT_NEAR(static_cast<double>(v), c.valor, 1e-12) << c.texto;
        }
    }
}
