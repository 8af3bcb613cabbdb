/*
 * Tests of the accounting store, each on a fresh database: account names and amount text, running
 * balances kept through bookings, back-dated entries, deletions and renames, transfers booked as
 * two linked entries, refused bookings that leave every table as it was, recomputation that
 * repairs damaged balances, and the entry grid's model. The Contabilidad fixture builds the tables
 * and then four accounts: Banco of kind B with 1000, Caja of kind E with 100, and the concepts
 * Nomina (kind I) and Luz (kind G). Its helpers book through TAlmacenContable::Apuntar and read
 * balances back in whole euros. Several tests damage rows with raw SQL through bd, then check that
 * the store's own calls set them right.
 */
#include "AlmacenContable.h"
#include "ModeloApuntes.h"
#include "base_contable.h"
#include "entorno.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Money Euros(int64_t unidades) {
    return Money::DesdeUnidades(unidades);
}

// Every test date falls in 2026. A date that does not encode fails the test and yields 0.
TDateTime Dia(int dia, int mes = 1) {
    TDateTime f = 0;
    EXPECT_TRUE(TryEncodeDate(2026, mes, dia, f));
    return f;
}

const QString B = QStringLiteral("B");
const QString E = QStringLiteral("E");
const QString T = QStringLiteral("T");
const QString I = QStringLiteral("I");
const QString G = QStringLiteral("G");

class Contabilidad : public ::testing::Test {
public:
    void SetUp() override {
        CrearBaseContable(bd);
        Crear(B, QStringLiteral("Banco"), Euros(1000));
        Crear(E, QStringLiteral("Caja"), Euros(100));
        Crear(I, QStringLiteral("Nomina"));
        Crear(G, QStringLiteral("Luz"));
    }

    // Returns what GuardarCuenta returns. That is a positive number for a saved account and -1 for
    // a blank name, while a name already taken in its kind or too long throws EContabilidad (see
    // NombresRepetidosYDuplicados).
    qint64 Crear(const QString& tipo, const QString& nombre, Money capital = Money(),
                 const QString& subcuenta = QString()) {
        TCuenta c;
        c.Tipo = tipo;
        c.Alias = nombre;
        c.AliasCat = subcuenta;
        c.CapInicial = capital;
        return almacen.GuardarCuenta(c);
    }

    // Books income from the concept Nomina into a money account of kind tipo. Pago below books a
    // payment to Luz the same way. Both take whole euros through Euros.
    void Ingreso(const QString& cuenta, int64_t euros, TDateTime fecha, const QString& tipo = B) {
        almacen.Apuntar({tipo,
                         cuenta,
                         TClaseApunte::Ingreso,
                         QStringLiteral("Nomina"),
                         {},
                         {},
                         QStringLiteral("ingreso"),
                         fecha,
                         Euros(euros)});
    }
    void Pago(const QString& cuenta, int64_t euros, TDateTime fecha, const QString& tipo = B) {
        almacen.Apuntar({tipo,
                         cuenta,
                         TClaseApunte::Pago,
                         QStringLiteral("Luz"),
                         {},
                         {},
                         QStringLiteral("pago"),
                         fecha,
                         Euros(euros)});
    }
    // One call books both sides of a transfer: origen pays and destino receives. The amount is
    // given in ten-thousandths, so euros * 10000 equals Euros(euros).
    void Transferir(const QString& tipoOrigen, const QString& origen, const QString& tipoDestino,
                    const QString& destino, int64_t euros, TDateTime fecha,
                    const QString& descripcion = QStringLiteral("traspaso")) {
        almacen.Apuntar({tipoOrigen,
                         origen,
                         TClaseApunte::Transferencia,
                         {},
                         tipoDestino,
                         destino,
                         descripcion,
                         fecha,
                         Money::DesdeDiezmilesimas(euros * 10000)});
    }

    // Running balances of an account's entries in their order, in whole euros.
    std::vector<int64_t> Saldos(const QString& cuenta, const QString& tipo = B) {
        // Integer division by 10000 truncates toward zero and drops any cents. Every amount in
        // these tests is whole euros, so nothing is lost.
        std::vector<int64_t> r;
        for (const TMovimiento& m : almacen.MovimientosDeCuenta(cuenta, tipo))
            r.push_back(m.Saldo.Diezmilesimas() / 10000);
        return r;
    }
    // Reads the balance stored on the account itself, not any entry's. Tests compare it with the
    // entries' running balances to see that both agree.
    int64_t Saldo(const QString& cuenta, const QString& tipo = B) {
        return almacen.SaldoCuenta(cuenta, tipo).Diezmilesimas() / 10000;
    }
    // Counts rows straight through SQL, bypassing the store, so it also sees rows the store would
    // not list.
    int Filas(const char* tabla) {
        return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla)))
            .toInt();
    }

    // bd is declared before almacen, so the database object exists when almacen is built from it.
    // The tables themselves only appear in SetUp.
    TVDBDatabase bd;
    TAlmacenContable almacen{bd};
};

