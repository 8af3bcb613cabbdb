// The accounting window's situation, charts, reports and the page of all income or expenses.
#include "Constantes.h"
#include "GraficosContables.h"
#include "InformesContables.h"
#include "UContabilidad.h"
#include "UPrevisualizar.h"
#include "ui_UContabilidad.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Scoped wait cursor. The constructor pushes an override cursor and the destructor pops it, so the
// cursor comes back even when the work in between throws or returns early. Nested instances stack,
// and each one undoes only its own push.
struct TCursorEspera {
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

// Appends one top-level row with two columns. The amount column is right-aligned so that figures
// line up by their last digit.
void Fila(QTreeWidget* lista, const QString& texto, const QString& valor) {
    auto* i = new QTreeWidgetItem(lista, {texto, valor});
    i->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

// Adds one row per sum, in the list's own order, with the amount formatted by ImporteLista.
void Filas(QTreeWidget* lista, const QList<TFilaSuma>& filas) {
    for (const TFilaSuma& f : filas)
        Fila(lista, f.Texto, ImporteLista(f.Importe));
}

// The end of a list of sums: the rule and the total.
void Cierre(QTreeWidget* lista, Money total) {
    // The rule row has an empty name, so the separator shows only under the amount column.
    Fila(lista, QString(), SeparadorSuma);
    Fila(lista, TextoTotal, ImporteLista(total));
}

// The charts open on the current year.
void AnyosActuales(Ui::TFContabilidad& u) {
    // The year comes from the system date on every call. Only the six chart boxes are set here;
    // the movement report's IMDesde and IMHasta keep their values.
    const int anyo = QDate::currentDate().year();
    for (QSpinBox* e : {u.IGDesde, u.IGHasta, u.IGIngresosDesde, u.IGIngresosHasta, u.IGGastosDesde,
                        u.IGGastosHasta})
        e->setValue(anyo);
}

// The footer passed to every report built in this file, joined from three constants.
QString Pie() {
    return PieInforme + VersionPrograma + LineaCreditos;
}

} // namespace

// Wires the page's buttons and lists to their handlers and sets the fixed chart looks. Calling it
// again would add a second connection to each signal, so every click would then run its handler
// twice.
void TFContabilidad::ConectarGraficos() {
    Ui::TFContabilidad& u = *ui;
    connect(u.BotonSituacion, &QToolButton::clicked, this, [this] { BotonSituacionClick(); });
    connect(u.BotonGraficos, &QToolButton::clicked, this, [this] { bsSkinSpeedButton3Click(); });
    connect(u.BotonMovimientos, &QToolButton::clicked, this, [this] { bsSkinSpeedButton1Click(); });
    // All six lists run the same handler, and that handler reads only the current row of
    // LstvCuentas, whichever list was clicked.
    for (QTreeWidget* l :
         {u.LstvCuentas, u.lstvCuentas2, u.lstvGraficosIGIngresos, u.lstvGraficosIGGastos,
          u.lstvGraficosIngresosConceptos, u.lstvGraficosGastosConceptos})
        connect(l, &QTreeWidget::itemClicked, this, [this] { LstvCuentasClick(); });
    // Each chart has a show button and a refresh button, and both run the same builder.
    for (QPushButton* b : {u.BotonGraficoIG, u.btnActualizarGraficoIG})
        connect(b, &QPushButton::clicked, this, [this] { BotonGraficoIGClick(); });
    for (QPushButton* b : {u.BotonGraficoIngresos, u.btnActualizarGraficoIngresos})
        connect(b, &QPushButton::clicked, this, [this] { BotonGraficoIngresosClick(); });
    for (QPushButton* b : {u.BotonGraficoGastos, u.btnActualizarGraficoGastos})
        connect(b, &QPushButton::clicked, this, [this] { BotonGraficoGastosClick(); });
    connect(u.lstvGraficosIngresos, &QTreeWidget::itemClicked, this,
            [this] { lstvGraficosIngresosClick(); });
    connect(u.lstvGraficosGastos, &QTreeWidget::itemClicked, this,
            [this] { lstvGraficosGastosClick(); });
    connect(u.btnInformeIngresos, &QPushButton::clicked, this,
            [this] { btnInformeIngresosClick(); });
    connect(u.bsSkinSpeedButton8, &QPushButton::clicked, this,
            [] { MostrarAyuda(QStringLiteral("Contabilidad.Graficos.htm")); });
    connect(u.btnCuentaInformes, &QPushButton::clicked, this, [this] { btnCuentaInformesClick(); });
    connect(u.BotonApuntesInformes, &QPushButton::clicked, this,
            [this] { btnInformeMovimientosClick(); });
    connect(u.btnImprimirInformeMovimientos, &QPushButton::clicked, this,
            [this] { btnImprimirInformeMovimientosClick(); });
    // activated fires only on a user's choice, not on setCurrentIndex. This is why
    // bsSkinSpeedButton1Click calls the handler itself after setting the index.
    connect(u.cbMovimientosTipo, &QComboBox::activated, this,
            [this] { cbMovimientosTipoChange(); });

    // Series 0 and 1 of the I + G chart get the colours that BotonGraficoIGClick also passes when
    // it fills them with income and expenses.
    u.chtSituacion->Grafico.Tipo = TTipoGrafico::Tarta;
    u.chtGraficosIG->Grafico.Serie(0).Color = ColorIngresos;
    u.chtGraficosIG->Grafico.Serie(1).Color = ColorGastos;
    // The names take what the amounts leave: an amount of millions is shown whole.
    for (QTreeWidget* l : findChildren<QTreeWidget*>()) {
        // The last section must stop stretching so that column 0 can take all the spare width.
        l->header()->setStretchLastSection(false);
        l->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < l->columnCount(); ++c)
            l->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

// ---- Situation

void TFContabilidad::BotonSituacionClick() {
    // Rebuilds the situation page. It clears the pie and both lists, then inside Ejecutar sums the
    // store by money type into LstvCuentas, closes the list with a rule and total, and fills the
    // pie from the same sums.
    TCursorEspera espera;
    TGrafico& g = ui->chtSituacion->Grafico;
    g.Color = palette().color(QPalette::Button);
    // Clearing happens before the calculation, so the old figures never remain on screen if
    // Ejecutar does not finish.
    g.Limpiar();
    ui->LstvCuentas->clear();
    // The account list is also emptied, because its rows belonged to a row of the old type list.
    ui->lstvCuentas2->clear();
    Ejecutar(QStringLiteral("Calculando la situación en Contabilidad."), [&] {
        const TSituacion s = CalcularSituacion(almacen_);
        Filas(ui->LstvCuentas, s.Tipos);
        Cierre(ui->LstvCuentas, s.Total);
        LlenarTarta(g.Serie(0), s);
    });
    ui->chtSituacion->update();
    ui->Notebook->setCurrentWidget(ui->Situacion);
}

void TFContabilidad::LstvCuentasClick() {
    // Rows 0 to 4 are used as indexes into TiposDinero. The rule row, the total row and no current
    // item (index -1) fall outside that range and just leave the account list empty.
    const int fila = ui->LstvCuentas->indexOfTopLevelItem(ui->LstvCuentas->currentItem());
    ui->lstvCuentas2->clear();
    if (fila < 0 || fila >= 5)
        return;
    const QString codigo = QLatin1String(TiposDinero[fila].Codigo);
    Ejecutar(QStringLiteral("Leyendo cuentas en Contabilidad."), [&] {
        // Adds one row per account of that money type, showing its balance in that type.
        for (const QString& c : almacen_.ListaCuentasTipo(codigo))
            Fila(ui->lstvCuentas2, c, ImporteLista(almacen_.SaldoCuenta(c, codigo)));
    });
}

// ---- Charts

void TFContabilidad::AmpliarAnyos() {
    // Widens every year box so it covers the first and last years that have entries, and never
    // narrows one. For example, a range of 2010–2030 with entries from 2005 to 2024 becomes
    // 2005–2030. If the optional stays empty, the ranges stay as they were.
    std::optional<std::pair<int, int>> anyos;
    Guardado(QStringLiteral("Leyendo los años de los apuntes."),
             [&] { anyos = almacen_.AnyosConApuntes(); });
    if (!anyos)
        return;
    Ui::TFContabilidad& u = *ui;
    for (QSpinBox* e : {u.IGDesde, u.IGHasta, u.IGIngresosDesde, u.IGIngresosHasta, u.IGGastosDesde,
                        u.IGGastosHasta, u.IMDesde, u.IMHasta})
        e->setRange(std::min(e->minimum(), anyos->first), std::max(e->maximum(), anyos->second));
}

void TFContabilidad::bsSkinSpeedButton3Click() {
    AmpliarAnyos();
    // setValue clamps to a box's range, so the ranges are widened before the current year is put
    // in.
    AnyosActuales(*ui);
    // The builder also switches to the I + G page, so no page change is needed here.
    BotonGraficoIGClick();
}

void TFContabilidad::Ingresos1Click() {
    AmpliarAnyos();
    AnyosActuales(*ui);
    BotonGraficoIngresosClick();
    ui->Notebook->setCurrentWidget(ui->Graficos);
}

void TFContabilidad::Gastos1Click() {
    AmpliarAnyos();
    AnyosActuales(*ui);
    BotonGraficoGastosClick();
    ui->Notebook->setCurrentWidget(ui->Graficos);
}

void TFContabilidad::BotonGraficoIGClick() {
    TCursorEspera espera;
    TGrafico& g = ui->chtGraficosIG->Grafico;
    g.Color = palette().color(QPalette::Button);
    g.Limpiar();
    ui->lstvGraficosIGIngresos->clear();
    ui->lstvGraficosIGGastos->clear();
    ui->lblTotal->clear();
    // The years are read once, before the work starts, and passed on unchecked; a "from" year
    // later than the "to" year goes to SumarPeriodo as it is.
    const int desde = ui->IGDesde->value(), hasta = ui->IGHasta->value();
    Ejecutar(QStringLiteral("Calculando gráfico I + G en Contabilidad."), [&] {
        const TSumasPeriodo ingresos =
            SumarPeriodo(almacen_, TipoApunte::Ingreso, desde, hasta, TAgrupacionConceptos::Cuenta);
        Filas(ui->lstvGraficosIGIngresos, ingresos.Conceptos);
        Cierre(ui->lstvGraficosIGIngresos, ingresos.Total);
        LlenarMeses(g.Serie(0), ingresos, ColorIngresos);
        const TSumasPeriodo gastos =
            SumarPeriodo(almacen_, TipoApunte::Gasto, desde, hasta, TAgrupacionConceptos::Cuenta);
        Filas(ui->lstvGraficosIGGastos, gastos.Conceptos);
        Cierre(ui->lstvGraficosIGGastos, gastos.Total);
        LlenarMeses(g.Serie(1), gastos, ColorGastos);
        // The label shows the balance between the two totals. The "Perdidas" property exposes the
        // sign to style selectors, and the inline sheet paints a loss red and anything else green.
        const TResultado r = Resultado(ingresos.Total, gastos.Total);
        ui->lblTotal->setText(r.Texto);
        ui->lblTotal->setProperty("Perdidas", r.Perdidas);
        ui->lblTotal->setStyleSheet(r.Perdidas ? QStringLiteral("color: #c00000;")
                                               : QStringLiteral("color: #006000;"));
    });
    ui->chtGraficosIG->update();
    ui->NotebookGraficos->setCurrentWidget(ui->IG);
    ui->Notebook->setCurrentWidget(ui->Graficos);
}

// Shared builder of the income and expense pages. tipo selects the months chart, concepts chart,
// list, sublist, year boxes and colour; any value other than TipoApunte::Ingreso takes the expense
// set. It sums by name, fills the list with a closing total, draws the months, and draws a bar for
// each concept.
void TFContabilidad::GraficoConceptos(const QString& tipo) {
    TCursorEspera espera;
    const bool ingresos = tipo == TipoApunte::Ingreso;
    Ui::TFContabilidad& u = *ui;
    TVistaGrafico* meses = ingresos ? u.chtGraficoIngresosMeses : u.chtGraficoGastosMeses;
    TVistaGrafico* conceptos =
        ingresos ? u.chtGraficoIngresosConceptos : u.chtGraficoGastosConceptos;
    QTreeWidget* lista = ingresos ? u.lstvGraficosIngresos : u.lstvGraficosGastos;
    for (TVistaGrafico* v : {meses, conceptos}) {
        v->Grafico.Color = palette().color(QPalette::Button);
        v->Grafico.Limpiar();
    }
    lista->clear();
    (ingresos ? u.lstvGraficosIngresosConceptos : u.lstvGraficosGastosConceptos)->clear();
    const int desde = (ingresos ? u.IGIngresosDesde : u.IGGastosDesde)->value();
    const int hasta = (ingresos ? u.IGIngresosHasta : u.IGGastosHasta)->value();
    Ejecutar(QStringLiteral("Calculando gráfico en Contabilidad."), [&] {
        const TSumasPeriodo s =
            SumarPeriodo(almacen_, tipo, desde, hasta, TAgrupacionConceptos::Nombre);
        Filas(lista, s.Conceptos);
        Cierre(lista, s.Total);
        LlenarMeses(meses->Grafico.Serie(0), s, ingresos ? ColorIngresos : ColorGastos);
        // The concepts chart first shows the whole breakdown. Clicking a row later replaces it
        // with that row's subconcepts, through Subconceptos.
        LlenarConceptos(conceptos->Grafico.Serie(0), BarrasConceptos(s.Conceptos), false);
    });
    meses->update();
    conceptos->update();
    u.NotebookGraficos->setCurrentWidget(ingresos ? u.Ingresos : u.Gastos);
    u.Notebook->setCurrentWidget(u.Graficos);
}

void TFContabilidad::BotonGraficoIngresosClick() {
    GraficoConceptos(TipoApunte::Ingreso);
}

void TFContabilidad::BotonGraficoGastosClick() {
    GraficoConceptos(TipoApunte::Gasto);
}

// Refills the sublist and the concepts chart with the subconcepts of the clicked row. It uses the
// years now in the boxes, which can differ from those the list was built with. The rule and total
// rows are clickable too, and they pass their own first-column text.
void TFContabilidad::Subconceptos(const QString& tipo) {
    const bool ingresos = tipo == TipoApunte::Ingreso;
    Ui::TFContabilidad& u = *ui;
    QTreeWidgetItem* elegido =
        (ingresos ? u.lstvGraficosIngresos : u.lstvGraficosGastos)->currentItem();
    if (!elegido)
        return;
    QTreeWidget* sub = ingresos ? u.lstvGraficosIngresosConceptos : u.lstvGraficosGastosConceptos;
    TVistaGrafico* conceptos =
        ingresos ? u.chtGraficoIngresosConceptos : u.chtGraficoGastosConceptos;
    sub->clear();
    const int desde = (ingresos ? u.IGIngresosDesde : u.IGGastosDesde)->value();
    const int hasta = (ingresos ? u.IGIngresosHasta : u.IGGastosHasta)->value();
    Ejecutar(QStringLiteral("Calculando subconceptos en Contabilidad."), [&] {
        const TSumasPeriodo s = SumarSubconceptos(almacen_, elegido->text(0), tipo, desde, hasta);
        Filas(sub, s.Conceptos);
        LlenarConceptos(conceptos->Grafico.Serie(0), BarrasConceptos(s.Conceptos), false);
    });
    conceptos->update();
}

void TFContabilidad::lstvGraficosIngresosClick() {
    Subconceptos(TipoApunte::Ingreso);
}

void TFContabilidad::lstvGraficosGastosClick() {
    Subconceptos(TipoApunte::Gasto);
}

// ---- All income or all expenses

void TFContabilidad::bsSkinSpeedButton1Click() {
    ui->cbMovimientosTipo->setCurrentIndex(0);
    cbMovimientosTipoChange();
}

// Index 1 means payments. Every other index, including -1 when nothing is selected, shows
// receipts.
void TFContabilidad::cbMovimientosTipoChange() {
    const bool cobros = ui->cbMovimientosTipo->currentIndex() != 1;
    QTableWidget* g = ui->dbgrdMovimientos;
    g->clear();
    // QTableWidget::clear also drops the header labels, so the columns and headers are set again
    // on every call.
    g->setColumnCount(6);
    g->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Cuenta"),
                                  QStringLiteral("Concepto"), QStringLiteral("Descripción"),
                                  QStringLiteral("F. Apunte"),
                                  cobros ? QStringLiteral("Cobro") : QStringLiteral("Pago")});
    // clear() keeps the row count, so the rows are removed separately.
    g->setRowCount(0);
    Ejecutar(QStringLiteral("Leyendo movimientos en Contabilidad."), [&] {
        const QList<TMovimiento> movimientos =
            almacen_.MovimientosTipo(cobros ? TipoApunte::Ingreso : TipoApunte::Gasto);
        // The table is sized once, before filling, so each setItem lands in an existing row.
        g->setRowCount(int(movimientos.size()));
        for (int f = 0; f < movimientos.size(); ++f) {
            const TMovimiento& m = movimientos[f];
            const QString textos[] = {FormatoFecha(m.Fecha),
                                      m.CuentaTot,
                                      m.AliasTot,
                                      m.Descripcion,
                                      FormatoFecha(m.FecApunte),
                                      TextoImporte(cobros ? m.Cobro : m.Pago)};
            for (int c = 0; c < 6; ++c) {
                auto* i = new QTableWidgetItem(textos[c]);
                if (c == 5)
                    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                g->setItem(f, c, i);
            }
        }
        // Selects and shows the last row; an empty result selects nothing.
        if (!movimientos.isEmpty())
            g->setCurrentCell(int(movimientos.size()) - 1, 0);
    });
    // The count is read from the table, not from the query, so after a failure it shows however
    // many rows had been set.
    ui->EstadoMovimientos->setText(QStringLiteral(" %1 Movimientos.").arg(g->rowCount()));
    ui->Notebook->setCurrentWidget(ui->Movimientos);
}

