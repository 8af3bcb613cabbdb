/*
 * Chooses which of the two composed-picture files to write next and installs a picture as the
 * wallpaper, recording it in the program's registry store. Paths are compared in absolute, cleaned
 * form, so relative or dotted paths to the same file match. The current picture comes from
 * TFondoEscritorio first and from the stored "Wallpaper" value otherwise. InstalarFondo reads it
 * before any writing so that it becomes "PrevWallpaper".
 */
#include "FicherosFondo.h"

#include "FondoEscritorio.h"
#include "vdrfichero.h"
#include "vdrregistro.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// cleanPath removes "." and ".." and repeated separators but keeps letter case, so paths that
// differ only in case do not match.
QString Absoluta(const QString& ruta) {
    return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
}

} // namespace

QStringList FicherosFondoCompuesto(const QString& dirUsuario) {
    const QDir dir(dirUsuario);
    return {Absoluta(dir.filePath(QStringLiteral("Zentilo.bmp"))),
            Absoluta(dir.filePath(QStringLiteral("Zentilo2.bmp")))};
}

bool EsFondoCompuesto(const QString& ruta, const QString& dirUsuario) {
    // A blank or all-space path never counts as composed.
    return !ruta.trimmed().isEmpty() && FicherosFondoCompuesto(dirUsuario).contains(Absoluta(ruta));
}

QString SiguienteFondoCompuesto(const QString& actual, const QString& dirUsuario) {
    const QStringList f = FicherosFondoCompuesto(dirUsuario);
    // Any value other than the first name, empty included, gives the first name, so successive
    // calls alternate first, second, first.
    return !actual.isEmpty() && Absoluta(actual) == f[0] ? f[1] : f[0];
}

QString UltimoFondoCompuesto(const QString& dirUsuario) {
    QString ultimo;
    QDateTime cuando;
    for (const QString& f : FicherosFondoCompuesto(dirUsuario)) {
        const QFileInfo i(f);
        // The first existing file is taken and replaced only by a strictly newer one, so on equal
        // times the first name wins.
        if (i.isFile() && (ultimo.isEmpty() || i.lastModified() > cuando)) {
            ultimo = f;
            cuando = i.lastModified();
        }
    }
    return ultimo;
}

QString FondoEscritorioActual(const TFondoEscritorio& escritorio) {
    const QString leido = escritorio.Leer();
    if (!leido.isEmpty())
        return leido;
    return RegGetString(HKEY_CURRENT_USER, ClaveEscritorio, QStringLiteral("Wallpaper"), QString());
}

QString FondoDefinido(const QString& escritorio, const QString& ubicacion,
                      const QString& dirUsuario) {
    return EsFondoCompuesto(escritorio, dirUsuario) ? ubicacion : escritorio;
}

bool GuardarFondoCompuesto(const QImage& compuesto, const QString& ruta) {
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    // Converted to 24-bit RGB first, so any transparency is dropped; when encoding fails, nothing
    // is written to ruta.
    if (!compuesto.convertToFormat(QImage::Format_RGB888).save(&b, "BMP"))
        return false;
    return GuardarFicheroAtomico(ruta, datos);
}

bool InstalarFondo(const QString& ruta, const TFondoEscritorio& escritorio) {
    // Read before it is replaced, so "PrevWallpaper" names the picture shown until now.
    const QString anterior = FondoEscritorioActual(escritorio);
    RegSetString(HKEY_CURRENT_USER, ClaveEscritorio, QStringLiteral("WallpaperStyle"),
                 QStringLiteral("2"));
    RegSetString(HKEY_CURRENT_USER, ClaveEscritorio, QStringLiteral("TileWallpaper"),
                 QStringLiteral("0"));
    const bool puesto = escritorio.Poner(ruta);
    RegSetString(HKEY_CURRENT_USER, ClaveEscritorio, QStringLiteral("PrevWallpaper"), anterior);
    RegSetString(HKEY_CURRENT_USER, ClaveEscritorio, QStringLiteral("Wallpaper"), ruta);
    return puesto;
}
