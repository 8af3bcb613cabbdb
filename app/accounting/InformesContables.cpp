/*
 * Builds the accounting reports as band layouts over their data and turns each into a prepared
 * report. Listado lays out a whole list report from a column table: title with a period or account
 * line, column headings, one detail row per record, a count summary and a footer. It widens amount
 * columns to fit their text and takes that width back from the widest wrapping column. Each
 * PrepararInforme function gathers its rows into a temporary table or a forward-only query, builds
 * the matching form on the stack, and hands it to Preparar, which fills the named elements
 * "EtiPie", "Contador" and "qrlblCuenta" before preparing. Charts are painted by lambdas holding a
 * reference to a TGrafico member of the form, so a form must stay alive until Preparar returns.
 */
#include "InformesContables.h"

#include "bandasinforme.h"
#include "mascara.h"
#include "vdbquery.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Full width given to portrait reports' bands, rules and footer; the portrait column tables below
// add up to it (Movimientos: 80 + 140 + 198 + 3 × 100 = 718).
constexpr qreal AnchoVertical = 718;
// Landscape counterpart; the two-sided and chart reports split it into halves.
constexpr qreal AnchoApaisado = 1047;
// The amounts' mask: two decimals with thousands grouping.
const QString Mascara = QStringLiteral("#,##0.00");
// Kept as a C string so it can sit in TColumna::MascaraNumero, which takes precedence over
// Mascara.
const char* const MascaraParticipaciones = "#,##0.00000";
// A whole date ("31/12/2026") with the gap to the next column, in a wide sans font such as the
// one standing in for Arial where it is missing.
constexpr qreal AnchoFecha = 80;

// One column of a list report: heading, field name and designed width. Listado may widen an amount
// column and narrow one memo column, so Ancho is a starting value rather than the final width.
struct TColumna {
    const char* Titulo;
    const char* Campo;
    qreal Ancho;
    bool Importe = false;                // right-aligned, with the amounts' mask
    bool Memo = false;                   // grows the row to fit
    const char* MascaraNumero = nullptr; // a number's own mask, in place of the amounts'
};