// ---- Reports

void TFContabilidad::MostrarInforme(const std::function<TInformePreparado()>& preparar) {
    // The wait cursor lives in its own block, so it is gone before the preview dialog opens. The
    // preview appears only when Ejecutar reports success.
    TInformePreparado informe;
    bool hecho = false;
    {
        TCursorEspera espera;
        hecho = Ejecutar(QStringLiteral("Creando informe en Contabilidad."),
                         [&] { informe = preparar(); });
    }
    if (hecho)
        PrevisualizarInforme(informe, this);
}

void TFContabilidad::btnCuentaInformesClick() {
    MostrarInforme([this] { return PrepararInformeCuentas(almacen_, DirDatos, Pie()); });
}

void TFContabilidad::Movimientos1Click() {
    OpcMenuApuntesClick(1);
    btnInformeMovimientosClick();
}

void TFContabilidad::btnInformeMovimientosClick() {
    // Only shows the options panel; the report itself is built when the panel's print button is
    // pressed.
    ui->pnlInformeMovimientos->show();
}

void TFContabilidad::btnImprimirInformeMovimientosClick() {
    // The panel is hidden first, then the report is built from the choices it held.
    ui->pnlInformeMovimientos->hide();
    const QString codigo = TipoOrigen();
    const QString cuenta = ui->ListaCuentasOrigen->currentText();
    const int desde = ui->IMDesde->value(), hasta = ui->IMHasta->value();
    MostrarInforme(
        [&] { return PrepararInformeMovimientos(bdus_, codigo, cuenta, desde, hasta, Pie()); });
}

