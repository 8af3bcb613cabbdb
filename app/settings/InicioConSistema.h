// The start with the session: the Run value "Zentilo" of the current user, which keeps the
// XDG autostart entry.
#pragma once

#include <QString>

// The value's command line, the program path quoted; an empty value when switched off.
QString LineaInicioConSistema(const QString& dirPrograma);
// Waits for a sync begun by AdelantarInicioConSistema first: the user's choice comes last.
void PonerInicioConSistema(bool activo);
// At start-up: the entry follows [Inicio] Con Sistema, made when the setting asks for it and it
// is missing (a fresh profile), removed when the setting is off. Not for a portable copy,
// whose program lies on a removable drive. Done on a worker, begun now with the setting as it
// is now: a fresh profile's entry and value are two files synced to the disk, which the window
// need not wait for.
void AdelantarInicioConSistema();
// Waits for that worker; rethrows what it failed with. Nothing when none runs.
void EsperarInicioConSistema();
