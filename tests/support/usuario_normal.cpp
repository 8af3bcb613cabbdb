/*
 * Prepares a sandboxed user and runs the programs as that user. The constructor picks the uid and
 * gid: nobody's when root, the process's own otherwise. It builds a private root holding a HOME
 * with XDG folders and a copy of the program folder, then hands all of it to that user. Ejecutar
 * starts a copied program with an environment pointing into that HOME, through setpriv when root.
 * When the constructor stops early, motivo_ explains why and nothing is created.
 */
#include "usuario_normal.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <stdexcept>
#include <sys/types.h>
#include <unistd.h>

namespace prueba {

namespace {

// lchown changes a symlink itself rather than its target. A failure throws, which aborts the
// constructor or Dar.
void Chown(const QString& ruta, unsigned uid, unsigned gid) {
    if (::lchown(QFile::encodeName(ruta).constData(), uid, gid) != 0)
        throw std::runtime_error("no se puede dar " + ruta.toStdString() + " al usuario");
}

} // namespace

// When nobody or setpriv is missing, the early return leaves raiz_ empty, so the destructor
// deletes nothing.
TUsuarioNormal::TUsuarioNormal() {
    const bool root = ::geteuid() == 0;
    if (root) {
        const passwd* pw = ::getpwnam("nobody");
        if (!pw) {
            motivo_ =
                QStringLiteral("no hay usuario nobody con el que ejecutar como usuario normal");
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            motivo_ = QStringLiteral("falta setpriv (util-linux) para ejecutar como otro usuario");
            return;
        }
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
    } else {
        uid_ = ::geteuid();
        gid_ = ::getegid();
    }
    // Outside the test's own HOME, which only root may enter.
    raiz_ = QDir::tempPath() + QStringLiteral("/zentilo-usuario-") +
            QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
            QString::number(reinterpret_cast<quintptr>(this), 16);
    // The pid together with this object's address keeps two users of one process apart. Removing
    // first clears anything left at that path.
    QDir(raiz_).removeRecursively();
    home_ = raiz_ + QStringLiteral("/home");
    programa_ = raiz_ + QStringLiteral("/programa");
    for (const char* sub : {"/.config", "/.cache", "/.local/share", "/Documents", "/run"})
        QDir().mkpath(home_ + QLatin1String(sub));
    QDir().mkpath(programa_);
    // What gets copied: folders, non-executable files, executables whose names start with "lib",
    // and Zentilo and Backup.
    QDirIterator it(CarpetaProgramas(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString origen = it.next();
        // The programs no test runs as the user stay out: the copy is made for every test.
        if (it.fileInfo().isFile() && it.fileInfo().isExecutable() &&
            !it.fileName().startsWith(QStringLiteral("lib")) &&
            it.fileName() != QStringLiteral("Zentilo") && it.fileName() != QStringLiteral("Backup"))
            continue;
        // The destination keeps the entry's path relative to CarpetaProgramas.
        const QString destino = programa_ + origen.mid(CarpetaProgramas().size());
        if (it.fileInfo().isDir())
            QDir().mkpath(destino);
        else if (!QFile::copy(origen, destino))
            throw std::runtime_error("no se puede copiar " + origen.toStdString());
    }
    // Others get read and traverse on the root, so the user can reach home and programa even
    // before Dar makes it the owner.
    QFile::setPermissions(raiz_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                     QFileDevice::ReadOther);
    // Mode 0700, the owner-only mode expected of an XDG runtime folder.
    QFile::setPermissions(home_ + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Runs last, so every folder and copied file made above goes to the user.
    Dar(raiz_);
}

TUsuarioNormal::~TUsuarioNormal() {
    if (!raiz_.isEmpty())
        QDir(raiz_).removeRecursively();
}

QString TUsuarioNormal::CarpetaUsuario() const {
    return home_ + QStringLiteral("/.config/Zentilo/");
}

QString TUsuarioNormal::CarpetaDatos() const {
    return home_ + QStringLiteral("/Documents/Zentilo 7/");
}

// Does nothing unless root: a non-root user already owns what it creates.
void TUsuarioNormal::Dar(const QString& ruta) const {
    if (::geteuid() != 0)
        return;
    Chown(ruta, uid_, gid_);
    // Hidden and System include dot folders and symlinks, which lchown then changes themselves.
    QDirIterator it(ruta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        Chown(it.next(), uid_, gid_);
}

TEjecucion TUsuarioNormal::Ejecutar(const QString& programa, const QStringList& argumentos,
                                    int esperaMs) const {
    QProcess p;
    // Starts from the test's own environment and redirects HOME and each XDG folder into this
    // user's home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTILO_AUTOEXIT"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_ + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_ + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home_ + QStringLiteral("/Documents"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home_);
    const QString ruta = programa_ + QLatin1Char('/') + programa;
    // Under root, setpriv sets the real and effective uid and gid and clears supplementary groups
    // before running the copy from programa_.
    if (::geteuid() == 0)
        p.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=%1").arg(uid_),
                            QStringLiteral("--regid=%1").arg(gid_),
                            QStringLiteral("--clear-groups"), QStringLiteral("--"), ruta} +
                    argumentos);
    else
        p.start(ruta, argumentos);
    return EsperarFin(p, esperaMs);
}

} // namespace prueba