// A list report: title with the date, the period or account line (element "qrlblCuenta"),
// column headings, one detail row a record, the count with its text and the page footer.
TBandaInforme& Listado(TInforme& informe, TDataSetVdr* fuente, const QString& titulo,
                       const QList<TColumna>& columnas, const QString& contador, qreal ancho) {
    informe.Fuente = fuente;
    // The title band is the first band, so the detail and summary bands added below follow it in
    // print order.
    TBandaInforme& cabecera = AnadirBandaTitulo(informe, titulo, 52, ancho - 200, ancho);
    // Placed under the title across the whole width; Preparar finds it by this name and writes the
    // period or account line into it.
    TElementoInforme& cuenta = cabecera.Anadir(TTipoElemento::Etiqueta, {0, 28, ancho, 20});
    cuenta.Nombre = QStringLiteral("qrlblCuenta");
    cuenta.Fuente = LetraInforme(10, true);

    TBandaInforme& titulos = informe.AnadirBanda(TTipoBanda::CabeceraColumnas, 22);
    TBandaInforme& detalle = informe.AnadirBanda(TTipoBanda::Detalle, 18);
    // A number column holds its heading and seven whole digits in the face actually used (one
    // wider than Arial's metrics needs more room); the widest wrapping column gives it up.
    const auto sitio = [](const QFont& f, const QString& t) {
        // Text width rounded up, plus the 4 units each element leaves free at the right of its
        // column (elements are drawn c.Ancho - 4 wide).
        return std::ceil(AnchoTexto(f, t)) + 4;
    };
    QList<qreal> anchos;
    // falta is the total extra width handed to amount columns; memo is the index of the wrapping
    // column that gives it back, -1 while none is found.
    qreal falta = 0;
    qsizetype memo = -1;
    for (const TColumna& c : columnas) {
        qreal a = c.Ancho;
        if (c.Importe) {
            const QString mascara = c.MascaraNumero ? QString::fromUtf8(c.MascaraNumero) : Mascara;
            // The sample amount, formatted with the column's own mask, is the widest value the
            // column is sized for. The heading is measured bold because headings are drawn bold.
            a = std::max({a, sitio(LetraInforme(9), FormatearMascara(mascara, -8888888.88888)),
                          sitio(LetraInforme(9, true), QString::fromUtf8(c.Titulo))});
        }
        // Columns that are not amounts add nothing here, because their width is unchanged.
        falta += a - c.Ancho;
        // Compares the designed width with the width chosen so far; on a tie the earlier memo
        // column stays.
        if (c.Memo && (memo < 0 || c.Ancho > anchos[memo]))
            memo = anchos.size();
        anchos << a;
    }
    // Keeps the row's total: in Movimientos, if each of Cobros, Pagos and Saldo needs 110, falta
    // is 30 and Descripción (198, wider than Concepto's 140) drops to 168. With no memo column the
    // row grows past its designed total instead.
    if (memo >= 0)
        anchos[memo] -= falta;
    qreal x = 0;
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        // A copy, so the caller's table keeps its designed widths.
        TColumna c = columnas[i];
        c.Ancho = anchos[i];
        const Qt::Alignment alineacion =
            (c.Importe ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // Heading cell 20 high in the 22-high band; the bottom 2 units hold the rule added after
        // the loop.
        TElementoInforme& t = titulos.Anadir(TTipoElemento::Etiqueta, {x, 0, c.Ancho - 4, 20},
                                             QString::fromUtf8(c.Titulo));
        t.Fuente = LetraInforme(9, true);
        t.Alineacion = alineacion;
        // Wrapping columns become memo elements, which can grow the row; the others are
        // single-line field elements 16 high in the 18-high band.
        TElementoInforme& d = detalle.Anadir(c.Memo ? TTipoElemento::Memo : TTipoElemento::Campo,
                                             {x, 1, c.Ancho - 4, 16});
        d.Nombre = QString::fromUtf8(c.Campo);
        d.Fuente = LetraInforme(9);
        d.Alineacion = alineacion;
        if (c.Memo)
            d.Campo = d.Nombre;
        else
            d.Texto = d.Nombre;
        // A column's own mask wins over the amounts' mask. A column that is neither an amount nor
        // masked gets no mask.
        if (c.MascaraNumero)
            d.Mascara = QString::fromUtf8(c.MascaraNumero);
        else if (c.Importe)
            d.Mascara = Mascara;
        x += c.Ancho;
    }
    // A 1-high black rule under the headings, across the full report width.
    titulos.Anadir(TTipoElemento::Pintura, {0, 20, ancho, 1}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };

    TBandaInforme& resumen = informe.AnadirBanda(TTipoBanda::Resumen, 26);
    // The number is written by Preparar from its filas argument; the label beside it at x 60 holds
    // the caller's text for what is counted.
    TElementoInforme& numero = resumen.Anadir(TTipoElemento::Etiqueta, {0, 6, 60, 18});
    numero.Nombre = QStringLiteral("Contador");
    numero.Fuente = LetraInforme(9, true);
    resumen.Anadir(TTipoElemento::Etiqueta, {60, 6, 200, 18}, contador).Fuente =
        LetraInforme(9, true);
    AnadirBandaPie(informe, QString(), ancho);
    // Returned so a form can adjust its detail band, as the accounts form does.
    return detalle;
}

// A chart drawn into a band; the chart must outlive the report's preparation.
void Grafico(TBandaInforme& banda, const QString& nombre, const QRectF& rect,
             const TGrafico& grafico) {
    TElementoInforme& e = banda.Anadir(TTipoElemento::Pintura, rect);
    e.Nombre = nombre;
    // Captured by reference, never copied, so the chart's series must be complete before the
    // report is prepared.
    e.Pintar = [&grafico](QPainter& p, const QRectF& r) {
        // Sets the font before delegating, so chart text uses the report's small font rather than
        // the painter's current one.
        p.setFont(LetraInforme(8));
        grafico.Pintar(p, r);
    };
}

