/*
 * Checks the accounting chart calculations against entries booked in a fixture: the situation by
 * account kind and the pie built from it, income and expense sums by concept and by month over a
 * range of years, the top-nine bars, the gain-or-loss text and the concept colours. The Graficos
 * fixture extends prueba::ConApuntes, which provides the store almacen and the database bd, and
 * adds a bank account "Banco" of 1000 before each test. Tests add accounts with Cuenta, book with
 * Cobro, Pago or almacen.Apuntar, then call the function under test. One test sums the months
 * straight in SQL and compares that with SumarPeriodo.
 */
#include "GraficosContables.h"
#include "apuntes_prueba.h"
#include "vdbsentencia.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QPalette>
#include <array>
#include <map>

using namespace prueba;

namespace {

// Takes day, month and year, the reverse of EncodeDate's order, with the year defaulting to 2026,
// so Fecha(20, 3) is 20 March 2026.
TDateTime Fecha(int dia, int mes, int anyo = 2026) {
    return EncodeDate(anyo, mes, dia);
}

// Flattens rows into "text|amount" strings with two decimals, so a whole list compares in one
// EXPECT_EQ and prints readably when it fails.
QStringList Textos(const QList<TFilaSuma>& filas) {
    QStringList r;
    for (const TFilaSuma& f : filas)
        r << f.Texto + QLatin1Char('|') + f.Importe.Texto(2);
    return r;
}

class Graficos : public prueba::ConApuntes {
public:
    // The base setup runs first so that Banco is added to the fixture's prepared store.
    void SetUp() override {
        ConApuntes::SetUp();
        // Every Graficos test starts with Banco at 1000; Bancos 800 below is this 1000 plus
        // Deuda's -200.
        Cuenta(B, QStringLiteral("Banco"), Euros(1000));
    }
};

} // namespace

// Bank accounts of 1000 and -200, cash 50: Bancos 800, Efectivo 50, the rest 0, TOTAL 850;
// the pie has a slice for each kind above 0 only, a negative card total counts in TOTAL.
TEST_F(Graficos, SituacionPorTipoYTarta) {
    Cuenta(B, QStringLiteral("Deuda"), Euros(-200));
    Cuenta(QStringLiteral("E"), QStringLiteral("Caja"), Euros(50));
    const TSituacion s = CalcularSituacion(almacen);
    EXPECT_EQ(Textos(s.Tipos),
              (QStringList{"Bancos|800,00", "Efectivo|50,00", "Tarjetas|0,00",
                           "Fondos de Inversión|0,00", "Planes de Pensiones|0,00"}));
    EXPECT_EQ(s.Total, Euros(850));
    TSerieGrafico tarta;
    // The same series is filled again further down and still has 2 points, not 2 + 2, so each fill
    // replaces what the series held.
    LlenarTarta(tarta, s);
    ASSERT_EQ(tarta.Puntos.size(), 2);
    EXPECT_EQ(tarta.Puntos[0].Etiqueta, QStringLiteral("Bancos"));
    EXPECT_EQ(tarta.Puntos[0].Color, QColor(187, 187, 187));
    EXPECT_EQ(tarta.Puntos[0].Valor, 800);
    EXPECT_EQ(tarta.Puntos[1].Color, QColor(128, 255, 128));

    Cuenta(QStringLiteral("T"), QStringLiteral("Visa"), Euros(-30));
    const TSituacion conTarjeta = CalcularSituacion(almacen);
    // Index 2 is Tarjetas in the kind order asserted above; the total drops from 850 to 820
    // because of the -30.
    EXPECT_EQ(conTarjeta.Tipos[2].Importe, Euros(-30));
    EXPECT_EQ(conTarjeta.Total, Euros(820));
    LlenarTarta(tarta, conTarjeta);
    EXPECT_EQ(tarta.Puntos.size(), 2) << "a negative kind has no slice";
}

