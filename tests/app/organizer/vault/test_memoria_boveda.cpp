// Another process of the same user (gcore, a reader of /proc/<pid>/mem) finds none of the
// vault's secrets in the program's memory, while the vault is open nor after it is closed, and
// the program leaves no core dump behind.
#include "AlmacenContras.h"
#include "Constantes.h"
#include "UBaseDatos.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// What the reader finds in the memory of process pid: "denegado" (it may not read it),
// "visto" (one of the texts is there, as UTF-8 or as UTF-16) or "no visto".
const char* const Lector = R"(
import re, sys
pid, textos = sys.argv[1], sys.argv[2:]
agujas = [t.encode('utf-8') for t in textos] + [t.encode('utf-16-le') for t in textos]
try:
    mapas = open('/proc/%s/maps' % pid).read().splitlines()
    mem = open('/proc/%s/mem' % pid, 'rb', 0)
except PermissionError:
    print('denegado')
    sys.exit(0)
for l in mapas:
    m = re.match(r'([0-9a-f]+)-([0-9a-f]+) r', l)
    if not m:
        continue
    a, b = int(m.group(1), 16), int(m.group(2), 16)
    # Reserved areas of terabytes (a sanitizer's shadow) hold no text; the rest is read in
    # pieces that overlap by a needle's length.
    if b - a > 1 << 30:
        continue
    paso, solape = 16 << 20, 256
    for inicio in range(a, b, paso):
        try:
            mem.seek(inicio)
            datos = mem.read(min(paso + solape, b - inicio))
        except (OSError, ValueError, OverflowError, MemoryError):
            continue
        if any(x in datos for x in agujas):
            print('visto')
            sys.exit(0)
print('no visto')
)";

// As root both processes run as the unprivileged user nobody (root itself may read any
// memory); otherwise as the user running the tests.
QStringList ComoUsuario(const QString& programa, const QStringList& argumentos) {
    if (getuid() != 0)
        return QStringList{programa} + argumentos;
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                       QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                       programa} +
           argumentos;
}

void DarCarpeta(const QString& carpeta) {
    if (getuid() != 0)
        return;
    QStringList rutas{carpeta};
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        rutas << it.next();
    for (const QString& r : rutas)
        ASSERT_EQ(lchown(QFile::encodeName(r).constData(), 65534, 65534), 0) << r.toStdString();
}

// raiz: as the test's own user, which as root may read any memory.
QString Leer(qint64 pid, const QProcessEnvironment& entorno, const QStringList& secretos,
             bool raiz = false) {
    const QStringList argumentos =
        QStringList{QStringLiteral("-c"), QString::fromUtf8(Lector), QString::number(pid)} +
        secretos;
    const QStringList orden = raiz ? QStringList{QStringLiteral("/usr/bin/python3")} + argumentos
                                   : ComoUsuario(QStringLiteral("/usr/bin/python3"), argumentos);
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(orden.first(), orden.mid(1));
    if (!p.waitForFinished(120000))
        return QStringLiteral("sin respuesta");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(p.readAllStandardError()).trimmed();
}

} // namespace

TEST(MemoriaBoveda, OtroProcesoNoLeeLosSecretosNiAbiertaNiCerrada) {
    const QString pass = QStringLiteral("clave-secreta-prueba-71");
    const QString nota = QStringLiteral("nota-secreta-prueba-71");
    // A folder the unprivileged user can reach: the test's HOME is root's alone.
    QTemporaryDir raiz(QDir::tempPath() + QStringLiteral("/zentilo-boveda-XXXXXX"));
    ASSERT_TRUE(raiz.isValid());
    QFile::setPermissions(raiz.path(), QFile::permissions(raiz.path()) | QFileDevice::ExeOther |
                                           QFileDevice::ReadOther);
    const QString home = raiz.path() + QStringLiteral("/home");
    for (const char* sub : {"/datos", "/.config", "/.cache", "/.local/share", "/run"})
        QDir().mkpath(home + QLatin1String(sub));
    const QString dirDatos = DirDatos;
    DirDatos = home + QStringLiteral("/datos/");
    qputenv("ZENTILO_DB_KEY", prueba::ClaveDataDb);
    LogErrores = std::make_unique<TErrorLog>();
    {
        TBasesDatos bd;
        ASSERT_TRUE(prueba::CrearYAbrir(bd));
        TAlmacenContras almacen(bd.BDUS, LimitesArgonMinimos());
        ASSERT_TRUE(almacen.Abrir());
        TFilaContras f;
        f.Tipo = QStringLiteral("E");
        f.Nombre = QStringLiteral("Banco");
        f.Superior = QStringLiteral("Archivo de contraseñas");
        f.Usuario = QStringLiteral("ana");
        f.Pass = pass;
        f.Nota = "{\\rtf1\\ansi " + nota.toUtf8() + "\\par}";
        almacen.Anadir(f);
        bd.CerrarBDUS();
    }
    DirDatos = dirDatos;
    LogErrores.reset();
    DarCarpeta(home);

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("HOME"), home);
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    entorno.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    entorno.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed blocks untouched to catch their use; filled on free, they read
    // as freed memory does without it.
    entorno.insert(QStringLiteral("ASAN_OPTIONS"),
                   entorno.value(QStringLiteral("ASAN_OPTIONS")) +
                       QStringLiteral(":max_free_fill_size=16777216:free_fill_byte=0"));
#endif

    QProcess boveda;
    boveda.setProcessEnvironment(entorno);
    const QStringList orden =
        ComoUsuario(QStringLiteral(BOVEDA_HIJO), {home + QStringLiteral("/datos"), "Banco"});
    boveda.start(orden.first(), orden.mid(1));
    ASSERT_TRUE(boveda.waitForStarted(10000));
    auto esperarLinea = [&](const QByteArray& esperada) {
        while (!boveda.canReadLine())
            if (!boveda.waitForReadyRead(60000))
                return false;
        return boveda.readLine().trimmed() == esperada;
    };
    ASSERT_TRUE(esperarLinea("abierta")) << boveda.readAllStandardError().toStdString();
    // The process of the vault, not setpriv: setpriv runs it in its own place (exec).
    const qint64 pid = boveda.processId();
    EXPECT_EQ(Leer(pid, entorno, {pass, nota}).toStdString(), "denegado");

    boveda.write("cerrar\n");
    ASSERT_TRUE(esperarLinea("cerrada"));
    EXPECT_EQ(Leer(pid, entorno, {pass, nota}).toStdString(), "denegado");
    // What only the administrator may still read: the fields shown were wiped with the window.
    if (getuid() == 0) {
        EXPECT_EQ(Leer(pid, entorno, {pass, nota}, true).toStdString(), "no visto");
    }
    // No core dump either: the system's own account of the process's limits.
    const QString limites =
        QString::fromUtf8(prueba::LeerFichero(QStringLiteral("/proc/%1/limits").arg(pid)));
    EXPECT_TRUE(
        limites.contains(QRegularExpression(QStringLiteral("Max core file size\\s+0\\s+0\\s"))))
        << limites.toStdString();

    boveda.closeWriteChannel();
    EXPECT_TRUE(boveda.waitForFinished(30000));
    EXPECT_EQ(boveda.exitCode(), 0) << boveda.readAllStandardError().toStdString();
}
