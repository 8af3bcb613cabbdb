/*
 * Checks the accounting reports prepared from the fixture store: the account list, the movements
 * of an account, the situation, income against expenses, income or expenses by concept, and PDF
 * export checked with qpdf and pdfinfo. The Informes fixture extends prueba::ConApuntes with a new
 * folder, a bank with notes and bank data, cash, two income concepts, one expense and three 2026
 * entries. Each report comes back as a TInformePreparado of pages of text lines, which Lineas
 * joins so tests search one list. TearDown checks that no "*.data" file is left in the folder
 * passed to the reports that take one.
 */
#include "InformesContables.h"
#include "UPrintPDF.h"
#include "apuntes_prueba.h"
#include "entorno.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace prueba;

namespace {

// Footer passed to every report; the account list checks that it shows up.
const QString Pie = QStringLiteral("pie de prueba");

TDateTime Fecha(int dia, int mes, int anyo = 2026) {
    return EncodeDate(anyo, mes, dia);
}

// Waits up to 30 seconds, stores the exit code, or -1 when the process did not end normally, and
// returns standard output followed by standard error for failure messages.
QString Ejecutar(const QString& programa, const QStringList& argumentos, int* codigo) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Lines of the report, without the page markers, the date and the page numbers.
QStringList Lineas(const TInformePreparado& inf) {
    QStringList r;
    // Pages are joined in order, so indexOf positions compare across page breaks.
    for (const QStringList& pagina : inf.Textos)
        r += pagina;
    return r;
}

class Informes : public prueba::ConApuntes {
public:
    void SetUp() override {
        ConApuntes::SetUp();
        // The folder is passed to the reports that take one, and TearDown inspects it.
        carpeta = prueba::CarpetaNueva(QStringLiteral("informes"));
        Cuenta(B, QStringLiteral("Banco"), Euros(1000), {}, [](TCuenta& c) {
            c.Notas = QStringLiteral("cuenta nómina");
            // The expected text "Caja Uno\n2100.0001.12.1234567890" shows the entity name first,
            // then the four number parts joined by dots.
            c.Banco = {"2100", "0001", "12", "1234567890", "Caja Uno"};
        });
        Cuenta(QStringLiteral("E"), QStringLiteral("Caja"), Euros(50));
        Cuenta(I, QStringLiteral("Nomina"));
        Cuenta(I, QStringLiteral("Intereses"));
        Cuenta(G, QStringLiteral("Luz"));
        // Each of the three entries moves Banco: 1000 + 1200 + 10,50 - 75 = 2135,50, the figure
        // the situation test looks for.
        Cobro(QStringLiteral("Nomina"), Euros(1200), Fecha(28, 1));
        Cobro(QStringLiteral("Intereses"), Centimos(1050), Fecha(30, 6));
        Pago(QStringLiteral("Luz"), Euros(75), Fecha(3, 2));
    }
    // No temporary table stays behind in the data folder.
    void TearDown() override {
        EXPECT_TRUE(QDir(carpeta).entryList({QStringLiteral("*.data")}, QDir::Files).isEmpty());
    }
    QString carpeta;
};

} // namespace

