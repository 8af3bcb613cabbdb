/*
 * Tests the accounting store's special accounts (cards with their payment modes, funds measured in
 * participations, and plans with automatic contributions), both directly on TAlmacenContable and
 * through the TFContabilidad window. The Especiales fixture builds a fresh database with a bank
 * account of 1000 and two concepts, and replaces the static TAlmacenContable::Hoy with a lambda
 * that reads the member hoy, so a test moves "today" just by assigning it; TearDown puts the
 * previous function back. Helpers save accounts, post entries, and read entries and balances back
 * as formatted text, so the expected values read like the screen. Cargos counts the rows in
 * CONTAApuntesTarjetas, the card charges still waiting for their date.
 */
#include "AlmacenContable.h"
#include "UContabilidad.h"
#include "base_contable.h"
#include "entorno.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <functional>

namespace {

// The year defaults so that most cases give only day and month.
TDateTime Fecha(int dia, int mes, int anyo = 2026) {
    return EncodeDate(anyo, mes, dia);
}

// Money is built from a double through DesdeDouble; amounts with cents are then compared as
// formatted text.
Money Euros(double euros) {
    return Money::DesdeDouble(euros);
}

// Single-letter account type codes used as arguments throughout: B for banks, T for cards, F for
// funds and P for plans, as the helpers below use them.
const QString B = QStringLiteral("B");
const QString T = QStringLiteral("T");
const QString F = QStringLiteral("F");
const QString P = QStringLiteral("P");

// A bank account "Banco" with 1000, the concepts "Compras" and "Intereses", and an own
// today's date for the store.
class Especiales : public ::testing::Test {
public:
    void SetUp() override {
        // The previous Hoy is kept because Hoy is static and shared by every test; TearDown
        // restores it.
        anterior = TAlmacenContable::Hoy;
        // The lambda captures this and reads hoy at each call, so later assignments to hoy change
        // what the store treats as today.
        TAlmacenContable::Hoy = [this] { return hoy; };
        CrearBaseContable(bd);
        Cuenta(B, QStringLiteral("Banco"), [](TCuenta& c) { c.CapInicial = Euros(1000); });
        Cuenta(QStringLiteral("G"), QStringLiteral("Compras"));
        Cuenta(QStringLiteral("I"), QStringLiteral("Intereses"));
        // The bank's id is read back after saving, because cards, plans and funds refer to their
        // paying bank by id, not by name.
        idBanco = almacen.LeerCuenta(QStringLiteral("Banco"), B)->IDx;
    }
    void TearDown() override { TAlmacenContable::Hoy = anterior; }

    void Cuenta(const QString& tipo, const QString& nombre,
                const std::function<void(TCuenta&)>& detalles = {}) {
        TCuenta c;
        c.Tipo = tipo;
        c.Alias = nombre;
        if (detalles)
            detalles(c);
        almacen.GuardarCuenta(c);
    }
    // Each call saves a card named "Visa" with 300, the given payment mode and Banco as its paying
    // bank.
    void Tarjeta(int forma) {
        Cuenta(T, QStringLiteral("Visa"), [&](TCuenta& c) {
            c.CapInicial = Euros(300);
            c.Tarjeta.FormaPago = forma;
            c.Tarjeta.IDBanco = idBanco;
        });
    }
    // The plan pays 100 per contribution from Banco, starting on inicio; automaticos decides
    // whether contributions are booked by themselves.
    void Plan(TDateTime inicio, bool automaticos = true) {
        Cuenta(P, QStringLiteral("Plan"), [&](TCuenta& c) {
            c.Plan = {inicio, Euros(100), automaticos, idBanco};
        });
    }
    // Posts one entry through the store and returns the message text it gives back, which is empty
    // for the modes that need no notice.
    QString Apuntar(const QString& tipo, const QString& cuenta, TClaseApunte clase, double euros,
                    TDateTime fecha, double participaciones = 0,
                    const QString& concepto = QStringLiteral("Compras")) {
        return almacen.Apuntar({tipo,
                                cuenta,
                                clase,
                                concepto,
                                {},
                                {},
                                QStringLiteral("d"),
                                fecha,
                                Euros(euros),
                                participaciones});
    }
    // Fund entries always use the account "Fondo" and the default concept, so only the kind,
    // amount, participations and date change.
    QString Fondo(TClaseApunte clase, double euros, double participaciones, TDateTime fecha) {
        return Apuntar(F, QStringLiteral("Fondo"), clase, euros, fecha, participaciones);
    }

    // An account's entries as "date|kind|counterpart|in|out|balance".
    QStringList Apuntes(const QString& tipo, const QString& cuenta) {
        QStringList r;
        for (const TMovimiento& m : almacen.MovimientosDeCuenta(cuenta, tipo))
            r << QStringList{FormatoFecha(m.Fecha), m.AliasTipo,          m.AliasTot,
                             TextoImporte(m.Cobro), TextoImporte(m.Pago), TextoImporte(m.Saldo)}
                     .join(QLatin1Char('|'));
        return r;
    }
    QString Saldo(const QString& tipo, const QString& cuenta) {
        return TextoImporte(almacen.SaldoCuenta(cuenta, tipo));
    }
    int Cargos() {
        return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM CONTAApuntesTarjetas")).toInt();
    }

