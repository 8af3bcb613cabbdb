#include "entorno.h"
#include "vdrprocesos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kAyudante = QStringLiteral(AYUDANTE_WIN);

// The arguments the helper wrote, each ended by NUL.
QStringList ArgumentosRecibidos(const QString& fichero) {
    QStringList r;
    QByteArray datos = prueba::LeerFichero(fichero);
    if (datos.endsWith('\0'))
        datos.chop(1);
    else if (datos.isEmpty())
        return r;
    for (const QByteArray& a : datos.split('\0'))
        r << QString::fromUtf8(a);
    return r;
}

bool EsperarFichero(const QString& ruta, int ms) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(ruta)) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(10);
    }
    return true;
}
} // namespace

TEST(Procesos, PartirLineaComandosComoLasLineasAntiguas) {
    struct Caso {
        const char* linea;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"/p/Backup Zent7 Backup \"/datos/mis copias/\" \"20240101(7.3.5)_ana.ZIP\"",
         {"/p/Backup", "Zent7", "Backup", "/datos/mis copias/", "20240101(7.3.5)_ana.ZIP"}},
        {"a\"b c\"d \"\" e", {"ab cd", "", "e"}},
        {"\"sin cierre", {"sin cierre"}},
        {"x\\\"y", {"x\\y"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PartirLineaComandos(QString::fromUtf8(c.linea)), c.esperado) << c.linea;
}

TEST(Procesos, LosArgumentosLleganLiteralmenteSinShell) {
    const QString salida = prueba::CarpetaNueva(QStringLiteral("args")) + QStringLiteral("/a.bin");
    const QString testigo = prueba::Home() + QStringLiteral("/inyectado");
    const QStringList args = {QStringLiteral("con blancos  dobles"),
                              QStringLiteral("comillas \" y 'simples'"),
                              QStringLiteral("a;touch ") + testigo,
                              QStringLiteral("$(touch ") + testigo + QLatin1Char(')'),
                              QStringLiteral("`touch ") + testigo + QLatin1Char('`'),
                              QStringLiteral("ñandú €"),
                              QString(),
                              QStringLiteral("*")};
    ASSERT_EQ(EjecutarPrograma(kAyudante, QStringList{QStringLiteral("args"), salida} + args, true),
              0);
    EXPECT_EQ(ArgumentosRecibidos(salida), args);
    EXPECT_FALSE(QFileInfo::exists(testigo));
}

TEST(Procesos, EjecutarAplicPartePorComillasYNoUsaShell) {
    const QString dir = prueba::CarpetaNueva(QStringLiteral("con blanco"));
    // A program path with a blank, left unquoted as old command lines did.
    const QString programa = dir + QStringLiteral("/mi ayudante");
    ASSERT_TRUE(QFile::link(kAyudante, programa));
    const QString salida = dir + QStringLiteral("/salida de args");
    const QString testigo = prueba::Home() + QStringLiteral("/inyectado");
    const QString linea = programa + QStringLiteral(" args \"") + salida +
                          QStringLiteral("\" \"dos  palabras\" x;touch ") + testigo +
                          QStringLiteral(" \"$(touch ") + testigo + QStringLiteral(")\" |");
    ASSERT_EQ(EjecutarAplic(linea, true), 0);
    EXPECT_EQ(ArgumentosRecibidos(salida),
              QStringList({QStringLiteral("dos  palabras"), QStringLiteral("x;touch"), testigo,
                           QStringLiteral("$(touch ") + testigo + QLatin1Char(')'),
                           QStringLiteral("|")}));
    EXPECT_FALSE(QFileInfo::exists(testigo));
}

TEST(Procesos, CodigosDeErrorYNombreConExe) {
    const QString dir = prueba::CarpetaNueva(QStringLiteral("err"));
    EXPECT_EQ(EjecutarAplic(dir + QStringLiteral("/NoExiste.exe uno"), true), 2);
    EXPECT_EQ(EjecutarAplic(QString(), false), 2);
    prueba::EscribirFichero(dir + QStringLiteral("/dato"), "no ejecutable");
    EXPECT_EQ(EjecutarPrograma(dir + QStringLiteral("/dato"), {}, true), 13);
    EXPECT_EQ(EjecutarPrograma(dir, {}, true), 13);

    // "Backup.exe" of an old command line finds the program "Backup".
    ASSERT_TRUE(QFile::link(kAyudante, dir + QStringLiteral("/Backup")));
    const QString salida = dir + QStringLiteral("/s");
    EXPECT_EQ(
        EjecutarAplic(dir + QStringLiteral("/Backup.exe args ") + salida + QStringLiteral(" Zent7"),
                      true),
        0);
    EXPECT_EQ(ArgumentosRecibidos(salida), QStringList{QStringLiteral("Zent7")});

    // Without waiting it returns at once and the program still runs.
    const QString salida2 = dir + QStringLiteral("/s2");
    EXPECT_EQ(
        EjecutarPrograma(kAyudante, {QStringLiteral("args"), salida2, QStringLiteral("z")}, false),
        0);
    ASSERT_TRUE(EsperarFichero(salida2, 10000));
}

// Waiting for a program keeps the caller's event loop going, and one that does not end is
// stopped at the limit.
TEST(Procesos, EsperarSigueAtendiendoYParaAlLimite) {
    const QString nombre = QStringLiteral("ZentiloEspera");
    const QString listo = prueba::Home() + QStringLiteral("/listo espera");
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&] { ++latidos; });
    latido.start(10);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(EjecutarPrograma(kAyudante, {QStringLiteral("retener"), nombre, listo}, true, 3000),
              ETIMEDOUT);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(QFileInfo::exists(listo));
    EXPECT_GT(latidos, 10);
    // Stopped, not left behind: its marker is free again.
    EXPECT_FALSE(ProcesoEnEjecucion(nombre));
}

