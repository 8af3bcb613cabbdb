// The real program of the build, run as the main program starts it, in this test's HOME.
#include "BackupArchivo.h"
#include "apoyo.h"
#include "vdrini.h"
#include "vdrzip.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

using namespace prueba;

namespace {

// Runs the build's Backup program with these arguments. ZENTILO_AUTOEXIT is set in this process's
// environment only for the length of the run, then removed so that later runs in the same test
// process don't see it.
TSalidaHerramienta Backup(const QStringList& argumentos) {
    qputenv("ZENTILO_AUTOEXIT", "1");
    TSalidaHerramienta r = Herramienta(CarpetaProgramas() + QStringLiteral("/Backup"), argumentos);
    qunsetenv("ZENTILO_AUTOEXIT");
    return r;
}

// Every file under carpeta, hidden ones and subfolders included. The list is sorted so that two
// listings of the same tree compare equal whatever order the iterator visits them in.
QStringList FicherosDe(const QString& carpeta) {
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    r.sort();
    return r;
}

// An archive made by hand, of this version, with the given database and settings.
void ArchivoHecho(const QString& archivo, const TUsuarioBackup& u, const QByteArray& datos,
                  const QByteArray& ini) {
    TZipFile zip;
    const QList<QPair<QString, QByteArray>> entradas{
        {EntradaDatos, datos},
        {EntradaIni, ini},
        {EntradaLog, u.Log},
        {EntradaVersion, (VersionActual(CarpetaProgramas()) + QStringLiteral("\r\n")).toUtf8()}};
    // Each entry is appended and then filled through index GetCount() - 1, which is the entry just
    // added. The archive keeps the order of the list: database, settings, log, version.
    for (const auto& [nombre, bytes] : entradas) {
        zip.AddFile(nombre, 0x20);
        zip.SetUncompressed(zip.GetCount() - 1, bytes);
    }
    zip.SaveToFile(archivo);
}

} // namespace

// Two calls: one with no arguments at all, and one with "zent7" in the place of CodigoProducto.
// Both must exit with 1 and show the notice.
TEST(ProgramaBackup, SinElCodigoDeProductoAvisaYNoEscribeNada) {
    // A snapshot of HOME taken before the runs; comparing it afterwards shows that neither run
    // created, removed or renamed any file.
    const QStringList antes = FicherosDe(Home());
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("zent7"), ModoBackup, Home() + QLatin1Char('/'),
                                     QStringLiteral("a.ZIP")}}) {
        const TSalidaHerramienta r = Backup(args);
        EXPECT_EQ(r.Codigo, 1);
        EXPECT_TRUE(
            r.Salida.contains(QStringLiteral("Esta utilidad debe ser abierta desde Zentilo 7.")))
            << r.Salida.toStdString();
    }
    EXPECT_EQ(FicherosDe(Home()), antes);
}

// The exit backup's arguments, as the main program passes them, then a restore of that archive.
TEST(ProgramaBackup, BackupDeSalidaYRestauracionConConfiguracion) {
    const TUsuarioBackup u = CrearUsuario();
    QDir().mkpath(u.Entorno.DirBackups()); // the main program makes it with the data folder
    // The folder name has a space, so the path reaches the program as one argument with the space
    // inside it.
    const QString carpeta = CarpetaNueva(QStringLiteral("Mis copias")) + QLatin1Char('/');
    const QString nombre = QStringLiteral("20261213(7.3.5)_ana.ZIP");
    // With OpcionRedundante the archive is written to carpeta, and a byte-identical copy with the
    // same name is expected in the user's backups folder.
    TSalidaHerramienta r = Backup({CodigoProducto, ModoBackup, carpeta, nombre, OpcionRedundante});
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_TRUE(r.Salida.contains(MsgBackupTerminado)) << r.Salida.toStdString();
    const QString archivo = carpeta + nombre;
    // An independent tool checks the archive: unzip -t exits 0 only when every entry tests good.
    const TSalidaHerramienta t =
        Herramienta(QStringLiteral("unzip"), {QStringLiteral("-t"), archivo});
    EXPECT_EQ(t.Codigo, 0) << t.Salida.toStdString();
    EXPECT_EQ(LeerFichero(u.Entorno.DirBackups() + nombre), LeerFichero(archivo));

    // The data and settings are changed after the backup so that the restore's effect can be seen.
    // The settings come back only because OpcionConfig is passed.
    EscribirFichero(u.Entorno.FicheroDatos(), "cambiado");
    EscribirFichero(u.Entorno.FicheroIni, u.Ini + "[Otra]\r\nx=1\r\n");
    r = Backup({CodigoProducto, ModoRestore, archivo, nombre, OpcionConfig});
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_TRUE(r.Salida.contains(MsgRestauracionCorrecta)) << r.Salida.toStdString();
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroIni), u.Ini);
}