    TDateTime hoy = Fecha(10, 3);
    std::function<TDateTime()> anterior;
    TVDBDatabase bd;
    TAlmacenContable almacen{bd};
    // -1 until SetUp reads the real id of Banco.
    qint64 idBanco = -1;
};

// End of month takes the last day of the payment's month (29 February in a leap year), start of
// month takes the first day of the next month, crossing into January from December.
TEST(FechasYParticipaciones, CargosMesesYTruncado) {
    struct Caso {
        int forma;
        TDateTime pago, cargo;
    };
    for (const Caso& c : std::initializer_list<Caso>{
             {PagoFinDeMes, Fecha(15, 2, 2008), Fecha(29, 2, 2008)},
             {PagoFinDeMes, Fecha(10, 3), Fecha(31, 3)},
             {PagoPrincipioMes, Fecha(31, 1), Fecha(1, 2)},
             {PagoPrincipioMes, Fecha(15, 12), Fecha(1, 1, 2027)},
         }) {
        SCOPED_TRACE(FormatoFecha(c.pago).toStdString());
        EXPECT_EQ(FormatoFecha(FechaCargoTarjeta(c.forma, c.pago)), FormatoFecha(c.cargo));
    }
    // Each month adds to the previous date: the day lost in February stays lost.
    QStringList meses;
    // Each step adds a month to the previous result, not to the start, so after 31 January comes
    // 28 February and then the 28th of every month.
    for (TDateTime p = Fecha(31, 1, 2007); p <= Fecha(30, 5, 2007); p = SumarMes(p))
        meses << FormatoFecha(p);
    EXPECT_EQ(meses,
              (QStringList{"31/01/2007", "28/02/2007", "28/03/2007", "28/04/2007", "28/05/2007"}));
    EXPECT_EQ(FormatoFecha(SumarMes(Fecha(31, 1, 2008))), QStringLiteral("29/02/2008"));

    // Truncation keeps five decimals without rounding up: 33,3333333 becomes 33,33333, 1,999999
    // becomes 1,99999 and 0,000001 becomes 0; rounding 10 - 0,29 makes the difference compare
    // equal to 9,71.
    EXPECT_EQ(TruncarParticipaciones(0.29), 0.29);
    EXPECT_EQ(TruncarParticipaciones(33.3333333), 33.33333);
    EXPECT_EQ(TruncarParticipaciones(1.999999), 1.99999);
    EXPECT_EQ(TruncarParticipaciones(40), 40.0);
    EXPECT_EQ(TruncarParticipaciones(0.000001), 0.0);
    EXPECT_EQ(RedondearParticipaciones(10 - TruncarParticipaciones(0.29)), 9.71);
}

// The card's payment mode decides where a payment goes.
TEST_F(Especiales, PagosConTarjetaSegunSuFormaDePago) {
    struct Caso {
        int forma;
        QStringList banco, tarjeta;
        QString saldoBanco, saldoTarjeta;
        int cargos;
        QString mensaje;
    };
    // Immediate payment goes straight to the bank (1000 - 20 = 980) with a notice; end of month
    // touches neither balance and leaves one pending charge due 31/03; preload takes the 20 from
    // the card (300 to 280); the unknown mode -1 behaves like preload.
    const std::vector<Caso> casos = {
        {PagoInmediato,
         {"10/03/2026|G|Compras|0,00|20,00|980,00"},
         {},
         "980,00",
         "300,00",
         0,
         "Se ha grabado el pago de la tarjeta en la\r\nentidad financiera \"Banco\"\r\n\n"
         "Tipo de pago: \"Pago Inmediato\"\r\nCantidad del pago: 20,00\r\n\n"
         "Este apunte se muestra en la tabla de movimientos del banco."},
        {PagoFinDeMes,
         {},
         {},
         "1.000,00",
         "300,00",
         1,
         "Se ha grabado el pago de la tarjeta \"Visa\"\r\nen la entidad financiera \"Banco\"\r\n\n"
         "Tipo de pago: \"Fin de mes\"\r\nFecha a contabilizar: 31/03/2026\r\n"
         "Cantidad del pago: 20,00\r\n\nEste apunte no se mostrará en la tabla de "
         "movimientos\r\nmientras no se haya contabilizado."},
        {PagoPrecarga, {}, {"10/03/2026|G|Compras|0,00|20,00|280,00"}, "1.000,00", "280,00", 0, ""},
        {-1, {}, {"10/03/2026|G|Compras|0,00|20,00|280,00"}, "1.000,00", "280,00", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma);
        // Every case starts again from the opening balances: entries, pending charges and cards
        // are deleted and each Saldo goes back to CapInicial, so Tarjeta can save "Visa" anew.
        bd.ExecSQL(QStringLiteral("DELETE FROM CONTAMovimientos"));
        bd.ExecSQL(QStringLiteral("DELETE FROM CONTAApuntesTarjetas"));
        bd.ExecSQL(QStringLiteral("DELETE FROM CONTACuentas WHERE Tipo = 'T'"));
        bd.ExecSQL(QStringLiteral("UPDATE CONTACuentas SET Saldo = CapInicial"));
        Tarjeta(c.forma);
        EXPECT_EQ(Apuntar(T, QStringLiteral("Visa"), TClaseApunte::Pago, 20, hoy), c.mensaje);
        EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")), c.banco);
        EXPECT_EQ(Apuntes(T, QStringLiteral("Visa")), c.tarjeta);
        EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), c.saldoBanco);
        EXPECT_EQ(Saldo(T, QStringLiteral("Visa")), c.saldoTarjeta);
        EXPECT_EQ(Cargos(), c.cargos);
    }
}

