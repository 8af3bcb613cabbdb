#include "vdrprocesos.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct TToken {
    QString texto;
    bool entrecomillado = false;
};

// Blanks are every character up to the space; a pair of quotes toggles grouping.
std::vector<TToken> Tokens(const QString& linea) {
    std::vector<TToken> r;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (true) {
        while (i < n && linea[i] <= QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        TToken t;
        while (i < n && linea[i] > QLatin1Char(' ')) {
            if (linea[i] == QLatin1Char('"')) {
                t.entrecomillado = true;
                ++i;
                while (i < n && linea[i] != QLatin1Char('"'))
                    t.texto += linea[i++];
                if (i < n)
                    ++i;
            } else {
                t.texto += linea[i++];
            }
        }
        r.push_back(t);
    }
    return r;
}

// The executable a program text names, or empty.
QString ResolverPrograma(const QString& programa) {
    if (programa.isEmpty())
        return QString();
    const auto buscar = [](const QString& p) -> QString {
        if (p.contains(QLatin1Char('/')))
            return QFileInfo::exists(p) ? p : QString();
        return QStandardPaths::findExecutable(p);
    };
    QString r = buscar(programa);
    if (r.isEmpty() && programa.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        r = buscar(programa.left(programa.size() - 4));
    return r;
}
} // namespace

QStringList PartirLineaComandos(const QString& linea) {
    QStringList r;
    for (const TToken& t : Tokens(linea))
        r << t.texto;
    return r;
}

namespace {
// Programs waited for on the main thread.
int enEspera = 0;
} // namespace

int EjecutarPrograma(const QString& programa, const QStringList& argumentos, bool esperar,
                     int limiteMs) {
    const QString ruta = ResolverPrograma(programa);
    if (ruta.isEmpty())
        return ENOENT;
    const QFileInfo fi(ruta);
    if (fi.isDir() || !fi.isExecutable())
        return EACCES;
    if (!esperar) {
        qint64 pid = 0;
        return QProcess::startDetached(ruta, argumentos, QString(), &pid) ? 0 : ENOEXEC;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.start(ruta, argumentos);
    if (!p.waitForStarted(30000))
        return ENOEXEC;
    QEventLoop espera;
    QObject::connect(&p, &QProcess::finished, &espera, &QEventLoop::quit);
    // A child that never ends must not hold its caller for ever.
    bool agotado = false;
    QTimer::singleShot(limiteMs, &espera, [&] {
        agotado = true;
        espera.quit();
    });
    ++enEspera;
    if (p.state() != QProcess::NotRunning)
        espera.exec();
    if (agotado) {
        p.kill();
        p.waitForFinished(5000);
        --enEspera;
        return ETIMEDOUT;
    }
    // The loop was ended by the application's end, not by the program's: it may finish its
    // work (a backup being written), else it is stopped rather than left behind.
    int r = 0;
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(EsperaAlTerminarMs)) {
        p.terminate();
        if (!p.waitForFinished(1000)) {
            p.kill();
            p.waitForFinished(1000);
        }
        r = EINTR;
    }
    --enEspera;
    return r;
}

int ProgramasEnEspera() {
    return enEspera;
}

bool ResolverLineaComandos(const QString& lineaComandos, QString& programa,
                           QStringList& argumentos) {
    const std::vector<TToken> t = Tokens(lineaComandos);
    if (t.empty())
        return false;
    size_t usados = 1;
    QString candidato = t[0].texto;
    QString ruta = ResolverPrograma(candidato);
    if (ruta.isEmpty() && !t[0].entrecomillado) {
        for (size_t k = 1; k < t.size() && !t[k].entrecomillado && ruta.isEmpty(); ++k) {
            candidato += QLatin1Char(' ') + t[k].texto;
            ruta = ResolverPrograma(candidato);
            usados = k + 1;
        }
    }
    if (ruta.isEmpty())
        return false;
    programa = ruta;
    argumentos.clear();
    for (size_t k = usados; k < t.size(); ++k)
        argumentos << t[k].texto;
    return true;
}

int EjecutarAplic(const QString& lineaComandos, bool esperar) {
    QString programa;
    QStringList argumentos;
    if (!ResolverLineaComandos(lineaComandos, programa, argumentos))
        return ENOENT;
    return EjecutarPrograma(programa, argumentos, esperar);
}

namespace {
// The folder made (or found) with this name when it is ours alone: a real folder, not a link,
// owned by this user and closed to others; empty otherwise.
QString CarpetaPrivada(const QByteArray& dir) {
    mkdir(dir.constData(), 0700);
    struct stat st {};
    if (lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 0077) != 0)
        return QString();
    return QString::fromLocal8Bit(dir);
}

// A private folder of this user for the markers: the runtime folder, else one in the temporary
// folder. Anyone can make that one first, open to all, and a lock in it would be theirs to
// take or remove: then a folder in the user's cache folder serves.
QString CarpetaMarcas() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    const QByteArray usuario = QByteArray::number(getuid());
    const QString temporal =
        CarpetaPrivada(QFile::encodeName(QDir::tempPath()) + "/zentilo-" + usuario);
    if (!temporal.isEmpty())
        return temporal;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    return CarpetaPrivada(QFile::encodeName(cache) + "/zentilo-" + usuario);
}

// Only letters, digits, "-", "_" and "." of the name reach the file name.
QString NombreSeguro(const QString& nombre) {
    QString r;
    for (const QChar c : nombre) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            r += c;
        else
            r += QStringLiteral("%%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return r;
}

QMutex mutexMarcas;
QHash<QString, int> marcasTomadas; // kept open for the life of the process
} // namespace

QString RutaMarcaProceso(const QString& nombre) {
    const QString dir = CarpetaMarcas();
    if (dir.isEmpty())
        return QString();
    return dir + QStringLiteral("/zentilo-") + NombreSeguro(nombre) + QStringLiteral(".lock");
}

bool ProcessExists(const QString& nombre) {
    // With no private folder there is no sure lock: taken as held, never run without one.
    const QString ruta = RutaMarcaProceso(nombre);
    if (ruta.isEmpty())
        return true;
    const int fd =
        open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool ocupado = errno == EWOULDBLOCK;
        close(fd);
        return ocupado;
    }
    QMutexLocker l(&mutexMarcas);
    if (marcasTomadas.contains(ruta)) {
        // Cannot happen while the first descriptor holds the lock; keep the older one.
        close(fd);
        return true;
    }
    marcasTomadas.insert(ruta, fd);
    return false;
}

bool ProcesoEnEjecucion(const QString& nombre) {
    const QString ruta = RutaMarcaProceso(nombre);
    if (ruta.isEmpty())
        return false;
    const int fd = open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ocupado = false;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0)
        ocupado = errno == EWOULDBLOCK;
    close(fd);
    return ocupado;
}
