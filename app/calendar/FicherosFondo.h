// Which picture the desktop shows and how ours is put there: the composed picture alternates
// between two names in the user folder (a desktop that ignores an unchanged address still
// repaints), the desktop is asked through the stand-in of platform/desktop, and the values
// "Wallpaper", "PrevWallpaper", "WallpaperStyle" and "TileWallpaper" of
// "Control Panel\Desktop" are kept in the program's registry store.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class TFondoEscritorio;

inline const QString ClaveEscritorio = QStringLiteral("Control Panel\\Desktop");

// The two names of the composed picture in a user folder.
QStringList FicherosFondoCompuesto(const QString& dirUsuario);
// True only for one of those two files: a picture of the user that merely has "Zentilo" in
// its path is the user's own.
bool EsFondoCompuesto(const QString& ruta, const QString& dirUsuario);
// The name to write next: the one the desktop is not showing.
QString SiguienteFondoCompuesto(const QString& actual, const QString& dirUsuario);
// The newest of the two that exists; empty when neither does.
QString UltimoFondoCompuesto(const QString& dirUsuario);

// The picture the desktop shows: the desktop's own answer, else the last one we set.
QString FondoEscritorioActual(const TFondoEscritorio& escritorio);
// The wallpaper the calendar starts from: the desktop's picture, or the user's own picture
// (ubicacion) when the desktop shows a composed one.
QString FondoDefinido(const QString& escritorio, const QString& ubicacion,
                      const QString& dirUsuario);

// Saves the composed picture as a 24-bit bitmap, whole or not at all. False on failure.
bool GuardarFondoCompuesto(const QImage& compuesto, const QString& ruta);

// Sets ruta as the desktop picture and records the change: "PrevWallpaper" gets the picture
// shown before (read first), "Wallpaper" the new one. False when the desktop did not take it
// (the values are recorded all the same, as the picture to use).
bool InstalarFondo(const QString& ruta, const TFondoEscritorio& escritorio);