// filas and periodo only reach a report that has the matching named elements. Reports without a
// "Contador" or "qrlblCuenta" element ignore them, so the default -1 is never shown there.
TInformePreparado Preparar(TInforme& informe, const QString& pie, int filas = -1,
                           const QString& periodo = QString()) {
    // Dereferenced without a check, so every report passed here must hold an element named
    // "EtiPie".
    informe.Elemento(QStringLiteral("EtiPie"))->Texto = pie;
    // Checked: the situation and income/expense forms have no count element, and the IG form
    // removes it.
    if (TElementoInforme* e = informe.Elemento(QStringLiteral("Contador")))
        e->Texto = QString::number(filas);
    if (TElementoInforme* e = informe.Elemento(QStringLiteral("qrlblCuenta")))
        e->Texto = periodo;
    informe.Preparar();
    return informe.Preparado();
}

// Replaces any earlier definitions. Every field is created as a string of the given size; callers
// retype a field afterwards when they need something else, as the IG report does for Saldo.
void Definir(TBinaryDataSet& TEMP, const QList<std::pair<const char*, int>>& campos) {
    TEMP.FieldDefs.clear();
    for (const auto& [nombre, ancho] : campos)
        TEMP.AddFieldDef(QLatin1String(nombre), TFieldType::ftString, ancho);
}

// The chart's colour behind the bars: the button face, as the window's.
QColor FondoGrafico() {
    return ColorConcepto(3, true);
}

} // namespace

QString TextoPeriodo(int desde, int hasta) {
    return QStringLiteral("Periodo (%1-%2)").arg(desde).arg(hasta);
}

// ---- Accounts

TFInformeContabilidadCuentas::TFInformeContabilidadCuentas(TDataSetVdr* TEMP) {
    // Both columns are memo columns and neither is an amount, so no widening happens and the
    // widths stay 250 + 468 = 718.
    TBandaInforme& detalle = Listado(QRInforme, TEMP, QStringLiteral("Listado de Cuentas."),
                                     {{"Cuenta", "Cuenta", 250, false, true},
                                      {"Datos de la cuenta.", "Notas", 468, false, true}},
                                     QStringLiteral("Cuentas/Conceptos"), AnchoVertical);
    detalle.Partible = true;
    // The kind's heading before its accounts: the group band goes in front of the detail.
    TBandaInforme grupo;
    // The group band prints a fresh heading each time the "Tipo" field changes. This relies on the
    // table being sorted by Tipo first.
    grupo.Tipo = TTipoBanda::Grupo;
    grupo.Alto = 26;
    grupo.CampoGrupo = QStringLiteral("Tipo");
    TElementoInforme& t =
        grupo.Anadir(TTipoElemento::Campo, {0, 6, AnchoVertical, 18}, QStringLiteral("Tipo"));
    // Named after its field, like the detail elements Listado creates.
    t.Nombre = t.Texto;
    t.Fuente = LetraInforme(10, true);
    // Inserting invalidates the list's iterators, hence the break right after. The band goes
    // before the first detail band, so the heading precedes its accounts.
    for (auto b = QRInforme.Bandas.begin(); b != QRInforme.Bandas.end(); ++b)
        if (b->Tipo == TTipoBanda::Detalle) {
            QRInforme.Bandas.insert(b, grupo);
            break;
        }
}

