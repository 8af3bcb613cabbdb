#include "CalculoPrestamo.h"

#include "texto_prueba.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

Money Euros(const char* texto) {
    Money m;
    EXPECT_TRUE(Money::Leer(QString::fromUtf8(texto), m)) << texto;
    return m;
}

// What every table keeps, worked in cents as a bank charges: each month's interest is the
// pending capital times the monthly rate, rounded; capital repaid plus interest is the payment
// on every line but the one that repays what is left; the capital column sums to the
// capital and the interest column to the interest paid; nothing is pending at the end (never
// "-0,00").
void ComprobarTabla(const TPrestamo& p) {
    ASSERT_EQ(p.Tabla.size(), p.Mensualidades);
    const long double i = p.InteresAnual / 1200.0L;
    Money pendiente = p.Capital, amortizado, intereses;
    for (const TLineaAmortizacion& l : p.Tabla) {
        const long double interes = std::llroundl(pendiente.Diezmilesimas() / 100 * i) * 100;
        EXPECT_EQ(l.Intereses.Diezmilesimas(), static_cast<int64_t>(interes)) << l.Periodo;
        // A payment rounded up can repay a long loan early: that line repays what is left
        // and the later ones nothing.
        if (l.Periodo < p.Mensualidades && l.Pendiente != Money()) {
            EXPECT_EQ(l.Amortizacion + l.Intereses, p.Cuota) << l.Periodo;
        }
        if (pendiente == Money()) {
            EXPECT_EQ(l.Amortizacion, Money()) << l.Periodo;
        }
        EXPECT_EQ(l.Pendiente, pendiente - l.Amortizacion) << l.Periodo;
        pendiente = l.Pendiente;
        amortizado = amortizado + l.Amortizacion;
        intereses = intereses + l.Intereses;
    }
    EXPECT_EQ(amortizado, p.Capital);
    EXPECT_EQ(intereses, p.InteresesPagados);
    EXPECT_EQ(p.Tabla.last().Pendiente, Money());
    EXPECT_EQ(p.Tabla.last().Pendiente.Texto(2), QStringLiteral("0,00"));
}

} // namespace

TEST(CalculoPrestamo, CuotaYTablaDePrestamosConocidos) {
    struct Caso {
        const char* capital;
        double interes;
        int meses;
        const char* cuota;
        const char* primeraAmortizacion;
        const char* ultimaAmortizacion;
        const char* intereses;
    };
    const Caso casos[] = {
        // The textbook case: 856,07 a month and 272,89 of interest in all, the sum of the
        // months' interest a bank charges.
        {"10000", 5, 12, "856,07", "814,40", "852,57", "272,89"},
        // Published figures: 100.000 € at 5 % over 20 years, 200.000 at 6 % over 30 years.
        {"100000", 5, 240, "659,96", "243,29", "655,42", "58388,59"},
        {"200000", 6, 360, "1199,10", "199,10", "1194,17", "231677,04"},
        // One payment: capital plus one month of interest.
        {"1000", 12, 1, "1010,00", "1000,00", "1000,00", "10,00"},
        // Interest-free: the capital shared out.
        {"100000", 0, 240, "416,67", "416,67", "415,87", "0,00"},
        {"100", 0, 3, "33,33", "33,33", "33,34", "0,00"},
        // A mirrored loan: everything negative.
        {"-10000", 5, 12, "-856,07", "-814,40", "-852,57", "-272,89"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.capital << " " << c.interes << " " << c.meses);
        TPrestamo p;
        ASSERT_TRUE(CalcularPrestamo(Euros(c.capital), c.interes, c.meses, p));
        EXPECT_EQ(p.Cuota, Euros(c.cuota));
        EXPECT_EQ(p.Tabla.first().Amortizacion, Euros(c.primeraAmortizacion));
        EXPECT_EQ(p.Tabla.last().Amortizacion, Euros(c.ultimaAmortizacion));
        EXPECT_EQ(p.InteresesPagados, Euros(c.intereses));
        ComprobarTabla(p);
    }
}

TEST(CalculoPrestamo, PrimerasLineasDeLaTabla) {
    TPrestamo p;
    ASSERT_TRUE(CalcularPrestamo(Euros("10000"), 5, 12, p));
    EXPECT_EQ(p.Tabla[0].Intereses, Euros("41,67"));
    EXPECT_EQ(p.Tabla[0].Amortizacion, Euros("814,40"));
    EXPECT_EQ(p.Tabla[0].Pendiente, Euros("9185,60"));
    EXPECT_EQ(p.Tabla[1].Amortizacion, Euros("817,80"));
    EXPECT_EQ(p.Tabla[1].Pendiente, Euros("8367,80"));
    EXPECT_EQ(p.Tabla[5].Amortizacion, Euros("831,51"));
    EXPECT_EQ(p.Tabla[5].Pendiente, Euros("5062,40"));
}

// Capitals, rates and terms of every size: each table adds up.
TEST(CalculoPrestamo, CadaTablaSumaSuCapital) {
    for (const char* capital : {"1000", "10000", "123456,78", "250000", "0,01", "999999999,99"})
        for (double interes : {0.0, 0.5, 1.25, 3.0, 4.75, 7.0, 12.0, 25.0, -0.5})
            for (int meses : {1, 2, 7, 12, 60, 120, 360}) {
                SCOPED_TRACE(testing::Message() << capital << " " << interes << " " << meses);
                TPrestamo p;
                ASSERT_TRUE(CalcularPrestamo(Euros(capital), interes, meses, p));
                ComprobarTabla(p);
            }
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