// Income and expenses of a period, by concept and by month: only I and G entries booked
// within 1 January of the first year and 31 December of the last; equal months of several
// years share a bucket; a concept without entries gives no row.
TEST_F(Graficos, SumasDelPeriodoPorConceptoYMes) {
    Cuenta(I, QStringLiteral("Nomina"));
    Cuenta(I, QStringLiteral("Nomina"), {}, QStringLiteral("Extra"));
    Cuenta(I, QStringLiteral("Alquiler"));
    Cuenta(I, QStringLiteral("Loteria"));
    Cuenta(G, QStringLiteral("Luz"));
    Cuenta(B, QStringLiteral("Ahorro"));
    // Both Januaries land in Meses[0]: 1000 + 1100 = 2100.
    Cobro(QStringLiteral("Nomina"), Euros(1000), Fecha(15, 1, 2006));
    Cobro(QStringLiteral("Nomina"), Euros(1100), Fecha(15, 1, 2007));
    Cobro(QStringLiteral("Nomina.Extra"), Euros(500), Fecha(31, 12, 2007));
    // Centimos(30050) is 300,50, so the by-account total is 1000 + 1100 + 500 + 300,50 = 2900,50,
    // the Centimos(290050) checked below.
    Cobro(QStringLiteral("Alquiler"), Centimos(30050), Fecha(3, 6, 2007));
    Cobro(QStringLiteral("Alquiler"), Euros(999), Fecha(1, 1, 2008));   // after the period
    Cobro(QStringLiteral("Alquiler"), Euros(999), Fecha(31, 12, 2005)); // before it
    Pago(QStringLiteral("Luz"), Euros(80), Fecha(20, 1, 2007));
    // A transfer moves money but is neither income nor expense.
    almacen.Apuntar({B,
                     QStringLiteral("Banco"),
                     TClaseApunte::Transferencia,
                     {},
                     B,
                     QStringLiteral("Ahorro"),
                     QStringLiteral("t"),
                     Fecha(2, 2, 2007),
                     Euros(70)});

    // By Cuenta each sub-account is a row of its own, named "Nomina.Extra".
    const TSumasPeriodo porCuenta =
        SumarPeriodo(almacen, I, 2006, 2007, TAgrupacionConceptos::Cuenta);
    EXPECT_EQ(Textos(porCuenta.Conceptos),
              (QStringList{"Alquiler|300,50", "Nomina|2.100,00", "Nomina.Extra|500,00"}));
    EXPECT_EQ(porCuenta.Total, Centimos(290050));
    EXPECT_EQ(porCuenta.Meses[0], Euros(2100)) << "January 2006 and January 2007 together";
    EXPECT_EQ(porCuenta.Meses[5], Centimos(30050));
    EXPECT_EQ(porCuenta.Meses[11], Euros(500));
    EXPECT_EQ(porCuenta.Meses[1], Money()) << "the transfer does not count";

    // By Nombre the sub-account merges into its parent's name: 2100 + 500 = 2600.
    const TSumasPeriodo porNombre =
        SumarPeriodo(almacen, I, 2006, 2007, TAgrupacionConceptos::Nombre);
    EXPECT_EQ(Textos(porNombre.Conceptos), (QStringList{"Alquiler|300,50", "Nomina|2.600,00"}));

    const TSumasPeriodo gastos = SumarPeriodo(almacen, G, 2007, 2007, TAgrupacionConceptos::Cuenta);
    EXPECT_EQ(Textos(gastos.Conceptos), QStringList{"Luz|80,00"});
    EXPECT_EQ(gastos.Meses[0], Euros(80));

    // From 2008 back to 2006 no date can fall inside, so no concept row comes out.
    EXPECT_TRUE(
        SumarPeriodo(almacen, I, 2008, 2006, TAgrupacionConceptos::Cuenta).Conceptos.isEmpty())
        << "a reversed range selects nothing";

    // Only the accounts of one parent: its own entries under its name and each sub-account under
    // the sub-account name alone.
    const TSumasPeriodo sub = SumarSubconceptos(almacen, QStringLiteral("Nomina"), I, 2006, 2007);
    EXPECT_EQ(Textos(sub.Conceptos), (QStringList{"Nomina|2.100,00", "Extra|500,00"}));
}

