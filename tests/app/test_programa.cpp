#include "cierre_brusco.h"
#include "entorno.h"
#include "servidor_guion.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdbtable.h"
#include "vdrcarpetas.h"
#include "vdrfecha.h"
#include "vdrini.h"
#include "vdrlog.h"
#include "vdrprocesos.h"
#include "vdrregistro.h"
#include "vdrsistema.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using Resultado = prueba::TEjecucion;

Resultado Ejecutar(const QString& carpeta, const QStringList& argumentos = {}) {
    return prueba::EjecutarSinDialogos(carpeta + QStringLiteral("/Zentilo"), argumentos);
}

// A run left open as a user's is: once its window is up (Lista), hecho is given up to ten
// seconds (the work done after the window), then the session ends it with senal. codigo stays
// -1 when the program did not end within a few seconds of the signal.
struct TEjecucionAbierta : Resultado {
    bool Lista = false;
};
// conVentana false: the signal comes as soon as hecho holds, the window up or not.
TEjecucionAbierta EjecutarHastaSenal(const QString& carpeta, const std::function<bool()>& hecho,
                                     int senal = SIGTERM, bool conVentana = true) {
    const QString listo = prueba::CarpetaNueva(QStringLiteral("listo")) + QStringLiteral("/listo");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZENTILO_AUTOEXIT"));
    env.insert(QStringLiteral("ZENTILO_LISTO"), listo);
    p.setProcessEnvironment(env);
    p.start(carpeta + QStringLiteral("/Zentilo"), {});
    TEjecucionAbierta r;
    if (!p.waitForStarted())
        return r;
    const QDeadlineTimer arranque(60000);
    while (conVentana && !QFileInfo(listo).size() && !arranque.hasExpired() &&
           p.state() == QProcess::Running)
        QThread::msleep(50);
    r.Lista = !conVentana || QFileInfo(listo).size() > 0;
    const QDeadlineTimer limite(conVentana ? 10000 : 60000);
    while (r.Lista && !hecho() && !limite.hasExpired())
        QThread::msleep(50);
    ::kill(pid_t(p.processId()), senal);
    // A few seconds at most, as a session's end allows.
    if (p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit) {
        r.codigo = p.exitCode();
    } else {
        p.kill();
        p.waitForFinished();
    }
    r.errores = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A program folder of its own: the program and its libraries, Zentilo.cdb only when asked.
QString CopiaPrograma(const QString& nombre, bool conCdb) {
    const QString destino = prueba::CarpetaNueva(nombre);
    const QDir origen(prueba::CarpetaProgramas());
    QStringList ficheros =
        origen.entryList({QStringLiteral("lib*.so*"), QStringLiteral("*.rcc")}, QDir::Files);
    ficheros << QStringLiteral("Zentilo") << QStringLiteral("Zentilo.keys");
    if (conCdb)
        ficheros << QStringLiteral("Zentilo.cdb");
    for (const QString& f : ficheros) {
        if (origen.exists(f)) {
            EXPECT_TRUE(QFile::copy(origen.filePath(f), destino + QLatin1Char('/') + f))
                << f.toStdString();
        }
    }
    return destino;
}

QString CarpetaUsuario() {
    return prueba::Home() + QStringLiteral("/.config/Zentilo/");
}

QString CarpetaDatos() {
    return GetPathDocuments() + QStringLiteral("Zentilo 7/");
}

// The processes still running a program of carpeta (Backup, Actualizacion...).
QStringList ProgramasVivos(const QString& carpeta) {
    QStringList vivos;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString exe =
            QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        const QString linea = cmdline.open(QIODevice::ReadOnly)
                                  ? QString::fromUtf8(cmdline.readAll()).replace(QChar(0), u' ')
                                  : QString();
        if (exe.startsWith(carpeta) || linea.contains(carpeta))
            vivos << pid + QLatin1Char(' ') + linea;
    }
    return vivos;
}

// The log as it is now; empty before the program writes it.
QString LogUsuario() {
    QFile log(CarpetaUsuario() + QStringLiteral("Zentilo.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Every file below carpeta with its bytes, by relative path.
QMap<QString, QByteArray> Contenido(const QString& carpeta) {
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        r.insert(QDir(carpeta).relativeFilePath(f), prueba::LeerFichero(f));
    }
    return r;
}

void CopiarCarpeta(const QString& origen, const QString& destino) {
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString d = destino + QLatin1Char('/') + QDir(origen).relativeFilePath(f);
        QDir().mkpath(QFileInfo(d).path());
        ASSERT_TRUE(QFile::copy(f, d));
    }
}

// Data a run must recognise as older but cannot convert (an unknown version): start-up hands
// it to the upgrade, which stops at once, says so with the log's place, and leaves the files
// as they were.
void ComprobarDatosIntactos(const QString& carpeta, int version = 0) {
    const QMap<QString, QByteArray> antes = Contenido(carpeta);
    const Resultado r = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    // Every stop says what the user can do instead.
    EXPECT_TRUE(r.errores.contains(QStringLiteral("Puede restaurar una copia de seguridad")))
        << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QStringLiteral("Zentilo.log"))) << r.errores.toStdString();
    const QMap<QString, QByteArray> despues = Contenido(carpeta);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(despues.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(QFileInfo::exists(carpeta + QStringLiteral("Data.db")));
    const QStringList copias =
        QDir(carpeta + QStringLiteral("Anterior")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (version > 0) {
        ASSERT_EQ(copias.size(), 1);
        EXPECT_EQ(prueba::LeerFichero(carpeta + QStringLiteral("Anterior/") + copias[0] +
                                      QStringLiteral("/BUS.MDB")),
                  antes.value(QStringLiteral("BUS.MDB")));
    } else {
        EXPECT_TRUE(copias.isEmpty());
    }
}

} // namespace

