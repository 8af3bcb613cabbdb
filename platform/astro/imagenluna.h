// The moon picture: the lit part of the disk for an instant, drawn by code at any size.
#pragma once

#include "vdrfecha.h"

#include <QImage>
#include <QWidget>

// A square picture of the moon with a transparent background. `fraccion` is the lit fraction
// (0 new, 1 full); waxing lights the right limb and waning the left, as seen from the north;
// `rotacion` turns the picture by quarter turns clockwise (2 = 180°, the southern view).
QImage DibujarLuna(int lado, double fraccion, bool creciente, int rotacion = 0);
// The same for the moon at a UTC instant.
QImage DibujarLunaDeFecha(int lado, TDateTime utc, int rotacion = 0);

// Picture control that shows the moon of a local date and time, scaled to its size.
class TImagenLuna : public QWidget {
    Q_OBJECT
public:
    explicit TImagenLuna(QWidget* padre = nullptr);

    TDateTime Fecha() const { return FFecha; }
    void SetFecha(TDateTime fechaLocal);
    // Quarter turns clockwise: 0 in the north, 2 in the south.
    int Rotacion() const { return FRotacion; }
    void SetRotacion(int cuartos);

    QSize sizeHint() const override { return {64, 64}; }

signals:
    void Pulsado();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    TDateTime FFecha;
    int FRotacion = 0;
    QImage FCache;
};