// Accounts grouped by kind, each with its data text: a bank's entity and number and its notes,
// nothing for an account without notes even right after one with notes.
TEST_F(Informes, ListadoDeCuentas) {
    // Bolsillo sorts before Caja, so Caja, which has no notes, follows an account that has them.
    Cuenta(QStringLiteral("E"), QStringLiteral("Bolsillo"), {}, {},
           [](TCuenta& c) { c.Notas = QStringLiteral("monedas"); });
    const qint64 idBanco = almacen.LeerCuenta(QStringLiteral("Banco"), B)->IDx;
    Cuenta(QStringLiteral("T"), QStringLiteral("Visa"), {}, {}, [&](TCuenta& c) {
        // The number " 4111 " comes out trimmed, the limit as "(Saldo límite: 1.500,00 €)",
        // PagoFinDeMes as "Fin de mes." and the bank by name through idBanco.
        c.Tarjeta = {QStringLiteral("VISA"), QStringLiteral(" 4111 "), PagoFinDeMes, Euros(1500),
                     idBanco};
    });
    Cuenta(QStringLiteral("F"), QStringLiteral("Fondo"), {}, {}, [&](TCuenta& c) {
        c.Fondo = {QStringLiteral(" 99-1 "), idBanco};
    });
    Cuenta(QStringLiteral("P"), QStringLiteral("Plan"), {}, {}, [&](TCuenta& c) {
        c.Plan = {Fecha(1, 1), Euros(50), false, idBanco};
    });
    const struct {
        const char* cuenta;
        const char* tipo;
        const char* datos;
    } casos[] = {
        {"Banco", "B", "Caja Uno\n2100.0001.12.1234567890\ncuenta nómina"},
        {"Bolsillo", "E", "monedas"},
        {"Caja", "E", ""},
        {"Visa", "T", "VISA\n4111    (Saldo límite: 1.500,00 €)  Fin de mes.\nCaja Uno"},
        {"Fondo", "F", "99-1\nCaja Uno"},
        {"Plan", "P", "Caja Uno"},
        {"Nomina", "I", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DatosCuentaInforme(almacen, QString::fromUtf8(c.cuenta), QLatin1String(c.tipo)),
                  QString::fromUtf8(c.datos))
            << c.cuenta;

    const TInformePreparado inf = PrepararInformeCuentas(almacen, carpeta, Pie);
    const QStringList l = Lineas(inf);
    EXPECT_TRUE(l.contains(QStringLiteral("Listado de Cuentas.")));
    EXPECT_TRUE(l.contains(QStringLiteral("Datos de la cuenta.")));
    EXPECT_TRUE(l.contains(Pie));
    // Kinds in their order, each heading before its accounts.
    const auto pos = [&](const char* t) { return l.indexOf(QString::fromUtf8(t)); };
    EXPECT_LT(pos("1 - Bancos"), pos("Banco"));
    EXPECT_LT(pos("Banco"), pos("2 - Efectivo"));
    EXPECT_LT(pos("2 - Efectivo"), pos("Bolsillo"));
    EXPECT_LT(pos("Bolsillo"), pos("Caja"));
    EXPECT_LT(pos("Caja"), pos("6 - Conceptos de Ingreso"));
    EXPECT_LT(pos("6 - Conceptos de Ingreso"), pos("7 - Conceptos de Gasto"));
    EXPECT_LT(pos("2 - Efectivo"), pos("3 - Tarjetas"));
    EXPECT_LT(pos("3 - Tarjetas"), pos("Visa"));
    // The data text is the line right after the account name.
    EXPECT_EQ(pos("Caja Uno\n2100.0001.12.1234567890\ncuenta nómina"), pos("Banco") + 1);
    // Five accounts from SetUp plus Bolsillo, Visa, Fondo and Plan make 9.
    EXPECT_TRUE(l.contains(QStringLiteral("9"))) << "the count of accounts";
    EXPECT_TRUE(l.contains(QStringLiteral("Cuentas/Conceptos")));
}

// The movements of an account within the years asked, by booking date, in the layout of its
// kind: a fund shows participations.
TEST_F(Informes, MovimientosSegunElTipoDeCuenta) {
    // A 2025 entry, outside the years asked below.
    Cobro(QStringLiteral("Nomina"), Euros(5), Fecha(1, 1, 2025));
    const TInformePreparado banco =
        PrepararInformeMovimientos(bd, B, QStringLiteral("Banco"), 2026, 2026, Pie);
    QStringList l = Lineas(banco);
    EXPECT_TRUE(l.contains(QStringLiteral("Listado de Movimientos.")));
    EXPECT_TRUE(l.contains(QStringLiteral("Bancos - Banco          (2026-2026)")));
    for (const char* t : {"Fecha", "Concepto", "Descripción", "Cobros", "Pagos", "Saldo"})
        EXPECT_TRUE(l.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(l.contains(QStringLiteral("Particip.")));
    EXPECT_TRUE(l.contains(QStringLiteral("1.200,00")));
    EXPECT_FALSE(l.contains(QStringLiteral("01/01/2025"))) << "outside the years asked";
    EXPECT_LT(l.indexOf(QStringLiteral("28/01/2026")), l.indexOf(QStringLiteral("03/02/2026")))
        << l.join(u'\n').toStdString();
    // The three 2026 entries that move Banco: 1200, 10,50 and -75.
    EXPECT_TRUE(l.contains(QStringLiteral("3"))) << "the count";

    const qint64 idBanco = almacen.LeerCuenta(QStringLiteral("Banco"), B)->IDx;
    Cuenta(QStringLiteral("F"), QStringLiteral("Fondo"), {}, {},
           [&](TCuenta& c) { c.Fondo.IDBanco = idBanco; });
    // A fund income of 100 € buying 33.33333 participations.
    almacen.Apuntar({QStringLiteral("F"),
                     QStringLiteral("Fondo"),
                     TClaseApunte::Ingreso,
                     {},
                     {},
                     {},
                     QStringLiteral("compra"),
                     Fecha(1, 3),
                     Euros(100),
                     33.33333});
    l = Lineas(PrepararInformeMovimientos(bd, QStringLiteral("F"), QStringLiteral("Fondo"), 2026,
                                          2026, Pie));
    for (const char* t : {"Particip.", "Saldo Par.", "Compras", "Ventas"})
        EXPECT_TRUE(l.contains(QString::fromUtf8(t))) << t;
    // Participations with the five decimals the fund keeps: bought and held.
    EXPECT_EQ(l.count(QStringLiteral("33,33333")), 2) << l.join(u'\n').toStdString();
    EXPECT_FALSE(l.contains(QStringLiteral("Concepto")));
    l = Lineas(PrepararInformeMovimientos(bd, QStringLiteral("P"), QStringLiteral("Plan"), 2026,
                                          2026, Pie));
    for (const char* t : {"Aportación", "Retirada"})
        EXPECT_TRUE(l.contains(QString::fromUtf8(t))) << t;
}

TEST_F(Informes, SituacionConSusTotales) {
    const QStringList l = Lineas(PrepararInformeSituacion(almacen, Pie));
    EXPECT_TRUE(l.contains(QStringLiteral("Informe de Situación.")));
    // Banco 1000 + 1200 + 10,50 - 75; cash 50.
    EXPECT_TRUE(l.contains(QStringLiteral("2.135,50 €")));
    EXPECT_TRUE(l.contains(QStringLiteral("   50,00 €")));
    EXPECT_TRUE(l.contains(QStringLiteral("2.185,50 €")));
    EXPECT_TRUE(l.contains(QStringLiteral("TOTAL:")));
}

// Income and expenses side by side: the expenses fill the rows the income made from the top,
// then the rule and the total of each side; landscape pages.
TEST_F(Informes, IngresosContraGastos) {
    const TInformePreparado inf = PrepararInformeIG(almacen, 2026, 2026, carpeta, Pie);
    // Landscape page size, width greater than height.
    EXPECT_EQ(inf.TamanoPagina, QSize(1123, 794));
    const QStringList l = Lineas(inf);
    // Row by row: income concept and sum, expense concept and sum (empty cells print nothing).
    const QStringList esperadas = {
        "Intereses",       "10,50",           "Luz",    "75,00", "Nomina", "1.200,00",
        "_______________", "_______________", "TOTAL:", "75,00", "TOTAL:", "1.210,50"};
    const qsizetype desde = l.indexOf(QStringLiteral("Intereses"));
    ASSERT_GE(desde, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(desde, esperadas.size()), esperadas) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("Periodo (2026-2026)")));
    EXPECT_TRUE(l.contains(QStringLiteral("Informe Gráfico (I - G)")));
}