// The program run as a user would: settings, log and the data folder land in their places.
TEST(Programa, PrimerArranqueCreaLaCarpetaDeDatos) {
    const Resultado r = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QString ini =
        QString::fromUtf8(prueba::LeerFichero(CarpetaUsuario() + QStringLiteral("Zentilo7.ini")));
    EXPECT_TRUE(ini.startsWith(QStringLiteral("[Inicio]\r\nDirec=")));
    EXPECT_TRUE(ini.contains(QStringLiteral("[Clases de citas]\r\nNumero=16\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Base Datos=") + CarpetaDatos()));
    const QString log =
        QString::fromUtf8(prueba::LeerFichero(CarpetaUsuario() + QStringLiteral("Zentilo.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(">>>> Zentilo 7.3.5.3224")));
    EXPECT_TRUE(log.contains(QStringLiteral("<<<< Zentilo ")));
    EXPECT_TRUE(QFileInfo(CarpetaDatos() + QStringLiteral("Backups")).isDir());
    EXPECT_TRUE(QFileInfo(CarpetaDatos() + QStringLiteral("Anterior")).isDir());
    TVDBDatabase bd;
    bd.Directorio = CarpetaDatos();
    bd.NombreBD = QStringLiteral("Data.db");
    bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, prueba::CarpetaProgramas());
    bd.SoloLectura = true;
    bd.Open();
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT Version FROM Version")).toInt(), 21);
    // The welcome notes of today and tomorrow.
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Notas")).toInt(), 2);
    // "Iniciar con el Sistema." is on in a fresh profile: the session starts the program.
    const QString entrada = prueba::Home() + QStringLiteral("/.config/autostart/Zentilo.desktop");
    EXPECT_TRUE(QString::fromUtf8(prueba::LeerFichero(entrada)).contains(" LinCom31\n"));
}

// Mail passwords sealed with another user's key (a restored backup, a copied Data.db) are
// said once at start-up, not at every start and not never.
TEST(Programa, PasswordsDeCorreoIlegiblesSeAvisanUnaVez) {
    ASSERT_EQ(Ejecutar(prueba::CarpetaProgramas()).codigo, 0);
    {
        TVDBDatabase bd;
        bd.Directorio = CarpetaDatos();
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, prueba::CarpetaProgramas());
        bd.Open();
        // Sealed bytes of another key: they open with none of this user's.
        const QByteArray ajeno(72, '\x5a');
        bd.ExecSQL(QStringLiteral("DELETE FROM EmailServidorSMTP"));
        bd.ExecSQL(QStringLiteral("INSERT INTO EmailServidorSMTP (Servidor, Puerto, Pass) VALUES "
                                  "('smtp.ejemplo.es', 587, ?)"),
                   {ajeno});
        bd.Close();
    }
    const QString aviso = QStringLiteral("Los passwords de la cuenta de correo no se pueden leer");
    const Resultado primera = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_EQ(primera.codigo, 0) << primera.errores.toStdString();
    EXPECT_EQ(primera.errores.count(aviso), 1) << primera.errores.toStdString();
    const Resultado segunda = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_EQ(segunda.codigo, 0);
    EXPECT_FALSE(segunda.errores.contains(aviso)) << segunda.errores.toStdString();
}

// The autostart entry follows the setting at every start: made again when it went missing,
// removed when the setting is off.
TEST(Programa, ElInicioConElSistemaSigueAlAjuste) {
    const QString entrada = prueba::Home() + QStringLiteral("/.config/autostart/Zentilo.desktop");
    ASSERT_EQ(Ejecutar(prueba::CarpetaProgramas()).codigo, 0);
    ASSERT_TRUE(QFile::remove(entrada));
    ASSERT_EQ(Ejecutar(prueba::CarpetaProgramas()).codigo, 0);
    EXPECT_TRUE(QFileInfo::exists(entrada));
    const QString ini = CarpetaUsuario() + QStringLiteral("Zentilo7.ini");
    QString texto = QString::fromUtf8(prueba::LeerFichero(ini));
    ASSERT_TRUE(texto.contains(QStringLiteral("Con Sistema=1")));
    texto.replace(QStringLiteral("Con Sistema=1"), QStringLiteral("Con Sistema=0"));
    prueba::EscribirFichero(ini, texto.toUtf8());
    ASSERT_EQ(Ejecutar(prueba::CarpetaProgramas()).codigo, 0);
    EXPECT_FALSE(QFileInfo::exists(entrada));
}

// The loader maps before main only what start-up needs: the sound player (and the audio stack
// under it) comes when a sound is first wanted, the clock sync speaks plain sockets, and the
// cipher, astronomy and Jet libraries are linked in.
TEST(Programa, ArrancaSinCargarLoQueSoloUsanAlgunasVentanas) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {prueba::CarpetaProgramas() + QStringLiteral("/Zentilo")});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString lista = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(lista.contains(QStringLiteral("libQt6Widgets"))) << lista.toStdString();
    for (const char* ajena : {"libQt6Multimedia", "libpulse", "libQt6Network", "libcrypto++",
                              "libcryptopp", "libsodium", "libmdb", "libnova"})
        EXPECT_FALSE(lista.contains(QLatin1String(ajena))) << ajena;
}