// NombreCompleto trims both parts and joins them with a dot, with no dot when the subaccount is
// blank. SepararCuenta must undo it, so each case also makes the round trip.
TEST(NombresDeCuenta, NombreCompletoYSeparacion) {
    struct Caso {
        const char* nombre;
        const char* subcuenta;
        const char* completo;
    };
    const Caso casos[] = {
        {"Luz", "Casa", "Luz.Casa"},
        {" Luz ", "  ", "Luz"},
        {"Nomina", "", "Nomina"},
        {"Agua", " Piso ", "Agua.Piso"},
    };
    for (const Caso& c : casos) {
        const QString completo =
            NombreCompleto(QString::fromUtf8(c.nombre), QString::fromUtf8(c.subcuenta));
        EXPECT_EQ(completo, QString::fromUtf8(c.completo));
        const TNombreCuenta p = SepararCuenta(completo);
        EXPECT_EQ(NombreCompleto(p.Nombre, p.Subcuenta), completo);
    }
    // The split happens at the first dot; the rest, dots included, is the subaccount.
    EXPECT_EQ(SepararCuenta(QStringLiteral("a.b.c")).Subcuenta, QStringLiteral("b.c"));
    // QuitarPunto drops a trailing dot and leaves a name without one as it is.
    EXPECT_EQ(QuitarPunto(QStringLiteral("Luz.")), QStringLiteral("Luz"));
    EXPECT_EQ(QuitarPunto(QStringLiteral("Luz")), QStringLiteral("Luz"));
}

TEST(NombresDeCuenta, ImportesConFormatoFijo) {
    // Money counts ten-thousandths: 12345600 is 1234.56, shown with a dot for thousands and a
    // comma before the two decimals.
    EXPECT_EQ(TextoImporte(Money::DesdeDiezmilesimas(12345600)), QStringLiteral("1.234,56"));
    EXPECT_EQ(TextoImporte(Money::DesdeDiezmilesimas(-12345600)), QStringLiteral("-1.234,56"));
    // -40 ten-thousandths is -0.004. It rounds to zero and shows no minus sign.
    EXPECT_EQ(TextoImporte(Money::DesdeDiezmilesimas(-40)), QStringLiteral("0,00"));
    // Kind codes map to the indexes 0 to 6. Index 7 lies outside that range and gives an empty
    // code.
    EXPECT_EQ(CodigoTipo(0), QStringLiteral("B"));
    EXPECT_EQ(CodigoTipo(6), QStringLiteral("G"));
    EXPECT_EQ(CodigoTipo(7), QString());
    EXPECT_EQ(IndiceTipo(QStringLiteral("P")), 4);
}

// Every way the past of an account changes leaves running balances that follow the
// entries in (Fecha, ID) order from the initial balance.
TEST_F(Contabilidad, SaldosRecalculados) {
    struct Caso {
        const char* que;
        std::function<void(Contabilidad&)> accion;
        std::vector<int64_t> saldos;
        int64_t saldo;
    };
    const QString banco = QStringLiteral("Banco");
    // Each case starts from the three bookings made in the loop: +200 on day 1, -50 on day 10 and
    // +100 on day 20, from 1000. That gives 1200, 1150, 1250. The action then changes the past.
    // For example, a payment of 300 on day 5 lands between the first two entries, giving 1200,
    // 900, 850, 950. An income on day 10 goes after the payment of that day.
    const std::vector<Caso> casos = {
        {"nada", [](Contabilidad&) {}, {1200, 1150, 1250}, 1250},
        {"pago de 300 entre dos apuntes",
         [&](Contabilidad& c) { c.Pago(banco, 300, Dia(5)); },
         {1200, 900, 850, 950},
         950},
        {"ingreso el mismo día que otro: va detrás",
         [&](Contabilidad& c) { c.Ingreso(banco, 10, Dia(10)); },
         {1200, 1150, 1160, 1260},
         1260},
        {"ingreso antes del primero",
         [&](Contabilidad& c) { c.Ingreso(banco, 5, Dia(1, 1) - 30); },
         {1005, 1205, 1155, 1255},
         1255},
        {"otro capital inicial",
         [&](Contabilidad& c) {
             // Raising the initial capital by 100 moves every running balance, and the account's
             // own balance, by 100.
             TCuenta cuenta = *c.almacen.LeerCuenta(banco, B);
             cuenta.CapInicial = Euros(1100);
             c.almacen.GuardarCuenta(cuenta);
         },
         {1300, 1250, 1350},
         1350},
        {"borrar un apunte",
         [&](Contabilidad& c) {
             // Index 1 is the payment of 50, so only the two incomes remain: 1200, 1300.
             c.almacen.BorrarApunte(c.almacen.MovimientosDeCuenta(banco, B)[1].ID);
         },
         {1200, 1300},
         1300},
        {"borrar una transferencia",
         [&](Contabilidad& c) {
             // A transfer of 70 on day 3 sits between day 1 and day 10 in Banco, while Caja goes
             // from 100 to 170.
             c.Transferir(B, banco, E, QStringLiteral("Caja"), 70, Dia(3));
             EXPECT_EQ(c.Saldos(banco), (std::vector<int64_t>{1200, 1130, 1080, 1180}));
             EXPECT_EQ(c.Saldo(QStringLiteral("Caja"), E), 170);
             // Deleting Caja's side must remove Banco's side too. That brings Banco back to the
             // three base entries, and the loop checks Caja at 100.
             c.almacen.BorrarApunte(c.almacen.MovimientosDeCuenta(QStringLiteral("Caja"), E)[0].ID);
         },
         {1200, 1150, 1250},
         1250},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // DELETE leaves the accounts' stored Saldo untouched, and the capital case leaves
        // CapInicial at 1100. Without these UPDATEs, later cases would start from stale values.
        bd.ExecSQL(QStringLiteral("DELETE FROM CONTAMovimientos"));
        bd.ExecSQL(QStringLiteral("UPDATE CONTACuentas SET CapInicial = ?, Saldo = ? WHERE Tipo = "
                                  "'B'"),
                   {QVariant::fromValue(Euros(1000)), QVariant::fromValue(Euros(1000))});
        bd.ExecSQL(QStringLiteral("UPDATE CONTACuentas SET Saldo = CapInicial WHERE Tipo = 'E'"));
        Ingreso(banco, 200, Dia(1));
        Pago(banco, 50, Dia(10));
        Ingreso(banco, 100, Dia(20));
        c.accion(*this);
        EXPECT_EQ(Saldos(banco), c.saldos);
        EXPECT_EQ(Saldo(banco), c.saldo);
        EXPECT_EQ(Saldo(QStringLiteral("Caja"), E), 100);
    }
}

