/*
 * Time arithmetic for the planner views: the record of requested date ranges, the column layout of
 * overlapping items, and the pixel geometry of the day, month and year grids. TRangosPedidos keeps
 * a sorted list of disjoint ranges, merged on each Anotar, and Faltan walks that list to find the
 * gaps. ColocarSolapados assigns columns first-fit. The grid types convert between times and
 * pixels in both directions, so the hit tests (Franja, FechaEn) invert the rectangles used for
 * drawing.
 */
#include "planificador.h"

#include <algorithm>
#include <cmath>
#include <numeric>

bool PasaFiltro(const TItemPlanificador& item, int filtro) {
    // Private takes precedence over all-day: a private all-day item passes only with flPrivate.
    if (item.Privado)
        return filtro & flPrivate;
    if (item.DiaCompleto)
        return filtro & flAllDay;
    return filtro & flNormal;
}

QVector<QPair<TDateTime, TDateTime>> TRangosPedidos::Faltan(TDateTime desde,
                                                            TDateTime hasta) const {
    QVector<QPair<TDateTime, TDateTime>> faltan;
    TDateTime cursor = desde;
    // rangos_ is sorted and disjoint, so one pass is enough. Example: with [2,4) and [6,8) known
    // and [1,7) asked, the gaps are [1,2) and [4,6); the cursor ends at 8, past 7, so nothing more
    // is added.
    for (const auto& r : rangos_) {
        if (cursor >= hasta)
            break;
        if (r.second <= cursor)
            continue;
        if (r.first > cursor)
            faltan.append({cursor, std::min(r.first, hasta)});
        cursor = std::max(cursor, r.second);
    }
    if (cursor < hasta)
        faltan.append({cursor, hasta});
    return faltan;
}

void TRangosPedidos::Anotar(TDateTime desde, TDateTime hasta) {
    // Empty or reversed ranges are not recorded.
    if (!(desde < hasta))
        return;
    rangos_.append({desde, hasta});
    std::sort(rangos_.begin(), rangos_.end());
    QVector<QPair<TDateTime, TDateTime>> unidos;
    for (const auto& r : rangos_) {
        // Touching ranges merge too: [1,3) and [3,5) become [1,5).
        if (!unidos.isEmpty() && r.first <= unidos.last().second)
            unidos.last().second = std::max(unidos.last().second, r.second);
        else
            unidos.append(r);
    }
    rangos_ = unidos;
}

QVector<TColocacion> ColocarSolapados(const QVector<QPair<double, double>>& intervalos) {
    const int n = intervalos.size();
    QVector<TColocacion> resultado(n);
    QVector<int> orden(n);
    std::iota(orden.begin(), orden.end(), 0);
    // Sorted stably by start, so items that start together keep their input order when columns are
    // chosen.
    std::stable_sort(orden.begin(), orden.end(),
                     [&](int a, int b) { return intervalos[a].first < intervalos[b].first; });
    // Groups of chained overlaps: each group's items share its column count.
    QVector<int> grupo;
    QVector<double> finColumna;
    double finGrupo = 0;
    auto cerrar = [&] {
        for (int i : grupo)
            resultado[i].Columnas = finColumna.size();
        grupo.clear();
        finColumna.clear();
    };
    for (int i : orden) {
        const double desde = intervalos[i].first;
        // An empty or reversed interval still takes room as if it lasted a moment.
        const double hasta = std::max(intervalos[i].second, desde);
        // A group closes once an item starts at or after the group's latest end; every item in the
        // closed group gets the group's column count.
        if (!grupo.isEmpty() && desde >= finGrupo)
            cerrar();
        int columna = 0;
        // First-fit: the lowest column whose last end is not after this start.
        while (columna < finColumna.size() && finColumna[columna] > desde)
            ++columna;
        // A zero-length item takes up to the next representable value after its start, so another
        // item at the same moment gets a different column. Example: [0,60), [30,90) and [60,120)
        // get columns 0, 1 and 0, and all three share 2 columns, since the group's end of 90 is
        // after 60.
        const double ocupa = hasta > desde ? hasta : std::nextafter(desde, desde + 1);
        if (columna == finColumna.size())
            finColumna.append(ocupa);
        else
            finColumna[columna] = ocupa;
        resultado[i].Columna = columna;
        finGrupo = grupo.isEmpty() ? ocupa : std::max(finGrupo, ocupa);
        grupo.append(i);
    }
    cerrar();
    return resultado;
}

