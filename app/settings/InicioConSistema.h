// The start with the session: the Run value "Zentilo" of the current user, which keeps the
// XDG autostart entry.
#pragma once

#include <QString>

// The value's command line, the program path quoted; an empty value when switched off.
QString LineaInicioConSistema(const QString& dirPrograma);
void PonerInicioConSistema(bool activo);
// At start-up: the entry follows [Inicio] Con Sistema, made when the setting asks for it and it
// is missing (a fresh profile), removed when the setting is off. Not for a portable copy,
// whose program lies on a removable drive.
void SincronizarInicioConSistema();
