// ZENTILO_AUTOEXIT=1: whole-program runs close their main window as soon as it is shown.
#pragma once

class QWidget;

bool ModoAutoSalida();
// Closes the window right after it is first shown, when in auto-exit mode.
void AplicarAutoSalida(QWidget* ventanaPrincipal);