QString DatosCuentaInforme(TAlmacenContable& almacen, const QString& nombreCompleto,
                           const QString& codigo) {
    // An account that cannot be read yields an empty text, which leaves an empty Notas cell in the
    // report.
    const std::optional<TCuenta> c = almacen.LeerCuenta(nombreCompleto, codigo);
    if (!c)
        return QString();
    // The Entidad of a bank account given by its CONTABancos row.
    const auto entidad = [&almacen](qint64 idBanco) {
        // The bank is looked up by the alias found for the ID and read as a "B" account. An
        // unknown bank gives an empty line rather than an error.
        const std::optional<TCuenta> banco =
            almacen.LeerCuenta(almacen.AliasBanco(idBanco), QStringLiteral("B"));
        return banco ? banco->Banco.Entidad : QString();
    };
    const QChar eol = QLatin1Char('\n');
    // Bank accounts give their entity, then code, branch, DC and number joined by dots, then their
    // notes only when present. Cards give type, trimmed number, limit and payment form, then the
    // linked bank's entity. Funds give their account number and bank entity. Plans give only the
    // bank entity. Any other kind gives its notes.
    if (codigo == QLatin1String("B")) {
        QString t = c->Banco.Entidad + eol + c->Banco.CODBanco + QLatin1Char('.') +
                    c->Banco.CODSucursal + QLatin1Char('.') + c->Banco.DC + QLatin1Char('.') +
                    c->Banco.Numero;
        if (!c->Notas.isEmpty())
            t += eol + c->Notas;
        return t;
    }
    if (codigo == QLatin1String("T"))
        return c->Tarjeta.Tipo + eol + c->Tarjeta.Numero.trimmed() + QStringLiteral("    ") +
               QStringLiteral("(Saldo límite: ") + ImporteLista(c->Tarjeta.SaldoLimite) +
               QStringLiteral(")  ") + TextoFormaPago(c->Tarjeta.FormaPago) + eol +
               entidad(c->Tarjeta.IDBanco);
    if (codigo == QLatin1String("F"))
        return c->Fondo.CuentaNum.trimmed() + eol + entidad(c->Fondo.IDBanco);
    if (codigo == QLatin1String("P"))
        return entidad(c->Plan.IDBanco);
    return c->Notas;
}

TInformePreparado PrepararInformeCuentas(TAlmacenContable& almacen, const QString& carpeta,
                                         const QString& pie) {
    TBinaryDataSet TEMP;
    // Notas is wide enough for the multi-line text built by DatosCuentaInforme.
    Definir(TEMP, {{"Tipo", 50}, {"Cuenta", 60}, {"Notas", 1000}});
    TEMP.TableName = NombreTablaTemporal(carpeta);
    // Created before the table and kept until the function returns, which is after the report has
    // been prepared from TEMP.
    TCierreTemporal cierre{TEMP};
    TEMP.CreateTable();
    TEMP.Open();
    // Kinds are visited in TiposCuenta order, but Tipo stores each kind's report text, not its
    // code. The sort below therefore orders the groups by that text.
    for (const TTipoCuenta& tipo : TiposCuenta) {
        const QString codigo = QLatin1String(tipo.Codigo);
        for (const QString& cuenta : almacen.ListaCuentasTipo(codigo)) {
            TEMP.Append();
            TEMP.SetFieldValue(QStringLiteral("Tipo"), QString::fromUtf8(tipo.Informe));
            TEMP.SetFieldValue(QStringLiteral("Cuenta"), cuenta);
            TEMP.SetFieldValue(QStringLiteral("Notas"),
                               DatosCuentaInforme(almacen, cuenta, codigo));
            TEMP.Post();
        }
    }
    TEMP.Sort({QStringLiteral("Tipo"), QStringLiteral("Cuenta")});
    // Puts the cursor on the first sorted record, so the report starts from there.
    TEMP.First();
    TFInformeContabilidadCuentas forma(&TEMP);
    // The record count fills "Contador"; periodo stays empty, so the account line under the title
    // is blank.
    return Preparar(forma.QRInforme, pie, TEMP.RecordCount());
}

// ---- Movements

TFInformeContabilidadMovimientos::TFInformeContabilidadMovimientos(TDataSetVdr* datos) {
    Listado(QRInforme, datos, QStringLiteral("Listado de Movimientos."),
            {{"Fecha", "Fecha", AnchoFecha},
             {"Concepto", "AliasTot", 140, false, true},
             {"Descripción", "Descripcion", 198, false, true},
             {"Cobros", "Cobro", 100, true},
             {"Pagos", "Pago", 100, true},
             {"Saldo", "Saldo", 100, true}},
            QStringLiteral("Movimientos"), AnchoVertical);
}

