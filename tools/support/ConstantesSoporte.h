// The support tool's settings: the main program's settings unit (Constantes) driven on the
// program's "Zentilo7.ini" (the previous release's "Zentilo.ini" when only that exists), the
// tool's own run of the error log, and the
// support addresses. Reads only: the tool never writes the settings file.
#pragma once

#include "Constantes.h"

#include <QString>

// Release number the tool writes in its block of the log.
inline const QString VersionSoporte = QStringLiteral("7.2.0.2841");
// Where support is reached (the mail recipient and the information page's links).
extern const QString CorreoSoporte;
extern const QString WebFabricante;

// Temporary file names of this run (their ending ".db" and ".file"); removed from DirDatos
// at the end when something left them there.
extern QString FicheroTemporalBD;
extern QString FicheroTemporal;

// The user's application-data folder of the program: $XDG_CONFIG_HOME + "Zentilo/".
QString CarpetaUsuarioZentilo();

// Fixes the folders (portable when a settings file lies in the program folder), loads the
// settings and opens the log with its header block. dirPrograma: the executable's folder
// when empty.
void InicializarConstantesSoporte(const QString& dirPrograma = QString());
// The window's own reading: the settings file of the user's folder (also in portable mode)
// and DirDatos from its [Inicio] "Base Datos".
void CargarConfiguracionSoporte();
// Removes the temporary files, drops the settings without writing them and closes the log
// with its footer block; each step guarded on its own.
void FinalizarConstantesSoporte();
