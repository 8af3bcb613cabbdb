// Whether a file that is about to replace the user's Data.db (a restored archive's, a portable
// copy's) is one this program can work on. Checked before anything is replaced.
#pragma once

#include <QByteArray>
#include <QString>

// Opens ruta read-only with clave and checks that it is whole (PRAGMA integrity_check), that
// it holds a data version this program reads and the tables of that version. Empty when it
// passes; otherwise why not, for the log.
QString ComprobarDataDB(const QString& ruta, const QByteArray& clave);