// A deferred charge waits for its date, then becomes a payment of the bank account dated
// that day, typed on the day of the payment, and the later balances move with it.
TEST_F(Especiales, CargosDeTarjetaSeContabilizanEnSuFecha) {
    // A 30 charge paid on 10/03 waits for 31/03, and a bank income dated 5/04 is posted before it
    // is booked.
    Tarjeta(PagoFinDeMes);
    Apuntar(T, QStringLiteral("Visa"), TClaseApunte::Pago, 30, hoy);
    Apuntar(B, QStringLiteral("Banco"), TClaseApunte::Ingreso, 100, Fecha(5, 4), 0,
            QStringLiteral("Intereses"));
    ASSERT_EQ(Cargos(), 1);
    EXPECT_EQ(
        bd.ValorSQL(QStringLiteral("SELECT ConceptoTot FROM CONTAApuntesTarjetas")).toString(),
        QStringLiteral("Compras"));

    hoy = Fecha(30, 3);
    // On 30/03 the charge is not yet due, so nothing is booked and the row stays.
    EXPECT_EQ(almacen.LiquidarCargosTarjeta(), 0);
    EXPECT_EQ(Cargos(), 1);

    hoy = Fecha(10, 4);
    // Booked on 10/04 with the date 31/03, it sorts before the 5/04 income, whose balance moves to
    // 1000 - 30 + 100 = 1.070; FecApunte keeps the day of the payment.
    EXPECT_EQ(almacen.LiquidarCargosTarjeta(), 1);
    EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")),
              (QStringList{"31/03/2026|G|Compras|0,00|30,00|970,00",
                           "05/04/2026|I|Intereses|100,00|0,00|1.070,00"}));
    EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), QStringLiteral("1.070,00"));
    EXPECT_EQ(FormatoFecha(almacen.MovimientosDeCuenta(QStringLiteral("Banco"), B)[0].FecApunte),
              QStringLiteral("10/03/2026"));
    EXPECT_EQ(Cargos(), 0);
    // A second opening finds nothing left.
    EXPECT_EQ(almacen.LiquidarCargosTarjeta(), 0);
    EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")).size(), 2);
}

TEST_F(Especiales, ComprasYVentasDeUnFondo) {
    Cuenta(F, QStringLiteral("Fondo"), [&](TCuenta& c) { c.Fondo.IDBanco = idBanco; });
    const auto participaciones = [&] {
        QList<double> r;
        for (const TMovimiento& m : almacen.MovimientosDeCuenta(QStringLiteral("Fondo"), F))
            r << m.PartiSaldo;
        return r;
    };
    // 1000 for 100 participations sets the price at 10.
    Fondo(TClaseApunte::Ingreso, 1000, 100, Fecha(1, 3));
    // The same fund bought again at 12,5: first revalued to 100 x 12,5.
    Fondo(TClaseApunte::Ingreso, 500, 40, Fecha(2, 3));
    // Buying 40 for 500 sets the price at 12,5, so the 100 participations held are first revalued
    // to 1.250 (+250, with no counterpart), and then the purchase brings the balance to 1.750 and
    // the participations to 140.
    EXPECT_EQ(Apuntes(F, QStringLiteral("Fondo")),
              (QStringList{"01/03/2026|IT|Banco|1.000,00|0,00|1.000,00",
                           "02/03/2026|I||250,00|0,00|1.250,00",
                           "02/03/2026|IT|Banco|500,00|0,00|1.750,00"}));
    EXPECT_EQ(almacen.MovimientosDeCuenta(QStringLiteral("Fondo"), F)[1].Descripcion,
              QStringLiteral("Actualización saldo"));
    EXPECT_EQ(participaciones(), (QList<double>{100, 100, 140}));
    EXPECT_EQ(almacen.MovimientosDeCuenta(QStringLiteral("Fondo"), F)[2].PartiNum, 40);
    // Only the purchases reach the bank; the revaluation does not: 1000 - 1000 = 0, then -500.
    EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")),
              (QStringList{"01/03/2026|GT|Fondo|0,00|1.000,00|0,00",
                           "02/03/2026|GT|Fondo|0,00|500,00|-500,00"}));

    // A sale at a lower price: revalued down (against the bank), then sold; the
    // participations sold count with five decimals.
    Fondo(TClaseApunte::Pago, 333.333333, 33.3333333, Fecha(3, 3));
    // 333,333333 for 33,3333333 participations is a price of 10, so 140 × 10 = 1.400 means a 350
    // drop against Banco, and then the 333,33 sale; 140 - 33,33333 leaves 106,66667 and the bank
    // reaches -500 + 333,33 = -166,67.
    EXPECT_EQ(Apuntes(F, QStringLiteral("Fondo")).mid(3),
              (QStringList{"03/03/2026|G|Banco|0,00|350,00|1.400,00",
                           "03/03/2026|GT|Banco|0,00|333,33|1.066,67"}));
    EXPECT_EQ(participaciones().last(), 106.66667);
    EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), QStringLiteral("-166,67"));
}

