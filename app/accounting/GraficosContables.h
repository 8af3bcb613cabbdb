// What the situation, the charts and the income and expense reports show, worked out from the
// store: the totals of the kinds that hold money, the sums of income or expense concepts over
// a range of years (per concept and per month), the nine largest concepts and the rest.
// Amounts stay Money all the way; only the chart gets doubles.
#pragma once

#include "AlmacenContable.h"
#include "grafico.h"

#include <QColor>
#include <array>

// The five kinds that hold money, in the situation's order, with their pie colours.
struct TTipoDinero {
    const char* Codigo;
    const char* Titulo;
    QColor Color;
};
extern const TTipoDinero TiposDinero[5];

inline const QColor ColorIngresos(128, 255, 128);
inline const QColor ColorGastos(255, 94, 94);
inline const QColor ColorOtros(Qt::black);
inline constexpr int ConceptosConBarra = 9;
// The colour of the concept of that rank (0 the largest); reports put the button-face colour
// where the window has white.
QColor ColorConcepto(int rango, bool informe);

inline const QString SeparadorSuma = QStringLiteral("_______________");
inline const QString TextoTotal = QStringLiteral("TOTAL");

// "%10.2m": the amount with its currency, right-aligned in ten characters.
QString ImporteLista(Money importe);

struct TFilaSuma {
    QString Texto;
    Money Importe;
    bool operator==(const TFilaSuma&) const = default;
};

struct TSituacion {
    QList<TFilaSuma> Tipos; // the five kinds, in order, with their totals
    Money Total;
};
TSituacion CalcularSituacion(TAlmacenContable& almacen);

enum class TAgrupacionConceptos {
    Cuenta, // by full name (AliasTot): the I + G chart and report
    Nombre, // by name without subaccount (Alias): the income and expense charts
};

struct TSumasPeriodo {
    QList<TFilaSuma> Conceptos;    // concepts with entries in the period, in name order
    std::array<Money, 12> Meses{}; // by the month of the booking date alone
    Money Total;
};
// Income ("I", Cobro) or expenses ("G", Pago) of the concepts of that kind, booked from
// 1 January of desde to 31 December of hasta.
TSumasPeriodo SumarPeriodo(TAlmacenContable& almacen, const QString& tipo, int desde, int hasta,
                           TAgrupacionConceptos agrupacion);
// The subaccounts of one concept name: rows captioned with the subaccount, or the name when
// the account has none.
TSumasPeriodo SumarSubconceptos(TAlmacenContable& almacen, const QString& nombre,
                                const QString& tipo, int desde, int hasta);

// A bar of a chart by concept: the nine largest positive sums, largest first, each with its
// rank, then "Otros" (rank -1) with the sum of the others when that is above 0.
struct TBarraConcepto {
    QString Texto;
    Money Importe;
    int Rango = -1;
    bool operator==(const TBarraConcepto&) const = default;
};
QList<TBarraConcepto> BarrasConceptos(const QList<TFilaSuma>& filas);
inline const QString TextoOtros = QStringLiteral("Otros");

// The result line of the I + G page: "Perdidas" when the expenses exceed the income,
// "Ganancias" otherwise.
struct TResultado {
    bool Perdidas = false;
    QString Texto;
};
TResultado Resultado(Money ingresos, Money gastos);

// The charts, the same in the window and in the reports: the situation's pie (a slice per kind
// above 0), twelve month bars labelled with the short month names, and the concept bars.
void LlenarTarta(TSerieGrafico& serie, const TSituacion& situacion);
void LlenarMeses(TSerieGrafico& serie, const TSumasPeriodo& sumas, const QColor& color);
void LlenarConceptos(TSerieGrafico& serie, const QList<TBarraConcepto>& barras, bool informe);
