/*
 * Draws the notes manager's tree images and glyph icons with QPainter onto transparent 16-pixel
 * canvases, so none of them needs the resource bundle. IconoArbolNotas picks a picture by image
 * number and wraps it in a QIcon. IconoGlifo paints one or two characters and hands the pixmap to
 * IconoSkin.
 */
#include "IconosNotas.h"

#include "skin.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Side of every canvas in pixels; IconoGlifo also uses it for the rectangle the glyph is centred
// in.
constexpr int kLado = 16;

// Every picture starts from this canvas. It is filled transparent so only the painted strokes
// show, whatever the button or row background.
QPixmap Lienzo() {
    QPixmap p(kLado, kLado);
    p.fill(Qt::transparent);
    return p;
}

// The closed folder is a body with a tab on top. The open one adds a lighter flap over the body.
// Coordinates end in .5 so the one-pixel antialiased outlines fall on whole pixels.
QPixmap Carpeta(bool abierta) {
    QPixmap p = Lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(0x8a, 0x6d, 0x1e));
    g.setBrush(QColor(0xf2, 0xc9, 0x4c));
    g.drawRect(QRectF(1.5, 4.5, 13, 9));
    g.drawRect(QRectF(1.5, 2.5, 5, 2));
    if (abierta) {
        QPainterPath tapa;
        tapa.moveTo(1.5, 13.5);
        tapa.lineTo(4.5, 7.5);
        tapa.lineTo(15.5, 7.5);
        tapa.lineTo(12.5, 13.5);
        tapa.closeSubpath();
        g.setBrush(QColor(0xfa, 0xe0, 0x8c));
        g.drawPath(tapa);
    }
    return p;
}

QPixmap Documento() {
    QPixmap p = Lienzo();
    QPainter g(&p);
    g.setPen(QColor(0x55, 0x55, 0x55));
    g.setBrush(Qt::white);
    g.drawRect(3, 1, 10, 14);
    g.setPen(QColor(0x4a, 0x7a, 0xc0));
    // Five ruled lines, at y = 4, 6, 8, 10 and 12.
    for (int y = 4; y <= 12; y += 2)
        g.drawLine(5, y, 11, y);
    return p;
}

QPixmap Raiz() {
    QPixmap p = Lienzo();
    QPainter g(&p);
    g.setPen(QColor(0x2d, 0x4f, 0x86));
    g.setBrush(QColor(0x4a, 0x7a, 0xc0));
    g.drawRect(2, 2, 12, 12);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("N"));
    return p;
}

} // namespace

// Image 1 gives one icon with two pixmaps: the closed folder normally and the open one in the
// Selected mode, so a selected folder row shows it open. Any number other than 0, 1 or 2 gives the
// document.
QIcon IconoArbolNotas(int imagen) {
    switch (imagen) {
    case 0:
        return QIcon(Raiz());
    case 1: {
        QIcon i(Carpeta(false));
        i.addPixmap(Carpeta(true), QIcon::Selected);
        return i;
    }
    case 2:
        return QIcon(Carpeta(true));
    default:
        return QIcon(Documento());
    }
}

QIcon IconoGlifo(const QString& glifo, bool tachado) {
    QPixmap p = Lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::TextAntialiasing);
    QFont f = g.font();
    // Two characters such as "1." get 10 pixels so both fit in 16; a single glyph gets 14.
    f.setPixelSize(glifo.size() > 1 ? 10 : 14);
    f.setBold(true);
    f.setStrikeOut(tachado);
    g.setFont(f);
    g.setPen(QColor(0x33, 0x33, 0x33));
    g.drawText(QRect(0, 0, kLado, kLado), Qt::AlignCenter, glifo);
    // The painter is ended before the pixmap is passed on, since p would otherwise still be open
    // for painting.
    g.end();
    // A format left on (bold, a justification) is a pressed-in button.
    return IconoSkin(p);
}