TFInformeContabilidadMovimientos1::TFInformeContabilidadMovimientos1(TDataSetVdr* datos) {
    // Descripción is the only memo column here, so any widening of the five number columns comes
    // out of its 160.
    Listado(QRInforme, datos, QStringLiteral("Listado de Movimientos."),
            {{"Fecha", "Fecha", AnchoFecha},
             {"Descripción", "Descripcion", 160, false, true},
             // Participations count with five decimals, as the grid and Data.db hold them.
             {"Particip.", "PartiNum", 104, true, false, MascaraParticipaciones},
             {"Saldo Par.", "PartiSaldo", 104, true, false, MascaraParticipaciones},
             {"Compras", "Cobro", 90, true},
             {"Ventas", "Pago", 90, true},
             {"Saldo", "Saldo", 90, true}},
            QStringLiteral("Movimientos"), AnchoVertical);
}

TFInformeContabilidadMovimientos2::TFInformeContabilidadMovimientos2(TDataSetVdr* datos) {
    // Descripción is the only memo column, so it absorbs whatever the three 120-wide amount
    // columns need beyond their width.
    Listado(QRInforme, datos, QStringLiteral("Listado de Movimientos."),
            {{"Fecha", "Fecha", AnchoFecha},
             {"Descripción", "Descripcion", 278, false, true},
             {"Aportación", "Cobro", 120, true},
             {"Retirada", "Pago", 120, true},
             {"Saldo", "Saldo", 120, true}},
            QStringLiteral("Movimientos"), AnchoVertical);
}

TInformePreparado PrepararInformeMovimientos(TVDBDatabase& bd, const QString& codigo,
                                             const QString& cuenta, int desde, int hasta,
                                             const QString& pie) {
    // The date range is half-open, from 1 January of desde up to 1 January after hasta. Entries on
    // the same booking date come out in ID order.
    TVDBQuery q(&bd, QStringLiteral("SELECT Fecha, AliasTot, Descripcion, Cobro, Pago, Saldo, "
                                    "PartiNum, PartiSaldo FROM CONTAMovimientos WHERE CuentaTipo "
                                    "= ? AND CuentaTot = ? AND FecApunte >= ? AND FecApunte < ? "
                                    "ORDER BY FecApunte, ID"));
    // The max keeps the range from being reversed: with desde 2020 and hasta 2021 the range is
    // [2020-01-01, 2022-01-01). With hasta below desde both ends are 1 January of desde, so no
    // rows are returned.
    q.Params << codigo << cuenta << EncodeDate(desde, 1, 1)
             << EncodeDate(std::max(desde, hasta + 1), 1, 1);
    // Years of movements: the rows are read as the pages are laid out, never all at once.
    q.Unidireccional = true;
    q.Open();
    // An unknown code, for which IndiceTipo returns a negative value, falls back to the first
    // kind's list text.
    const int indice = std::max(0, IndiceTipo(codigo));
    const QString linea = QString::fromUtf8(TiposCuenta[indice].Lista) + QStringLiteral(" - ") +
                          cuenta + QStringLiteral("          (%1-%2)").arg(desde).arg(hasta);
    // Funds ("F") and pension plans ("P") have their own layouts; every other code uses the
    // money-account layout. Each form lives only inside its branch, which is long enough because
    // Preparar is called there.
    if (codigo == QLatin1String("F")) {
        TFInformeContabilidadMovimientos1 forma(&q);
        return Preparar(forma.QRInforme, pie, q.RecordCount(), linea);
    }
    if (codigo == QLatin1String("P")) {
        TFInformeContabilidadMovimientos2 forma(&q);
        return Preparar(forma.QRInforme, pie, q.RecordCount(), linea);
    }
    TFInformeContabilidadMovimientos forma(&q);
    return Preparar(forma.QRInforme, pie, q.RecordCount(), linea);
}

