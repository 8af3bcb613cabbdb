/*
 * Builds the accounting window over a database filled in SetUp, then drives it the way a user
 * would: by clicking buttons, triggering named actions or calling its click handlers directly. It
 * then reads the widgets back by object name. Filas turns a tree list into "name|amount" strings,
 * and Pagina returns the object name of the current page of a stacked or tab widget. Grafico gives
 * access to the chart data held by a TVistaGrafico, so series, values, labels and colours are
 * checked without any drawing. SetUp writes every account and entry before it constructs the
 * window.
 */
#include "UContabilidad.h"
#include "apuntes_prueba.h"
#include "entorno.h"
#include "grafico.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace prueba;

namespace {

// The window over a Data.db with a bank account, cash, three income concepts and one expense
// concept, and a few entries of this year.
class VentanaGraficos : public prueba::ConApuntes {
protected:
    // The tests later expect Banco at 700, that is 1000 + 1000 + 200 − 1500. Both the income
    // entries and the expense entry go through it, while Deuda and Caja keep their openings.
    void SetUp() override {
        ConApuntes::SetUp();
        // The current year, so the entries fall in the period the charts page opens on.
        anyo = QDate::currentDate().year();
        Cuenta(B, QStringLiteral("Banco"), Euros(1000));
        Cuenta(B, QStringLiteral("Deuda"), Euros(-200));
        Cuenta(QStringLiteral("E"), QStringLiteral("Caja"), Euros(50));
        Cuenta(I, QStringLiteral("Nomina"));
        // The fourth argument makes a subconcept of Nomina, which is later addressed as
        // "Nomina.Extra".
        Cuenta(I, QStringLiteral("Nomina"), {}, QStringLiteral("Extra"));
        Cuenta(I, QStringLiteral("Intereses"));
        Cuenta(G, QStringLiteral("Luz"));
        Cobro(QStringLiteral("Nomina"), Euros(1000), EncodeDate(anyo, 1, 10));
        Cobro(QStringLiteral("Nomina.Extra"), Euros(200), EncodeDate(anyo, 1, 20));
        Pago(QStringLiteral("Luz"), Euros(1500), EncodeDate(anyo, 2, 3));
        // The window is created last, over a database that already holds every account and entry
        // above.
        ventana = std::make_unique<TFContabilidad>(bd, nullptr);
    }
    // A missing child records a non-fatal failure that names it. The test then goes on with
    // nullptr as the result.
    template <typename T> T* C(const char* nombre) {
        T* c = ventana->findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // On failure, ASSERT_NE returns only from this helper, so the calling test keeps running.
    void Accion(const char* nombre) {
        auto* a = ventana->findChild<QAction*>(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }
    // Columns 0 and 1 are joined with "|". The separator row therefore reads "|_______________",
    // with an empty name.
    QStringList Filas(const char* lista) {
        QStringList r;
        QTreeWidget* l = C<QTreeWidget>(lista);
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0) + QLatin1Char('|') + l->topLevelItem(i)->text(1);
        return r;
    }
    // A notebook may be either a QStackedWidget or a QTabWidget. The stacked cast is tried first,
    // and anything else is treated as a tab widget.
    QString Pagina(const char* notebook) {
        QWidget* n = C<QWidget>(notebook);
        if (auto* s = qobject_cast<QStackedWidget*>(n))
            return s->currentWidget()->objectName();
        return qobject_cast<QTabWidget*>(n)->currentWidget()->objectName();
    }
    // Returns a reference into the view, so a reference kept across later actions sees the chart
    // as it is redrawn.
    const TGrafico& Grafico(const char* nombre) { return C<TVistaGrafico>(nombre)->Grafico; }

    // Messages the window shows are collected in prompter->Mostrados. File names it asks for are
    // taken from prompter->Textos.
    TPrompterDePrueba prompter;
    int anyo = 0;
    std::unique_ptr<TFContabilidad> ventana;
};

} // namespace

// The situation lists each kind's total, the rule and TOTAL, with a pie slice per kind above 0;
// a kind's row shows its accounts.
TEST_F(VentanaGraficos, SituacionYCuentasDeUnTipo) {
    C<QToolButton>("BotonSituacion")->click();
    EXPECT_EQ(Pagina("Notebook"), QStringLiteral("Situacion"));
    // Bancos 500 is Banco 700 plus Deuda −200, and TOTAL 550 is that plus the 50 in cash.
    EXPECT_EQ(Filas("LstvCuentas"),
              (QStringList{"Bancos|  500,00 €", "Efectivo|   50,00 €", "Tarjetas|    0,00 €",
                           "Fondos de Inversión|    0,00 €", "Planes de Pensiones|    0,00 €",
                           "|_______________", "TOTAL|  550,00 €"}));
    const TGrafico& tarta = Grafico("chtSituacion");
    EXPECT_EQ(tarta.Tipo, TTipoGrafico::Tarta);
    // Only Bancos and Efectivo are above 0, so the pie has exactly two slices.
    ASSERT_EQ(tarta.Series.value(0).Puntos.size(), 2);

    QTreeWidget* tipos = C<QTreeWidget>("LstvCuentas");
    tipos->setCurrentItem(tipos->topLevelItem(0));
    // setCurrentItem does not emit a click, so the handler is called directly.
    ventana->LstvCuentasClick();
    EXPECT_EQ(Filas("lstvCuentas2"), (QStringList{"Banco|  700,00 €", "Deuda| -200,00 €"}));
    // Row 6 is TOTAL, because row 5 is the separator line.
    tipos->setCurrentItem(tipos->topLevelItem(6));
    ventana->LstvCuentasClick();
    EXPECT_TRUE(Filas("lstvCuentas2").isEmpty()) << "the TOTAL row has no accounts";
}

// " Gráficos" opens the income against expenses chart of this year: the concepts of each side
// with their totals, twelve bars a side and the result line.
TEST_F(VentanaGraficos, IngresosContraGastosDelAnyo) {
    C<QToolButton>("BotonGraficos")->click();
    EXPECT_EQ(Pagina("Notebook"), QStringLiteral("Graficos"));
    EXPECT_EQ(Pagina("NotebookGraficos"), QStringLiteral("IG"));
    // All four year boxes start at the current year.
    for (const char* e : {"IGDesde", "IGHasta", "IGIngresosDesde", "IGGastosHasta"})
        EXPECT_EQ(C<QSpinBox>(e)->value(), anyo) << e;
    EXPECT_EQ(Filas("lstvGraficosIGIngresos"),
              (QStringList{"Nomina|1.000,00 €", "Nomina.Extra|  200,00 €", "|_______________",
                           "TOTAL|1.200,00 €"}));
    EXPECT_EQ(Filas("lstvGraficosIGGastos"),
              (QStringList{"Luz|1.500,00 €", "|_______________", "TOTAL|1.500,00 €"}));
    const TGrafico& g = Grafico("chtGraficosIG");
    ASSERT_EQ(g.Series.size(), 2);
    EXPECT_EQ(g.Series[0].Puntos.size(), 12);
    // Series 0 holds income. January is 1000 + 200.
    EXPECT_EQ(g.Series[0].Puntos[0].Valor, 1200);
    // Series 1 holds expenses, and point 1 is February with the 1500 light bill.
    EXPECT_EQ(g.Series[1].Puntos[1].Valor, 1500);
    EXPECT_EQ(g.Series[1].Puntos[1].Color, QColor(255, 94, 94));
    // 1200 − 1500 = −300 is shown as "Perdidas" with the amount unsigned.
    EXPECT_EQ(C<QLabel>("lblTotal")->text(), QStringLiteral("Perdidas    300,00 €"));

    // Another year has nothing.
    C<QSpinBox>("IGDesde")->setValue(anyo - 1);
    C<QSpinBox>("IGHasta")->setValue(anyo - 1);
    // The lists are rebuilt by the update button, not by the spin boxes alone.
    C<QPushButton>("btnActualizarGraficoIG")->click();
    EXPECT_EQ(Filas("lstvGraficosIGIngresos"),
              (QStringList{"|_______________", "TOTAL|    0,00 €"}));
    // A result of exactly 0 is labelled "Ganancias".
    EXPECT_EQ(C<QLabel>("lblTotal")->text(), QStringLiteral("Ganancias      0,00 €"));
}

// The year boxes reach every year that has entries, however old, and a period of many years
// sums each month of all of them.
TEST_F(VentanaGraficos, TodosLosAnyosConApuntes) {
    // These entries lie far before the current year, so the year boxes have to reach back to 1850.
    Cobro(QStringLiteral("Nomina"), Euros(7), EncodeDate(1850, 1, 5));
    Pago(QStringLiteral("Luz"), Euros(3), EncodeDate(1875, 2, 28));
    C<QToolButton>("BotonGraficos")->click();
    C<QSpinBox>("IGDesde")->setValue(1850);
    // The value is not clamped to a later minimum.
    EXPECT_EQ(C<QSpinBox>("IGDesde")->value(), 1850);
    // IGHasta is still the current year, so the period runs from 1850 to now. January becomes 1000
    // + 200 + 7 = 1207 and February becomes 1500 + 3 = 1503.
    C<QPushButton>("btnActualizarGraficoIG")->click();
    EXPECT_EQ(Filas("lstvGraficosIGIngresos"),
              (QStringList{"Nomina|1.007,00 €", "Nomina.Extra|  200,00 €", "|_______________",
                           "TOTAL|1.207,00 €"}));
    EXPECT_EQ(Filas("lstvGraficosIGGastos"),
              (QStringList{"Luz|1.503,00 €", "|_______________", "TOTAL|1.503,00 €"}));
    const TGrafico& g = Grafico("chtGraficosIG");
    EXPECT_EQ(g.Series[0].Puntos[0].Valor, 1207);
    EXPECT_EQ(g.Series[1].Puntos[1].Valor, 1503);
}

// Income by concept name: a selected concept shows its subaccounts in the list and the chart.
TEST_F(VentanaGraficos, IngresosPorConceptoYSubconceptos) {
    Accion("Ingresos1");
    EXPECT_EQ(Pagina("NotebookGraficos"), QStringLiteral("Ingresos"));
    // At concept level, Nomina and Nomina.Extra are grouped into one Nomina row of 1200.
    EXPECT_EQ(Filas("lstvGraficosIngresos"),
              (QStringList{"Nomina|1.200,00 €", "|_______________", "TOTAL|1.200,00 €"}));
    const TGrafico& conceptos = Grafico("chtGraficoIngresosConceptos");
    // One concept gives one slice.
    ASSERT_EQ(conceptos.Series.value(0).Puntos.size(), 1);
    EXPECT_EQ(conceptos.Series[0].Puntos[0].Color, QColor(255, 0, 0));
    // The monthly chart puts the whole 1200 in January.
    EXPECT_EQ(Grafico("chtGraficoIngresosMeses").Series[0].Puntos[0].Valor, 1200);

    // With no current item, the subconcept list stays empty.
    ventana->lstvGraficosIngresosClick();
    EXPECT_TRUE(Filas("lstvGraficosIngresosConceptos").isEmpty()) << "nothing selected";
    QTreeWidget* lista = C<QTreeWidget>("lstvGraficosIngresos");
    lista->setCurrentItem(lista->topLevelItem(0));
    ventana->lstvGraficosIngresosClick();
    // The selected concept splits into its own 1000 under "Nomina" and 200 under "Extra".
    EXPECT_EQ(Filas("lstvGraficosIngresosConceptos"),
              (QStringList{"Nomina|1.000,00 €", "Extra|  200,00 €"}));
    // The same conceptos reference now holds two slices, because the view redraws its chart in
    // place.
    ASSERT_EQ(conceptos.Series[0].Puntos.size(), 2);
    EXPECT_EQ(conceptos.Series[0].Puntos[1].Etiqueta, QStringLiteral("Extra"));

    Accion("Gastos1");
    EXPECT_EQ(Pagina("NotebookGraficos"), QStringLiteral("Gastos"));
    // The February expense bar uses the same colour as the expense bars of the
    // income-against-expenses chart.
    EXPECT_EQ(Grafico("chtGraficoGastosMeses").Series[0].Puntos[1].Color, QColor(255, 94, 94));
}

// The hidden page of all income or all expenses, with the count in its status line.
TEST_F(VentanaGraficos, PaginaDeTodosLosCobrosOPagos) {
    // No visible button leads to this page, so it is reached through its handler.
    EXPECT_TRUE(C<QToolButton>("BotonMovimientos")->isHidden());
    ventana->bsSkinSpeedButton1Click();
    EXPECT_EQ(Pagina("Notebook"), QStringLiteral("Movimientos"));
    QTableWidget* grid = C<QTableWidget>("dbgrdMovimientos");
    // The grid starts on income, so it lists the two Cobro entries.
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), QStringLiteral("Cobro"));
    EXPECT_EQ(grid->currentRow(), 1) << "the last entry is current";
    EXPECT_EQ(C<QLabel>("EstadoMovimientos")->text(), QStringLiteral(" 2 Movimientos."));
    // Index 1 selects payments, and the change handler then rebuilds the grid and its header.
    C<QComboBox>("cbMovimientosTipo")->setCurrentIndex(1);
    ventana->cbMovimientosTipoChange();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), QStringLiteral("Pago"));
    // Grid amounts carry no currency sign.
    EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(C<QLabel>("EstadoMovimientos")->text(), QStringLiteral(" 1 Movimientos."));
}

