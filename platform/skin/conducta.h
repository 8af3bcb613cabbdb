// What every window of the programs does alike: it and the frame a window manager draws around
// it stay inside the screen's available area (without panels), whatever size it asked for;
// Ctrl+Tab (Ctrl+Shift+Tab) moves the focus out of a text field where Tab types a tab; and Enter
// presses a focused button outside dialogs, as Space does.
#pragma once

#include <QMargins>
#include <QRect>

class QMenuBar;
class QWidget;

// The frame a window manager adds to a window that draws none of its own: the real one once
// the window is shown under a window manager that reports it, else a 25-pixel title bar and
// 4-pixel borders. None for frameless windows.
QMargins MarcoVentana(const QWidget* ventana);
// Where a window's client area may lie: its screen's available area (800 x 600 without a
// screen) less its frame.
QRect AreaCliente(const QWidget* ventana);
// Shrinks a top-level window (not below its minimum) and moves it so that it and its frame lie
// inside the available area. A window parked wholly off the screen keeps its place.
void EncuadrarVentana(QWidget* ventana);
// From now on every top-level window is fitted as it is shown or resized, and once more when the
// window manager has had time to give its real frame. Call once the application exists.
void InstalarConductaVentanas();

// F10 opens the first menu of the window's menu bar.
void AbrirConF10(QMenuBar* barra);