// Changing CapInicial shifts the stored balance and every running balance by the difference. Here
// 100 - 30 + 10 = 80; raising the capital by 50 then gives 130, and the entries read 120, 130.
TEST_F(Contabilidad, CapitalInicialMueveElSaldoPorLaDiferencia) {
    Crear(B, QStringLiteral("Ahorro"), Euros(100));
    EXPECT_EQ(Saldo(QStringLiteral("Ahorro")), 100);
    Pago(QStringLiteral("Ahorro"), 30, Dia(2));
    Ingreso(QStringLiteral("Ahorro"), 10, Dia(3));
    EXPECT_EQ(Saldo(QStringLiteral("Ahorro")), 80);
    TCuenta c = *almacen.LeerCuenta(QStringLiteral("Ahorro"), B);
    c.CapInicial = Euros(150);
    almacen.GuardarCuenta(c);
    EXPECT_EQ(Saldo(QStringLiteral("Ahorro")), 130);
    EXPECT_EQ(Saldos(QStringLiteral("Ahorro")), (std::vector<int64_t>{120, 130}));
}

// A transfer becomes one entry per account. The payer's entry has kind GT with the amount as Pago,
// and the receiver's has IT with it as Cobro. Each names the other account in AliasTot, and both
// share date and description. Balances: Caja 100 - 50 = 50, Banco 1000 + 50 = 1050.
TEST_F(Contabilidad, TransferenciaEnDosApuntes) {
    Transferir(E, QStringLiteral("Caja"), B, QStringLiteral("Banco"), 50, Dia(4));
    const QList<TMovimiento> caja = almacen.MovimientosDeCuenta(QStringLiteral("Caja"), E);
    const QList<TMovimiento> banco = almacen.MovimientosDeCuenta(QStringLiteral("Banco"), B);
    ASSERT_EQ(caja.size(), 1);
    ASSERT_EQ(banco.size(), 1);
    EXPECT_EQ(caja[0].AliasTipo, QStringLiteral("GT"));
    EXPECT_EQ(caja[0].Pago, Euros(50));
    EXPECT_EQ(caja[0].AliasTot, QStringLiteral("Banco"));
    EXPECT_EQ(caja[0].Saldo, Euros(50));
    EXPECT_EQ(banco[0].AliasTipo, QStringLiteral("IT"));
    EXPECT_EQ(banco[0].Cobro, Euros(50));
    EXPECT_EQ(banco[0].AliasTot, QStringLiteral("Caja"));
    EXPECT_EQ(banco[0].Saldo, Euros(1050));
    EXPECT_EQ(banco[0].Fecha, caja[0].Fecha);
    EXPECT_EQ(banco[0].Descripcion, caja[0].Descripcion);
    // FecApunte holds the booking's own date, here equal to the entry date.
    EXPECT_EQ(caja[0].FecApunte, Dia(4));
}