TEST_F(Especiales, VentaExactaFechaAtrasadaYSinParticipaciones) {
    Cuenta(F, QStringLiteral("Fondo"), [&](TCuenta& c) { c.Fondo.IDBanco = idBanco; });
    // Buying at 10 and selling 0,29 at 10 needs no revaluation and leaves 9,71 participations.
    Fondo(TClaseApunte::Ingreso, 100, 10, Fecha(10, 3));
    Fondo(TClaseApunte::Pago, 2.9, 0.29, Fecha(11, 3));
    EXPECT_EQ(almacen.MovimientosDeCuenta(QStringLiteral("Fondo"), F).last().PartiSaldo, 9.71);

    // Zero participations: refused, nothing written.
    const QStringList antes = Apuntes(F, QStringLiteral("Fondo"));
    // The purchase with zero participations must throw EContabilidad with MsgSinParticipaciones;
    // reaching the next line means it did not.
    try {
        Fondo(TClaseApunte::Ingreso, 100, 0, Fecha(12, 3));
        ADD_FAILURE() << "sin participaciones";
    } catch (const EContabilidad& e) {
        EXPECT_EQ(e.Mensaje, MsgSinParticipaciones);
    }
    EXPECT_EQ(Apuntes(F, QStringLiteral("Fondo")), antes);
    // 1000 - 100 + 2,90: the refused purchase did not touch the bank.
    EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), QStringLiteral("902,90"));

    // A purchase dated before the sale: the participations held after it follow.
    Fondo(TClaseApunte::Ingreso, 20, 2, Fecha(10, 3));
    QList<double> tenidas;
    for (const TMovimiento& m : almacen.MovimientosDeCuenta(QStringLiteral("Fondo"), F))
        tenidas << m.PartiSaldo;
    EXPECT_EQ(tenidas, (QList<double>{10, 12, 11.71}));
    EXPECT_EQ(Saldo(F, QStringLiteral("Fondo")), QStringLiteral("117,10"));
}

TEST_F(Especiales, AportacionRetiradaEInteresesDeUnPlan) {
    // Automatic contributions are off, so only the entries posted here exist.
    Plan(Fecha(1, 1), false);
    Apuntar(P, QStringLiteral("Plan"), TClaseApunte::Ingreso, 100, Fecha(1, 3));
    Apuntar(P, QStringLiteral("Plan"), TClaseApunte::Pago, 30, Fecha(2, 3));
    // A Transferencia with the concept "Intereses" books the 5 against that concept, not against
    // the bank, so the bank gets no row for it.
    Apuntar(P, QStringLiteral("Plan"), TClaseApunte::Transferencia, 5, Fecha(3, 3), 0,
            QStringLiteral("Intereses"));
    // A contribution dated before the others moves the later balances of both.
    Apuntar(P, QStringLiteral("Plan"), TClaseApunte::Ingreso, 10, Fecha(1, 2));
    // The 10 dated in February is posted last but is listed first, and every later balance of both
    // accounts is recalculated: plan 10, 110, 80, 85; bank 990, 890, 920.
    EXPECT_EQ(Apuntes(P, QStringLiteral("Plan")),
              (QStringList{"01/02/2026|IT|Banco|10,00|0,00|10,00",
                           "01/03/2026|IT|Banco|100,00|0,00|110,00",
                           "02/03/2026|GT|Banco|0,00|30,00|80,00",
                           "03/03/2026|I|Intereses|5,00|0,00|85,00"}));
    EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")),
              (QStringList{"01/02/2026|GT|Plan|0,00|10,00|990,00",
                           "01/03/2026|GT|Plan|0,00|100,00|890,00",
                           "02/03/2026|IT|Plan|30,00|0,00|920,00"}));
}