TEST_F(Informes, IngresosPorMesYConcepto) {
    const TInformePreparado inf = PrepararInformeConceptos(almacen, I, 2026, 2026, Pie);
    const QStringList l = Lineas(inf);
    EXPECT_TRUE(l.contains(QStringLiteral("Informe Gráfico Ingresos.")));
    EXPECT_TRUE(l.contains(QStringLiteral("Intereses\nNomina\n\nTOTAL:")));
    // The amounts column of income joined with newlines, with the rule before the total 10,50 +
    // 1200 = 1210,50.
    EXPECT_TRUE(l.contains(QStringLiteral("   10,50 €\n1.200,00 €\n_______________\n1.210,50 €")));
    EXPECT_TRUE(l.contains(QStringLiteral("Pág:")));
    EXPECT_TRUE(Lineas(PrepararInformeConceptos(almacen, G, 2026, 2026, Pie))
                    .contains(QStringLiteral("Informe Gráfico Gastos.")));
}

// A report form's landscape pages go into the PDF as 792 x 612 point pages, and the file
// passes qpdf's check; an upright report keeps A4.
TEST_F(Informes, PdfApaisadoDeUnInforme) {
    // The income-against-expenses report is landscape and the account list upright, so the two
    // expected page sizes differ.
    const struct {
        const char* nombre;
        TInformePreparado informe;
        const char* tamano;
    } casos[] = {
        {"ig", PrepararInformeIG(almacen, 2026, 2026, carpeta, Pie), "792 x 612 pts"},
        {"cuentas", PrepararInformeCuentas(almacen, carpeta, Pie), "595 x 842 pts"},
    };
    for (const auto& c : casos) {
        TExportQR exportar;
        // The exporter points at the report held in casos, which outlives the loop body.
        exportar.Informe = &c.informe;
        const QString base = carpeta + QLatin1Char('/') + QLatin1String(c.nombre);
        // The PDF is written as base + ".pdf", the name both tools read.
        ASSERT_TRUE(exportar.ExportToPDF(base, true, false));
        int codigo = -1;
        const QString salida =
            Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), base + ".pdf"}, &codigo);
        EXPECT_EQ(codigo, 0) << salida.toStdString();
        // pdfinfo prints the page size, which has to match the case's size text.
        const QString info = Ejecutar(QStringLiteral("pdfinfo"), {base + ".pdf"}, &codigo);
        EXPECT_TRUE(info.contains(QLatin1String(c.tamano))) << info.toStdString();
    }
}