// Each booking lands in the month the engine's own calendar (strftime) gives its date, for
// the first and last day of every month in years before 1900, 1900 (no 29 February) and a
// leap year, with the concept changing from one entry to the next.
TEST_F(Graficos, CadaApunteEnElMesQueDaElCalendarioDelMotor) {
    Cuenta(I, QStringLiteral("Nomina"));
    Cuenta(I, QStringLiteral("Nomina"), {}, QStringLiteral("Extra"));
    Cuenta(I, QStringLiteral("Alquiler"));
    Cuenta(G, QStringLiteral("Luz"));
    Cuenta(G, QStringLiteral("Agua"));
    const QStringList ingresos{"Nomina", "Nomina.Extra", "Alquiler"};
    int n = 0;
    // 1727 and 1899 lie before 1900, 1900 has no 29 February and 2000 has one.
    for (int anyo : {1727, 1899, 1900, 2000, 2026})
        for (int mes = 1; mes <= 12; ++mes) {
            const QDate primero(anyo, mes, 1);
            // First and last day of each month, the last taken from QDate's daysInMonth, so
            // February gives 28 in 1900 and 29 in 2000.
            for (const QDate& dia : {primero, primero.addDays(primero.daysInMonth() - 1)}) {
                ++n;
                const TDateTime fecha = Fecha(dia.day(), mes, anyo);
                // n moves through the three income accounts in turn; 100 * n + mes cents makes
                // each amount different and above 0, and 5 years × 12 months × 2 days gives 120
                // bookings of each kind.
                Cobro(ingresos[n % 3], Centimos(100 * n + mes), fecha);
                Pago(QLatin1String(n % 2 ? "Luz" : "Agua"), Centimos(7 * n), fecha);
            }
        }

    struct TCaso {
        QString Tipo;
        int Desde, Hasta;
        TAgrupacionConceptos Agrupacion;
    };
    // Both groupings, both kinds, and ranges before, across and after 1900.
    for (const TCaso& c : {TCaso{I, 1727, 2026, TAgrupacionConceptos::Cuenta},
                           TCaso{I, 1900, 2000, TAgrupacionConceptos::Nombre},
                           TCaso{G, 1727, 1899, TAgrupacionConceptos::Cuenta},
                           TCaso{G, 2000, 2026, TAgrupacionConceptos::Nombre}}) {
        const bool porCuenta = c.Agrupacion == TAgrupacionConceptos::Cuenta;
        std::map<QString, Money> conceptos;
        std::array<Money, 12> meses{};
        Money total;
        // The expected sums come from the database, grouped by concept column (AliasTot or Alias)
        // and by the month its strftime gives, over the half-open range 1 January of Desde to 1
        // January after Hasta, which takes in all of 31 December of the last year.
        bd.RecorrerSQL(
            QStringLiteral("SELECT %1, CAST(strftime('%m', FecApunte + 2415018.5) AS INTEGER), "
                           "SUM(%2) FROM CONTAMovimientos WHERE AliasTipo = ? AND FecApunte >= ? "
                           "AND FecApunte < ? GROUP BY 1, 2")
                .arg(QLatin1String(porCuenta ? "AliasTot" : "Alias"),
                     QLatin1String(c.Tipo == I ? "Cobro" : "Pago")),
            {c.Tipo, Fecha(1, 1, c.Desde), Fecha(1, 1, c.Hasta + 1)}, [&](const TSentenciaVdr& f) {
                // The SUM column holds ten-thousandths, the unit Money::DesdeDiezmilesimas reads.
                const Money importe = Money::DesdeDiezmilesimas(f.Entero(2));
                conceptos[f.ValorCrudo(0).toString()] += importe;
                // The month 1 to 12 becomes index 0 to 11.
                meses[f.Entero(1) - 1] += importe;
                total += importe;
            });
        const TSumasPeriodo s = SumarPeriodo(almacen, c.Tipo, c.Desde, c.Hasta, c.Agrupacion);
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2-%3").arg(c.Tipo).arg(c.Desde).arg(c.Hasta)));
        std::map<QString, Money> obtenidos;
        for (const TFilaSuma& f : s.Conceptos)
            obtenidos[f.Texto] = f.Importe;
        EXPECT_EQ(obtenidos, conceptos);
        EXPECT_EQ(s.Meses, meses);
        EXPECT_EQ(s.Total, total);
        // Keeps the test from passing when both sides are empty.
        EXPECT_GT(total, Money());
    }
}

