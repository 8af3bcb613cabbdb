// ZENTILO_AUTOEXIT=1: whole-program runs close their main window as soon as it is shown.
#pragma once

class QWidget;

bool ModoAutoSalida();
// Closes the window right after it is first shown, when in auto-exit mode.
void AplicarAutoSalida(QWidget* ventanaPrincipal);

// ZENTILO_LISTO=<file>: the file is written (with the process id) once the main window is
// shown and its start-up events have run, so that a harness types only into a ready window.
void AvisarListo(QWidget* ventanaPrincipal);