// A Data.db that is not ours, or an empty one, is reported and left exactly as it is.
TEST(Programa, DataDBQueNoEsNuestraSeInformaYNoSeToca) {
    const struct {
        const char* nombre;
        QByteArray datos;
    } casos[] = {
        {"ajena", QByteArray("SQLite format 3") + QByteArray(4096, '\x5a')},
        {"vacia", QByteArray()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir().mkpath(CarpetaDatos());
        prueba::EscribirFichero(CarpetaDatos() + QStringLiteral("Data.db"), c.datos);
        const Resultado r = Ejecutar(prueba::CarpetaProgramas());
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("No se puede abrir la Base de Datos:")))
            << r.errores.toStdString();
        // Nothing written beside it either (the exit backup may still be at work in Backups).
        EXPECT_EQ(QDir(CarpetaDatos()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Data.db")});
        EXPECT_EQ(prueba::LeerFichero(CarpetaDatos() + QStringLiteral("Data.db")), c.datos);
    }
}

namespace {

// The sqlcipher shell on Data.db with the program's key: its output.
QByteArray Shell(const QString& fichero, const QByteArray& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), fichero});
    p.waitForStarted();
    p.write("PRAGMA hexkey = '" +
            ClaveBaseDatos(TClaveBD::BDUS, prueba::CarpetaProgramas()).toHex() + "';\n" + sql +
            "\n");
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return (p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace

// A crash in the middle of a commit does not stop later starts: the program keeps Data.db in
// write-ahead-log mode, so the change's pages wait in "Data.db-wal" without their commit; the
// next start leaves them out, as SQLite does, and the data is whole and as it was before it.
TEST(ProgramaDeathTest, UnCierreBruscoEnMedioDeUnCommitNoImpideArrancar) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // Without the backup program: the exit backup reads Data.db in a process of its own, which
    // may still hold it open when the files are looked at.
    const QString programa = CopiaPrograma(QStringLiteral("sinbackup"), true);
    Resultado r = Ejecutar(programa);
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QString datos = CarpetaDatos() + QStringLiteral("Data.db");
    const QString diario = datos + QStringLiteral("-journal");
    const QString registro = datos + QStringLiteral("-wal");
    const QByteArray notas = Shell(datos, "PRAGMA journal_mode; SELECT count(*) FROM Notas;");
    ASSERT_TRUE(notas.startsWith("wal\n")) << notas.toStdString();
    EXPECT_EXIT(prueba::CambiarYMorirDentroDelCommit(
                    CarpetaDatos(), ClaveBaseDatos(TClaveBD::BDUS, prueba::CarpetaProgramas())),
                testing::KilledBySignal(SIGKILL), "");
    ASSERT_GT(QFileInfo(registro).size(), 0) << "the pages never left the process";

    for (int arranque = 0; arranque < 2; ++arranque) {
        r = Ejecutar(programa);
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(QStringLiteral("No se puede abrir la Base de Datos")))
            << r.errores.toStdString();
        EXPECT_FALSE(QFileInfo::exists(diario));
        EXPECT_FALSE(QFileInfo::exists(registro)); // the program's last close takes it in
    }
    EXPECT_EQ(Shell(datos, "PRAGMA integrity_check; PRAGMA journal_mode; "
                           "SELECT count(*) FROM Notas; SELECT Version FROM Version;"),
              "ok\n" + notas + "\n21");
}

TEST(Programa, DatosDeUnaVersionAnteriorSeRespetan) {
    QDir().mkpath(CarpetaDatos());
    prueba::EscribirFichero(CarpetaDatos() + QStringLiteral("bus.mdb"), "Standard Jet DB");
    ComprobarDatosIntactos(CarpetaDatos());
    // A file that is no Jet database is named as damaged: trying again would not help.
    EXPECT_TRUE(Ejecutar(prueba::CarpetaProgramas())
                    .errores.contains(QStringLiteral("el fichero \"bus.mdb\" está dañado")));
}

// An older release's folder is converted on the first start, which then ends as its message
// says; the originals stay as they were, their safety copy is in "Anterior/", and the next
// start opens the converted data.
TEST(Programa, CarpetasDeVersionesAnterioresSeConviertenYSeRespetan) {
    const QString raiz = prueba::Fixture(QStringLiteral("legacy"));
    for (const int version : {5, 17}) {
        const QString nombre = QStringLiteral("v%1").arg(version);
        QDir(CarpetaDatos()).removeRecursively();
        CopiarCarpeta(raiz + QLatin1Char('/') + nombre, CarpetaDatos());
        SCOPED_TRACE(nombre.toStdString());
        const QMap<QString, QByteArray> antes = Contenido(CarpetaDatos());
        Resultado r = Ejecutar(prueba::CarpetaProgramas());
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("La Base de Datos se ha actualizado")))
            << r.errores.toStdString();
        const QMap<QString, QByteArray> despues = Contenido(CarpetaDatos());
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            EXPECT_EQ(despues.value(it.key()), it.value()) << it.key().toStdString();
        const QStringList copias = QDir(CarpetaDatos() + QStringLiteral("Anterior"))
                                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(copias.size(), 1);
        EXPECT_EQ(prueba::LeerFichero(CarpetaDatos() + QStringLiteral("Anterior/") + copias[0] +
                                      QStringLiteral("/BUS.MDB")),
                  antes.value(QStringLiteral("BUS.MDB")));
        const QString datos = CarpetaDatos() + QStringLiteral("Data.db");
        EXPECT_EQ(Shell(datos, "PRAGMA integrity_check; SELECT Version FROM Version;"), "ok\n21");
        r = Ejecutar(prueba::CarpetaProgramas());
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(QStringLiteral("La Base de Datos se ha actualizado")));
        EXPECT_FALSE(r.errores.contains(QStringLiteral("No se ha podido terminar")));
    }
}