// Deleting one side of a transfer finds the other by date, description, amount and the
// pair of accounts.
TEST_F(Contabilidad, BorrarTransferenciaBorraSuOtroLado) {
    // Three transfers on one day, all with the default description. The last two also share the
    // amount 20, so only the pair of accounts tells Banco to Caja apart from Banco2 to Caja2.
    Crear(B, QStringLiteral("Banco2"), Euros(500));
    Crear(E, QStringLiteral("Caja2"), Euros(0));
    Transferir(B, QStringLiteral("Banco"), E, QStringLiteral("Caja"), 10, Dia(6));
    Transferir(B, QStringLiteral("Banco"), E, QStringLiteral("Caja"), 20, Dia(6));
    Transferir(B, QStringLiteral("Banco2"), E, QStringLiteral("Caja2"), 20, Dia(6));
    // The 20 of Caja: only Banco's side of 20 goes.
    almacen.BorrarApunte(almacen.MovimientosDeCuenta(QStringLiteral("Caja"), E)[1].ID);
    // Caja keeps only the 10 (100 + 10 = 110) and Banco only its payment of 10 (1000 - 10 = 990).
    // The other pair stays at 480 and 20.
    EXPECT_EQ(Saldos(QStringLiteral("Caja"), E), (std::vector<int64_t>{110}));
    EXPECT_EQ(Saldos(QStringLiteral("Banco")), (std::vector<int64_t>{990}));
    EXPECT_EQ(Saldos(QStringLiteral("Banco2")), (std::vector<int64_t>{480}));
    EXPECT_EQ(Saldos(QStringLiteral("Caja2"), E), (std::vector<int64_t>{20}));
    EXPECT_EQ(Saldo(QStringLiteral("Banco")), 990);
    // From the sending side.
    almacen.BorrarApunte(almacen.MovimientosDeCuenta(QStringLiteral("Banco2"), B)[0].ID);
    // Deleting from the sending side removes the receiving side too, and both stored balances
    // return to their capital.
    EXPECT_TRUE(Saldos(QStringLiteral("Caja2"), E).empty());
    EXPECT_EQ(Saldo(QStringLiteral("Caja2"), E), 0);
    EXPECT_EQ(Saldo(QStringLiteral("Banco2")), 500);
}

// The name Caja exists in kinds E, B and G. Renaming the E account must change only the entries
// that name Caja as kind E, whether as the account or as the other side of a transfer.
TEST_F(Contabilidad, RenombrarSoloTocaSuTipo) {
    Crear(B, QStringLiteral("Caja"), Euros(0));
    Crear(G, QStringLiteral("Caja"));
    Crear(B, QStringLiteral("Destino"), Euros(0));
    Transferir(E, QStringLiteral("Caja"), B, QStringLiteral("Destino"), 5, Dia(2));
    Transferir(B, QStringLiteral("Caja"), B, QStringLiteral("Destino"), 6, Dia(2));
    almacen.Apuntar({B,
                     QStringLiteral("Caja"),
                     TClaseApunte::Pago,
                     QStringLiteral("Caja"),
                     {},
                     {},
                     QStringLiteral("pago"),
                     Dia(2),
                     Euros(1)});
    TCuenta caja = *almacen.LeerCuenta(QStringLiteral("Caja"), E);
    caja.Alias = QStringLiteral("Caja2");
    almacen.GuardarCuenta(caja);

    EXPECT_EQ(almacen.MovimientosDeCuenta(QStringLiteral("Caja2"), E).size(), 1);
    EXPECT_EQ(almacen.MovimientosDeCuenta(QStringLiteral("Caja"), B).size(), 2);
    QStringList contrapartidas;
    for (const TMovimiento& m : almacen.MovimientosDeCuenta(QStringLiteral("Destino"), B))
        contrapartidas << m.AliasTot;
    // Destino lists its counterparts in (Fecha, ID) order: first the E transfer, now Caja2, then
    // the B one, still Caja.
    EXPECT_EQ(contrapartidas, (QStringList{QStringLiteral("Caja2"), QStringLiteral("Caja")}));
    // MovimientosConcepto counts the entries booked on a concept. Concept Caja of kind G keeps its
    // one payment.
    EXPECT_EQ(almacen.MovimientosConcepto(QStringLiteral("Caja"), G), 1);
    // The rename keeps the balance: 100 - 5 = 95.
    EXPECT_EQ(Saldo(QStringLiteral("Caja2"), E), 95);
}

// Giving the concept Nomina a subaccount rewrites its entries: Alias keeps the name, AliasCat
// takes the subaccount and AliasTot the joined name.
TEST_F(Contabilidad, RenombrarUnConcepto) {
    Ingreso(QStringLiteral("Banco"), 10, Dia(2));
    TCuenta nomina = *almacen.LeerCuenta(QStringLiteral("Nomina"), I);
    nomina.AliasCat = QStringLiteral("Enero");
    almacen.GuardarCuenta(nomina);
    const TMovimiento m = almacen.MovimientosDeCuenta(QStringLiteral("Banco"), B)[0];
    EXPECT_EQ(m.Alias, QStringLiteral("Nomina"));
    EXPECT_EQ(m.AliasCat, QStringLiteral("Enero"));
    EXPECT_EQ(m.AliasTot, QStringLiteral("Nomina.Enero"));
}

