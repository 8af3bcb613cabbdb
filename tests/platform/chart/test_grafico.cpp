#include "grafico.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

const QRectF Lienzo(0, 0, 400, 300);

QImage Pintado(const TGrafico& g) {
    QImage img(Lienzo.size().toSize(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    g.Pintar(p, Lienzo);
    return img;
}

QColor Pixel(const QImage& img, QPointF punto) {
    return img.pixelColor(punto.toPoint());
}

} // namespace

// Bars by value: where each bar stands against the zero line, in a table of cases.
TEST(Grafico, BarrasSobreYBajoLaLineaDeCero) {
    const struct {
        double valor;
        int signo; // 1 above the zero line, -1 below, 0 flat
    } casos[] = {{300, 1}, {-120, -1}, {0, 0}, {0.5, 1}};
    TGrafico g;
    for (const auto& c : casos)
        g.Serie(0).Add(c.valor, QStringLiteral("x"));
    const QList<TGrafico::TBarra> barras = g.Barras(Lienzo);
    ASSERT_EQ(barras.size(), 4);
    // The zero line: the bottom of a positive bar, the top of a negative one.
    const double cero = barras[0].Rect.bottom();
    EXPECT_DOUBLE_EQ(barras[1].Rect.top(), cero);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QRectF& r = barras[i].Rect;
        switch (casos[i].signo) {
        case 1:
            EXPECT_DOUBLE_EQ(r.bottom(), cero);
            EXPECT_GT(r.height(), 0);
            break;
        case -1:
            EXPECT_DOUBLE_EQ(r.top(), cero);
            EXPECT_GT(r.height(), 0);
            break;
        default:
            EXPECT_DOUBLE_EQ(r.height(), 0);
        }
        EXPECT_TRUE(Lienzo.contains(r.topLeft()) && Lienzo.contains(r.bottomRight()))
            << "inside the chart";
    }
    // Heights in proportion to the values.
    EXPECT_NEAR(barras[0].Rect.height() / barras[1].Rect.height(), 300.0 / 120.0, 1e-9);
    // Left to right in the order added, none overlapping.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(barras[i].Rect.left(), barras[i - 1].Rect.right());
}

// Twelve months of income against expenses: two bars a month, side by side, income first;
// every bar takes the series' colour unless it brought its own.
TEST(Grafico, BarrasAgrupadasPorMes) {
    TGrafico g;
    g.Serie(0).Color = QColor(128, 255, 128);
    g.Serie(1).Color = QColor(255, 94, 94);
    for (int m = 0; m < 12; ++m) {
        g.Serie(0).Add(100 + m, QString::number(m + 1));
        g.Serie(1).Add(50 + m, QString::number(m + 1));
    }
    g.Serie(1).Puntos[5].Color = Qt::black;
    const QList<TGrafico::TBarra> barras = g.Barras(Lienzo);
    ASSERT_EQ(barras.size(), 24);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m);
        const TGrafico::TBarra& ingreso = barras[2 * m];
        const TGrafico::TBarra& gasto = barras[2 * m + 1];
        EXPECT_EQ(ingreso.Serie, 0);
        EXPECT_EQ(gasto.Serie, 1);
        EXPECT_EQ(ingreso.Punto, m);
        EXPECT_DOUBLE_EQ(gasto.Rect.left(), ingreso.Rect.right()) << "side by side";
        if (m > 0) {
            EXPECT_GT(ingreso.Rect.left(), barras[2 * m - 1].Rect.right())
                << "a gap between months";
        }
        EXPECT_EQ(ingreso.Color, QColor(128, 255, 128));
        EXPECT_EQ(gasto.Color, m == 5 ? QColor(Qt::black) : QColor(255, 94, 94));
    }
}