TEST(Programa, SegundaInstanciaRechazada) {
    // This test process holds the marker as a running Zentilo would.
    ASSERT_FALSE(ProcessExists(QStringLiteral("Zentilo")));
    const Resultado r = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_NE(r.codigo, 0);
    EXPECT_TRUE(
        r.errores.contains(QStringLiteral("Ya se está ejecutando Zentilo en su ordenador.")))
        << r.errores.toStdString();
    EXPECT_FALSE(QFileInfo::exists(CarpetaDatos()));
}

TEST(Programa, ReinicioEsperaAQueTermineLaInstanciaAnterior) {
    // The previous instance lets the marker go a second later.
    const QString marca = RutaMarcaProceso(QStringLiteral("Zentilo"));
    ASSERT_FALSE(marca.isEmpty());
    QProcess anterior;
    anterior.start(QStringLiteral("flock"),
                   {QStringLiteral("-x"), marca, QStringLiteral("sleep"), QStringLiteral("1")});
    const QDeadlineTimer limite(10000);
    while (!ProcesoEnEjecucion(QStringLiteral("Zentilo")) && !limite.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(ProcesoEnEjecucion(QStringLiteral("Zentilo")));
    const Resultado r = Ejecutar(prueba::CarpetaProgramas(), {QStringLiteral("reinicio")});
    anterior.waitForFinished();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_FALSE(r.errores.contains(QStringLiteral("Ya se está ejecutando")));
}

TEST(Programa, SinZentiloCdbSeDetiene) {
    const QString prog = CopiaPrograma(QStringLiteral("sincdb"), false);
    const Resultado r = Ejecutar(prog);
    EXPECT_NE(r.codigo, 0);
    EXPECT_TRUE(r.errores.contains(
        QStringLiteral("No se han encontrado ficheros esenciales para Zentilo.")))
        << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(prog + QStringLiteral("/Zentilo.cdb")));
    // The log still gets its footer.
    const QString log =
        QString::fromUtf8(prueba::LeerFichero(CarpetaUsuario() + QStringLiteral("Zentilo.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("<<<< Zentilo ")));
}

// A run killed without its footer leaves what it logged: each entry reaches Zentilo.log as it
// is made, under the run's header, and the next run adds its own whole block after it.
TEST(Programa, UnaEjecucionMatadaDejaSusEntradasEnElRegistro) {
    // A data folder name too long for the file system: logged at start-up.
    QDir().mkpath(CarpetaUsuario());
    prueba::EscribirFichero(CarpetaUsuario() + QStringLiteral("Zentilo7.ini"),
                            "[Inicio]\r\nBase Datos=/datos/" +
                                QString(200, QChar(0x00F1)).toUtf8() + "/\r\n");
    const QString ruta = CarpetaUsuario() + QStringLiteral("Zentilo.log");
    const auto leer = [&] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QProcess zentilo;
    zentilo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    zentilo.start(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo"), QStringList());
    ASSERT_TRUE(zentilo.waitForStarted());
    const QDeadlineTimer limite(30000);
    QString log;
    while (!log.contains(QStringLiteral("Base Datos")) && !limite.hasExpired() &&
           zentilo.state() == QProcess::Running) {
        QThread::msleep(50);
        log = leer();
    }
    ::kill(static_cast<pid_t>(zentilo.processId()), SIGKILL);
    zentilo.waitForFinished();
    EXPECT_EQ(zentilo.exitStatus(), QProcess::CrashExit) << "it ended before the kill";
    log = leer();
    ASSERT_TRUE(log.contains(QStringLiteral(">>>> Zentilo 7.3.5.3224"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Base Datos"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("<<<< "))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n")));

    // The next run keeps the killed one and closes its own.
    const Resultado r = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QString despues = QString::fromUtf8(prueba::LeerFichero(ruta));
    EXPECT_TRUE(despues.startsWith(log)) << despues.toStdString();
    EXPECT_EQ(despues.count(QStringLiteral(">>>> Zentilo")), 2);
    EXPECT_EQ(despues.count(QStringLiteral("<<<< Zentilo")), 1);
    EXPECT_TRUE(despues.endsWith(QString(100, QLatin1Char('*')) + QStringLiteral("\r\n\r\n")));
}

TEST(Programa, CopiaPortableLoGuardaTodoJuntoAlPrograma) {
    const QString prog = CopiaPrograma(QStringLiteral("portable"), true);
    prueba::EscribirFichero(prog + QStringLiteral("/Zentilo7.ini"), "");
    // A backup program that must not be started in a portable copy.
    prueba::EscribirFichero(prog + QStringLiteral("/Backup"),
                            "#!/bin/sh\ntouch \"$(dirname \"$0\")/backup-iniciado\"\n");
    QFile::setPermissions(prog + QStringLiteral("/Backup"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Resultado r = Ejecutar(prog);
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QString ini =
        QString::fromUtf8(prueba::LeerFichero(prog + QStringLiteral("/Zentilo7.ini")));
    EXPECT_TRUE(ini.startsWith(QStringLiteral("[Inicio]\r\n")));
    EXPECT_TRUE(QString::fromUtf8(prueba::LeerFichero(prog + QStringLiteral("/Zentilo.log")))
                    .contains(QStringLiteral("<<<< Zentilo ")));
    EXPECT_FALSE(QFileInfo::exists(CarpetaUsuario() + QStringLiteral("Zentilo7.ini")));
    EXPECT_FALSE(QFileInfo::exists(CarpetaDatos()));
    // A copy made by hand has no BD/ folder yet: the database is made there, without a word.
    EXPECT_FALSE(r.errores.contains(QStringLiteral("No se puede abrir")))
        << r.errores.toStdString();
    EXPECT_TRUE(QFileInfo::exists(prog + QStringLiteral("/BD/Data.db")));
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("/backup-iniciado")));
    // A copy on a removable drive never asks the session to start it.
    EXPECT_FALSE(
        QFileInfo::exists(prueba::Home() + QStringLiteral("/.config/autostart/Zentilo.desktop")));
}

TEST(Programa, BackupDeSalidaConSusArgumentos) {
    const QString prog = CopiaPrograma(QStringLiteral("conbackup"), true);
    const QString registro = prog + QStringLiteral("/argumentos.txt");
    // Stand-in for the backup program: writes each argument on a line of its own.
    prueba::EscribirFichero(
        prog + QStringLiteral("/Backup"),
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/a.tmp\"\n"
        "mv \"$(dirname \"$0\")/a.tmp\" \"$(dirname \"$0\")/argumentos.txt\"\n");
    QFile::setPermissions(prog + QStringLiteral("/Backup"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Resultado r = Ejecutar(prog);
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QDeadlineTimer limite(20000);
    while (!QFileInfo::exists(registro) && !limite.hasExpired())
        QThread::msleep(50);
    const QString archivo = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral("(7.3.5.3224)_") + GetCurrentUserName().trimmed() +
                            QStringLiteral(".ZIP");
    EXPECT_EQ(QString::fromUtf8(prueba::LeerFichero(registro)),
              QStringLiteral("Zent7\nBackup\n") + CarpetaDatos() + QStringLiteral("Backups/\n") +
                  archivo + QLatin1Char('\n'));
}

TEST(Programa, PrimerArranqueOfreceLosDatosDeLaVersionAnterior) {
    const QString anterior = prueba::CarpetaNueva(QStringLiteral("vieja")) + QLatin1Char('/');
    prueba::EscribirFichero(anterior + QStringLiteral("BUS.MDB"), "jet");
    RegSetString(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VELDROM\\Zentilo\\Inicio"),
                 QStringLiteral("BaseDatos"), anterior);
    const Resultado r = Ejecutar(prueba::CarpetaProgramas());
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(
        QStringLiteral("Existe una Base de Datos de una versión anterior de Zentilo.")));
    EXPECT_EQ(prueba::LeerFichero(CarpetaDatos() + QStringLiteral("BUS.MDB")), "jet");
    EXPECT_TRUE(QFileInfo(CarpetaDatos() + QStringLiteral("Notas")).isDir());
}

// A shutdown or logout that does not close the windows ends the program by a signal: it ends
// as the exit button does, with the settings, the log's footer and the exit backup.
TEST(Programa, UnaSenalDeFinDeSesionTerminaComoElBotonSalir) {
    for (const int senal : {SIGTERM, SIGHUP}) {
        QDir(CarpetaUsuario()).removeRecursively();
        const QString prog = CopiaPrograma(QStringLiteral("senal"), true);
        prueba::EscribirFichero(prog + QStringLiteral("/Backup"),
                                "#!/bin/sh\ntouch \"$(dirname \"$0\")/backup-iniciado\"\n");
        QFile::setPermissions(prog + QStringLiteral("/Backup"), QFileDevice::ReadOwner |
                                                                    QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner);
        const TEjecucionAbierta r = EjecutarHastaSenal(
            prog, [] { return true; }, senal);
        ASSERT_TRUE(r.Lista) << r.errores.toStdString();
        EXPECT_EQ(r.codigo, 0) << senal << r.errores.toStdString();
        const QString ini = QString::fromUtf8(
            prueba::LeerFichero(CarpetaUsuario() + QStringLiteral("Zentilo7.ini")));
        EXPECT_TRUE(ini.contains(QStringLiteral("Base Datos=") + CarpetaDatos())) << senal;
        const QString log = QString::fromUtf8(
            prueba::LeerFichero(CarpetaUsuario() + QStringLiteral("Zentilo.log")));
        EXPECT_TRUE(log.contains(QStringLiteral("<<<< Zentilo "))) << senal;
        const QDeadlineTimer limite(10000);
        while (!QFileInfo::exists(prog + QStringLiteral("/backup-iniciado")) &&
               !limite.hasExpired())
            QThread::msleep(50);
        EXPECT_TRUE(QFileInfo::exists(prog + QStringLiteral("/backup-iniciado"))) << senal;
    }
}

// The data folder of the settings is on a disk that is not connected (its parent is missing,
// or an empty mount point holds no folder): this run says which folder is missing and uses the
// default one; nothing is created where the data should be, and the settings keep naming it so
// the data is found again when the disk is back.
TEST(Programa, CarpetaDeDatosEnUnDiscoNoConectado) {
    const QString montaje = prueba::CarpetaNueva(QStringLiteral("montaje"));
    for (const QString& ausente : {prueba::Home() + QStringLiteral("/media/usb/DISCO/Zentilo 7/"),
                                   montaje + QStringLiteral("/Zentilo 7/")}) {
        SCOPED_TRACE(ausente.toStdString());
        QDir(CarpetaUsuario()).removeRecursively();
        QDir().mkpath(CarpetaUsuario());
        prueba::EscribirFichero(CarpetaUsuario() + QStringLiteral("Zentilo7.ini"),
                                "[Inicio]\r\nBase Datos=" + ausente.toUtf8() + "\r\n");
        const Resultado r = Ejecutar(prueba::CarpetaProgramas());
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("No se encuentra la carpeta de datos:")))
            << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(ausente)) << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(QStringLiteral("No se puede abrir")))
            << r.errores.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ausente));
        EXPECT_TRUE(QFileInfo::exists(CarpetaDatos() + QStringLiteral("Data.db")));
        const QString ini = QString::fromUtf8(
            prueba::LeerFichero(CarpetaUsuario() + QStringLiteral("Zentilo7.ini")));
        EXPECT_TRUE(ini.contains(QStringLiteral("Base Datos=") + ausente + QStringLiteral("\r\n")))
            << ini.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(prueba::Home() + QStringLiteral("/media")));
}

