// What the user is typing in a window when the desktop session ends (shutdown, logout, kill):
// nobody is there to press Aceptar, so the window does it for them or says what it drops.
#pragma once

#include <QString>

// A window where the user types an edit that its own Aceptar or Guardar writes.
class TEdicionEnCurso {
public:
    virtual ~TEdicionEnCurso() = default;
    // The session ends: a complete, valid edit is written as Aceptar writes it; an incomplete
    // or invalid one is dropped with a log line naming the window and the field. Nothing when
    // no edit is in progress.
    virtual void GuardarAlTerminarSesion() = 0;
};

// Every open window with an edit in progress, the innermost dialog first, before the
// databases close.
void GuardarEdicionesAlTerminarSesion();

// The log line of an edit dropped at the session's end (campo may be empty).
void RegistrarEdicionDescartada(const QString& ventana, const QString& campo);