// The pie: slices in proportion from twelve o'clock clockwise; a point of 0 or below has no
// slice; with nothing positive there is no pie at all.
TEST(Grafico, PorcionesDeLaTarta) {
    const struct {
        QList<double> valores;
        QList<int> puntos;
        QList<double> amplitudes;
    } casos[] = {
        {{1, 1, 2}, {0, 1, 2}, {-90, -90, -180}},
        {{800, 0, -5, 50}, {0, 3}, {-360.0 * 800 / 850, -360.0 * 50 / 850}},
        {{0, -1}, {}, {}},
        {{}, {}, {}},
    };
    for (const auto& c : casos) {
        TGrafico g;
        g.Tipo = TTipoGrafico::Tarta;
        for (double v : c.valores)
            g.Serie(0).Add(v, QStringLiteral("p"));
        const QList<TGrafico::TPorcion> porciones = g.Porciones();
        ASSERT_EQ(porciones.size(), c.puntos.size());
        double inicio = 90;
        for (int i = 0; i < porciones.size(); ++i) {
            EXPECT_EQ(porciones[i].Punto, c.puntos[i]);
            EXPECT_NEAR(porciones[i].Inicio, inicio, 1e-9);
            EXPECT_NEAR(porciones[i].Amplitud, c.amplitudes[i], 1e-9);
            inicio += porciones[i].Amplitud;
        }
    }
}

// The painted picture has each bar's colour inside the bar and the background elsewhere.
TEST(Grafico, PinturaDeBarrasConSuColor) {
    TGrafico g;
    g.Color = QColor(212, 208, 200);
    const QColor colores[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                              QColor(Qt::black)};
    const double valores[] = {40, 30, 20, 10};
    for (int i = 0; i < 4; ++i)
        g.Serie(0).Add(valores[i], QStringLiteral("c%1").arg(i), colores[i]);
    const QImage img = Pintado(g);
    const QList<TGrafico::TBarra> barras = g.Barras(Lienzo);
    ASSERT_EQ(barras.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(img, barras[i].Rect.center()), colores[i]) << i;
    // Between the first two bars, above the shorter one: background (or a grid line).
    const QPointF hueco((barras[0].Rect.right() + barras[1].Rect.left()) / 2,
                        barras[0].Rect.top() + 3);
    EXPECT_NE(Pixel(img, hueco), colores[0]);
    EXPECT_NE(Pixel(img, hueco), colores[1]);
    EXPECT_EQ(Pixel(img, {Lienzo.right() - 2, Lienzo.top() + 2}), g.Color);
    EXPECT_EQ(img.pixelColor(0, 0), g.Color) << "the whole rectangle is painted";
}

// Each slice's colour lies half-way out along its middle angle.
TEST(Grafico, PinturaDeLaTartaConSusColores) {
    TGrafico g;
    g.Tipo = TTipoGrafico::Tarta;
    g.Color = QColor(212, 208, 200);
    g.Serie(0).Add(800, QStringLiteral("Bancos"), QColor(187, 187, 187));
    g.Serie(0).Add(0, QStringLiteral("Efectivo"), QColor(128, 255, 128));
    g.Serie(0).Add(300, QStringLiteral("Tarjetas"), QColor(83, 199, 255));
    g.Serie(0).Add(100, QStringLiteral("Planes"), QColor(255, 255, 128));
    const QImage img = Pintado(g);
    const QRectF circulo = g.CirculoTarta(Lienzo);
    for (const TGrafico::TPorcion& s : g.Porciones()) {
        const double medio = (s.Inicio + s.Amplitud / 2) * M_PI / 180;
        const QPointF punto(circulo.center().x() + std::cos(medio) * circulo.width() / 4,
                            circulo.center().y() - std::sin(medio) * circulo.height() / 4);
        EXPECT_EQ(Pixel(img, punto), s.Color) << s.Punto;
    }
    EXPECT_EQ(Pixel(img, {circulo.left() + 3, circulo.top() + 3}), g.Color) << "outside";
}

// Values of hundreds of millions: the scale's labels left of the bars are drawn whole, from
// their first digit (nothing drawn at the chart's left edge) to short of the axis.
TEST(Grafico, LosValoresDeLaEscalaSeVenEnteros) {
    TGrafico g;
    g.Color = Qt::white;
    g.Serie(0).Add(123456789, QStringLiteral("mar"), QColor(0, 128, 0));
    g.Serie(0).Add(-98765432, QStringLiteral("abr"), QColor(255, 0, 0));
    const QImage img = Pintado(g);
    const QList<TGrafico::TBarra> barras = g.Barras(Lienzo);
    ASSERT_EQ(barras.size(), 2);
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y) {
        EXPECT_GT(qGray(img.pixel(0, y)), 200) << "text cut at the left edge, y " << y;
        for (int x = 1; x < barras[0].Rect.left() - 10; ++x)
            if (qGray(img.pixel(x, y)) < 80)
                ++tinta;
    }
    EXPECT_GT(tinta, 200) << "the scale's values are drawn";
}
