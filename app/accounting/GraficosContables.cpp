/*
 * Turns the accounting store's figures into what the situation, the income and expense pages and
 * their charts show. CalcularSituacion adds each account's balance per money kind. SumarPeriodo
 * and SumarSubconceptos take the store's sums by key and month, and Sumar regroups them in a given
 * key order. BarrasConceptos ranks those sums for the bar chart, and the Llenar functions turn the
 * results into chart points, the only step that uses doubles.
 */
#include "GraficosContables.h"

#include "CalculoPrestamo.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

// LlenarTarta takes the colour by position, so this order must stay the order in which
// CalcularSituacion appends the kinds.
const TTipoDinero TiposDinero[5] = {
    {"B", "Bancos", QColor(187, 187, 187)},
    {"E", "Efectivo", QColor(128, 255, 128)},
    {"T", "Tarjetas", QColor(83, 199, 255)},
    {"F", "Fondos de Inversión", QColor(227, 196, 121)},
    {"P", "Planes de Pensiones", QColor(255, 255, 128)},
};

// Any rank outside 0–8, including the −1 of "Otros", gets ColorOtros. Rank 3 is the white entry.
QColor ColorConcepto(int rango, bool informe) {
    static const QColor colores[ConceptosConBarra] = {
        QColor(255, 0, 0),     QColor(0, 128, 0),     QColor(0, 0, 255),
        QColor(255, 255, 255), QColor(255, 128, 128), QColor(128, 255, 128),
        QColor(128, 255, 255), QColor(255, 255, 128), QColor(0, 128, 255)};
    if (rango < 0 || rango >= ConceptosConBarra)
        return ColorOtros;
    if (informe && rango == 3)
        return QApplication::palette().color(QPalette::Button);
    return colores[rango];
}

QString ImporteLista(Money importe) {
    return FormatoMoneda(importe).rightJustified(10);
}

// Every kind gets a row, even one with no accounts, where it stays at zero. Total adds the five
// kinds.
TSituacion CalcularSituacion(TAlmacenContable& almacen) {
    TSituacion s;
    for (const TTipoDinero& t : TiposDinero) {
        const QString codigo = QLatin1String(t.Codigo);
        Money total;
        for (const QString& cuenta : almacen.ListaCuentasTipo(codigo))
            total = SumarImportes(total, almacen.SaldoCuenta(cuenta, codigo));
        s.Tipos.append({QString::fromUtf8(t.Titulo), total});
        s.Total = SumarImportes(s.Total, total);
    }
    return s;
}

namespace {

// The sums of each key in `claves` (in that order) out of the engine's sums by key and month;
// keys of no concept of the list are left out, as they were never charted.
TSumasPeriodo Sumar(const QList<TAlmacenContable::TSumaMes>& sumas, const QStringList& claves,
                    const QStringList& textos) {
    // The pointers refer into `sumas`, which outlives this function. Sums whose key is not in
    // `claves` never reach the result.
    QHash<QString, QList<const TAlmacenContable::TSumaMes*>> porClave;
    for (const TAlmacenContable::TSumaMes& s : sumas)
        porClave[s.Clave].append(&s);
    TSumasPeriodo r;
    for (qsizetype i = 0; i < claves.size(); ++i) {
        const auto it = porClave.constFind(claves[i]);
        if (it == porClave.constEnd())
            continue;
        Money suma;
        for (const TAlmacenContable::TSumaMes* s : *it) {
            suma = SumarImportes(suma, s->Importe);
            // A month outside 1–12 goes to January or December instead of past the array.
            const int mes = std::clamp(s->Mes, 1, 12);
            r.Meses[mes - 1] = SumarImportes(r.Meses[mes - 1], s->Importe);
        }
        // `textos` must be as long as `claves`, since the same index takes the caption. A key
        // listed twice would be added twice.
        r.Conceptos.append({textos[i], suma});
        r.Total = SumarImportes(r.Total, suma);
    }
    return r;
}

} // namespace