// A card charge typed in March and settled in April counts in March, its booking date.
TEST_F(Graficos, CargoDeTarjetaCuentaEnElMesDelApunte) {
    // The card is settled at the start of the month from Banco.
    const qint64 idBanco = almacen.LeerCuenta(QStringLiteral("Banco"), B)->IDx;
    Cuenta(G, QStringLiteral("Compras"));
    Cuenta(QStringLiteral("T"), QStringLiteral("Visa"), Euros(300), {}, [&](TCuenta& c) {
        c.Tarjeta.FormaPago = PagoPrincipioMes;
        c.Tarjeta.IDBanco = idBanco;
    });
    // Hoy is swapped for a lambda that reads the local hoy, so the charge is typed on 20 March and
    // settled on 1 May; the saved clock is put back before the asserts so later code sees the
    // usual one.
    const auto anterior = TAlmacenContable::Hoy;
    TDateTime hoy = Fecha(20, 3);
    TAlmacenContable::Hoy = [&hoy] { return hoy; };
    Pago(QStringLiteral("Compras"), Euros(40), Fecha(20, 3), QStringLiteral("Visa"),
         QStringLiteral("T"));
    hoy = Fecha(1, 5);
    almacen.LiquidarCargosTarjeta();
    TAlmacenContable::Hoy = anterior;
    const TSumasPeriodo s = SumarPeriodo(almacen, G, 2026, 2026, TAgrupacionConceptos::Cuenta);
    // Meses[2] is March and Meses[3] April.
    EXPECT_EQ(s.Meses[2], Euros(40));
    EXPECT_EQ(s.Meses[3], Money());
    EXPECT_EQ(s.Total, Euros(40));
}

// The nine largest positive concepts get a bar each, largest first, with their rank; the rest
// add up into "Otros"; a concept of 0 or less gets no bar.
TEST(BarrasConceptos, NueveMayoresYOtros) {
    // Twelve concepts C01 to C12 worth 10 to 120.
    QList<TFilaSuma> doce;
    for (int i = 1; i <= 12; ++i)
        doce.append({QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), Euros(i * 10)});
    QList<TBarraConcepto> esperadas;
    // Expected: C12 down to C04 with ranks 0 to 8, then "Otros" with rank -1 holding C01 + C02 +
    // C03 = 60.
    for (int r = 0; r < 9; ++r)
        esperadas.append(
            {QStringLiteral("C%1").arg(12 - r, 2, 10, QLatin1Char('0')), Euros((12 - r) * 10), r});
    esperadas.append({QStringLiteral("Otros"), Euros(10 + 20 + 30), -1});

    const struct {
        const char* caso;
        QList<TFilaSuma> filas;
        QList<TBarraConcepto> barras;
    } casos[] = {
        {"twelve", doce, esperadas},
        {"negative and zero",
         {{"A", Euros(-5)}, {"B", Money()}, {"C", Euros(3)}},
         {{"C", Euros(3), 0}}},
        {"exactly nine", doce.mid(3), esperadas.mid(0, 9)},
        {"rest of nothing", doce.mid(3) + QList<TFilaSuma>{{"Z", Euros(-40)}}, esperadas.mid(0, 9)},
        {"none", {}, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(BarrasConceptos(c.filas), c.barras) << c.caso;
}

// "Perdidas" when the expenses exceed the income, else "Ganancias", with the difference as
// "%10.2m"; amounts are exact, so 0,30 against 0,10 + 0,20 is a gain of 0,00.
TEST(ResultadoIG, GananciasOPerdidas) {
    const struct {
        Money ingresos, gastos;
        bool perdidas;
        const char* texto;
    } casos[] = {
        {Euros(1200), Euros(1500), true, "Perdidas    300,00 €"},
        {Euros(1500), Euros(1200), false, "Ganancias    300,00 €"},
        {Euros(700), Euros(700), false, "Ganancias      0,00 €"},
        {Centimos(30), Centimos(10) + Centimos(20), false, "Ganancias      0,00 €"},
        {Money(), Euros(1234567), true, "Perdidas  1.234.567,00 €"},
    };
    for (const auto& c : casos) {
        const TResultado r = Resultado(c.ingresos, c.gastos);
        EXPECT_EQ(r.Perdidas, c.perdidas) << c.texto;
        EXPECT_EQ(r.Texto, QString::fromUtf8(c.texto));
    }
}

// The colour comes from the rank; with true, rank 3 takes the palette's button colour instead of
// white, and rank -1 is black.
TEST(ColoresConceptos, VentanaEInforme) {
    EXPECT_EQ(ColorConcepto(0, false), QColor(255, 0, 0));
    EXPECT_EQ(ColorConcepto(3, false), QColor(255, 255, 255));
    EXPECT_EQ(ColorConcepto(3, true), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ColorConcepto(8, true), QColor(0, 128, 255));
    EXPECT_EQ(ColorConcepto(-1, false), QColor(Qt::black)) << "Otros";
}