// Data.db cannot be opened for a reason the user can mend: the message says which, not that
// the database is damaged.
TEST(Programa, SinFicheroDeClavesLoDiceYDondeSeBusca) {
    const QString prog = CopiaPrograma(QStringLiteral("sinclaves"), true);
    QFile::remove(prog + QStringLiteral("/Zentilo.keys"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTILO_AUTOEXIT"), QStringLiteral("1"));
    env.remove(QStringLiteral("ZENTILO_DB_KEY"));
    p.setProcessEnvironment(env);
    p.start(prog + QStringLiteral("/Zentilo"), {});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(errores.contains(QStringLiteral("Falta el fichero de claves Zentilo.keys")))
        << errores.toStdString();
    EXPECT_TRUE(errores.contains(prog)) << errores.toStdString();
    EXPECT_FALSE(errores.contains(QStringLiteral("dañada"))) << errores.toStdString();
}

// A run killed while it replaced files (here a restore: Data.db put aside, the new one half
// written) leaves them under the program's temporary names. The next start puts the old
// Data.db back before opening it, and removes every half-written file once its window is up.
TEST(Programa, LosRestosDeUnaEjecucionInterrumpidaSeLimpianAlArrancar) {
    // A program folder without Backup: the exit backup of the real one would outlive the test,
    // copying into a folder that is removed behind it.
    const QString prog = CopiaPrograma(QStringLiteral("restos"), true);
    const QString datos = prueba::CarpetaNueva(QStringLiteral("datos cortados")) + QLatin1Char('/');
    QDir().mkpath(CarpetaUsuario());
    prueba::EscribirFichero(
        CarpetaUsuario() + QStringLiteral("Zentilo7.ini"),
        (QStringLiteral("[Inicio]\r\nBase Datos=") + datos + QStringLiteral("\r\n")).toUtf8());
    Resultado r = Ejecutar(prog);
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    const auto abrir = [&](TVDBDatabase& bd) {
        bd.Directorio = datos;
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, prog);
        bd.Open();
    };
    {
        TVDBDatabase bd;
        abrir(bd);
        bd.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('antes del corte')"));
    }
    ASSERT_TRUE(QFile::rename(datos + QStringLiteral("Data.db"),
                              datos + QStringLiteral("Data.db.zentilo-anterior")));
    const QStringList restos{
        datos + QStringLiteral("Data.db.zentilo-nuevo"),
        datos + QStringLiteral("Backups/20261201(7.3.5.3224)_ana.ZIP.zentilo-nuevo"),
        CarpetaUsuario() + QStringLiteral("Zentilo7.ini.zentilo-nuevo"),
        CarpetaUsuario() + QStringLiteral("Zentilo.log.zentilo-nuevo")};
    for (const QString& f : restos)
        prueba::EscribirFichero(f, "a medias");
    prueba::EscribirFichero(datos + QStringLiteral("mio.zentilo"), "del usuario");

    const TEjecucionAbierta abierta = EjecutarHastaSenal(prog, [&] {
        return std::none_of(restos.begin(), restos.end(),
                            [](const QString& f) { return QFile::exists(f); });
    });
    ASSERT_TRUE(abierta.Lista) << abierta.errores.toStdString();
    ASSERT_EQ(abierta.codigo, 0) << abierta.errores.toStdString();
    for (const QString& f : restos)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_FALSE(QFile::exists(datos + QStringLiteral("Data.db.zentilo-anterior")));
    EXPECT_TRUE(QFile::exists(datos + QStringLiteral("mio.zentilo")));
    TVDBDatabase bd;
    abrir(bd);
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas WHERE CODIGO = ?"),
                          {QStringLiteral("antes del corte")})
                  .toInt(),
              1);
    EXPECT_EQ(ProgramasVivos(prog), QStringList());
}