// A common tool's archive with the files in another order: warned, refused, closed.
TEST(ProgramaBackup, RestauracionDeUnZipAjenoSeRechaza) {
    const TUsuarioBackup u = CrearUsuario();
    const QString carpeta = CarpetaNueva(QStringLiteral("zip"));
    // The entries have the same names a backup uses, but the zip tool stores them in the order
    // settings, data, log.
    for (const QString& f : {EntradaIni, EntradaDatos, EntradaLog})
        EscribirFichero(carpeta + QLatin1Char('/') + f, "x");
    const QString archivo = carpeta + QStringLiteral("/ajeno.zip");
    ASSERT_EQ(Herramienta(QStringLiteral("zip"),
                          {QStringLiteral("-q"), archivo, EntradaIni, EntradaDatos, EntradaLog},
                          carpeta)
                  .Codigo,
              0);
    const TSalidaHerramienta r =
        Backup({CodigoProducto, ModoRestore, archivo, QStringLiteral("ajeno.zip")});
    EXPECT_TRUE(r.Salida.contains(QStringLiteral("No se encuentran algunos de sus ficheros.")))
        << r.Salida.toStdString();
    EXPECT_TRUE(r.Salida.contains(MsgCopiaIncorrecta)) << r.Salida.toStdString();
    // The refused restore must leave the user's database exactly as it was.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
}

// The exit status tells scripts and the main program how the job ended; the usage text says so.
TEST(ProgramaBackup, ElEstadoDeSalidaDiceComoTermino) {
    const TUsuarioBackup u = CrearUsuario();
    const QString carpeta = CarpetaNueva(QStringLiteral("copias")) + QLatin1Char('/');
    // A good archive made first; the restore cases below all start from it.
    ASSERT_EQ(Backup({CodigoProducto, ModoBackup, carpeta, QStringLiteral("c.ZIP")}).Codigo,
              SalidaCorrecta);
    const QString archivo = carpeta + QStringLiteral("c.ZIP");
    const QString danado = carpeta + QStringLiteral("d.ZIP");
    QByteArray bytes = LeerFichero(archivo);
    bytes[40] = char(bytes[40] ^ 0x55); // inside Data.db's compressed data
    // The damaged copy is written under its own name, so c.ZIP stays intact for the cases that
    // need it.
    EscribirFichero(danado, bytes);
    const QString ajeno = carpeta + QStringLiteral("a.ZIP");
    // Plain text is rejected as not being a backup (SalidaRechazada). A path that does not exist
    // is a failure instead (SalidaFallo).
    EscribirFichero(ajeno, "esto no es un zip");
    // The settings file that a restore with OpcionConfig must rewrite; the loop makes it read-only
    // for that case alone.
    const QString soloLectura = GetPathUserData() + QStringLiteral("Zentilo/Zentilo7.ini");

    const struct {
        const char* nombre;
        QStringList argumentos;
        int codigo;
        QString texto;
    } casos[] = {
        {"restauracion",
         {CodigoProducto, ModoRestore, archivo, QStringLiteral("c.ZIP")},
         SalidaCorrecta,
         MsgRestauracionCorrecta},
        {"entrada danada",
         {CodigoProducto, ModoRestore, danado, QStringLiteral("d.ZIP")},
         SalidaFallo,
         MsgFalloRestauracion},
        {"archivo que no es un zip",
         {CodigoProducto, ModoRestore, ajeno, QStringLiteral("a.ZIP")},
         SalidaRechazada,
         MsgCopiaIncorrecta},
        {"archivo que no existe",
         {CodigoProducto, ModoRestore, archivo + QStringLiteral(".no"), QStringLiteral("c.ZIP")},
         SalidaFallo,
         MsgFalloRestauracion},
        {"configuracion de solo lectura",
         {CodigoProducto, ModoRestore, archivo, QStringLiteral("c.ZIP"), OpcionConfig},
         SalidaFallo,
         MsgFalloRestauracion},
        {"backup en una carpeta imposible",
         {CodigoProducto, ModoBackup, QStringLiteral("/proc/"), QStringLiteral("x/y.ZIP")},
         SalidaFallo,
         MsgFalloBackup},
        {"modo desconocido",
         {CodigoProducto, QStringLiteral("backup"), carpeta, QStringLiteral("c.ZIP")},
         SalidaLlamada,
         QString()},
        {"sin el codigo de producto",
         {QStringLiteral("Backup")},
         SalidaLlamada,
         QStringLiteral("Estado de salida: 0 terminado correctamente")},
    };
    // QString::contains with an empty string is always true, so the "modo desconocido" case checks
    // only its exit code.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Only the case with OpcionConfig, "configuracion de solo lectura", gets the file
        // read-only. Every other case restores owner read and write first, so the mode never leaks
        // into the next case.
        QFile::setPermissions(soloLectura, c.argumentos.contains(OpcionConfig)
                                               ? QFileDevice::ReadOwner
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The database is rewritten before each run. That way the check after the run shows that
        // no case, failing or not, left data other than the original.
        EscribirFichero(u.Entorno.FicheroDatos(), u.Datos);
        const TSalidaHerramienta r = Backup(c.argumentos);
        EXPECT_EQ(r.Codigo, c.codigo) << r.Salida.toStdString();
        EXPECT_TRUE(r.Salida.contains(c.texto)) << r.Salida.toStdString();
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
    }
}