// ---- Situation

TFInformeContabilidadSituacion::TFInformeContabilidadSituacion(const TSituacion& situacion) {
    AnadirBandaTitulo(QRInforme, QStringLiteral("Informe de Situación."), 40, 520, AnchoVertical);
    // One 420-high summary band holds the five kind lines, the rule, the total and the pie.
    TBandaInforme& resumen = QRInforme.AnadirBanda(TTipoBanda::Resumen, 420);
    const char* const etiquetas[] = {"Bancos:", "Efectivo:", "Tarjetas",
                                     "Fondos de Inversión:", "Planes de Pensiones:"};
    const char* const nombres[] = {"lblBancos", "lblEfectivo", "lblTarjetas", "lblFondos",
                                   "lblPlanes"};
    qreal y = 10;
    // Each call writes a bold label and a right-aligned amount on row y, then moves y down 22. The
    // five kinds therefore fill y 10 to 120, the rule sits at 120, and the total at 126.
    const auto linea = [&](const QString& texto, const QString& nombre, Money importe) {
        resumen.Anadir(TTipoElemento::Etiqueta, {0, y, 200, 18}, texto).Fuente =
            LetraInforme(10, true);
        TElementoInforme& v =
            resumen.Anadir(TTipoElemento::Etiqueta, {200, y, 140, 18}, ImporteLista(importe));
        v.Nombre = nombre;
        v.Fuente = LetraInforme(10);
        v.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
        y += 22;
    };
    // Kinds are read by index 0 to 4, in the same order as the labels and element names above.
    for (int i = 0; i < 5; ++i)
        linea(QString::fromUtf8(etiquetas[i]), QLatin1String(nombres[i]),
              situacion.Tipos.value(i).Importe);
    resumen.Anadir(TTipoElemento::Pintura, {0, y, 340, 1}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };
    y += 6;
    linea(QStringLiteral("TOTAL:"), QStringLiteral("lblTotal"), situacion.Total);
    // Tarta is a member, so the painting lambda's reference stays valid while the form exists.
    Tarta.Tipo = TTipoGrafico::Tarta;
    Tarta.Color = Qt::white;
    LlenarTarta(Tarta.Serie(0), situacion);
    // The pie starts 20 below the total line and spans the full portrait width.
    Grafico(resumen, QStringLiteral("chtSituacion"), {0, y + 20, AnchoVertical, 260}, Tarta);
    AnadirBandaPie(QRInforme, QString(), AnchoVertical);
}

TInformePreparado PrepararInformeSituacion(TAlmacenContable& almacen, const QString& pie) {
    // The form holds its own pie. It takes no count or period, since it has neither element.
    TFInformeContabilidadSituacion forma(CalcularSituacion(almacen));
    return Preparar(forma.QRInforme, pie);
}

// ---- Income against expenses

TFInformeContabilidadIG::TFInformeContabilidadIG(TDataSetVdr* TEMP, const TSumasPeriodo& ingresos,
                                                 const TSumasPeriodo& gastos) {
    QRInforme.Apaisado = true;
    const qreal mitad = AnchoApaisado / 2;
    // The four widths add up to the landscape width: (523.5 − 160) + 140 + (523.5 − 140) + 160 =
    // 1047. No column is a memo, so if an amount needs more room the row simply widens.
    Listado(QRInforme, TEMP, QStringLiteral("Informe Gráfico (I - G)"),
            {{"Ingresos", "CuentaIngreso", mitad - 160},
             {"", "Cobro", 140, true},
             {"Gastos", "CuentaGasto", mitad - 140},
             {"", "Pago", 160, true}},
            QString(), AnchoApaisado);
    // No count here: the summary holds the chart.
    for (TBandaInforme& b : QRInforme.Bandas)
        if (b.Tipo == TTipoBanda::Resumen) {
            // Removing the summary's elements also removes "Contador", so Preparar skips the count
            // for this report.
            b.Elementos.clear();
            // Taller band to fit the 310-high chart placed at y 10.
            b.Alto = 330;
            Barras.Color = FondoGrafico();
            LlenarMeses(Barras.Serie(0), ingresos, ColorIngresos);
            LlenarMeses(Barras.Serie(1), gastos, ColorGastos);
            Grafico(b, QStringLiteral("chtGraficosIG"), {0, 10, AnchoApaisado, 310}, Barras);
        }
}

