// The reduced window's rule without a window: where it may stand on a screen. The colour of the
// temperature is the weather page's (ReglasClima.h).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The saved top-left corner pulled back inside the screen on each side (the left and top
// edges win when the window is larger than the screen).
QPoint PosicionEnPantalla(QPoint guardada, QSize ventana, const QRect& pantalla);
