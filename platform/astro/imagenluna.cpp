#include "imagenluna.h"
#include "astronomia.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// The lit part of a disk of radius r centred at the origin, waxing (right limb lit).
QPainterPath ParteIluminada(double r, double fraccion) {
    QPainterPath camino;
    if (fraccion <= 0.0) {
        return camino;
    }
    const QRectF disco(-r, -r, 2 * r, 2 * r);
    // The terminator is half an ellipse through the poles; its half-width along the equator
    // is r·(1 − 2k), on the lit side while less than half is lit.
    const double semiEje = r * (1.0 - 2.0 * fraccion);
    const QRectF terminador(-std::abs(semiEje), -r, 2 * std::abs(semiEje), 2 * r);
    camino.moveTo(0, -r);
    camino.arcTo(disco, 90, -180);
    camino.arcTo(terminador, 270, semiEje >= 0 ? 180 : -180);
    camino.closeSubpath();
    return camino;
}

// Seas, as seen from the north with the disk of radius 1: centre and half-axes.
struct TMar {
    double X, Y, Rx, Ry;
};
constexpr TMar kMares[] = {
    {-0.32, -0.42, 0.28, 0.22}, // Imbrium
    {0.14, -0.40, 0.16, 0.15},  // Serenitatis
    {0.36, -0.06, 0.20, 0.16},  // Tranquillitatis
    {0.68, -0.30, 0.10, 0.09},  // Crisium
    {0.55, 0.22, 0.10, 0.14},   // Fecunditatis
    {0.33, 0.32, 0.09, 0.08},   // Nectaris
    {-0.62, 0.02, 0.22, 0.40},  // Procellarum
    {-0.18, 0.40, 0.17, 0.13},  // Nubium
    {-0.50, 0.44, 0.09, 0.08},  // Humorum
    {-0.05, -0.74, 0.42, 0.07}, // Frigoris
};

} // namespace

QImage DibujarLuna(int lado, double fraccion, bool creciente, int rotacion) {
    lado = std::max(lado, 1);
    QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    fraccion = std::clamp(fraccion, 0.0, 1.0);

    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = lado / 2.0 - std::max(0.5, lado / 64.0);
    p.translate(lado / 2.0, lado / 2.0);

    // The unlit disk, faintly lit by the Earth.
    QRadialGradient sombra(0, 0, r);
    sombra.setColorAt(0, QColor(58, 62, 74));
    sombra.setColorAt(1, QColor(34, 37, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(sombra);
    p.drawEllipse(QPointF(0, 0), r, r);

    QPainterPath luz = ParteIluminada(r, fraccion);
    if (!creciente) {
        luz = QTransform::fromScale(-1, 1).map(luz);
    }
    if (!luz.isEmpty()) {
        QRadialGradient brillo(0, 0, r);
        brillo.setColorAt(0, QColor(250, 248, 236));
        brillo.setColorAt(0.85, QColor(232, 228, 208));
        brillo.setColorAt(1, QColor(204, 199, 178));
        p.setBrush(brillo);
        p.drawPath(luz);
        // Seas, only on the lit part and light enough to read as lit.
        p.save();
        p.setClipPath(luz);
        for (const TMar& m : kMares) {
            // Soft edges: a round gradient stretched to the sea's ellipse.
            QRadialGradient mar(0, 0, 1);
            mar.setColorAt(0, QColor(140, 136, 122, 120));
            mar.setColorAt(0.7, QColor(140, 136, 122, 90));
            mar.setColorAt(1, QColor(140, 136, 122, 0));
            p.save();
            p.translate(m.X * r, m.Y * r);
            p.scale(m.Rx * r, m.Ry * r);
            p.setBrush(mar);
            p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
            p.restore();
        }
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 22, 28, 160), std::max(1.0, lado / 64.0)));
    p.drawEllipse(QPointF(0, 0), r, r);
    p.end();
    // Quarter turns of the finished picture are exact, pixel for pixel.
    rotacion = ((rotacion % 4) + 4) % 4;
    return rotacion == 0 ? imagen : imagen.transformed(QTransform().rotate(90.0 * rotacion));
}

QImage DibujarLunaDeFecha(int lado, TDateTime utc, int rotacion) {
    return DibujarLuna(lado, FraccionIluminada(utc), LunaCreciente(utc), rotacion);
}

TImagenLuna::TImagenLuna(QWidget* padre) : QWidget(padre), FFecha(Now()) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TImagenLuna::SetFecha(TDateTime fechaLocal) {
    FFecha = fechaLocal;
    FCache = QImage();
    update();
}

void TImagenLuna::SetRotacion(int cuartos) {
    FRotacion = ((cuartos % 4) + 4) % 4;
    FCache = QImage();
    update();
}

void TImagenLuna::paintEvent(QPaintEvent*) {
    const int lado = std::min(width(), height());
    if (lado <= 0) {
        return;
    }
    if (FCache.isNull() || FCache.width() != lado) {
        FCache = DibujarLunaDeFecha(lado, LocalAUtc(FFecha), FRotacion);
    }
    QPainter p(this);
    p.drawImage((width() - lado) / 2, (height() - lado) / 2, FCache);
}

void TImagenLuna::resizeEvent(QResizeEvent* evento) {
    FCache = QImage();
    QWidget::resizeEvent(evento);
}

void TImagenLuna::mouseReleaseEvent(QMouseEvent* evento) {
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) {
        emit Pulsado();
    }
    QWidget::mouseReleaseEvent(evento);
}
