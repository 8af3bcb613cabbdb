/*
 * Keeps the reduced window on the screen: each coordinate is first capped so the window's far edge
 * stays inside, then raised to at least the screen's left or top.
 */
#include "ReglasMinimo.h"

#include <algorithm>

QPoint PosicionEnPantalla(QPoint guardada, QSize ventana, const QRect& pantalla) {
    // Example: a 1920×1080 screen at (0, 0) and a 147×444 window saved at (1900, 50) give x =
    // min(1900, 1920 − 147) = 1773, while y stays 50.
    int x = std::min(guardada.x(), pantalla.right() + 1 - ventana.width());
    int y = std::min(guardada.y(), pantalla.bottom() + 1 - ventana.height());
    x = std::max(x, pantalla.left());
    y = std::max(y, pantalla.top());
    return {x, y};
}