// Automatic contributions at the window's opening, month by month from the last one.
TEST_F(Especiales, CuotasAutomaticasAlAbrir) {
    struct Caso {
        const char* que;
        TDateTime inicio, ultima, hoy;
        QStringList fechas; // every automatic contribution afterwards
    };
    // Worked case: the last contribution on 15/01 and today 20/04 give three new ones (15/02,
    // 15/03, 15/04), so the bank ends at 1000 + 50 - 300 = 700; a start on the 31st stays on the
    // 28th after February.
    const std::vector<Caso> casos = {
        {"desde la última cuota",
         Fecha(15, 10, 2025),
         Fecha(15, 1),
         Fecha(20, 4),
         {"15/01/2026", "15/02/2026", "15/03/2026", "15/04/2026"}},
        {"desde el primer día, el 31",
         Fecha(31, 1, 2007),
         0,
         Fecha(1, 5, 2007),
         {"31/01/2007", "28/02/2007", "28/03/2007", "28/04/2007"}},
        {"el mismo día de la cuota", Fecha(20, 4), 0, Fecha(20, 4), {"20/04/2026"}},
        {"antes de la primera", Fecha(21, 4), 0, Fecha(20, 4), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case starts from a new database, so the bank is saved again and its new id read
        // before the plan refers to it.
        bd.Close();
        CrearBaseContable(bd);
        hoy = c.inicio; // the plan is saved on its first day: nothing booked then
        Cuenta(B, QStringLiteral("Banco"), [](TCuenta& b) { b.CapInicial = Euros(1000); });
        idBanco = almacen.LeerCuenta(QStringLiteral("Banco"), B)->IDx;
        Plan(c.inicio);
        ASSERT_TRUE(Apuntes(P, QStringLiteral("Plan")).isEmpty());
        // The past contribution is inserted directly with SQL and RecalcularCuenta then sets the
        // balances, standing for a contribution booked before.
        if (c.ultima > 0) {
            // A contribution of the past, and a bank income in the middle of the months due.
            bd.ExecSQL(
                QStringLiteral("INSERT INTO CONTAMovimientos (Fecha, CuentaTipo, Cuenta, "
                               "CuentaTot, AliasTipo, Cobro, Pago, Saldo) VALUES (?, 'P', "
                               "'Plan', 'Plan', 'IP', ?, 0, ?)"),
                {c.ultima, QVariant::fromValue(Euros(100)), QVariant::fromValue(Euros(100))});
            almacen.RecalcularCuenta(QStringLiteral("Plan"), P);
            Cuenta(QStringLiteral("I"), QStringLiteral("Intereses"));
            Apuntar(B, QStringLiteral("Banco"), TClaseApunte::Ingreso, 50, Fecha(1, 3), 0,
                    QStringLiteral("Intereses"));
        }
        hoy = c.hoy;
        // The inserted contribution is one of the expected dates but not a new booking.
        const int nuevas = c.fechas.size() - (c.ultima > 0 ? 1 : 0);
        EXPECT_EQ(almacen.ApuntarCuotasPlanes(), nuevas);
        // Opening again books nothing twice.
        EXPECT_EQ(almacen.ApuntarCuotasPlanes(), 0);
        QStringList fechas;
        for (const TMovimiento& m : almacen.MovimientosDeCuenta(QStringLiteral("Plan"), P)) {
            EXPECT_EQ(m.AliasTipo, QStringLiteral("IP"));
            fechas << FormatoFecha(m.Fecha);
        }
        EXPECT_EQ(fechas, c.fechas);
        // Each contribution is 100, so the plan's balance is 100 times the number of dates, the
        // inserted one included.
        EXPECT_EQ(almacen.SaldoCuenta(QStringLiteral("Plan"), P),
                  Money::DesdeUnidades(100 * c.fechas.size()));
        // The bank pays each new month, and its balances follow in date order.
        const int64_t ingreso = c.ultima > 0 ? 50 : 0;
        EXPECT_EQ(almacen.SaldoCuenta(QStringLiteral("Banco"), B),
                  Money::DesdeUnidades(1000 + ingreso - 100 * nuevas));
        // The balance is rebuilt row by row from 1000, which checks that the bank's rows come in
        // date order with the 50 income among the contributions.
        Money saldo = Euros(1000);
        for (const TMovimiento& m : almacen.MovimientosDeCuenta(QStringLiteral("Banco"), B)) {
            saldo = saldo + m.Cobro - m.Pago;
            EXPECT_EQ(m.Saldo, saldo) << FormatoFecha(m.Fecha).toStdString();
            if (m.AliasTipo == QLatin1String("GP")) {
                EXPECT_EQ(m.Descripcion, QStringLiteral("Cuota plan"));
                EXPECT_EQ(m.AliasTot, QStringLiteral("Plan"));
            }
        }
    }
}

// Saving a plan with automatic contributions books the months before today, never
// today's, nor a month that already has an entry.
TEST_F(Especiales, CuotasAlGuardarUnPlan) {
    hoy = Fecha(20, 4);
    // Saving on 20/04 a plan that starts on 20/01 books 20/01, 20/02 and 20/03 but not today's, so
    // the bank falls to 700.
    Plan(Fecha(20, 1));
    QStringList fechas;
    for (const TMovimiento& m : almacen.MovimientosDeCuenta(QStringLiteral("Plan"), P))
        fechas << FormatoFecha(m.Fecha) + QLatin1Char('|') + m.AliasTipo;
    EXPECT_EQ(fechas, (QStringList{"20/01/2026|IP", "20/02/2026|IP", "20/03/2026|IP"}));
    EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), QStringLiteral("700,00"));
    // Saving it again books nothing more; the opening books today's.
    TCuenta plan = *almacen.LeerCuenta(QStringLiteral("Plan"), P);
    almacen.GuardarCuenta(plan);
    EXPECT_EQ(almacen.MovimientosDeCuenta(QStringLiteral("Plan"), P).size(), 3);
    // Saving again adds nothing; the opening run books today's contribution: plan 400, bank 600.
    EXPECT_EQ(almacen.ApuntarCuotasPlanes(), 1);
    EXPECT_EQ(Saldo(P, QStringLiteral("Plan")), QStringLiteral("400,00"));
    EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), QStringLiteral("600,00"));

    // Without a bank account to pay them, nothing is saved.
    TCuenta sinBanco;
    sinBanco.Tipo = P;
    sinBanco.Alias = QStringLiteral("Otro");
    // A plan with bank id -1 and automatic contributions must be refused and not saved.
    sinBanco.Plan = {Fecha(1, 1), Euros(10), true, -1};
    EXPECT_THROW(almacen.GuardarCuenta(sinBanco), EContabilidad);
    EXPECT_FALSE(almacen.LeerCuenta(QStringLiteral("Otro"), P));
}

