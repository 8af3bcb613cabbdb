/*
 * Lays out and paints the chart held in TGrafico. For bars it derives a scale from all the values,
 * then the bar area from the widest scale label, then one rectangle per point; for a pie it turns
 * the positive points of the first series into angles. Barras, CirculoTarta and Porciones return
 * the same geometry that PintarBarras and PintarTarta draw. Pintar picks one of the two by Tipo,
 * inside a clip that it undoes afterwards.
 */
#include "grafico.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal MargenEje = 56;       // room for the value labels left of the bars
constexpr qreal MargenEtiquetas = 18; // room for the labels under the bars
constexpr qreal Margen = 8;
constexpr double HuecoGrupo = 0.3; // share of a group's width left between groups

// Spanish number format: whole values get no decimals and others get two, as in 12,50.
QString TextoValor(double v) {
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(v, 'f', v == std::floor(v) ? 0 : 2);
}

} // namespace

void TSerieGrafico::Add(double valor, const QString& etiqueta, const QColor& color) {
    Puntos.append({etiqueta, valor, color});
}

QColor TSerieGrafico::ColorPunto(int i) const {
    // Puntos.value returns a default point for an index out of range, and its invalid colour falls
    // back to the series colour.
    const QColor c = Puntos.value(i).Color;
    return c.isValid() ? c : Color;
}

TSerieGrafico& TGrafico::Serie(int i) {
    // Fills every gap below i with empty series.
    while (Series.size() <= i)
        Series.append(TSerieGrafico());
    return Series[i];
}

// Only the points go; the series keep their names and colours.
void TGrafico::Limpiar() {
    for (TSerieGrafico& s : Series)
        s.Clear();
}

int TGrafico::Grupos() const {
    qsizetype n = 0;
    for (const TSerieGrafico& s : Series)
        n = std::max(n, s.Puntos.size());
    return int(n);
}

TGrafico::TEscala TGrafico::Escala() const {
    // Both start at 0, so the scale always includes the zero line the bars stand on.
    double minimo = 0, maximo = 0;
    for (const TSerieGrafico& s : Series)
        for (const TPuntoGrafico& p : s.Puntos) {
            minimo = std::min(minimo, p.Valor);
            maximo = std::max(maximo, p.Valor);
        }
    TEscala e;
    // With no points or all values zero, the default scale of 0 to 1 by 1 is used.
    if (maximo - minimo <= 0)
        return e;
    // Steps of 1, 2 or 5 times a power of ten, about five of them.
    const double bruto = (maximo - minimo) / 5;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    double paso = potencia;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * potencia >= bruto) {
            paso = f * potencia;
            break;
        }
    e.Paso = paso;
    e.Minimo = std::floor(minimo / paso) * paso;
    e.Maximo = std::ceil(maximo / paso) * paso;
    return e;
}

QRectF TGrafico::AreaBarras(const QRectF& rect, const QFontMetricsF& fm, const TEscala& e) const {
    // The widest value of the scale whole, with its gap to the axis.
    qreal eje = MargenEje;
    // Rounding guards against (Maximo − Minimo) / Paso landing just under a whole number.
    const int pasos = int(std::lround((e.Maximo - e.Minimo) / e.Paso));
    for (int i = 0; i <= pasos; ++i)
        eje = std::max(eje, fm.horizontalAdvance(TextoValor(e.Minimo + i * e.Paso)) + 8);
    QRectF a = rect.adjusted(eje, Margen, -Margen, -MargenEtiquetas);
    // Keeps a positive size when rect is too small for the margins, so the value-to-y mapping and
    // the bar widths stay non-negative.
    if (a.width() < 1)
        a.setWidth(1);
    if (a.height() < 1)
        a.setHeight(1);
    return a;
}

QList<TGrafico::TBarra> TGrafico::Barras(const QRectF& rect, const QFont& letra) const {
    const TEscala e = Escala();
    return Barras(AreaBarras(rect, QFontMetricsF(letra), e), e);
}

QList<TGrafico::TBarra> TGrafico::Barras(const QRectF& area, const TEscala& e) const {
    QList<TBarra> r;
    const int grupos = Grupos();
    if (grupos == 0 || Series.isEmpty())
        return r;
    const auto y = [&](double v) {
        // Escala guarantees Maximo > Minimo, so this never divides by zero.
        return area.bottom() - (v - e.Minimo) / (e.Maximo - e.Minimo) * area.height();
    };
    const double anchoGrupo = area.width() / grupos;
    // Example: width 600, 3 groups and 2 series give groups of 200 and bars of 70, with a group's
    // first bar 30 from its left edge.
    const double anchoBarra = anchoGrupo * (1 - HuecoGrupo) / double(Series.size());
    for (int g = 0; g < grupos; ++g)
        for (int s = 0; s < Series.size(); ++s) {
            // A series shorter than the others leaves an empty slot in the later groups rather
            // than shifting any bar.
            if (g >= Series[s].Puntos.size())
                continue;
            const double v = Series[s].Puntos[g].Valor;
            const double x =
                area.left() + g * anchoGrupo + anchoGrupo * HuecoGrupo / 2 + s * anchoBarra;
            // The bar spans from zero to the value, whichever is higher, so negative values hang
            // under the zero line.
            const double arriba = y(std::max(v, 0.0)), abajo = y(std::min(v, 0.0));
            r.append(
                {s, g, QRectF(x, arriba, anchoBarra, abajo - arriba), Series[s].ColorPunto(g)});
        }
    return r;
}