int DiasDeModo(TModoVista modo) {
    switch (modo) {
    case TModoVista::vmOneDay:
        return 1;
    case TModoVista::vmWorkWeek:
        return 5;
    case TModoVista::vmLongWorkWeek:
        return 6;
    case TModoVista::vmWeek:
        return 7;
    }
    // Any other value counts as one day.
    return 1;
}

TDateTime PrimerDiaVista(TDateTime fecha, TModoVista modo) {
    const TDateTime dia = DateOf(fecha);
    if (modo == TModoVista::vmOneDay)
        return dia;
    // Goes back to the day DayOfTheWeek numbers 1: a day numbered 3 goes back two days.
    return dia - (DayOfTheWeek(dia) - 1);
}

int MinutosDeEscala(TEscalaTiempo escala) {
    static const int minutos[] = {5, 10, 15, 20, 30, 60};
    // The scale's integer value indexes this table: 0 is 5 minutes and 5 is 60 minutes.
    return minutos[static_cast<int>(escala)];
}

int TRejillaDia::YDeMinuto(double minuto) const {
    // Example: with AltoFila 20 and Minutos 30, minute 90 lies 60 pixels below Arriba(), less the
    // scroll offset.
    return Arriba() - Desplazamiento + static_cast<int>(std::lround(minuto * AltoFila / Minutos));
}

double TRejillaDia::MinutoDeY(int y) const {
    return double(y - Arriba() + Desplazamiento) * Minutos / AltoFila;
}

int TRejillaDia::AnchoDia() const {
    // At least 1 pixel, and a Dias of 0 counts as 1, so DiaDeX never divides by zero.
    return std::max(1, (Ancho - AnchoHoras) / std::max(1, Dias));
}

int TRejillaDia::XDeDia(int dia) const {
    return AnchoHoras + dia * AnchoDia();
}

int TRejillaDia::DiaDeX(int x) const {
    if (x < AnchoHoras)
        return -1;
    const int dia = (x - AnchoHoras) / AnchoDia();
    // Pixels past the last full day column, left over by the integer division, give -1.
    return dia < Dias ? dia : -1;
}

std::optional<QPair<int, int>> TRejillaDia::Franja(const QPoint& p) const {
    const int dia = DiaDeX(p.x());
    if (dia < 0 || p.y() < Arriba() || p.y() >= Alto)
        return std::nullopt;
    const double minuto = MinutoDeY(p.y());
    // Drops points scrolled above midnight or below the day's end.
    if (minuto < 0 || minuto >= 24 * 60)
        return std::nullopt;
    return QPair<int, int>(dia, AjustarAFranja(minuto));
}

QRect TRejillaDia::RectItem(int dia, double desde, double hasta, const TColocacion& c) const {
    const int ancho = AnchoDia() - 6; // room on the right to click the free slot
    const int columnas = std::max(1, c.Columnas);
    // Integer division splits the width: with 94 usable pixels and 3 columns, the edges fall at 0,
    // 31, 62 and 94.
    const int x0 = XDeDia(dia) + 1 + ancho * c.Columna / columnas;
    const int x1 = XDeDia(dia) + 1 + ancho * (c.Columna + 1) / columnas;
    const int y0 = YDeMinuto(desde);
    // At least half a row tall, so short items can still be clicked.
    const int y1 = std::max(YDeMinuto(hasta), y0 + AltoFila / 2);
    return QRect(QPoint(x0, y0), QPoint(x1 - 2, y1 - 1));
}

QRect TRejillaDia::RectDiaCompleto(int dia) const {
    return QRect(XDeDia(dia) + 1, AltoCabecera + 1, AnchoDia() - 2, AltoDiaCompleto - 2);
}

int TRejillaDia::AjustarAFranja(double minuto) const {
    const int m = static_cast<int>(std::floor(minuto / Minutos)) * Minutos;
    // Rounds down to a slot start and stays within the day: with 15-minute slots, 97.5 gives 90
    // and 1440 gives 1425.
    return std::clamp(m, 0, 24 * 60 - Minutos);
}