TEST(Procesos, UnaSolaInstanciaEntreDosProcesos) {
    const QString nombre = QStringLiteral("Zentilo prueba/../x");
    EXPECT_FALSE(ProcesoEnEjecucion(nombre));
    EXPECT_FALSE(ProcessExists(nombre));
    EXPECT_TRUE(ProcesoEnEjecucion(nombre));
    // The marker file stays inside the runtime folder whatever the name holds.
    EXPECT_EQ(QFileInfo(RutaMarcaProceso(nombre)).path(), prueba::Home() + QStringLiteral("/run"));
    // A second call in the same process and a second process both see the first holder.
    EXPECT_TRUE(ProcessExists(nombre));
    EXPECT_EQ(QProcess::execute(kAyudante, {QStringLiteral("marca"), nombre}), 1);
    EXPECT_EQ(QProcess::execute(kAyudante, {QStringLiteral("marca"), QStringLiteral("otro")}), 0);
}

TEST(Procesos, LaMarcaSeLiberaCuandoElProcesoMuere) {
    const QString nombre = QStringLiteral("ZentiloMuere");
    const QString listo = prueba::Home() + QStringLiteral("/listo");
    QProcess p;
    p.start(kAyudante, {QStringLiteral("retener"), nombre, listo});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(EsperarFichero(listo, 10000));
    EXPECT_TRUE(ProcesoEnEjecucion(nombre));
    EXPECT_TRUE(ProcessExists(nombre));
    p.kill(); // a crash: nothing of the program cleans up
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_FALSE(ProcesoEnEjecucion(nombre));
    EXPECT_FALSE(ProcessExists(nombre));
}

// Without a runtime folder the marker goes to the temporary folder. Another user can make this
// user's folder there first, open to everyone: the marker then goes to a folder of the user's
// cache, closed to others, and two processes still see each other.
TEST(Procesos, UnaCarpetaTemporalAjenaNoQuitaLaInstanciaUnica) {
    const QString tmp = prueba::CarpetaNueva(QStringLiteral("tmp"));
    const QString ajena = tmp + QStringLiteral("/zentilo-") + QString::number(getuid());
    ASSERT_TRUE(QDir().mkdir(ajena));
    ASSERT_EQ(chmod(QFile::encodeName(ajena).constData(), 0777), 0);
    if (getuid() == 0) { // as root the folder can be another user's (nobody) indeed
        ASSERT_EQ(chown(QFile::encodeName(ajena).constData(), 65534, 65534), 0);
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    entorno.insert(QStringLiteral("TMPDIR"), tmp);

    const QString nombre = QStringLiteral("ZentiloAjena");
    const QString listo = prueba::Home() + QStringLiteral("/listo-ajena");
    QProcess primero;
    primero.setProcessEnvironment(entorno);
    primero.start(kAyudante, {QStringLiteral("retener"), nombre, listo});
    ASSERT_TRUE(primero.waitForStarted(10000));
    ASSERT_TRUE(EsperarFichero(listo, 10000));
    QProcess segundo;
    segundo.setProcessEnvironment(entorno);
    segundo.start(kAyudante, {QStringLiteral("marca"), nombre});
    ASSERT_TRUE(segundo.waitForFinished(10000));
    EXPECT_EQ(segundo.exitCode(), 1);
    primero.kill();
    primero.waitForFinished(10000);

    const QString propia =
        prueba::Home() + QStringLiteral("/.cache/zentilo-") + QString::number(getuid());
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(propia).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(propia + QStringLiteral("/zentilo-ZentiloAjena.lock")));
    EXPECT_TRUE(QDir(ajena).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}