// Each report of the menu and the buttons ends in the preview window.
TEST_F(VentanaGraficos, LosInformesLleganALaVistaPrevia) {
    // Each item opens one report. The last one first goes through an options panel that defaults
    // to the current year, and printing hides that panel.
    const std::function<void()> acciones[] = {
        [&] { Accion("InformeCuentas1"); },
        [&] { Accion("OpcSituacion"); },
        [&] { Accion("Grficos2"); },
        [&] { Accion("Ingresos4"); },
        [&] { Accion("Gastos2"); },
        [&] { C<QPushButton>("btnCuentaInformes")->click(); },
        [&] {
            Accion("Movimientos1");
            EXPECT_TRUE(C<QWidget>("pnlInformeMovimientos")->isVisibleTo(ventana.get()));
            EXPECT_EQ(C<QSpinBox>("IMDesde")->value(), anyo);
            C<QPushButton>("btnImprimirInformeMovimientos")->click();
            EXPECT_FALSE(C<QWidget>("pnlInformeMovimientos")->isVisibleTo(ventana.get()));
        },
    };
    int n = 0;
    for (const auto& accion : acciones) {
        SCOPED_TRACE(n++);
        // The watch is set before the action, so a preview opened during it is caught. *vista
        // turns true once a window named "Previsualizar" appears.
        const auto vista = prueba::AlAbrirse(QStringLiteral("Previsualizar"));
        accion();
        EXPECT_TRUE(*vista);
        // No message shown means no error dialog came before the preview.
        EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join(u'\n').toStdString();
    }
}
// Amounts of millions in a window of a small screen: every amount and total of the lists beside
// the charts is shown whole in its column.
TEST_F(VentanaGraficos, LosImportesDeLasListasSeVenEnteros) {
    Cobro(QStringLiteral("Nomina"), Euros(123456789), EncodeDate(anyo, 3, 10));
    // A second bank account in the hundreds of millions makes the Bancos and TOTAL amounts of the
    // situation list as wide as they get.
    Cuenta(B, QStringLiteral("Caja fuerte"), Euros(987654321));
    ventana->resize(800, 600);
    // The window is shown at a small size so that columns get their real, laid-out widths.
    ventana->show();
    const auto enteros = [this](const char* nombre) {
        // Lets pending layout and resize events run before widths are measured.
        QApplication::processEvents();
        QTreeWidget* l = C<QTreeWidget>(nombre);
        ASSERT_GT(l->topLevelItemCount(), 1) << nombre;
        // The space kept on each side of a cell's text: the style's focus-frame margin plus one
        // pixel.
        const int hueco = l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            const QString importe = l->topLevelItem(i)->text(1);
            // The text plus both margins must fit the amount column, or it would be cut or elided.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(importe) + 2 * hueco, l->columnWidth(1))
                << nombre << " «" << importe.toStdString() << "»";
            // The column's right edge must lie inside the viewport, not scrolled out of sight.
            EXPECT_LE(l->header()->sectionViewportPosition(1) + l->columnWidth(1),
                      l->viewport()->width())
                << nombre;
        }
    };
    C<QToolButton>("BotonGraficos")->click();
    // The new 123456789 entry is read only when the charts are updated.
    C<QPushButton>("btnActualizarGraficoIG")->click();
    enteros("lstvGraficosIGIngresos");
    enteros("lstvGraficosIGGastos");
    C<QToolButton>("BotonSituacion")->click();
    enteros("LstvCuentas");
}