TZonaItem ZonaDeItem(const QRect& rect, const QPoint& p, int margen) {
    // Edge zones exist only on items taller than three margins, so a short item is all body.
    if (rect.height() > 3 * margen) {
        if (p.y() <= rect.top() + margen)
            return TZonaItem::BordeSuperior;
        if (p.y() >= rect.bottom() - margen)
            return TZonaItem::BordeInferior;
    }
    return TZonaItem::Cuerpo;
}

TDateTime TRejillaMes::PrimerDia() const {
    const TDateTime uno = EncodeDate(Anyo, Mes, 1);
    return uno - (DayOfTheWeek(uno) - 1);
}

QRect TRejillaMes::RectCelda(int fila, int columna) const {
    const int x0 = Ancho * columna / 7;
    const int x1 = Ancho * (columna + 1) / 7;
    const int alto = Alto - AltoCabecera;
    // Always six week rows, enough for any month's layout.
    const int y0 = AltoCabecera + alto * fila / 6;
    const int y1 = AltoCabecera + alto * (fila + 1) / 6;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QRect TRejillaMes::RectDia(TDateTime fecha) const {
    // floor drops any time part; days outside the 42 cells give an empty rectangle.
    const int n = static_cast<int>(std::floor(DateOf(fecha) - PrimerDia()));
    if (n < 0 || n >= 42)
        return {};
    return RectCelda(n / 7, n % 7);
}

std::optional<TDateTime> TRejillaMes::FechaEn(const QPoint& p) const {
    if (p.x() < 0 || p.x() >= Ancho || p.y() < AltoCabecera || p.y() >= Alto)
        return std::nullopt;
    // The cells tile the area without overlap, so the first cell that contains the point is the
    // only one.
    for (int n = 0; n < 42; ++n)
        if (RectCelda(n / 7, n % 7).contains(p))
            return PrimerDia() + n;
    return std::nullopt;
}

namespace {
constexpr int kColumnasAnual = 4;
constexpr int kFilasAnual = 3;
// Rows of a small month: its title, the weekday letters and six weeks.
constexpr int kFilasMes = 8;
} // namespace

QRect TRejillaAnual::RectMes(int mes) const {
    const int i = mes - 1;
    // Months fill 4 columns and 3 rows, row by row: month 6 is column 1 of row 1.
    const int c = i % kColumnasAnual;
    const int f = i / kColumnasAnual;
    const int x0 = Ancho * c / kColumnasAnual;
    const int x1 = Ancho * (c + 1) / kColumnasAnual;
    const int y0 = Alto * f / kFilasAnual;
    const int y1 = Alto * (f + 1) / kFilasAnual;
    return QRect(QPoint(x0 + 4, y0 + 4), QPoint(x1 - 5, y1 - 5));
}

QRect TRejillaAnual::RectDia(TDateTime fecha) const {
    int a, m, d;
    DecodeDate(fecha, a, m, d);
    if (a != Anyo)
        return {};
    const QRect r = RectMes(m);
    const TDateTime uno = EncodeDate(a, m, 1);
    // Day index counted from the first cell of the month's first week; the +2 in fila skips the
    // title row and the weekday-letter row.
    const int n = static_cast<int>(DateOf(fecha) - uno) + DayOfTheWeek(uno) - 1;
    const int fila = n / 7 + 2;
    const int columna = n % 7;
    const int x0 = r.left() + r.width() * columna / 7;
    const int x1 = r.left() + r.width() * (columna + 1) / 7;
    const int y0 = r.top() + r.height() * fila / kFilasMes;
    const int y1 = r.top() + r.height() * (fila + 1) / kFilasMes;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

std::optional<TDateTime> TRejillaAnual::FechaEn(const QPoint& p) const {
    for (int m = 1; m <= 12; ++m) {
        if (!RectMes(m).contains(p))
            continue;
        const TDateTime uno = EncodeDate(Anyo, m, 1);
        // The last day is the day before the next month's first; December is given directly.
        const TDateTime ultimo =
            m == 12 ? EncodeDate(Anyo, 12, 31) : EncodeDate(Anyo, m + 1, 1) - 1;
        // Tries each day of the month; a point on the title, the weekday letters or an empty cell
        // yields nullopt.
        for (TDateTime f = uno; f <= ultimo; f += 1)
            if (RectDia(f).contains(p))
                return f;
        return std::nullopt;
    }
    return std::nullopt;
}
