#include "vdrcarpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <dlfcn.h>

QString DirToPath(const QString& dir) {
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString PathToDir(const QString& path) {
    if (path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

bool RutaAdmisible(const QString& ruta) {
    // Checked on the text's length first: a huge value is never encoded.
    if (ruta.size() >= PATH_MAX)
        return false;
    const QByteArray bytes = QFile::encodeName(ruta);
    if (bytes.size() >= PATH_MAX)
        return false;
    for (const QByteArray& nombre : bytes.split('/'))
        if (nombre.size() > NAME_MAX)
            return false;
    return true;
}

QString GetDirApplication() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

QString GetDirUserData() {
    QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        dir = QDir::homePath() + QStringLiteral("/.config");
    return PathToDir(dir);
}

QString GetDirDocuments() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/Documents");
    return PathToDir(dir);
}

namespace {
// A fixed system folder, or empty when this machine lacks it.
QString CarpetaSiExiste(const QString& dir) {
    return QFileInfo(dir).isDir() ? PathToDir(dir) : QString();
}

// A user folder under an XDG base variable, with its usual default under HOME.
QString CarpetaXdg(const char* variable, const QString& defecto, const QString& sub) {
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + defecto;
    return CarpetaSiExiste(DirToPath(base) + sub);
}
} // namespace

QString GetDirSystem() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&qVersion), &info) != 0 && info.dli_fname) {
        const QString lib = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        if (!lib.isEmpty())
            return CarpetaSiExiste(QFileInfo(lib).path());
    }
    return CarpetaSiExiste(QStringLiteral("/usr/lib"));
}

QString GetDirPrograms() {
    return CarpetaSiExiste(QStringLiteral("/opt"));
}
QString GetDirCommonFiles() {
    return CarpetaSiExiste(QStringLiteral("/usr/share"));
}
QString GetDirConfig() {
    return CarpetaSiExiste(QStringLiteral("/etc"));
}
QString GetDirDevice() {
    return CarpetaSiExiste(QStringLiteral("/usr/lib/firmware"));
}
QString GetDirMedia() {
    return CarpetaSiExiste(QStringLiteral("/usr/share/sounds"));
}
QString GetDirWindows() {
    return CarpetaSiExiste(QStringLiteral("/usr"));
}
QString GetDirWinBoot() {
    return CarpetaSiExiste(QStringLiteral("/boot"));
}
QString GetDirBoot() {
    return QStringLiteral("/");
}
QString GetDirCookies() {
    return QString();
}
QString GetDirFavorites() {
    return QString();
}
QString GetDirFonts() {
    return CarpetaXdg("XDG_DATA_HOME", QStringLiteral(".local/share"), QStringLiteral("fonts"));
}
QString GetDirHistory() {
    return CarpetaXdg("XDG_STATE_HOME", QStringLiteral(".local/state"), QString());
}
QString GetDirSendTo() {
    return QString();
}