QRectF TGrafico::CirculoTarta(const QRectF& rect) const {
    // The circle on the left, the legend on the right.
    const double lado = std::max(1.0, std::min(rect.height(), rect.width() * 0.6) - 2 * Margen);
    return QRectF(rect.left() + Margen, rect.top() + (rect.height() - lado) / 2, lado, lado);
}

QList<TGrafico::TPorcion> TGrafico::Porciones() const {
    QList<TPorcion> r;
    if (Series.isEmpty())
        return r;
    const TSerieGrafico& s = Series.first();
    double total = 0;
    for (const TPuntoGrafico& p : s.Puntos)
        if (p.Valor > 0)
            total += p.Valor;
    if (total <= 0)
        return r;
    // Example: values 1 and 3 give slices (90, −90) and (0, −270); negative spans run clockwise
    // from twelve o'clock.
    double inicio = 90;
    for (int i = 0; i < s.Puntos.size(); ++i) {
        if (s.Puntos[i].Valor <= 0)
            continue;
        const double amplitud = -360.0 * s.Puntos[i].Valor / total;
        // Punto stays the index into Puntos, so a slice still finds its own label after
        // non-positive points were skipped.
        r.append({i, inicio, amplitud, s.ColorPunto(i)});
        inicio += amplitud;
    }
    return r;
}

void TGrafico::Pintar(QPainter& p, const QRectF& rect) const {
    p.save();
    // The restore undoes the clip and render hints set below, leaving the caller's painter as it
    // was.
    p.setClipRect(rect);
    p.fillRect(rect, Color);
    if (Tipo == TTipoGrafico::Tarta)
        PintarTarta(p, rect);
    else
        PintarBarras(p, rect);
    p.restore();
}

void TGrafico::PintarBarras(QPainter& p, const QRectF& rect) const {
    // Measured on the paint device, so at a printer's resolution the labels are sized as they will
    // be drawn.
    const QFontMetricsF fm(p.font(), p.device());
    const TEscala e = Escala();
    const QRectF area = AreaBarras(rect, fm, e);
    p.setPen(QColor(160, 160, 160));
    // Grid lines and their values.
    const int pasos = int(std::lround((e.Maximo - e.Minimo) / e.Paso));
    for (int i = 0; i <= pasos; ++i) {
        const double v = e.Minimo + i * e.Paso;
        // Uses the same mapping as the lambda in Barras, so the grid lines meet the bar tops.
        const double y = area.bottom() - (v - e.Minimo) / (e.Maximo - e.Minimo) * area.height();
        p.setPen(QColor(200, 200, 200));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(Qt::black);
        p.drawText(
            QRectF(rect.left(), y - fm.height() / 2, area.left() - rect.left() - 4, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, TextoValor(v));
    }
    p.setPen(Qt::black);
    p.drawLine(area.bottomLeft(), area.topLeft());
    for (const TBarra& b : Barras(area, e)) {
        p.fillRect(b.Rect, b.Color);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.Rect);
    }
    // The labels under the groups, cut to the group's width.
    const int grupos = Grupos();
    if (grupos == 0)
        return;
    const double anchoGrupo = area.width() / grupos;
    for (int g = 0; g < grupos; ++g) {
        QString etiqueta;
        // A group takes the label of the first series that has a point in it.
        for (const TSerieGrafico& s : Series)
            if (g < s.Puntos.size()) {
                etiqueta = s.Puntos[g].Etiqueta;
                break;
            }
        const QRectF r(area.left() + g * anchoGrupo, area.bottom() + 2, anchoGrupo,
                       MargenEtiquetas - 2);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop,
                   fm.elidedText(etiqueta, Qt::ElideRight, anchoGrupo));
    }
}

void TGrafico::PintarTarta(QPainter& p, const QRectF& rect) const {
    const QRectF circulo = CirculoTarta(rect);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::black);
    for (const TPorcion& s : Porciones()) {
        p.setBrush(s.Color);
        // Qt takes these angles in sixteenths of a degree.
        p.drawPie(circulo, int(std::lround(s.Inicio * 16)), int(std::lround(s.Amplitud * 16)));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The legend: a box of the slice's colour and its label.
    const QFontMetricsF fm(p.font());
    const double alto = fm.height() + 4;
    double y = circulo.top();
    const double x = circulo.right() + 2 * Margen;
    for (const TPorcion& s : Porciones()) {
        p.setBrush(s.Color);
        p.setPen(Qt::black);
        p.drawRect(QRectF(x, y + 2, alto - 6, alto - 6));
        p.drawText(QRectF(x + alto, y, rect.right() - x - alto, alto),
                   Qt::AlignLeft | Qt::AlignVCenter, Series.first().Puntos[s.Punto].Etiqueta);
        y += alto;
    }
}

TVistaGrafico::TVistaGrafico(QWidget* padre) : QWidget(padre) {
    setMinimumSize(120, 90);
}

void TVistaGrafico::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Grafico.Pintar(p, QRectF(rect()));
}
