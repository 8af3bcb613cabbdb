#include "CopiasSeguridad.h"

#include "vdrcarpetas.h"
#include "vdrprocesos.h"

#include <QDir>

namespace {
const QString kProducto = QStringLiteral("Zent7");
} // namespace

QStringList ArgumentosBackupManual(const QString& carpeta, const QString& archivo) {
    return {kProducto, QStringLiteral("Backup"), DirToPath(carpeta), archivo};
}

QStringList ArgumentosRestauracion(const QString& rutaArchivo, const QString& archivo,
                                   bool config) {
    QStringList a{kProducto, QStringLiteral("Restore"), rutaArchivo, archivo};
    if (config)
        a << QStringLiteral("config");
    return a;
}

bool EsCarpetaBackupsDatos(const QString& directorio, const QString& dirDatos) {
    if (directorio.trimmed().isEmpty())
        return false;
    return QDir::cleanPath(directorio.trimmed()) ==
           QDir::cleanPath(dirDatos + QStringLiteral("Backups"));
}

int EjecutarBackup(const QString& dirPrograma, const QStringList& argumentos) {
    return EjecutarPrograma(dirPrograma + QStringLiteral("Backup"), argumentos, true);
}