// The session ends while the start-up sends a birthday greeting to a server that does not
// answer: the send is cut, its error goes to the log without a message box, and the program
// ends by itself with its log closed.
TEST(Programa, UnaSenalDuranteLaFelicitacionNoDejaMensajes) {
    QDir(CarpetaUsuario()).removeRecursively();
    const QString prog = CopiaPrograma(QStringLiteral("felicitacion"), true);
    ASSERT_EQ(Ejecutar(prog).codigo, 0);
    prueba::TServidorGuion correo;
    {
        TVDBDatabase bd;
        bd.Directorio = CarpetaDatos();
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, prog);
        bd.Open();
        TVDBTable cumple(&bd, QStringLiteral("Cumple"));
        cumple.Open();
        cumple.Append();
        const QDate hoy = QDate::currentDate();
        cumple.FieldByName(QStringLiteral("FECHA"))
            .Set(EncodeDate(hoy.year() - 40, hoy.month(), hoy.day()));
        cumple.FieldByName(QStringLiteral("DESCRI")).Set(QStringLiteral("Begoña"));
        cumple.FieldByName(QStringLiteral("EMAIL")).Set(QStringLiteral("bego@ejemplo.es"));
        cumple.Post();
        // The account as the settings dialog stores it (the server's name is enciphered).
        const auto cuenta = [&](const char* tabla, const QString& servidor, int puerto,
                                const QString& email) {
            TVDBTable t(&bd, QLatin1String(tabla));
            t.Open();
            if (t.IsEmpty())
                t.Append();
            else
                t.Edit();
            t.FieldByName(QStringLiteral("Servidor")).Set(servidor);
            t.FieldByName(QStringLiteral("Puerto")).Set(puerto);
            if (!email.isEmpty())
                t.FieldByName(QStringLiteral("Email")).Set(email);
            t.Post();
        };
        cuenta("EmailServidorSMTP", QStringLiteral("127.0.0.1"), correo.Puerto(), {});
        cuenta("EmailCuentasPOP", QString(), 0, QStringLiteral("yo@ejemplo.es"));
    }
    const QString felicitacion = CarpetaDatos() + QStringLiteral("felicitacion.htm");
    prueba::EscribirFichero(felicitacion, "<html><body>¡Feliz cumpleaños!</body></html>");
    {
        TvdrIniFile ini(CarpetaUsuario() + QStringLiteral("Zentilo7.ini"));
        ini.WriteBool(QStringLiteral("Cumple"), QStringLiteral("Felicitar"), true);
        ini.WriteString(QStringLiteral("Cumple"), QStringLiteral("Fic Felicitar"), felicitacion);
        ini.WriteString(QStringLiteral("Cumple"), QStringLiteral("Sujeto Mensaje"),
                        QStringLiteral("¡Feliz cumpleaños!"));
        ini.FlushFile();
    }
    const qsizetype antes = LogUsuario().size();

    const TEjecucionAbierta r = EjecutarHastaSenal(
        prog, [&] { return correo.Conexiones() > 0; }, SIGTERM, false);
    EXPECT_GT(correo.Conexiones(), 0)
        << "la felicitación no llegó a enviarse" << r.errores.toStdString();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QString log = LogUsuario().mid(antes);
    EXPECT_TRUE(log.contains(QStringLiteral("Error al enviar la felicitación a bego@ejemplo.es")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("<<<< Zentilo "))) << log.toStdString();
    EXPECT_EQ(ProgramasVivos(prog), QStringList());
}

