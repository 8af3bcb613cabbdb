// The reduced window's rules without a window: where it may stand on a screen, and the colour
// of the temperature.
#pragma once

#include "vdrcolor.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The saved top-left corner pulled back inside the screen on each side (the left and top
// edges win when the window is larger than the screen).
QPoint PosicionEnPantalla(QPoint guardada, QSize ventana, const QRect& pantalla);

// Blue up to 4 degrees, black below 30, red from 30.
TColor ColorTemperatura(int grados);
