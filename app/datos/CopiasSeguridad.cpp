#include "CopiasSeguridad.h"

#include "Constantes.h"
#include "vdrcarpetas.h"
#include "vdrprocesos.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cerrno>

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
    const QString propia = dirDatos + QStringLiteral("Backups");
    return QDir::cleanPath(directorio.trimmed()) == QDir::cleanPath(propia) ||
           RelacionRutas(directorio.trimmed(), propia) == TRelacionRutas::Misma;
}

int EjecutarBackup(const QString& dirPrograma, const QStringList& argumentos, int limiteMs) {
    const QString programa = dirPrograma + QStringLiteral("Backup");
    const QFileInfo fi(programa);
    if (!fi.exists())
        return ENOENT;
    if (fi.isDir() || !fi.isExecutable())
        return EACCES;
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop espera;
    QObject::connect(&proceso, &QProcess::finished, &espera, &QEventLoop::quit);
    QObject::connect(&proceso, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            espera.quit();
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &espera, [&] {
        Registrar(QStringLiteral("Esperando a Backup."),
                  QStringLiteral("Sin terminar tras %1 s: se detiene.").arg(limiteMs / 1000));
        proceso.kill();
    });
    proceso.start(programa, argumentos);
    if (!proceso.waitForStarted(10000))
        return ENOEXEC;
    limite.start(limiteMs);
    if (proceso.state() != QProcess::NotRunning)
        espera.exec();
    if (proceso.state() != QProcess::NotRunning)
        proceso.waitForFinished(5000);
    return 0;
}