// A log of 2 GB (a restored one, or swollen by a fault) is read by its last part only: with
// the memory the program may use held to 1 GB it starts and ends normally, and the log then
// holds that part and this run, from the last line of the old one on.
TEST(Programa, UnRegistroDesmesuradoSoloSeLeeSuFinal) {
    QDir().mkpath(CarpetaUsuario());
    const QString log = CarpetaUsuario() + QStringLiteral("Zentilo.log");
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Sparse: two gigabytes of zeros that take no room on the disk.
        ASSERT_TRUE(f.resize(qint64(2) << 30));
        ASSERT_TRUE(f.seek(f.size()));
        f.write("\r\nÚltima línea anterior\r\n");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTILO_AUTOEXIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory is data too: there the result alone is judged.
    p.setChildProcessModifier([] {
        const rlimit limite{rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_DATA, &limite);
    });
#endif
    p.start(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo"), {});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << errores.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << errores.toStdString();
    const QByteArray escrito = prueba::LeerFichero(log);
    EXPECT_LT(escrito.size(), MaxBytesLog + 100000);
    const qsizetype anterior = escrito.indexOf("Última línea anterior");
    EXPECT_GE(anterior, 0);
    EXPECT_GT(escrito.indexOf(">>>> Zentilo", anterior), anterior);
}

// The session ends while an older release's folder is being converted: the upgrade stops
// between two steps, no exit backup starts against a folder still without its Data.db, the
// program ends by itself with its log closed, and the next start finishes the upgrade.
TEST(Programa, UnaSenalDuranteLaConversionLaDetieneYLaSiguienteLaTermina) {
    const QString prog = CopiaPrograma(QStringLiteral("conversion"), true);
    prueba::EscribirFichero(prog + QStringLiteral("/Backup"),
                            "#!/bin/sh\ntouch \"$(dirname \"$0\")/backup-iniciado\"\n");
    QFile::setPermissions(prog + QStringLiteral("/Backup"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(CarpetaDatos()).removeRecursively();
    CopiarCarpeta(prueba::Fixture(QStringLiteral("legacy/v5")), CarpetaDatos());
    const TEjecucionAbierta r = EjecutarHastaSenal(
        prog,
        [] { return LogUsuario().contains(QStringLiteral("Comienza la reconversión de datos.")); },
        SIGTERM, false);
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QString log = LogUsuario();
    EXPECT_TRUE(log.contains(QStringLiteral("Comienza la reconversión de datos.")));
    EXPECT_TRUE(log.trimmed().contains(QStringLiteral("<<<< Zentilo "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Finalizada la reconversión de datos.")))
        << "la conversión acabó antes de la señal: la prueba no la cortó";
    QThread::msleep(500);
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("/backup-iniciado")));
    EXPECT_EQ(ProgramasVivos(prog), QStringList());

    const Resultado siguiente = Ejecutar(prog);
    EXPECT_EQ(siguiente.codigo, 0) << siguiente.errores.toStdString();
    EXPECT_TRUE(siguiente.errores.contains(QStringLiteral("La Base de Datos se ha actualizado")))
        << siguiente.errores.toStdString();
    EXPECT_EQ(Shell(CarpetaDatos() + QStringLiteral("Data.db"), "SELECT Version FROM Version;"),
              "21");
}

namespace {

// A program folder of its own whose Zentilo.keys has each entry set to its value (removed when
// the value is empty).
QString ProgramaConClaves(const QString& nombre,
                          const QList<std::pair<QByteArray, QByteArray>>& entradas) {
    const QString prog = CopiaPrograma(nombre, true);
    const QString fichero = prog + QStringLiteral("/Zentilo.keys");
    QByteArray texto;
    for (const QByteArray& l : prueba::LeerFichero(fichero).split('\n')) {
        const bool cambiada = std::any_of(entradas.cbegin(), entradas.cend(), [&](const auto& e) {
            return l.startsWith(e.first + '=');
        });
        if (!l.isEmpty() && !cambiada)
            texto += l + '\n';
    }
    for (const auto& [entrada, valor] : entradas)
        if (!valor.isEmpty())
            texto += entrada + '=' + valor + '\n';
    prueba::EscribirFichero(fichero, texto);
    return prog;
}

// The first 16 bytes of a database file, in hexadecimal: its salt.
QByteArray SalHex(const QString& fichero) {
    return prueba::LeerFichero(fichero).left(16).toHex();
}

bool SoloDelUsuario(const QString& fichero) {
    return (QFile::permissions(fichero) &
            (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
             QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther)) == 0;
}

} // namespace

// Data.db's derived key is kept for its salt in the user's folder, readable by the user alone,
// and the next start opens Data.db with it: even with a passphrase that could not (no
// derivation), but never with a key kept for another file. A wrong or unreadable key kept
// for the file still lets the passphrase open it, and the right key takes its place.
TEST(Programa, LaClaveDerivadaDeDataDBSeGuardaParaElSiguienteArranque) {
    ASSERT_EQ(Ejecutar(prueba::CarpetaProgramas()).codigo, 0);
    const QString datos = CarpetaDatos() + QStringLiteral("Data.db");
    const QString cache = CarpetaUsuario() + QStringLiteral("Data.clave");
    const QByteArray sal = SalHex(datos);
    ASSERT_EQ(sal.size(), 32);
    ASSERT_TRUE(QFileInfo::exists(cache));
    EXPECT_TRUE(SoloDelUsuario(cache));
    const QByteArray guardado = prueba::LeerFichero(cache);
    ASSERT_TRUE(guardado.startsWith(sal + ' ')) << guardado.toStdString();
    const QByteArray clave = guardado.mid(33, 64);
    // The sqlcipher shell opens Data.db with it as a raw key.
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), datos});
    ASSERT_TRUE(shell.waitForStarted());
    shell.write("PRAGMA key = \"x'" + clave + "'\";\nSELECT Version FROM Version;\n");
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(20000));
    EXPECT_EQ(shell.readAll().trimmed(), "21");

    const QString sinFrase = ProgramaConClaves(QStringLiteral("otrafrase"),
                                               {{"BDUS", "00112233445566778899AABBCCDDEEFF"}});
    const QByteArray otraSal(32, 'a');
    const struct {
        const char* caso;
        QString programa;
        QByteArray cache;
        bool abre;
    } casos[] = {
        {"la de su sal, sin la frase", sinFrase, sal + ' ' + clave + '\n', true},
        {"la de otra sal, sin la frase", sinFrase, otraSal + ' ' + clave + '\n', false},
        {"otra clave para su sal", prueba::CarpetaProgramas(),
         otraSal + ' ' + clave + '\n' + sal + ' ' + QByteArray(64, '0') + '\n', true},
        {"ilegible", prueba::CarpetaProgramas(), "no es una clave\n", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QByteArray antes = prueba::LeerFichero(datos);
        prueba::EscribirFichero(cache, c.cache);
        QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const Resultado r = Ejecutar(c.programa);
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_EQ(r.errores.contains(QStringLiteral("No se puede abrir la Base de Datos:")),
                  !c.abre)
            << r.errores.toStdString();
        const QByteArray despues = prueba::LeerFichero(cache);
        if (c.abre) {
            // The right key first, for the file's salt alone.
            EXPECT_TRUE(despues.startsWith(sal + ' ' + clave + '\n')) << despues.toStdString();
            EXPECT_EQ(despues.count(sal), 1) << despues.toStdString();
            EXPECT_TRUE(SoloDelUsuario(cache));
        } else {
            EXPECT_EQ(despues, c.cache);
            EXPECT_EQ(prueba::LeerFichero(datos), antes);
        }
    }
}

// Zentilo.cdb opens with the derived key shipped beside it in Zentilo.keys when that key is for
// its salt, without the passphrase (here one that cannot open it); a key for another file is
// not used, and a wrong one for this file leaves the passphrase to open it.
TEST(Programa, ZentiloCdbSeAbreConLaClaveDerivadaEnviada) {
    const QByteArray enviada = [] {
        for (const QByteArray& l :
             prueba::LeerFichero(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo.keys"))
                 .split('\n'))
            if (l.startsWith("BCADerivada="))
                return l.mid(12).trimmed();
        return QByteArray();
    }();
    ASSERT_EQ(enviada.size(), 96);
    const QByteArray frase = "00112233";
    const struct {
        const char* caso;
        QList<std::pair<QByteArray, QByteArray>> entradas;
        bool abre;
    } casos[] = {
        {"sin la frase", {{"BCA", frase}}, true},
        {"sin la frase ni la derivada", {{"BCA", frase}, {"BCADerivada", {}}}, false},
        {"sin la frase, derivada de otra sal",
         {{"BCA", frase}, {"BCADerivada", enviada.left(64) + QByteArray(32, 'a')}},
         false},
        {"derivada equivocada", {{"BCADerivada", QByteArray(64, '0') + enviada.mid(64)}}, true},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString prog = ProgramaConClaves(QStringLiteral("cdb%1").arg(n++), c.entradas);
        QFile::remove(CarpetaUsuario() + QStringLiteral("Zentilo.log"));
        const Resultado r = Ejecutar(prog);
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_EQ(LogUsuario().contains(QStringLiteral("Abriendo Zentilo.cdb.")), !c.abre)
            << LogUsuario().toStdString();
    }
}