TEST_F(Contabilidad, NombresRepetidosYDuplicados) {
    // Names clash within a kind regardless of case: caja meets the existing Caja of kind E.
    EXPECT_THROW(Crear(E, QStringLiteral("caja")), EContabilidad);
    EXPECT_GT(Crear(B, QStringLiteral("Caja")), 0); // another kind
    // Saving an account that was read keeps its identity. Luz becomes Luz.Casa rather than a
    // second concept, so the list holds one name.
    TCuenta luz = *almacen.LeerCuenta(QStringLiteral("Luz"), G);
    luz.Alias = QStringLiteral("Luz");
    luz.AliasCat = QStringLiteral("Casa");
    EXPECT_GT(almacen.GuardarCuenta(luz), 0);
    EXPECT_EQ(almacen.ListaCuentasTipo(G), QStringList{QStringLiteral("Luz.Casa")});
    // Saving with an empty name does nothing.
    EXPECT_EQ(Crear(G, QStringLiteral("  ")), -1);

    // NombreDuplicado proposes name_n with the first free n and creates nothing.
    EXPECT_EQ(almacen.NombreDuplicado(QStringLiteral("Nomina"), I), QStringLiteral("Nomina_1"));
    Crear(I, QStringLiteral("Nomina_1"));
    EXPECT_EQ(almacen.NombreDuplicado(QStringLiteral("Nomina"), I), QStringLiteral("Nomina_2"));
    // A 50-character name with a subaccount is cut to 46 characters before the suffix is added,
    // giving 48 characters.
    const QString largo = QString(25, QLatin1Char('a')) + QLatin1Char('.') + QString(24, u'b');
    EXPECT_EQ(almacen.NombreDuplicado(largo, I), largo.left(46) + QStringLiteral("_1"));
    // A name without subaccount still fits its column.
    EXPECT_EQ(almacen.NombreDuplicado(QString(25, QLatin1Char('n')), I),
              QString(23, QLatin1Char('n')) + QStringLiteral("_1"));
    // A 25-character name fits, but a 26-character one is refused. The list below shows that
    // neither refused name created an account.
    EXPECT_THROW(Crear(I, QString(26, QLatin1Char('x'))), EContabilidad);
    EXPECT_EQ(almacen.ListaCuentasTipo(I),
              (QStringList{QStringLiteral("Nomina"), QStringLiteral("Nomina_1")}));
}

TEST_F(Contabilidad, BorrarCuentas) {
    // A bank account that pays a card stays.
    TCuenta visa;
    visa.Tipo = T;
    visa.Alias = QStringLiteral("Visa");
    // A card names its paying bank by the bank account's IDx, and BancoTarjeta follows that link
    // back to the alias.
    visa.Tarjeta.IDBanco = almacen.LeerCuenta(QStringLiteral("Banco"), B)->IDx;
    visa.Tarjeta.FormaPago = 1;
    almacen.GuardarCuenta(visa);
    EXPECT_EQ(almacen.BancoTarjeta(QStringLiteral("Visa")), QStringLiteral("Banco"));
    // Deleting a bank account is refused while a card refers to it. Deleting the card removes its
    // row from CONTATarjetas.
    EXPECT_THROW(almacen.BorrarCuenta(QStringLiteral("Banco"), B), EContabilidad);
    almacen.BorrarCuenta(QStringLiteral("Visa"), T);
    EXPECT_EQ(Filas("CONTATarjetas"), 0);
    // So does an account or concept with entries.
    Ingreso(QStringLiteral("Banco"), 1, Dia(2));
    // An entry blocks deletion of both the account and the concept it uses. Once its only entry is
    // gone, Banco can be deleted; afterwards no CONTABancos row and no entity remain, and
    // BuscarCuenta answers -1.
    EXPECT_THROW(almacen.BorrarCuenta(QStringLiteral("Banco"), B), EContabilidad);
    EXPECT_THROW(almacen.BorrarCuenta(QStringLiteral("Nomina"), I), EContabilidad);
    almacen.BorrarApunte(almacen.MovimientosDeCuenta(QStringLiteral("Banco"), B)[0].ID);
    almacen.BorrarCuenta(QStringLiteral("Banco"), B);
    EXPECT_EQ(Filas("CONTABancos"), 0);
    EXPECT_TRUE(almacen.Entidades().isEmpty());
    EXPECT_EQ(almacen.BuscarCuenta(QStringLiteral("Banco"), B), -1);
}