// An archive whose Data.db is not a database of Zentilo is refused, and says so.
TEST(ProgramaBackup, RestaurarUnaBaseAjenaSeRechaza) {
    const TUsuarioBackup u = CrearUsuario();
    const QString carpeta = CarpetaNueva(QStringLiteral("ajena"));
    const QString archivo = carpeta + QStringLiteral("/x.ZIP");
    // An empty Data.db with real settings and log, and this build's version, so the only thing
    // wrong with the archive is the database.
    ArchivoHecho(archivo, u, QByteArray(), u.Ini);
    const TSalidaHerramienta r =
        Backup({CodigoProducto, ModoRestore, archivo, QStringLiteral("x.ZIP")});
    EXPECT_EQ(r.Codigo, SalidaRechazada);
    EXPECT_TRUE(r.Salida.contains(QStringLiteral("Su Base de Datos no es de Zentilo")))
        << r.Salida.toStdString();
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
}

// An archive made by someone else whose settings greet its author with a private file: the
// restored settings keep the greeting off until the user turns it on again.
TEST(ProgramaBackup, RestaurarLaConfiguracionDejaLasFelicitacionesApagadas) {
    const TUsuarioBackup u = CrearUsuario();
    const QString archivo = CarpetaNueva(QStringLiteral("ajena")) + QStringLiteral("/x.ZIP");
    // Settings that turn the greeting on and point its file into the user's SSH folder.
    const QByteArray ini = u.Ini + "[Cumple]\r\nFelicitar=1\r\nFic Felicitar=.ssh/id_rsa\r\n";
    ArchivoHecho(archivo, u, u.Datos, ini);
    const TSalidaHerramienta r =
        Backup({CodigoProducto, ModoRestore, archivo, QStringLiteral("x.ZIP"), OpcionConfig});
    EXPECT_EQ(r.Codigo, SalidaCorrecta) << r.Salida.toStdString();
    TvdrIniFile restaurado;
    // The restored file is read back as CR LF lines into the ini reader.
    restaurado.SetStrings(
        QString::fromUtf8(LeerFichero(u.Entorno.FicheroIni)).split(QStringLiteral("\r\n")));
    // The default passed is true, so false can only come from a value written as off in the
    // restored settings.
    EXPECT_FALSE(restaurado.ReadBool(QStringLiteral("Cumple"), QStringLiteral("Felicitar"), true));
    // The restored settings point at this user's own data folder.
    EXPECT_EQ(restaurado.ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"), {}),
              u.Entorno.DirDatos);
}
