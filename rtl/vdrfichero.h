// Whole-file reads and atomic writes shared by every store that must never be half-written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a temporary file beside the target and renames it over the target.
// Returns false (with the reason in *error) and leaves the target untouched on failure.
bool GuardarFicheroAtomico(const QString& ruta, const QByteArray& datos, QString* error = nullptr);
// Lines separated by CR LF (or LF alone); a final line end adds no empty line.
QStringList PartirLineas(const QString& texto);
// Lines joined with CR LF, each one ended by it.
QByteArray UnirLineasCrLf(const QStringList& lineas);
// A file name chosen in a save dialog with the extension (without the dot) added when the user
// typed none, as the dialogs of the original did; an empty name (cancelled) stays empty.
QString ConExtensionPorDefecto(const QString& ruta, const QString& extension);