// A refused or failed booking leaves every table as it was.
TEST_F(Contabilidad, ApuntesRechazadosNoCambianNada) {
    // Lleno's capital is 10 ten-thousandths short of the 64-bit limit, so receiving one euro
    // (10000) would overflow its balance.
    Crear(B, QStringLiteral("Lleno"), Money::DesdeDiezmilesimas(INT64_MAX - 10));
    const TDateTime d = Dia(3);
    // Each booking is invalid in one way. The transfer to banco names Banco itself in lower case,
    // which counts as the same account.
    const std::vector<std::pair<const char*, TApunte>> casos = {
        {"origen que no existe",
         {B,
          QStringLiteral("Nadie"),
          TClaseApunte::Ingreso,
          QStringLiteral("Nomina"),
          {},
          {},
          {},
          d,
          Euros(1)}},
        {"concepto que no existe",
         {B,
          QStringLiteral("Banco"),
          TClaseApunte::Pago,
          QStringLiteral("Gas"),
          {},
          {},
          {},
          d,
          Euros(1)}},
        {"destino que no existe",
         {B,
          QStringLiteral("Banco"),
          TClaseApunte::Transferencia,
          {},
          E,
          QStringLiteral("Nadie"),
          {},
          d,
          Euros(1)}},
        {"transferencia a la misma cuenta",
         {B,
          QStringLiteral("Banco"),
          TClaseApunte::Transferencia,
          {},
          B,
          QStringLiteral("banco"),
          {},
          d,
          Euros(1)}},
        {"el saldo del destino desborda",
         {B,
          QStringLiteral("Banco"),
          TClaseApunte::Transferencia,
          {},
          B,
          QStringLiteral("Lleno"),
          {},
          d,
          Euros(1)}},
        {"tipo sin apuntes propios todavía",
         {QStringLiteral("F"),
          QStringLiteral("Banco"),
          TClaseApunte::Ingreso,
          QStringLiteral("Nomina"),
          {},
          {},
          {},
          d,
          Euros(1)}},
    };
    // After each throw the table must still be empty, Banco's balance unchanged and no transaction
    // left open. So a failure part way through leaves nothing behind.
    for (const auto& [que, apunte] : casos) {
        SCOPED_TRACE(que);
        EXPECT_THROW(almacen.Apuntar(apunte), EContabilidad);
        EXPECT_EQ(Filas("CONTAMovimientos"), 0);
        EXPECT_EQ(Saldo(QStringLiteral("Banco")), 1000);
        EXPECT_FALSE(bd.InTransaction());
    }
    EXPECT_THROW(almacen.BorrarCuenta(QStringLiteral("Nadie"), B), EContabilidad);
}

TEST_F(Contabilidad, ListasEInformacion) {
    // ListaCuentasTipo gives full names sorted, and ListaNombresTipo gives each name once.
    // ListaSubcuentas gives one name's subaccounts in the order they were added here, not sorted.
    Crear(I, QStringLiteral("Alquiler"), Money(), QStringLiteral("Piso"));
    Crear(I, QStringLiteral("Alquiler"), Money(), QStringLiteral("Garaje"));
    EXPECT_EQ(almacen.ListaCuentasTipo(I),
              (QStringList{QStringLiteral("Alquiler.Garaje"), QStringLiteral("Alquiler.Piso"),
                           QStringLiteral("Nomina")}));
    EXPECT_EQ(almacen.ListaNombresTipo(I),
              (QStringList{QStringLiteral("Alquiler"), QStringLiteral("Nomina")}));
    EXPECT_EQ(almacen.ListaSubcuentas(QStringLiteral("Alquiler"), I),
              (QStringList{QStringLiteral("Piso"), QStringLiteral("Garaje")}));

    // For an account with bank data, InfoCuenta gives the bank name, then the four codes joined by
    // dots, then the balance, with lines separated by CRLF; here 1000 - 1 gives 999,00. An account
    // without bank data, such as Caja, starts with its alias.
    TCuenta banco = *almacen.LeerCuenta(QStringLiteral("Banco"), B);
    banco.Banco = {QStringLiteral("2100"), QStringLiteral("0001"), QStringLiteral("12"),
                   QStringLiteral("0123456789"), QStringLiteral("Caja de Ahorros")};
    almacen.GuardarCuenta(banco);
    Pago(QStringLiteral("Banco"), 1, Dia(2));
    EXPECT_EQ(almacen.InfoCuenta(QStringLiteral("Banco"), B),
              QStringLiteral("Caja de Ahorros\r\n2100.0001.12.0123456789\r\nSaldo:   999,00 €"));
    EXPECT_EQ(almacen.InfoCuenta(QStringLiteral("Caja"), E),
              QStringLiteral("Caja\r\nSaldo:   100,00 €"));
    // AliasBanco maps an account's IDx back to its alias.
    EXPECT_EQ(almacen.AliasBanco(banco.IDx), QStringLiteral("Banco"));
}

