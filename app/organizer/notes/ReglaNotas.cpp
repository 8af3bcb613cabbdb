/*
 * Paints a ruler widget from three values its owner sets: the left and right margins in
 * centimetres and the indent in editor pixels. Each setter stores its value and calls update(),
 * and paintEvent redraws everything from that stored state. Centimetres become pixels through the
 * widget's logical horizontal DPI.
 */
#include "ReglaNotas.h"

#include <QPainter>

TReglaNotas::TReglaNotas(QWidget* parent) : QWidget(parent) {
    // Stretches across the width but keeps the fixed height given by sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TReglaNotas::sizeHint() const {
    // One text line high, plus 10 pixels for the ticks and the indent mark.
    return {200, fontMetrics().height() + 10};
}

void TReglaNotas::PonerMargenes(double izquierdo, double derecho) {
    // Negative margins are clamped to zero, so the shaded strips in paintEvent get a width of zero
    // or more.
    izquierdo_ = std::max(0.0, izquierdo);
    derecho_ = std::max(0.0, derecho);
    update();
}

void TReglaNotas::PonerSangria(double pixeles) {
    // Exact comparison: the same indent, reported again on each caret move, triggers no repaint.
    if (pixeles == sangria_)
        return;
    sangria_ = pixeles;
    update();
}

void TReglaNotas::PonerColorMargen(const QColor& color) {
    colorMargen_ = color;
    update();
}

void TReglaNotas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Pixels per centimetre: at 96 dpi this is 96 / 2.54 ≈ 37.8.
    const double cm = logicalDpiX() / 2.54;
    const int alto = height();
    p.fillRect(rect(), palette().base());
    const int izq = int(izquierdo_ * cm), der = int(derecho_ * cm);
    p.fillRect(0, 0, izq, alto, colorMargen_);
    p.fillRect(width() - der, 0, der, alto, colorMargen_);
    p.setPen(palette().color(QPalette::Text));
    // Ticks every half centimetre from the left margin, numbered every centimetre.
    for (int i = 1; izq + i * cm / 2 < width() - der; ++i) {
        // Example at 37.8 px/cm with a 2 cm left margin (izq = 75): i = 1 gives x = 93, a short
        // tick; i = 2 gives x = 112, labelled 1.
        const int x = izq + int(i * cm / 2);
        if (i % 2 == 0) {
            const QString n = QString::number(i / 2);
            p.drawText(x - fontMetrics().horizontalAdvance(n) / 2, alto - 3, n);
        } else {
            p.drawLine(x, alto / 2, x, alto / 2 + 3);
        }
    }
    // The indent mark: a small triangle under the scale.
    const int x = izq + int(sangria_);
    // Upward triangle: an 8-pixel base on the bottom row, tip 5 pixels above it, centred on the
    // indent.
    const QPoint marca[] = {{x - 4, alto - 1}, {x + 4, alto - 1}, {x, alto - 6}};
    p.setBrush(palette().color(QPalette::Text));
    p.drawPolygon(marca, 3);
    // The baseline along the bottom edge is drawn last, over the mark's base.
    p.drawLine(0, alto - 1, width(), alto - 1);
}