// The window settles what fell due when it opens, and only once.
TEST_F(Especiales, AbrirLaVentanaDosVecesNoApuntaDosVeces) {
    TPrompterDePrueba prompter;
    // Start-of-month charge: the 30 paid on 10/03 falls due on 1/04; the plan starts today, so
    // saving it books nothing yet.
    Tarjeta(PagoPrincipioMes);
    Apuntar(T, QStringLiteral("Visa"), TClaseApunte::Pago, 30, hoy);
    Plan(hoy);
    hoy = Fecha(15, 4);
    // The loop body is just a window declaration, so each pass builds and destroys one window,
    // running its opening work twice.
    for (int vez = 0; vez < 2; ++vez)
        TFContabilidad ventana(bd, nullptr);
    // The first opening books the 10/03 and 10/04 contributions and the 1/04 charge; the second
    // adds nothing, and no message is shown.
    EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")),
              (QStringList{"10/03/2026|GP|Plan|0,00|100,00|900,00",
                           "01/04/2026|G|Compras|0,00|30,00|870,00",
                           "10/04/2026|GP|Plan|0,00|100,00|770,00"}));
    EXPECT_EQ(Saldo(P, QStringLiteral("Plan")), QStringLiteral("200,00"));
    EXPECT_EQ(Cargos(), 0);
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
}

// The entries page books card payments and fund operations with their own rules.
// A card charge still waiting names its bank and its expense concept: neither can be deleted
// until it is booked, even once the card pays from another bank, or its money would vanish
// from the charts and reports.
TEST_F(Especiales, NiElBancoNiElConceptoDeUnCargoPendienteSeBorran) {
    TPrompterDePrueba prompter;
    Tarjeta(PagoFinDeMes);
    Cuenta(B, QStringLiteral("Banco B"));
    Apuntar(T, QStringLiteral("Visa"), TClaseApunte::Pago, 80, Fecha(10, 3));
    ASSERT_EQ(Cargos(), 1);
    // The card now pays from the other bank; the waiting charge keeps the first.
    bd.ExecSQL(QStringLiteral("UPDATE CONTATarjetas SET IDBanco = ?"),
               {almacen.LeerCuenta(QStringLiteral("Banco B"), B)->IDx});
    TFContabilidad v(bd, nullptr);
    // setCurrentItem does not emit the list's click signals, so the click handler is called by
    // hand before pressing delete.
    const auto borrar = [&](const char* opcion, const QString& cuenta) {
        v.findChild<QAction*>(QLatin1String(opcion))->trigger();
        auto* lista = v.findChild<QListWidget*>(QStringLiteral("ListaCuentas"));
        lista->setCurrentItem(lista->findItems(cuenta, Qt::MatchExactly).value(0));
        v.ListaCuentasListBoxClick();
        v.findChild<QPushButton*>(QStringLiteral("BotonCuentaBorrar"))->click();
    };
    borrar("OpcGastos", QStringLiteral("Compras"));
    borrar("OpcBancos", QStringLiteral("Banco"));
    // Both deletions are refused with MsgCuentaConCargos naming the account, and both accounts
    // still exist.
    EXPECT_EQ(prompter->Mostrados, (QStringList{MsgCuentaConCargos.arg(QStringLiteral("Compras")),
                                                MsgCuentaConCargos.arg(QStringLiteral("Banco"))}));
    EXPECT_TRUE(almacen.LeerCuenta(QStringLiteral("Compras"), QStringLiteral("G")).has_value());
    EXPECT_TRUE(almacen.LeerCuenta(QStringLiteral("Banco"), B).has_value());

    // Booked when due, on the bank that still is and under the concept that still is.
    hoy = Fecha(1, 4);
    // Due on 1/04, the charge is booked on the first bank and the original concept: 1000 - 80 =
    // 920.
    EXPECT_EQ(almacen.LiquidarCargosTarjeta(), 1);
    EXPECT_EQ(Apuntes(B, QStringLiteral("Banco")),
              QStringList{"31/03/2026|G|Compras|0,00|80,00|920,00"});
}