// Balances written wrongly in any pattern (one shift, a few, every row different, a row
// without balance) come out of a recomputation right.
TEST_F(Contabilidad, RecalculoArreglaCualquierSaldo) {
    struct Caso {
        const char* que;
        const char* cambio; // the damage, on the rows' positions 1-10
    };
    // The cases run one after another on the same rows. Each relies on the previous case's
    // recomputation to have repaired them.
    const Caso casos[] = {
        {"todos desplazados", "UPDATE CONTAMovimientos SET Saldo = Saldo + 70000"},
        {"dos tramos", "UPDATE CONTAMovimientos SET Saldo = Saldo + CASE WHEN Fecha BETWEEN ? "
                       "AND ? THEN 50000 WHEN Fecha > ? THEN -30000 ELSE 0 END"},
        {"cada uno distinto", "UPDATE CONTAMovimientos SET Saldo = Saldo + ID * 10000"},
        {"uno sin saldo", "UPDATE CONTAMovimientos SET Saldo = NULL WHERE Fecha = ?"},
    };
    const QString banco = QStringLiteral("Banco");
    // Days 3, 6 and 9 bring income of 30, 60 and 90, and the other days payments of i. The
    // balances run 999, 997, 1027, 1023 and so on, ending at 1143.
    for (int i = 1; i <= 10; ++i)
        (i % 3 ? Pago(banco, i, Dia(i)) : Ingreso(banco, 10 * i, Dia(i)));
    const std::vector<int64_t> bien = Saldos(banco);
    ASSERT_EQ(bien.size(), 10u);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString sql = QLatin1String(c.cambio);
        QVariantList valores;
        // Fills each ? with a date. The second is day 4 and the third day 7; the first is day 2,
        // or day 5 in the NULL case. So the two-stretch case shifts days 2 to 4 up and the days
        // after 7 down, and the NULL case clears day 5.
        for (int n = int(sql.count(QLatin1Char('?'))), k = 0; k < n; ++k)
            valores << Dia(k == 1 ? 4 : k == 2 ? 7 : sql.contains(QLatin1String("NULL")) ? 5 : 2);
        bd.ExecSQL(sql, valores);
        // The damage must show in the entries while the account's stored balance stays right.
        // RecalcularCuenta then returns the last balance and rewrites every row.
        EXPECT_NE(Saldos(banco), bien);
        EXPECT_EQ(Saldo(banco), bien.back());
        EXPECT_EQ(almacen.RecalcularCuenta(banco, B).Diezmilesimas() / 10000, bien.back());
        EXPECT_EQ(Saldos(banco), bien);
    }
}

// A back-dated booking moves every later balance by its amount; where a later balance was
// already wrong (the last one, one in the middle, one without balance) the shift is not taken
// as right, and every balance still comes out right, the booking kept.
TEST_F(Contabilidad, ApunteAtrasadoSobreSaldosErroneos) {
    const QString banco = QStringLiteral("Banco");
    struct Caso {
        const char* que;
        int posicion; // of the damaged row in (Fecha, ID) order; -1: none
        const char* dano;
    };
    const Caso casos[] = {
        {"todos bien", -1, ""},
        {"el último mal", 9, "Saldo + 50000"},
        {"uno a mitad mal", 4, "Saldo - 20000"},
        {"uno sin saldo", 6, "NULL"},
        {"uno en texto", 2, "'x'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        bd.ExecSQL(QStringLiteral("DELETE FROM CONTAMovimientos"));
        // Clearing the table through SQL leaves the account's stored balance as the previous case
        // left it. Recomputing the now empty account sets it back to the capital, 1000.
        almacen.RecalcularCuenta(banco, B);
        // Ten entries on days 11 to 20, so the payment of 7 on day 5 comes before every one of
        // them and shifts them all.
        for (int i = 1; i <= 10; ++i)
            (i % 3 ? Pago(banco, i, Dia(10 + i)) : Ingreso(banco, 10 * i, Dia(10 + i)));
        // OrdenMovimientos gives IDs in (Fecha, ID) order, so the position picks the damaged row.
        // The damage text goes into the SQL itself, which is how NULL and the text 'x' get in.
        if (c.posicion >= 0)
            bd.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Saldo = %1 WHERE ID = ?")
                           .arg(QLatin1String(c.dano)),
                       {almacen.OrdenMovimientos(banco, B)[c.posicion]});
        Pago(banco, 7, Dia(5));
        // The expected balances are rebuilt from each entry's Cobro and Pago, starting at 1000 and
        // ignoring the stored Saldo. The first is 1000 - 7 = 993.
        std::vector<int64_t> bien;
        int64_t s = 1000;
        for (const TMovimiento& m : almacen.MovimientosDeCuenta(banco, B))
            bien.push_back(s += (m.Cobro.Diezmilesimas() - m.Pago.Diezmilesimas()) / 10000);
        ASSERT_EQ(bien.size(), 11u);
        EXPECT_EQ(bien.front(), 993);
        EXPECT_EQ(Saldos(banco), bien);
        EXPECT_EQ(Saldo(banco), bien.back());
    }
}

