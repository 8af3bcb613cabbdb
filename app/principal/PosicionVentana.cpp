/*
 * Positions the main window against the primary screen's size.
 */
#include "PosicionVentana.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QSize TamanoPantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->size() : QSize(800, 600);
}

void AparcarVentana(QWidget& ventana) {
    const QSize s = TamanoPantalla();
    ventana.move(s.width(), s.height());
}

void CentrarVentana(QWidget& ventana) {
    const QSize s = TamanoPantalla();
    // A 400 x 300 window on an 800 x 600 screen goes to (200, 150); a window larger than the
    // screen gets negative coordinates.
    ventana.move((s.width() - ventana.width()) / 2, (s.height() - ventana.height()) / 2);
}