TEST_F(Especiales, VentanaApuntaPagosDeTarjetaYFondos) {
    TPrompterDePrueba prompter;
    Tarjeta(PagoFinDeMes);
    Cuenta(F, QStringLiteral("Fondo"), [&](TCuenta& c) { c.Fondo.IDBanco = idBanco; });
    TFContabilidad v(bd, nullptr);
    const auto control = [&](const char* nombre) {
        QWidget* w = v.findChild<QWidget*>(QLatin1String(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    };
    const auto texto = [&](const char* nombre, const QString& t) {
        static_cast<QLineEdit*>(control(nombre))->setText(t);
    };
    const auto pulsar = [&](const char* nombre) {
        static_cast<QPushButton*>(control(nombre))->click();
    };

    // Page numbers as OpcMenuApuntesClick takes them; the code's comments say which page each one
    // opens.
    v.OpcMenuApuntesClick(8); // card payments
    pulsar("BotonApuntesCrear");
    texto("ImporteApunte", QStringLiteral("30"));
    static_cast<QDateEdit*>(control("FechaApunte"))->setDate(QDate(2026, 3, 10));
    pulsar("BotonApuntesAceptar");
    // One message, the notice for an end-of-month charge, with its booking date.
    ASSERT_EQ(prompter->Mostrados.size(), 1);
    EXPECT_TRUE(
        prompter->Mostrados[0].contains(QStringLiteral("Fecha a contabilizar: 31/03/2026")));
    EXPECT_EQ(Cargos(), 1);
    // After accepting, the create button is enabled again for the next entry.
    EXPECT_TRUE(control("BotonApuntesCrear")->isEnabled());

    v.OpcMenuApuntesClick(10); // fund purchases
    EXPECT_FALSE(control("ParticipacionesApunte")->isHidden());
    pulsar("BotonApuntesCrear");
    texto("ImporteApunte", QStringLiteral("500"));
    // Saving with the participations field empty shows MsgSinParticipaciones.
    pulsar("BotonApuntesAceptar");
    EXPECT_EQ(prompter->Mostrados.last(), MsgSinParticipaciones);
    // "4O" contains a letter O, so the value is rejected as not valid.
    texto("ParticipacionesApunte", QStringLiteral("4O"));
    pulsar("BotonApuntesAceptar");
    EXPECT_EQ(prompter->Mostrados.last(), MsgParticipacionesNoValidas);
    texto("ParticipacionesApunte", QStringLiteral("40"));
    pulsar("BotonApuntesAceptar");
    auto* grid = static_cast<QTableView*>(control("GridFondoApuntes"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The grid shows participations with five decimals; the bank falls to 1000 - 500, and the
    // successful save added no message to the two errors and the card notice.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("40,00000"));
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), QStringLiteral("500,00"));
    EXPECT_EQ(Saldo(B, QStringLiteral("Banco")), QStringLiteral("500,00"));
    EXPECT_EQ(prompter->Mostrados.size(), 3);
}

// A rename made on the accounts page reaches every row that names the account: entries,
// fund revaluations, automatic contributions, the bank's own row and the card charges that
// still wait for their date, which are then booked on the new names.
TEST_F(Especiales, RenombrarDesdeLaVentanaLlegaATodasLasTablas) {
    TPrompterDePrueba prompter;
    Tarjeta(PagoFinDeMes);
    Apuntar(T, QStringLiteral("Visa"), TClaseApunte::Pago, 30, hoy);
    Cuenta(F, QStringLiteral("Fondo"), [&](TCuenta& c) { c.Fondo.IDBanco = idBanco; });
    Fondo(TClaseApunte::Ingreso, 1000, 100, Fecha(1, 3));
    // 90 for 10 participations is a price of 9, so the 100 held are revalued from 1.000 to 900,
    // and that drop becomes the single F row of kind G that the assertion below counts.
    Fondo(TClaseApunte::Pago, 90, 10, Fecha(2, 3)); // revalued down, against the bank
    // Saved on 10/03, the plan books 10/01 and 10/02; the window opened below books the 10/03
    // contribution.
    Plan(Fecha(10, 1));
    Cuenta(QStringLiteral("E"), QStringLiteral("Caja"));
    almacen.Apuntar({QStringLiteral("E"),
                     QStringLiteral("Caja"),
                     TClaseApunte::Transferencia,
                     {},
                     B,
                     QStringLiteral("Banco"),
                     QStringLiteral("t"),
                     Fecha(4, 3),
                     Euros(5)});
    Apuntar(B, QStringLiteral("Banco"), TClaseApunte::Ingreso, 7, Fecha(5, 3), 0,
            QStringLiteral("Intereses"));
    ASSERT_EQ(Cargos(), 1);
    ASSERT_EQ(bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM CONTAMovimientos WHERE "
                                         "CuentaTipo = 'F' AND AliasTipo = 'G'"))
                  .toInt(),
              1);

    const struct {
        const char* opcion;
        QString viejo, nuevo;
    } renombres[] = {
        {"OpcBancos", QStringLiteral("Banco"), QStringLiteral("Rural")},
        {"OpcEfectivo", QStringLiteral("Caja"), QStringLiteral("Cartera")},
        {"OpcTarjetas", QStringLiteral("Visa"), QStringLiteral("Oro")},
        {"OpcFondos", QStringLiteral("Fondo"), QStringLiteral("Bolsa")},
        {"OpcPlanes", QStringLiteral("Plan"), QStringLiteral("Jubilacion")},
        {"OpcCobros", QStringLiteral("Intereses"), QStringLiteral("Rentas")},
        {"OpcGastos", QStringLiteral("Compras"), QStringLiteral("Super")},
    };
    {
        TFContabilidad v(bd, nullptr);
        // The window is shown so the list has item geometry for the clicks that select each
        // account.
        v.show();
        auto* lista = v.findChild<QListWidget*>(QStringLiteral("ListaCuentas"));
        ASSERT_TRUE(lista);
        for (const auto& r : renombres) {
            SCOPED_TRACE(r.opcion);
            v.findChild<QAction*>(QLatin1String(r.opcion))->trigger();
            const auto items = lista->findItems(r.viejo, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            lista->scrollToItem(items[0]);
            prueba::Clic(lista->viewport(), lista->visualItemRect(items[0]).center());
            v.findChild<QPushButton*>(QStringLiteral("BotonCuentaEditar"))->click();
            auto* nombre = v.findChild<QLineEdit*>(QStringLiteral("NombreCuenta"));
            nombre->selectAll();
            prueba::Teclear(nombre, r.nuevo);
            v.findChild<QPushButton*>(QStringLiteral("BotonCuentaAceptar"))->click();
            EXPECT_FALSE(lista->findItems(r.nuevo, Qt::MatchExactly).isEmpty());
        }
        EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join('|').toStdString();
    }

    // Lists every table column that still holds the given name; after all the renames none should.
    const auto quienNombra = [&](const QString& nombre) {
        QStringList r;
        const struct {
            const char* tabla;
            QStringList columnas;
        } tablas[] = {
            {"CONTACuentas", {"Alias", "AliasTot"}},
            {"CONTABancos", {"Alias"}},
            {"CONTAMovimientos", {"Cuenta", "CuentaTot", "Alias", "AliasTot"}},
            {"CONTAApuntesTarjetas", {"Cuenta", "tarjeta", "Concepto", "ConceptoTot"}},
        };
        for (const auto& t : tablas)
            for (const QString& col : t.columnas)
                if (bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                    .arg(QLatin1String(t.tabla), col),
                                {nombre})
                        .toInt() > 0)
                    r << QLatin1String(t.tabla) + QLatin1Char('.') + col;
        return r;
    };
    for (const auto& r : renombres)
        EXPECT_EQ(quienNombra(r.viejo).join(u' ').toStdString(), "") << r.viejo.toStdString();

    // The charge falls due: it is booked on the renamed bank, against the renamed concept,
    // and the next contributions are paid from the renamed bank.
    hoy = Fecha(10, 4);
    { TFContabilidad v(bd, nullptr); }
    EXPECT_EQ(Cargos(), 0);
    // Bank trace: 1000, minus two contributions (800), the 1000 purchase and the 10/03
    // contribution, plus the 90 sale, 5 transfer and 7 income, gives -198; the 30 charge makes
    // -228 and the 10/04 contribution -328.
    EXPECT_TRUE(Apuntes(B, QStringLiteral("Rural"))
                    .contains(QStringLiteral("31/03/2026|G|Super|0,00|30,00|-228,00")))
        << Apuntes(B, QStringLiteral("Rural")).join(u'\n').toStdString();
    EXPECT_EQ(Saldo(B, QStringLiteral("Rural")), QStringLiteral("-328,00"));
    // The check is repeated because booking the charge and contribution after the rename must not
    // write any old name back.
    for (const auto& r : renombres)
        EXPECT_EQ(quienNombra(r.viejo).join(u' ').toStdString(), "") << r.viejo.toStdString();
}

} // namespace