TInformePreparado PrepararInformeIG(TAlmacenContable& almacen, int desde, int hasta,
                                    const QString& carpeta, const QString& pie) {
    const TSumasPeriodo ingresos =
        SumarPeriodo(almacen, TipoApunte::Ingreso, desde, hasta, TAgrupacionConceptos::Cuenta);
    const TSumasPeriodo gastos =
        SumarPeriodo(almacen, TipoApunte::Gasto, desde, hasta, TAgrupacionConceptos::Cuenta);
    TBinaryDataSet TEMP;
    // Amounts are stored as already formatted strings, so the separator row can sit in the same
    // columns as the numbers.
    Definir(TEMP, {{"CuentaIngreso", 50},
                   {"Cobro", 50},
                   {"CuentaGasto", 50},
                   {"Pago", 50},
                   {"Tipo", 100},
                   {"Saldo", 0}});
    // Definir creates every field as a string; this changes only the last one, Saldo, to currency.
    TEMP.FieldDefs.last().Tipo = TFieldType::ftCurrency;
    TEMP.TableName = NombreTablaTemporal(carpeta);
    TCierreTemporal cierre{TEMP};
    TEMP.CreateTable();
    TEMP.Open();
    // Each side's rows, then the rule and the total; the expenses fill the rows the income
    // made, from the first one down, and append when they run out.
    const auto filas = [](const TSumasPeriodo& s) {
        // For example, 3 income concepts give 5 rows: the concepts, the separator and TOTAL.
        QList<std::pair<QString, QString>> r;
        for (const TFilaSuma& f : s.Conceptos)
            r.append({f.Texto, f.Importe.Texto(2)});
        r.append({QString(), SeparadorSuma});
        r.append({QStringLiteral("TOTAL:"), s.Total.Texto(2)});
        return r;
    };
    const auto lado = [&TEMP](const QList<std::pair<QString, QString>>& r, const QString& cuenta,
                              const QString& importe, bool rellenar) {
        // For the expense side: rewinds so expenses fill the income rows from the top. With 5
        // income rows and 7 expense rows, the first 5 are edited and 2 are appended.
        if (rellenar)
            TEMP.First();
        for (const auto& [texto, valor] : r) {
            if (rellenar && !TEMP.Eof())
                TEMP.Edit();
            else
                TEMP.Append();
            TEMP.SetFieldValue(cuenta, texto);
            TEMP.SetFieldValue(importe, valor);
            TEMP.Post();
            // Moves on to the next row to fill; once past the end, every remaining expense row is
            // appended.
            if (rellenar && !TEMP.Eof())
                TEMP.Next();
        }
    };
    lado(filas(ingresos), QStringLiteral("CuentaIngreso"), QStringLiteral("Cobro"), false);
    lado(filas(gastos), QStringLiteral("CuentaGasto"), QStringLiteral("Pago"), true);
    // Rewinds after the filling loop left the cursor at the end.
    TEMP.First();
    TFInformeContabilidadIG forma(&TEMP, ingresos, gastos);
    return Preparar(forma.QRInforme, pie, TEMP.RecordCount(), TextoPeriodo(desde, hasta));
}

// ---- Income or expenses by month and concept

