/*
 * Path helpers. They convert between folder forms with and without a trailing slash, and they
 * check a path's length against the system limits. They compare two paths by the device and inode
 * of each folder up the chain to the root, falling back to text for paths that do not exist yet.
 * Each named folder comes from XDG variables, Qt's standard paths or a fixed system folder, and is
 * empty when the folder is missing.
 */
#include "vdrcarpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <dlfcn.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

// Empty stays empty, so no bare "/" is made from nothing.
QString DirToPath(const QString& dir) {
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString PathToDir(const QString& path) {
    // Removes a single trailing slash, so "/" itself becomes empty.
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
    // Each component between slashes must also fit NAME_MAX, e.g. a 300-byte file name fails even
    // in a short path.
    for (const QByteArray& nombre : bytes.split('/'))
        if (nombre.size() > NAME_MAX)
            return false;
    return true;
}

namespace {

struct TIdentidad {
    dev_t Dispositivo;
    ino_t Nodo;
    bool operator==(const TIdentidad&) const = default;
};

// stat follows links, so a link and its target share one identity.
std::optional<TIdentidad> Identidad(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return std::nullopt;
    return TIdentidad{st.st_dev, st.st_ino};
}

QString Absoluta(const QString& ruta) {
    return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
}

// The identities of ruta and of every folder above it up to the root, nearest first. A path
// that does not exist starts at its nearest existing folder, and *existe is false.
std::vector<TIdentidad> Cadena(const QString& ruta, bool* existe) {
    // "/home/u/nuevo/x", with only "/home/u" existing, starts the chain at /home/u and sets
    // *existe false.
    QString p = Absoluta(ruta);
    *existe = Identidad(p).has_value();
    while (!Identidad(p) && p != QLatin1String("/"))
        p = QFileInfo(p).path();
    // Without links on the way, the parents named by the text are the real ones.
    const QString canonica = QFileInfo(p).canonicalFilePath();
    if (!canonica.isEmpty())
        p = canonica;
    std::vector<TIdentidad> r;
    while (true) {
        if (const std::optional<TIdentidad> i = Identidad(p))
            r.push_back(*i);
        if (p == QLatin1String("/") || p.isEmpty())
            break;
        p = QFileInfo(p).path();
    }
    return r;
}

bool Contiene(const std::vector<TIdentidad>& cadena, size_t desde, const TIdentidad& i) {
    for (size_t k = desde; k < cadena.size(); ++k)
        if (cadena[k] == i)
            return true;
    return false;
}

} // namespace

TRelacionRutas RelacionRutas(const QString& a, const QString& b) {
    bool existeA = false, existeB = false;
    const std::vector<TIdentidad> ca = Cadena(a, &existeA);
    const std::vector<TIdentidad> cb = Cadena(b, &existeB);
    // Same device and inode, so two spellings or a link to the same folder count as Misma.
    if (existeA && existeB && !ca.empty() && !cb.empty() && ca.front() == cb.front())
        return TRelacionRutas::Misma;
    // When a exists, its first identity is a itself and is skipped. When a does not exist, its
    // chain starts at its nearest existing folder. So a missing "/home/u/nuevo" is Dentro an
    // existing "/home/u".
    if (existeB && !cb.empty() && Contiene(ca, existeA ? 1 : 0, cb.front()))
        return TRelacionRutas::Dentro;
    if (existeA && !ca.empty() && Contiene(cb, existeB ? 1 : 0, ca.front()))
        return TRelacionRutas::Contiene;
    if (existeA && existeB)
        return TRelacionRutas::Ajenas;
    // What does not exist yet is judged by its text as well.
    const QString ta = DirToPath(Absoluta(a)), tb = DirToPath(Absoluta(b));
    if (ta == tb)
        return TRelacionRutas::Misma;
    if (ta.startsWith(tb))
        return TRelacionRutas::Dentro;
    if (tb.startsWith(ta))
        return TRelacionRutas::Contiene;
    return TRelacionRutas::Ajenas;
}

QString CarpetaNormalizada(const QString& carpeta) {
    // A blank text gives empty. Otherwise the result is absolute, cleaned and ends in '/'.
    if (carpeta.trimmed().isEmpty())
        return QString();
    return DirToPath(Absoluta(carpeta));
}

QString GetDirApplication() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the executable's real path minus its last component.
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

QString GetDirUserData() {
    // A relative or empty XDG_CONFIG_HOME is not used; ~/.config is used instead.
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
    // The folder of the library that holds qVersion, links resolved. If it cannot be found,
    // /usr/lib if it exists.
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
    // Always "/", with no existence check.
    return QStringLiteral("/");
}
QString GetDirCookies() {
    // Empty, the same answer CarpetaSiExiste gives for a folder this machine lacks.
    return QString();
}
QString GetDirFavorites() {
    return QString();
}
QString GetDirFonts() {
    return CarpetaXdg("XDG_DATA_HOME", QStringLiteral(".local/share"), QStringLiteral("fonts"));
}
QString GetDirHistory() {
    // An empty sub leaves the base with a trailing slash, which PathToDir strips before it is
    // returned.
    return CarpetaXdg("XDG_STATE_HOME", QStringLiteral(".local/state"), QString());
}
QString GetDirSendTo() {
    return QString();
}
