/*
 * Builds the argument lists for the Backup program and runs it, turning the outcome of the wait
 * into a single return code. Both argument lists start with the product name and the verb.
 * EjecutarBackup starts Backup from the given program folder. RestaurarCopia first writes the
 * files that Backup reads, then calls EjecutarBackup with the restore list.
 */
#include "CopiasSeguridad.h"

#include "Constantes.h"
#include "UArranque.h"
#include "vdrcarpetas.h"
#include "vdrprocesos.h"

#include <QFileInfo>
#include <cerrno>

namespace {
const QString kProducto = QStringLiteral("Zent7");
} // namespace

QStringList ArgumentosBackupManual(const QString& carpeta, const QString& archivo) {
    return {kProducto, QStringLiteral("Backup"), DirToPath(carpeta), archivo};
}

QStringList ArgumentosRestauracion(const QString& rutaArchivo, const QString& archivo,
                                   bool config) {
    // "config" goes last, after the archive name: ("C:/x/a.ZIP", "a.ZIP", true) gives Zent7
    // Restore C:/x/a.ZIP a.ZIP config.
    QStringList a{kProducto, QStringLiteral("Restore"), rutaArchivo, archivo};
    if (config)
        a << QStringLiteral("config");
    return a;
}

bool EsCarpetaBackupsDatos(const QString& directorio, const QString& dirDatos) {
    // A blank or whitespace-only folder never matches, so an unset folder keeps the redundant copy
    // available.
    if (directorio.trimmed().isEmpty())
        return false;
    // "Backups" is appended with no separator, so dirDatos must already end in one.
    const QString propia = dirDatos + QStringLiteral("Backups");
    return RelacionRutas(directorio.trimmed(), propia) == TRelacionRutas::Misma;
}

int EjecutarBackup(const QString& dirPrograma, const QStringList& argumentos) {
    const int r = EjecutarPrograma(dirPrograma + QStringLiteral("Backup"), argumentos, true);
    // EINTR is logged and passed back unchanged, so the caller still sees that the copy was not
    // made.
    if (r == EINTR) {
        Registrar(QStringLiteral("Esperando a Backup."),
                  QStringLiteral("Zentilo se cerraba y Backup no había terminado: se ha detenido "
                                 "y la copia de seguridad no se ha realizado."));
        return r;
    }
    // Any other code, 0 included, returns as it is; only ETIMEDOUT becomes 0 after logging. For
    // example, LimiteEsperaMs 60000 logs "60 s".
    if (r != ETIMEDOUT)
        return r;
    Registrar(QStringLiteral("Esperando a Backup."),
              QStringLiteral("Sin terminar tras %1 s: se detiene.").arg(LimiteEsperaMs / 1000));
    return 0;
}

int RestaurarCopia(const QString& rutaArchivo, bool config) {
    PrepararFicherosBackup();
    return EjecutarBackup(DirPrograma, ArgumentosRestauracion(
                                           rutaArchivo, QFileInfo(rutaArchivo).fileName(), config));
}