void TFContabilidad::OpcSituacionClick() {
    // The situation page is rebuilt first, so the screen matches the report that follows.
    BotonSituacionClick();
    MostrarInforme([this] { return PrepararInformeSituacion(almacen_, Pie()); });
}

void TFContabilidad::btnInformeIngresosClick() {
    Ui::TFContabilidad& u = *ui;
    // The report follows the chart page on show: I + G, then income, and any other page gets the
    // expense report. The years are read from the boxes at the moment the report is built.
    QWidget* pagina = u.NotebookGraficos->currentWidget();
    if (pagina == u.IG)
        MostrarInforme([&] {
            return PrepararInformeIG(almacen_, u.IGDesde->value(), u.IGHasta->value(), DirDatos,
                                     Pie());
        });
    else if (pagina == u.Ingresos)
        MostrarInforme([&] {
            return PrepararInformeConceptos(almacen_, TipoApunte::Ingreso,
                                            u.IGIngresosDesde->value(), u.IGIngresosHasta->value(),
                                            Pie());
        });
    else
        MostrarInforme([&] {
            return PrepararInformeConceptos(almacen_, TipoApunte::Gasto, u.IGGastosDesde->value(),
                                            u.IGGastosHasta->value(), Pie());
        });
}

void TFContabilidad::Grficos2Click() {
    // Each menu entry pairs a chart with its report. Drawing the chart first switches
    // NotebookGraficos, so btnInformeIngresosClick then chooses the matching report.
    bsSkinSpeedButton3Click();
    btnInformeIngresosClick();
}

void TFContabilidad::Ingresos4Click() {
    Ingresos1Click();
    btnInformeIngresosClick();
}

void TFContabilidad::Gastos2Click() {
    Gastos1Click();
    btnInformeIngresosClick();
}
