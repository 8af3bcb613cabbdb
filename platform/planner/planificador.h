// What the planners share, free of widgets: the item, the view filter, the bookkeeping of
// date ranges already asked for, the side-by-side layout of overlapping items, the scale of
// the day planner (time <-> pixel), and the grids of the day, month and year planners with
// their hit-testing. All dates are TDateTime doubles.
#pragma once

#include "vdrcolor.h"
#include "vdrfecha.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <optional>

// One planner item: an appointment as the planners see it.
struct TItemPlanificador {
    QString Texto;
    QString Recurso;
    TDateTime Comienzo = 0;
    TDateTime Fin = 0;
    bool DiaCompleto = false;
    bool Privado = false;
    TColor Color = clWhite;
    int Estado = 2; // 0 Libre, 1 Tentativa, 2 Ocupado, 3 Ausente
    qint64 Tag = 0;
};

// Which kinds of item the month and year planners show.
enum TFiltroItems : int { flNormal = 1, flAllDay = 2, flPrivate = 4 };
inline constexpr int flTodos = flNormal | flAllDay | flPrivate;
// A private item shows with flPrivate, an all-day one with flAllDay, any other with flNormal.
bool PasaFiltro(const TItemPlanificador& item, int filtro);

// Half-open date ranges [desde, hasta) already asked for, kept merged and sorted.
class TRangosPedidos {
public:
    // The parts of [desde, hasta) not asked for yet, in order.
    QVector<QPair<TDateTime, TDateTime>> Faltan(TDateTime desde, TDateTime hasta) const;
    void Anotar(TDateTime desde, TDateTime hasta);
    void Limpiar() { rangos_.clear(); }
    const QVector<QPair<TDateTime, TDateTime>>& Rangos() const { return rangos_; }

private:
    QVector<QPair<TDateTime, TDateTime>> rangos_;
};

// Where an item goes among those that overlap it: its column and how many columns its group
// of chained overlaps needs.
struct TColocacion {
    int Columna = 0;
    int Columnas = 1;
};
// Lays out intervals (start, end) side by side: overlapping ones never share a column; each
// takes the first free column of its group. Touching intervals (one ends as the other starts)
// do not overlap. The result follows the order of the input.
QVector<TColocacion> ColocarSolapados(const QVector<QPair<double, double>>& intervalos);

// View modes of the day planner and the days each shows.
enum class TModoVista { vmOneDay, vmWorkWeek, vmLongWorkWeek, vmWeek };
int DiasDeModo(TModoVista modo);
// First day shown for a date: the date itself for one day, else the Monday of its week.
TDateTime PrimerDiaVista(TDateTime fecha, TModoVista modo);

// Time scales of the day planner, in minutes a row.
enum class TEscalaTiempo {
    ts5Minutes,
    ts10Minutes,
    ts15Minutes,
    ts20Minutes,
    ts30Minutes,
    ts1Hour
};
int MinutosDeEscala(TEscalaTiempo escala);

// The day planner's grid: a header row with the day names, a strip for all-day items, then
// the rows of the time scale under a vertical scroll; a time column on the left.
struct TRejillaDia {
    int Ancho = 600;
    int Alto = 400;
    int AltoCabecera = 22;
    int AltoDiaCompleto = 22;
    int AnchoHoras = 50;
    int AltoFila = 20;
    // The least height an item is drawn at: a line of its text (0: a row).
    int AltoMinimo = 0;
    int Minutos = 30;       // minutes a row
    int Desplazamiento = 0; // pixels of the time grid scrolled off the top
    int Dias = 1;

    int Arriba() const { return AltoCabecera + AltoDiaCompleto; }
    // Height of the whole day in pixels.
    int AltoTotal() const { return (24 * 60 / Minutos) * AltoFila; }
    // Widget y of a minute of the day (0..1440), and back.
    int YDeMinuto(double minuto) const;
    double MinutoDeY(int y) const;
    // The column of day i (0-based).
    int XDeDia(int dia) const;
    int AnchoDia() const;
    // The day column under x; -1 outside the days.
    int DiaDeX(int x) const;
    // The slot under a point of the time grid: its day and first minute; none elsewhere.
    std::optional<QPair<int, int>> Franja(const QPoint& p) const;
    // Where a timed item of day `dia` (minutes from..to) is drawn, in its column.
    QRect RectItem(int dia, double desde, double hasta, const TColocacion& c) const;
    // The all-day strip of day `dia`.
    QRect RectDiaCompleto(int dia) const;
    // Minutes rounded down to the scale.
    int AjustarAFranja(double minuto) const;
};

// What a press on an item's rectangle grabs: its top or bottom edge (resize) or its body.
enum class TZonaItem { Cuerpo, BordeSuperior, BordeInferior };
TZonaItem ZonaDeItem(const QRect& rect, const QPoint& p, int margen = 4);

// The month planner's grid: 6 weeks of 7 days from the Monday on or before the 1st.
struct TRejillaMes {
    int Ancho = 700;
    int Alto = 500;
    int AltoCabecera = 20;
    int Anyo = 2000;
    int Mes = 1;

    TDateTime PrimerDia() const;
    QRect RectCelda(int fila, int columna) const;
    QRect RectDia(TDateTime fecha) const; // empty when the date is not on the grid
    // The date under a point; none in the header or outside.
    std::optional<TDateTime> FechaEn(const QPoint& p) const;
};

// The year planner: twelve small months, 4 columns by 3 rows, each a 7 x 6 grid of days under
// a title row and a row of weekday letters.
struct TRejillaAnual {
    int Ancho = 800;
    int Alto = 600;
    int Anyo = 2000;

    QRect RectMes(int mes) const; // mes 1..12
    QRect RectDia(TDateTime fecha) const;
    std::optional<TDateTime> FechaEn(const QPoint& p) const;
};
