// Qt's own dialogs (colour, file, page set-up, input prompts, standard buttons) in Spanish,
// from the translations the system's Qt ships (Debian: qt6-translations-l10n).
#pragma once

#include <QString>

class QCoreApplication;

// Installs Qt's Spanish translations on the application; false when none could be loaded (the
// dialogs then stay in English and the program goes on). carpeta: where the ".qm" files lie;
// empty: Qt's own translations folder.
bool CargarTraduccionesQt(QCoreApplication& app, const QString& carpeta = QString());
