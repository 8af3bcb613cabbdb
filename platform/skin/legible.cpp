#include "legible.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cmath>

namespace {
double Luminancia(const QColor& c) {
    auto canal = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}
} // namespace

double Contraste(const QColor& a, const QColor& b) {
    const double la = Luminancia(a), lb = Luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorLegible(const QColor& color, const QColor& fondo) {
    // A little beyond the limit: the text's edges are softened on the way to the screen.
    constexpr double Objetivo = ContrasteLegible + 0.3;
    if (Contraste(color, fondo) >= Objetivo)
        return color;
    // Towards black on a light ground, towards white on a dark one, in small steps of the
    // HSL lightness, so that red stays red and blue stays blue.
    const bool oscurecer = Contraste(Qt::black, fondo) >= Contraste(Qt::white, fondo);
    float h = 0, s = 0, l = 0, a = 1;
    color.getHslF(&h, &s, &l, &a);
    QColor c = color;
    for (int paso = 0; paso < 100 && Contraste(c, fondo) < Objetivo; ++paso) {
        l = oscurecer ? std::max(0.0f, l - 0.01f) : std::min(1.0f, l + 0.01f);
        c = QColor::fromHslF(h, s, l, a);
    }
    return c.toRgb();
}

QColor ColorApagado(const QColor& color, const QColor& fondo) {
    return QColor((color.red() + fondo.red()) / 2, (color.green() + fondo.green()) / 2,
                  (color.blue() + fondo.blue()) / 2);
}

QColor ColorMedio(const QImage& imagen, const QRect& r) {
    const QRect zona = r & imagen.rect();
    if (zona.isEmpty())
        return {};
    double rojo = 0, verde = 0, azul = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QRgb p = imagen.pixel(x, y);
            rojo += qRed(p);
            verde += qGreen(p);
            azul += qBlue(p);
        }
    const double n = double(zona.width()) * zona.height();
    return QColor(int(std::lround(rojo / n)), int(std::lround(verde / n)),
                  int(std::lround(azul / n)));
}

void PonerColorTexto(QWidget* w, const QColor& color) {
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
    // Only while enabled: a disabled control keeps the skin's disabled look.
    const QString hoja = QStringLiteral("*:enabled { color: %1; }").arg(color.name());
    if (w->styleSheet() != hoja)
        w->setStyleSheet(hoja);
}