TFInformeContabilidadIngresos::TFInformeContabilidadIngresos(const QString& tipo,
                                                             const TSumasPeriodo& sumas) {
    // Any tipo other than an income type gets the expense titles and the expense colour.
    const bool ingresos = tipo == TipoApunte::Ingreso;
    QRInforme.Apaisado = true;
    // A 340-high title band holds both charts, which end at 54 + 280 = 334.
    TBandaInforme& cabecera =
        AnadirBandaTitulo(QRInforme,
                          ingresos ? QStringLiteral("Informe Gráfico Ingresos.")
                                   : QStringLiteral("Informe Gráfico Gastos."),
                          340, AnchoApaisado - 200, AnchoApaisado);
    // Named like the list reports' line, so Preparar writes TextoPeriodo into it.
    TElementoInforme& periodo = cabecera.Anadir(TTipoElemento::Etiqueta, {0, 28, 400, 20});
    periodo.Nombre = QStringLiteral("qrlblCuenta");
    periodo.Fuente = LetraInforme(10, true);
    Meses.Color = Conceptos.Color = FondoGrafico();
    LlenarMeses(Meses.Serie(0), sumas, ingresos ? ColorIngresos : ColorGastos);
    LlenarConceptos(Conceptos.Serie(0), BarrasConceptos(sumas.Conceptos), true);
    const qreal mitad = AnchoApaisado / 2;
    // The two charts split the landscape width with a 12-unit gap: the left spans 0 to 517.5 and
    // the right 529.5 to 1047.
    Grafico(cabecera,
            ingresos ? QStringLiteral("chtGraficoIngresosMeses")
                     : QStringLiteral("chtGraficoGastosMeses"),
            {0, 54, mitad - 6, 280}, Meses);
    Grafico(cabecera,
            ingresos ? QStringLiteral("chtGraficoIngresosConceptos")
                     : QStringLiteral("chtGraficoGastosConceptos"),
            {mitad + 6, 54, mitad - 6, 280}, Conceptos);

    // Two parallel line lists, one line per concept plus the separator and TOTAL, so the two memos
    // below line up row for row.
    QStringList cuentas, saldos;
    for (const TFilaSuma& f : sumas.Conceptos) {
        cuentas << f.Texto;
        saldos << ImporteLista(f.Importe);
    }
    cuentas << QString() << QStringLiteral("TOTAL:");
    saldos << SeparadorSuma << ImporteLista(sumas.Total);
    TBandaInforme& resumen = QRInforme.AnadirBanda(TTipoBanda::Resumen, 30);
    // The band starts 30 high; its two memo elements carry the whole list.
    resumen.Partible = true;
    TElementoInforme& c = resumen.Anadir(TTipoElemento::Memo, {0, 8, 400, 18}, cuentas.join(u'\n'));
    c.Nombre = QStringLiteral("QRCuentas");
    c.Fuente = LetraInforme(9);
    TElementoInforme& s =
        resumen.Anadir(TTipoElemento::Memo, {400, 8, 160, 18}, saldos.join(u'\n'));
    s.Nombre = QStringLiteral("QRSaldos");
    s.Fuente = LetraInforme(9);
    s.Alineacion = Qt::AlignRight | Qt::AlignTop;
    TBandaInforme& pie = AnadirBandaPie(QRInforme, QString(), AnchoApaisado);
    // QRectF::setLeft keeps the right edge, so each system-data element of the footer shrinks by
    // 40 from the left. A "Pág:" label is then added at x 600.
    for (TElementoInforme& e : pie.Elementos)
        if (e.Tipo == TTipoElemento::DatoSistema)
            e.Rect.setLeft(e.Rect.left() + 40);
    pie.Anadir(TTipoElemento::Etiqueta, {600, 4, 80, 20}, QStringLiteral("Pág:")).Fuente =
        LetraInforme(8);
}

TInformePreparado PrepararInformeConceptos(TAlmacenContable& almacen, const QString& tipo,
                                           int desde, int hasta, const QString& pie) {
    // Groups by concept name. Passing -1 as the count does nothing, since this report has no count
    // element.
    const TSumasPeriodo sumas =
        SumarPeriodo(almacen, tipo, desde, hasta, TAgrupacionConceptos::Nombre);
    TFInformeContabilidadIngresos forma(tipo, sumas);
    return Preparar(forma.QRInforme, pie, -1, TextoPeriodo(desde, hasta));
}