TSumasPeriodo SumarPeriodo(TAlmacenContable& almacen, const QString& tipo, int desde, int hasta,
                           TAgrupacionConceptos agrupacion) {
    const bool porCuenta = agrupacion == TAgrupacionConceptos::Cuenta;
    const QStringList conceptos =
        porCuenta ? almacen.ListaCuentasTipo(tipo) : almacen.ListaNombresTipo(tipo);
    // `porCuenta` makes the store key its sums the same way the concept list is named, so both can
    // match.
    return Sumar(almacen.SumasPeriodo(tipo, desde, hasta, porCuenta), conceptos, conceptos);
}

TSumasPeriodo SumarSubconceptos(TAlmacenContable& almacen, const QString& nombre,
                                const QString& tipo, int desde, int hasta) {
    QStringList subcuentas = almacen.ListaSubcuentas(nombre, tipo);
    // Case-insensitive sorting keeps the rows in name order whatever the case. Keys are the full
    // names, but a blank subaccount is captioned with the concept name.
    std::sort(subcuentas.begin(), subcuentas.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList claves, textos;
    for (const QString& s : subcuentas) {
        claves << NombreCompleto(nombre, s);
        textos << (s.trimmed().isEmpty() ? nombre : s);
    }
    return Sumar(almacen.SumasPeriodo(tipo, desde, hasta, true), claves, textos);
}

QList<TBarraConcepto> BarrasConceptos(const QList<TFilaSuma>& filas) {
    QList<TFilaSuma> positivas;
    for (const TFilaSuma& f : filas)
        if (f.Importe > Money())
            positivas << f;
    // The stable sort keeps the given order among equal amounts. Zero and negative sums were
    // dropped and do not reach "Otros". With 11 positive sums, the two smallest add into "Otros".
    std::stable_sort(positivas.begin(), positivas.end(),
                     [](const TFilaSuma& a, const TFilaSuma& b) { return a.Importe > b.Importe; });
    QList<TBarraConcepto> r;
    Money resto;
    for (qsizetype i = 0; i < positivas.size(); ++i) {
        if (i < ConceptosConBarra)
            r.append({positivas[i].Texto, positivas[i].Importe, int(i)});
        else
            resto = SumarImportes(resto, positivas[i].Importe);
    }
    if (resto > Money())
        r.append({TextoOtros, resto, -1});
    return r;
}

TResultado Resultado(Money ingresos, Money gastos) {
    // Equal income and expenses give "Ganancias" with zero.
    if (gastos > ingresos)
        return {true,
                QStringLiteral("Perdidas  ") + ImporteLista(RestarImportes(gastos, ingresos))};
    return {false, QStringLiteral("Ganancias  ") + ImporteLista(RestarImportes(ingresos, gastos))};
}

void LlenarTarta(TSerieGrafico& serie, const TSituacion& situacion) {
    serie.Clear();
    // Only kinds above 0 get a slice, so slices can be fewer than kinds. The index still picks the
    // kind's own colour.
    for (int i = 0; i < situacion.Tipos.size(); ++i)
        if (situacion.Tipos[i].Importe > Money())
            serie.Add(situacion.Tipos[i].Importe.AsDouble(), situacion.Tipos[i].Texto,
                      TiposDinero[i].Color);
}

void LlenarMeses(TSerieGrafico& serie, const TSumasPeriodo& sumas, const QColor& color) {
    serie.Clear();
    serie.Color = color;
    // All twelve months are added, zeros included, so each bar keeps its month's place.
    for (int m = 0; m < 12; ++m)
        serie.Add(sumas.Meses[m].AsDouble(), NombreMesCorto(m + 1), color);
}

void LlenarConceptos(TSerieGrafico& serie, const QList<TBarraConcepto>& barras, bool informe) {
    serie.Clear();
    for (const TBarraConcepto& b : barras)
        serie.Add(b.Importe.AsDouble(), b.Texto, ColorConcepto(b.Rango, informe));
}