// Runs of rows moved by the same amount are written by ranges of (Fecha, ID): a range that
// begins or ends inside a day must take exactly its own rows of that day.
TEST_F(Contabilidad, RecalculoConTramosQueCortanUnDia) {
    const QString banco = QStringLiteral("Banco");
    // Dia(1 + i / 4) puts i = 1 to 3 on day 1, 4 to 7 on day 2, 8 to 11 on day 3 and 12 on day 4.
    // Those are positions 0 to 2, 3 to 6, 7 to 10 and 11.
    for (int i = 1; i <= 12; ++i)
        Pago(banco, i, Dia(1 + i / 4)); // four entries a day
    const std::vector<int64_t> bien = Saldos(banco);
    const QList<qint64> ids = almacen.OrdenMovimientos(banco, B);
    ASSERT_EQ(ids.size(), 12);
    struct Caso {
        const char* que;
        int desde, hasta; // positions in (Fecha, ID) order of the moved run
        int64_t cuanto;
    };
    const Caso casos[] = {
        {"empieza y acaba dentro de un día", 1, 2, 30000},
        {"de un día a mitad de otro", 2, 9, -70000},
        {"desde la mitad de un día hasta el final", 5, 11, 90000},
        {"uno solo", 6, 6, 10000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The damage uses an ID range, which matches the positions only because IDs grow with
        // booking order here. For example, case 2 to 9 shifts the last row of day 1 through the
        // third row of day 3.
        bd.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Saldo = Saldo + ? WHERE ID >= ? AND "
                                  "ID <= ?"),
                   {qint64(c.cuanto), ids[c.desde], ids[c.hasta]});
        // The cases follow one another, each damaging rows that the previous recomputation
        // repaired.
        EXPECT_NE(Saldos(banco), bien);
        EXPECT_EQ(almacen.RecalcularCuenta(banco, B).Diezmilesimas() / 10000, bien.back());
        EXPECT_EQ(Saldos(banco), bien);
    }
}

// The grid's model knows every row but reads only the blocks it shows.
TEST_F(Contabilidad, ModeloDeApuntesLeePorBloques) {
    {
        // The 450 rows go straight into CONTAMovimientos in one transaction with Saldo 0.
        // RecalcularCuenta then writes their running balances.
        TTransaccionVdr tr(bd);
        for (int i = 0; i < 450; ++i)
            bd.ExecSQL(QStringLiteral("INSERT INTO CONTAMovimientos (Fecha, CuentaTipo, Cuenta, "
                                      "CuentaTot, Descripcion, AliasTipo, Alias, AliasTot, Cobro, "
                                      "Pago, Saldo) VALUES (?, 'B', 'Banco', 'Banco', ?, 'I', "
                                      "'Nomina', 'Nomina', ?, 0, 0)"),
                       // Newer rows first in the table, two a day: the order is (Fecha, ID).
                       {Dia(1) + (449 - i) / 2, QString::number(i), QVariant::fromValue(Euros(1))});
        tr.Commit();
    }
    almacen.RecalcularCuenta(QStringLiteral("Banco"), B);
    TModeloApuntes modelo(TVistaApuntes::Movimientos);
    // PonerCuenta returns a date, here that of the newest rows, Dia(1) + 224.
    EXPECT_EQ(FormatoFecha(modelo.PonerCuenta(almacen, QStringLiteral("Banco"), B)),
              FormatoFecha(Dia(1) + 224));
    ASSERT_EQ(modelo.rowCount(), 450);
    const auto celda = [&](int fila, int columna) {
        return modelo.index(fila, columna).data().toString();
    };
    // Row 0 is the oldest day and, within it, the lower ID, inserted as i = 448. Each row adds one
    // euro, so row 0 reads 1.001,00 and row 449 reads 1.450,00.
    EXPECT_EQ(celda(0, 0), FormatoFecha(Dia(1)));
    EXPECT_EQ(celda(0, 2), QStringLiteral("448"));
    EXPECT_EQ(celda(1, 2), QStringLiteral("449"));
    EXPECT_EQ(celda(0, 5), QStringLiteral("1.001,00"));
    EXPECT_EQ(celda(250, 5), QStringLiteral("1.251,00"));
    EXPECT_EQ(celda(449, 5), QStringLiteral("1.450,00"));
    EXPECT_EQ(celda(449, 2), QStringLiteral("1"));
    // Row 199 holds the 200th income: 1000 + 200 = 1200.
    EXPECT_EQ(modelo.Movimiento(199)->Saldo, Euros(1200));
    // Past the last row, Movimiento gives nothing and a cell reads empty.
    EXPECT_FALSE(modelo.Movimiento(450));
    EXPECT_EQ(celda(450, 5), QString());
    modelo.Vaciar();
    EXPECT_EQ(modelo.rowCount(), 0);
}

} // namespace
