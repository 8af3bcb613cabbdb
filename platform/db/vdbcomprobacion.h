// Whether a database file that is about to replace the user's one can be worked on: it opens
// with its key, it is whole, and it carries a data version and that version's tables.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Opens ruta read-only with clave; checks PRAGMA integrity_check, a whole data version of at
// least 1 in table Version and, when that version is versionActual or newer, every table of
// tablas. Empty when it passes; otherwise why not, for the log.
QString ComprobarBaseDatos(const QString& ruta, const QByteArray& clave, int versionActual,
                           const QStringList& tablas);
// The tables of a database file, by name; empty when it cannot be opened with clave.
QStringList TablasDeBaseDatos(const QString& ruta, const QByteArray& clave);
