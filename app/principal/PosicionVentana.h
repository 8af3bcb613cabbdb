// Where the main window stands: parked off the screen (in the tray, during start-up or while
// the reduced window stands in for it) or centred on it.
#pragma once

#include <QSize>

class QWidget;

// The primary screen's size (800 x 600 without one).
QSize TamanoPantalla();
// Off the screen: left = screen width, top = screen height.
void AparcarVentana(QWidget& ventana);
void CentrarVentana(QWidget& ventana);
