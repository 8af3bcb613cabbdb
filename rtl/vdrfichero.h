// Whole-file reads and atomic writes shared by every store that must never be half-written.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The user's files are theirs alone: every file written here is readable and writable by its
// owner only (0600), and the folders made for them are 0700.
inline constexpr QFileDevice::Permissions PermisosPrivados =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser;
// Leaves an existing file readable and writable by its owner only; false when it cannot.
bool HacerPrivado(const QString& ruta);
// Makes the folder (and its missing parents) when missing; every folder made here is 0700.
// The one routine for the folders of the user's data. False when it does not exist afterwards.
bool CrearCarpetaPrivada(const QString& ruta);

// Writes a temporary file beside the target and renames it over the target (0600).
// Returns false (with the reason in *error) and leaves the target untouched on failure.
bool GuardarFicheroAtomico(const QString& ruta, const QByteArray& datos, QString* error = nullptr);
// One file of a set replaced together. Comprobar, when set, looks at the new content once it
// is written beside the target (under another name) and returns why it is refused, or "".
struct TFicheroNuevo {
    QString Ruta;
    QByteArray Datos;
    std::function<QString(const QString& rutaPreparada)> Comprobar;
    // When set, writes the content instead of Datos (a file too large to hold in memory);
    // a std::exception it throws refuses the set with its text.
    std::function<void(QIODevice& destino)> Escribir = {};
};
// Replaces every file of the set or none (each 0600): all new contents are written and checked
// beside their targets first, then put in place; when one cannot be, the files already replaced get
// their old content back. A target that exists and cannot be written refuses the whole set.
// Returns false (with the reason in *error) leaving every target as it was.
bool GuardarFicherosAtomicos(const std::vector<TFicheroNuevo>& ficheros, QString* error = nullptr);
// Ends what a run killed while GuardarFicherosAtomicos replaced a set left in carpeta, for the
// files last changed before hasta (all of them when hasta is invalid): an old file put aside
// whose place is empty goes back to it; prepared halves, and old files whose place is taken,
// are removed. Nothing else is touched. Returns a line for each file put back or left as it was.
QStringList RecuperarFicherosAtomicos(const QString& carpeta, const QDateTime& hasta = {});
// Puts a written file's content on the disk (fsync) before it is renamed into place.
bool SincronizarFichero(const QString& ruta);
// Lines separated by CR LF (or LF alone); a final line end adds no empty line.
QStringList PartirLineas(const QString& texto);
// Lines joined with CR LF, each one ended by it.
QByteArray UnirLineasCrLf(const QStringList& lineas);
// A file name chosen in a save dialog with the extension (without the dot) added when the user
// typed none, as the dialogs of the original did; an empty name (cancelled) stays empty.
QString ConExtensionPorDefecto(const QString& ruta, const QString& extension);
// File or folder nombre inside carpeta, matched without regard to case (names of older
// releases come in any case). Empty when there is none.
QString BuscarSinMayusculas(const QString& carpeta, const QString& nombre);
// ruta itself when nothing has that name; otherwise the first free "name (n).ext" beside it,
// from 2 up ("name (n)" for a name without extension, a folder's).
QString RutaLibre(const QString& ruta);
// Moves a file into carpeta (made private when missing) under a free name (RutaLibre),
// readable by its owner only; false when it cannot (the file then stays where it was).
bool ApartarFichero(const QString& fichero, const QString& carpeta);
