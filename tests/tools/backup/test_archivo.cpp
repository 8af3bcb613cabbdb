/*
 * Exercises the backup tool from start to end on real files: parsing its command line, reading the
 * user's settings, writing the archive and restoring from it. Small helpers build commands through
 * the same parser the tool uses, list an archive's entries, make a backup with the program itself
 * or write a ZIP by hand with any entries and bytes. The backup tests check entry order and exact
 * bytes, with the `unzip` and `zipinfo` tools as outside judges. The restore tests damage archives
 * and databases at exact byte offsets or schema rows, then check that each refused or failed
 * restore leaves Data.db, the settings file and the log as they were. The death tests kill a
 * forked child so that a journal or write-ahead log is left beside Data.db.
 */
#include "BackupArchivo.h"
#include "apoyo.h"
#include "cierre_brusco.h"
#include "vdrlog.h"
#include "vdrzip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace prueba;

namespace {

// The version passed as the running program's. Archives made with it match at restore, so no
// version question is asked unless a test wants one.
const QString Version = QStringLiteral("7.3.5.0");

// Builds the argument list in the tool's own order, product code first, and parses it with
// LeerComando, so every test also goes through the real parser. An empty `opcion` is passed as an
// argument that names no option.
TComandoBackup Comando(const QString& modo, const QString& destino, const QString& archivo,
                       const QString& opcion = QString()) {
    return LeerComando({CodigoProducto, modo, destino, archivo, opcion});
}

// Entry names in the order they sit in the archive. Tests compare the whole list, so both order
// and count matter.
QStringList Entradas(const QString& archivo) {
    TZipFile zip;
    zip.LoadFromFile(archivo);
    QStringList r;
    for (int i = 0; i < zip.GetCount(); ++i)
        r << zip.GetName(i);
    return r;
}

// A backup made by the program, for the restore tests.
QString CopiaHecha(const TUsuarioBackup& u, const QString& version = Version) {
    // Writes `c.ZIP` into a folder made by CarpetaNueva. A failure is only recorded by
    // EXPECT_TRUE, so the caller still gets `r.Ruta` and the test goes on. An empty `version`
    // gives an archive with no version entry.
    const TResultadoBackup r = HacerBackup(
        u.Entorno,
        Comando(ModoBackup, CarpetaNueva(QStringLiteral("copias")), QStringLiteral("c.ZIP")),
        version);
    EXPECT_TRUE(r.Correcto) << r.Error.toStdString();
    return r.Ruta;
}

// Writes any entries in the given order with the given raw bytes. This builds archives the program
// itself would never write: wrong order, paths that climb out of the folder, absolute paths,
// oversized entries.
void EscribirZip(const QString& ruta, const QList<QPair<QString, QByteArray>>& entradas) {
    TZipFile zip;
    for (const auto& [nombre, datos] : entradas) {
        zip.AddFile(nombre, 0x20);
        // The file just added is always the last one, so its index is GetCount() - 1.
        zip.SetUncompressed(zip.GetCount() - 1, datos);
    }
    zip.SaveToFile(ruta);
}

} // namespace

TEST(ComandoBackup, ElCodigoDeProductoVaPrimeroYExacto) {
    // With no arguments, with a product code that is not exact, or with the mode put before the
    // code, the command is invalid.
    EXPECT_FALSE(LeerComando({}).Valido);
    EXPECT_FALSE(LeerComando({QStringLiteral("zent7"), ModoBackup}).Valido);
    EXPECT_FALSE(LeerComando({ModoBackup, CodigoProducto}).Valido);
    // The destination has a space in it and still comes back whole, since each list element is one
    // argument.
    const TComandoBackup c = LeerComando({CodigoProducto, ModoRestore, QStringLiteral("/a b/c.ZIP"),
                                          QStringLiteral("c.ZIP"), OpcionConfig});
    EXPECT_TRUE(c.Valido);
    EXPECT_EQ(c.Modo, ModoRestore);
    EXPECT_EQ(c.Destino, QStringLiteral("/a b/c.ZIP"));
    EXPECT_EQ(c.Archivo, QStringLiteral("c.ZIP"));
    EXPECT_EQ(c.Opcion, OpcionConfig);
}

TEST(EntornoBackup, LeeLaCarpetaDeDatosYLaSkinSinTocarElFichero) {
    QDir().mkpath(GetPathUserData() + QStringLiteral("Zentilo"));
    // The settings file lives under the user-data path in the folder created on the line above.
    const QString ini = GetPathUserData() + QStringLiteral("Zentilo/Zentilo7.ini");
    // A repeated section would make the store count as changed: it must still not be written.
    const QByteArray texto =
        "[Inicio]\r\nBase Datos=/datos/aqui\r\n\r\n[Skin]\r\nNombre=Azul\r\n\r\n"
        "[inicio]\r\nBase Datos=/otra\r\n\r\n";
    EscribirFichero(ini, texto);
    const TEntornoBackup e =
        LeerEntorno(QStringLiteral("/prog"), GetDirUserData(), GetDirDocuments());
    // Only the first section's value is used. The later `[inicio]` differs only in case and points
    // elsewhere, yet it does not replace the value.
    EXPECT_EQ(e.DirDatos, QStringLiteral("/datos/aqui/"));
    EXPECT_EQ(e.NombreSkin, QStringLiteral("Azul"));
    EXPECT_EQ(e.DirPrograma, QStringLiteral("/prog/"));
    EXPECT_EQ(e.FicheroLog, GetPathUserData() + QStringLiteral("Zentilo/Zentilo.log"));
    // The file is compared byte for byte, CRLFs and duplicate section included, so reading the
    // environment never rewrites the file.
    EXPECT_EQ(LeerFichero(ini), texto);
}

TEST(EntornoBackup, SinFicheroDeConfiguracionValenLosValoresPorDefecto) {
    // No settings file is written in this test, so every value comes from the defaults.
    const TEntornoBackup e =
        LeerEntorno(QStringLiteral("/prog"), GetDirUserData(), GetDirDocuments());
    EXPECT_EQ(e.DirDatos, GetPathDocuments() + QStringLiteral("Zentilo 7/"));
    EXPECT_EQ(e.NombreSkin, QStringLiteral("Estandar"));
    // DirBackups is derived from DirDatos by adding `Backups/`.
    EXPECT_EQ(e.DirBackups(), e.DirDatos + QStringLiteral("Backups/"));
}

// A data folder in the settings that no file system holds is a bad setting, as for Zentilo.
TEST(EntornoBackup, CarpetaDeDatosImposibleDaLaDeDefecto) {
    QDir().mkpath(GetPathUserData() + QStringLiteral("Zentilo"));
    // The path is "/" followed by 1,048,576 'a' characters. It is far longer than any file system
    // takes, so the setting counts as bad and the default folder is used.
    EscribirFichero(GetPathUserData() + QStringLiteral("Zentilo/Zentilo7.ini"),
                    "[Inicio]\r\nBase Datos=/" + QByteArray(1024 * 1024, 'a') + "\r\n");
    const TEntornoBackup e =
        LeerEntorno(QStringLiteral("/prog"), GetDirUserData(), GetDirDocuments());
    EXPECT_EQ(e.DirDatos, GetPathDocuments() + QStringLiteral("Zentilo 7/"));
}

// The archive a common tool accepts, with the four entries in order and their exact bytes.
TEST(HacerBackup, EscribeLasCuatroEntradasEnOrdenYUnzipLoAcepta) {
    const TUsuarioBackup u = CrearUsuario();
    const QString destino = CarpetaNueva(QStringLiteral("con blancos"));
    QStringList anadidos;
    qint64 ultimo = -1;
    TEventosCopia ev;
    ev.ElementoAnadido = [&](const QString& e) { anadidos << e; };
    // Progreso records the total only when an item reaches its end. After the four entries
    // `ultimo` holds the size of the last one written.
    ev.Progreso = [&](const QString&, qint64 p, qint64 t) {
        if (p == t)
            ultimo = t;
    };
    const TResultadoBackup r = HacerBackup(
        u.Entorno,
        Comando(ModoBackup, destino + QLatin1Char('/'), QStringLiteral("20261213(7.3.5)_ana.ZIP")),
        Version, ev);
    ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
    EXPECT_EQ(r.Ruta, destino + QStringLiteral("/20261213(7.3.5)_ana.ZIP"));
    const QStringList orden{EntradaDatos, EntradaIni, EntradaLog, EntradaVersion};
    // ElementoAnadido fires once for each entry, in archive order: data, settings, log, version.
    EXPECT_EQ(anadidos, orden);
    EXPECT_EQ(ultimo, QByteArray(Version.toUtf8() + "\r\n").size());

    // `unzip -t` checks every entry's CRC and structure and exits with 0 only if all pass.
    const TSalidaHerramienta t =
        Herramienta(QStringLiteral("unzip"), {QStringLiteral("-t"), r.Ruta});
    EXPECT_EQ(t.Codigo, 0) << t.Salida.toStdString();
    const TSalidaHerramienta lista =
        Herramienta(QStringLiteral("zipinfo"), {QStringLiteral("-1"), r.Ruta});
    // `zipinfo -1` prints one name per line. Dropping the empty parts removes the final newline,
    // so the list must equal `orden` exactly.
    EXPECT_EQ(lista.Salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts), orden);
    const TSalidaHerramienta version =
        Herramienta(QStringLiteral("unzip"), {QStringLiteral("-p"), r.Ruta, EntradaVersion});
    // `unzip -p` writes the entry's bytes to the tool's output, so the version text must end in
    // CRLF.
    EXPECT_EQ(version.Salida, Version + QStringLiteral("\r\n"));

    const QString fuera = CarpetaNueva(QStringLiteral("fuera"));
    // Extracts the whole archive into `fuera`; the three files are then compared with what
    // CrearUsuario wrote.
    EXPECT_EQ(Herramienta(QStringLiteral("unzip"), {QStringLiteral("-q"), r.Ruta}, fuera).Codigo,
              0);
    EXPECT_EQ(LeerFichero(fuera + QStringLiteral("/Data.db")), u.Datos);
    EXPECT_EQ(LeerFichero(fuera + QStringLiteral("/Zentilo7.ini")), u.Ini);
    EXPECT_EQ(LeerFichero(fuera + QStringLiteral("/Zentilo.log")), u.Log);
    TZipFile zip;
    zip.LoadFromFile(r.Ruta);
    // Small files keep maximum compression (a large enciphered Data.db is stored).
    EXPECT_EQ(zip.Local(1).Method, 8);
    // Entry 2 is the log, given the order checked above, and it must decompress to its exact
    // bytes.
    EXPECT_EQ(zip.GetUncompressed(2), u.Log);
    // The log must compress to under a twentieth of its length. With stored or poorly packed data
    // this fails.
    EXPECT_LT(zip.Local(2).CompressedSize, static_cast<uint32_t>(u.Log.size() / 20));
    // The version entry is made from memory: no `version` file is left behind in the data folder.
    EXPECT_FALSE(QFileInfo::exists(u.Entorno.DirDatos + QStringLiteral("version")));
}

TEST(HacerBackup, SinCarpetaDestinoVaALaCarpetaBackupsQueSeCrea) {
    const TUsuarioBackup u = CrearUsuario();
    ASSERT_FALSE(QFileInfo::exists(u.Entorno.DirBackups()));
    // A destination that does not exist and an empty one both fall back to DirBackups, which is
    // created on the first pass and already exists on the second.
    for (const QString& destino : {QStringLiteral("/no/existe/"), QString()}) {
        const TResultadoBackup r =
            HacerBackup(u.Entorno, Comando(ModoBackup, destino, QStringLiteral("a.ZIP")), Version);
        ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
        EXPECT_EQ(r.Ruta, u.Entorno.DirBackups() + QStringLiteral("a.ZIP"));
        // Four entries on each pass, so the second write to the same `a.ZIP` gives a whole archive
        // as well.
        EXPECT_EQ(Entradas(r.Ruta).size(), 4);
    }
}

TEST(HacerBackup, RedundanteDejaUnaCopiaEnBackupsSalvoSiYaEstaAlli) {
    const TUsuarioBackup u = CrearUsuario();
    QDir().mkpath(u.Entorno.DirBackups());
    // A stale `r.ZIP` already sits in Backups, so the redundant copy must replace it.
    EscribirFichero(u.Entorno.DirBackups() + QStringLiteral("r.ZIP"), "vieja");
    const QString otra = CarpetaNueva(QStringLiteral("otra")) + QLatin1Char('/');
    TResultadoBackup r = HacerBackup(
        u.Entorno, Comando(ModoBackup, otra, QStringLiteral("r.ZIP"), OpcionRedundante), Version);
    ASSERT_TRUE(r.Correcto);
    // The copy in Backups is the same bytes as the archive in the chosen folder, not the old
    // "vieja".
    EXPECT_EQ(LeerFichero(u.Entorno.DirBackups() + QStringLiteral("r.ZIP")), LeerFichero(r.Ruta));

    // Into the Backups folder itself (written without its trailing separator): one file only.
    r = HacerBackup(u.Entorno,
                    Comando(ModoBackup, PathToDir(u.Entorno.DirBackups()), QStringLiteral("s.ZIP"),
                            OpcionRedundante),
                    Version);
    ASSERT_TRUE(r.Correcto);
    // Only `r.ZIP` and `s.ZIP`: writing into Backups itself makes no second copy and leaves no
    // temporary file.
    EXPECT_EQ(QDir(u.Entorno.DirBackups()).entryList(QDir::Files),
              QStringList({QStringLiteral("r.ZIP"), QStringLiteral("s.ZIP")}));

    // Into the Backups folder reached through a link: the archive is not deleted to make
    // room for its own copy.
    const QString enlace = CarpetaNueva(QStringLiteral("enlace")) + QStringLiteral("/copias");
    // A symbolic link to Backups, so the path differs from DirBackups as text but names the same
    // folder.
    ASSERT_TRUE(QFile::link(PathToDir(u.Entorno.DirBackups()), enlace));
    r = HacerBackup(
        u.Entorno, Comando(ModoBackup, enlace, QStringLiteral("e.ZIP"), OpcionRedundante), Version);
    ASSERT_TRUE(r.Correcto);
    // The archive still holds all four entries. Had it been removed to make room for its own copy,
    // the file would be missing or broken.
    EXPECT_EQ(Entradas(u.Entorno.DirBackups() + QStringLiteral("e.ZIP")),
              QStringList({EntradaDatos, EntradaIni, EntradaLog, EntradaVersion}));

    // Without the option nothing goes to Backups.
    r = HacerBackup(u.Entorno, Comando(ModoBackup, otra, QStringLiteral("t.ZIP")), Version);
    ASSERT_TRUE(r.Correcto);
    // With no option the Backups folder is not created or written to; only the chosen folder gets
    // `t.ZIP`.
    EXPECT_FALSE(QFileInfo::exists(u.Entorno.DirBackups() + QStringLiteral("t.ZIP")));
}

TEST(HacerBackup, SinVersionLegibleQuedanTresEntradasQueLaRestauracionRechaza) {
    const TUsuarioBackup u = CrearUsuario();
    const QString copia = CopiaHecha(u, QString());
    // An empty version makes no version entry, so the archive holds only the first three.
    EXPECT_EQ(Entradas(copia), QStringList({EntradaDatos, EntradaIni, EntradaLog}));
    QStringList avisos;
    TEventosCopia ev;
    ev.Avisar = [&](const QString& t) { avisos << t; };
    // A missing version entry is treated as an older version: the result is VersionAnterior and
    // exactly one warning, with no question asked.
    EXPECT_EQ(
        Restaurar(u.Entorno, Comando(ModoRestore, copia, QStringLiteral("c.ZIP")), Version, ev),
        TRestauracion::VersionAnterior);
    EXPECT_EQ(avisos, QStringList{MsgVersionAnterior});
}

TEST(HacerBackup, UnFicheroQueFaltaEsUnFalloSinArchivoAMedias) {
    const TUsuarioBackup u = CrearUsuario();
    // Removing the log makes one of the four source files missing.
    QFile::remove(u.Entorno.FicheroLog);
    const QString destino = CarpetaNueva(QStringLiteral("fallo"));
    const TResultadoBackup r =
        HacerBackup(u.Entorno, Comando(ModoBackup, destino, QStringLiteral("f.ZIP")), Version);
    EXPECT_FALSE(r.Correcto);
    EXPECT_FALSE(r.Error.isEmpty());
    // Hidden files are listed too, so no partial archive or temporary file may be left in the
    // destination after the failure.
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Restaurar, DevuelveDatosYLogYLaConfiguracionSoloConConfig) {
    // Runs once without and once with OpcionConfig, each time for a new user.
    for (const bool config : {false, true}) {
        SCOPED_TRACE(config);
        const TUsuarioBackup u = CrearUsuario();
        const QString copia = CopiaHecha(u);
        // All three live files are changed after the backup, so each check below shows whether
        // that file was restored.
        EscribirFichero(u.Entorno.FicheroDatos(), "cambiado");
        EscribirFichero(u.Entorno.FicheroIni, u.Ini + "[Nueva]\r\nx=1\r\n");
        EscribirFichero(u.Entorno.FicheroLog, "otro log");
        // The changed settings are read back so the run without config can be compared with them
        // exactly.
        const QByteArray iniCambiado = LeerFichero(u.Entorno.FicheroIni);
        // A trailing separator on the archive's path is dropped.
        const TRestauracion r =
            Restaurar(u.Entorno,
                      Comando(ModoRestore, copia + QLatin1Char('/'), QStringLiteral("c.ZIP"),
                              config ? OpcionConfig : QString()),
                      Version);
        EXPECT_EQ(r, TRestauracion::Correcta);
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroLog), u.Log);
        // The settings file goes back to the backed-up version only with config; without it the
        // changed file stays.
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroIni), config ? u.Ini : iniCambiado);
        // The data folder holds only Data.db afterwards: nothing extracted or temporary is left
        // beside it.
        EXPECT_EQ(QDir(u.Entorno.DirDatos).entryList(QDir::Files), QStringList{EntradaDatos});
        // Removes the documents folder so the next iteration starts from nothing there.
        QDir(GetPathDocuments()).removeRecursively();
    }
}

TEST(Restaurar, OtraVersionPreguntaYNoDejaTodoComoEstaba) {
    const TUsuarioBackup u = CrearUsuario();
    // The archive is stamped with a version other than Version, so restoring it must ask first.
    const QString copia = CopiaHecha(u, QStringLiteral("7.2.0.9"));
    EscribirFichero(u.Entorno.FicheroDatos(), "actual");
    // The first pass declines, so Data.db is still "actual" when the second pass agrees and
    // restores it.
    for (const bool seguir : {false, true}) {
        QStringList preguntas;
        TEventosCopia ev;
        ev.Preguntar = [&](const QString& t) {
            preguntas << t;
            return seguir;
        };
        const TRestauracion r =
            Restaurar(u.Entorno, Comando(ModoRestore, copia, QStringLiteral("c.ZIP")), Version, ev);
        // Exactly one question each time, with the message built from the archive's version.
        EXPECT_EQ(preguntas, QStringList{MsgVersionDistinta(QStringLiteral("7.2.0.9"))});
        // Declining gives Abortada and writes nothing; agreeing goes on to a normal restore.
        EXPECT_EQ(r, seguir ? TRestauracion::Correcta : TRestauracion::Abortada);
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), seguir ? u.Datos : QByteArray("actual"));
    }
    // The message opens with the Spanish text, the archive's version and a blank line made of two
    // CRLFs.
    EXPECT_TRUE(MsgVersionDistinta(QStringLiteral("7.2.0.9"))
                    .startsWith(QStringLiteral(
                        "La Copia de Seguridad corresponde a la versión 7.2.0.9\r\n\r\n")));
}

// Archives that are not ours, or would write outside the data folder, are refused untouched.
TEST(Restaurar, RechazaArchivosAjenosSinEscribirNada) {
    const TUsuarioBackup u = CrearUsuario();
    const QString carpeta = CarpetaNueva(QStringLiteral("ajenos"));
    // The version text every case uses, in the same shape the program writes, so only the entry
    // names or count differ between cases.
    const QByteArray v = "7.3.5.0\r\n";
    struct Caso {
        const char* nombre;
        QList<QPair<QString, QByteArray>> entradas;
        TRestauracion esperado;
    };
    // Every case but the last is refused as Incorrecta. In the last, the version entry has the
    // right name but not at the top level, so it counts as missing and the archive is treated as
    // an older version.
    const QList<Caso> casos{
        {"otro orden",
         {{EntradaIni, "i"}, {EntradaDatos, "d"}, {EntradaLog, "l"}, {EntradaVersion, v}},
         TRestauracion::Incorrecta},
        {"fuera de la carpeta",
         {{QStringLiteral("../Data.db"), "d"},
          {QStringLiteral("../Zentilo7.ini"), "i"},
          {QStringLiteral("../Zentilo.log"), "l"},
          {EntradaVersion, v}},
         TRestauracion::Incorrecta},
        {"rutas absolutas",
         {{QStringLiteral("/tmp/Data.db"), "d"},
          {EntradaIni, "i"},
          {EntradaLog, "l"},
          {EntradaVersion, v}},
         TRestauracion::Incorrecta},
        {"en una subcarpeta",
         {{QStringLiteral("x/Data.db"), "d"},
          {EntradaIni, "i"},
          {EntradaLog, "l"},
          {EntradaVersion, v}},
         TRestauracion::Incorrecta},
        {"dos entradas", {{EntradaDatos, "d"}, {EntradaIni, "i"}}, TRestauracion::Incorrecta},
        {"version fuera de sitio",
         {{EntradaDatos, "d"},
          {EntradaIni, "i"},
          {EntradaLog, "l"},
          {QStringLiteral("../version"), v}},
         TRestauracion::VersionAnterior},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case overwrites the same `x.zip`.
        const QString ruta = carpeta + QStringLiteral("/x.zip");
        EscribirZip(ruta, c.entradas);
        QStringList avisos;
        TEventosCopia ev;
        ev.Avisar = [&](const QString& t) { avisos << t; };
        // Any question gets "yes", so only the archive's shape can stop the restore.
        ev.Preguntar = [](const QString&) { return true; };
        // OpcionConfig is set, so the settings entry would be written if the archive were
        // accepted.
        EXPECT_EQ(Restaurar(u.Entorno,
                            Comando(ModoRestore, ruta, QStringLiteral("x.zip"), OpcionConfig),
                            Version, ev),
                  c.esperado);
        // Exactly one warning, with the message that fits the expected result.
        EXPECT_EQ(avisos,
                  QStringList{c.esperado == TRestauracion::Incorrecta ? MsgFaltanFicheros
                                                                      : MsgVersionAnterior});
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroIni), u.Ini);
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroLog), u.Log);
        // The documents folder gains no Data.db either, so no entry was written outside the data
        // folder.
        EXPECT_FALSE(QFileInfo::exists(GetPathDocuments() + EntradaDatos));
    }
}

TEST(Restaurar, UnArchivoIlegibleODanadoEsUnFalloQueNoCambiaNada) {
    const TUsuarioBackup u = CrearUsuario();
    const QString copia = CopiaHecha(u);
    EscribirFichero(u.Entorno.FicheroDatos(), "actual");
    QString error;
    // A path with ".no" added names no file, so opening fails, the result is Fallo and the error
    // text is filled in.
    EXPECT_EQ(
        Restaurar(u.Entorno,
                  Comando(ModoRestore, copia + QStringLiteral(".no"), QStringLiteral("c.ZIP")),
                  Version, {}, &error),
        TRestauracion::Fallo);
    EXPECT_FALSE(error.isEmpty());

    // One byte of the log's compressed data changed: Data.db, restored first, stays as it was.
    TZipFile zip;
    zip.LoadFromFile(copia);
    QByteArray bytes = LeerFichero(copia);
    // 30 is the fixed length of a ZIP local file header, and the entry's name follows it. Adding
    // the name's length plus 1 gives the second byte after the log's header.
    const int posicion =
        static_cast<int>(zip.Central(2).LocalHeaderOffset) + 30 + EntradaLog.size() + 1;
    // XOR with 0x55 always changes the byte, so the log's data no longer matches its CRC.
    bytes[posicion] = static_cast<char>(bytes[posicion] ^ 0x55);
    EscribirFichero(copia, bytes);
    EXPECT_EQ(Restaurar(u.Entorno, Comando(ModoRestore, copia, QStringLiteral("c.ZIP")), Version,
                        {}, &error),
              TRestauracion::Fallo);
    // Data.db comes first in the archive. It must still be "actual", so the log's damage was found
    // before anything was replaced.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), QByteArray("actual"));
}

namespace {

// An archive of the program's own shape whose Data.db entry holds datos.
QString CopiaConDatos(const TUsuarioBackup& u, const QByteArray& datos) {
    const QString ruta = CarpetaNueva(QStringLiteral("ajena")) + QStringLiteral("/c.ZIP");
    // Settings, log and a version entry equal to Version are all valid, so only `datos` can make
    // the restore refuse.
    EscribirZip(ruta, {{EntradaDatos, datos},
                       {EntradaIni, u.Ini},
                       {EntradaLog, u.Log},
                       {EntradaVersion, (Version + QStringLiteral("\r\n")).toUtf8()}});
    return ruta;
}

// A database file in another folder: with our key or without one, with a table or not.
QByteArray OtraBase(const QByteArray& clave, const QString& tabla) {
    // Each call gets its own folder, so bases with different keys or tables never share a file.
    const QString carpeta = CarpetaNueva(QStringLiteral("otra"));
    {
        TVDBDatabase bd;
        bd.Directorio = carpeta;
        bd.NombreBD = QStringLiteral("x.db");
        bd.Clave = clave;
        // Create makes x.db with the given key, or with none when `clave` is empty, and the next
        // line adds a single table with the given name.
        bd.Create();
        bd.ExecSQL(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(tabla));
    }
    // The braces end bd's life first, so the file is read only after the database object is gone.
    return LeerFichero(carpeta + QStringLiteral("/x.db"));
}

// A copy holding datos as its Data.db is refused with the Spanish warning, and the user's
// Data.db and the data folder's files stay as they were.
void SeRechazaSinCambiarNada(const TUsuarioBackup& u, const QByteArray& datos,
                             const QString& opcion = QString()) {
    QStringList avisos;
    TEventosCopia ev;
    ev.Avisar = [&](const QString& t) { avisos << t; };
    // No OpcionConfig default: callers pass it when the settings file must also be shown
    // untouched.
    EXPECT_EQ(
        Restaurar(u.Entorno,
                  Comando(ModoRestore, CopiaConDatos(u, datos), QStringLiteral("c.ZIP"), opcion),
                  Version, ev),
        TRestauracion::Incorrecta);
    // Exactly one warning, and it is the one for a data file not made by the program.
    EXPECT_EQ(avisos, QStringList{MsgDatosAjenos});
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
    // Hidden files are listed too, so no extracted or temporary copy of the rejected file is left
    // in the data folder.
    EXPECT_EQ(QDir(u.Entorno.DirDatos).entryList(QDir::Files | QDir::Hidden),
              QStringList{EntradaDatos});
}

} // namespace

// A Data.db that is not one of ours is refused before any file is replaced, config included.
TEST(Restaurar, UnDataDBQueNoEsDeZentiloSeRechazaSinCambiarNada) {
    const TUsuarioBackup u = CrearUsuario();
    // The key the program uses for this database, so some cases can be real, properly keyed files
    // that are still wrong.
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, CarpetaProgramas());
    const struct {
        const char* nombre;
        QByteArray datos;
    } casos[] = {
        {"vacio", QByteArray()},
        {"basura", QByteArray(8192, '\x5a')},
        {"sqlite sin cifrar", OtraBase(QByteArray(), QStringLiteral("Version"))},
        {"otra clave", OtraBase("otra clave", QStringLiteral("Version"))},
        {"nuestra clave sin tabla Version", OtraBase(clave, QStringLiteral("Notas"))},
        {"nuestra clave sin las demás tablas", OtraBase(clave, QStringLiteral("Version"))},
        {"cortada", u.Datos.left(u.Datos.size() / 2)},
    };
    EscribirFichero(u.Entorno.FicheroIni, u.Ini + "[Actual]\r\nx=1\r\n");
    const QByteArray ini = LeerFichero(u.Entorno.FicheroIni);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case runs with OpcionConfig, so the settings entry is also held back when Data.db
        // is rejected.
        SeRechazaSinCambiarNada(u, c.datos, OpcionConfig);
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroIni), ini);
    }
    // FinalRestauracion gives the user-facing text for a result, and for Incorrecta it is
    // MsgCopiaIncorrecta.
    EXPECT_EQ(FinalRestauracion(TRestauracion::Incorrecta).Texto, MsgCopiaIncorrecta);
}

namespace {

// Our Data.db with rows in a long table (3,000 entries over many pages, seven indexes) and a
// short one, then changed by danar with the schema writable: damage that leaves every page
// readable with the key, which only the check of the file's structure and indexes finds.
QByteArray DataDBConFilas(const std::function<void(TVDBDatabase&)>& danar) {
    const QString carpeta = CarpetaNueva(QStringLiteral("confilas"));
    // Starts from DataDBPequeno's bytes and adds rows to it.
    EscribirFichero(carpeta + QStringLiteral("/Data.db"), DataDBPequeno());
    {
        TVDBDatabase bd;
        bd.Directorio = carpeta;
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, CarpetaProgramas());
        // Opened with the program's key, so every page written below is enciphered the way the
        // program reads it.
        bd.Open();
        // The recursive query counts i from 1 to 3000 and inserts one row for each. For i = 7,
        // Fecha is 45007, the account is "Banco 0", the alias is "Alias 2", Cobro is 700, and
        // FecApunte is 45000 + 7 / 3 = 45002 by integer division.
        bd.ExecSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO CONTAMovimientos (Fecha, CuentaTipo, CuentaTot, Descripcion, AliasTipo, "
            "AliasTot, Alias, Cobro, Pago, FecApunte) SELECT 45000 + i, 'B', 'Banco ' || (i % 7), "
            "'Movimiento ' || i, 'G', 'Gasto ' || (i % 13), 'Alias ' || (i % 5), i * 100, 0, "
            "45000 + i / 3 FROM n"));
        // Five short rows, so the short table and its indexes hold data too.
        bd.ExecSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
            "INSERT INTO Cumple (FECHA, DESCRI, EMAIL) SELECT 45000 + i, 'Amigo ' || i, "
            "'amigo' || i || '@ejemplo.es' FROM n"));
        // An empty std::function means no damage: the undamaged file used for the success case.
        if (danar) {
            // writable_schema lets danar rewrite sqlite_master rows directly, which is how the
            // damage gets past the engine's own checks.
            bd.ExecSQL(QStringLiteral("PRAGMA writable_schema = ON"));
            danar(bd);
        }
    }
    // Read after the block, once bd is gone, so the bytes include every change.
    return LeerFichero(carpeta + QStringLiteral("/Data.db"));
}

qint64 PaginaRaiz(TVDBDatabase& bd, const QString& nombre) {
    // Looks up the root page stored in the schema for the named table or index.
    return bd
        .ValorSQL(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {nombre})
        .toLongLong();
}

void PonerPaginaRaiz(TVDBDatabase& bd, const QString& nombre, qint64 pagina) {
    // Rewrites the schema's root page for the named object; it only has effect with
    // writable_schema on.
    bd.ExecSQL(QStringLiteral("UPDATE sqlite_master SET rootpage = ? WHERE name = ?"),
               {pagina, nombre});
}

} // namespace

// A Data.db whose pages all read well with the key but whose tables and indexes disagree is
// refused before anything is replaced; the same file undamaged is restored.
TEST(Restaurar, UnaDataDBDanadaPorDentroSeRechazaSinCambiarNada) {
    const TUsuarioBackup u = CrearUsuario();
    const struct {
        const char* nombre;
        std::function<void(TVDBDatabase&)> danar;
    } casos[] = {
        {"un índice de la tabla larga sin la mitad de sus entradas",
         [](TVDBDatabase& bd) {
             // Takes the index's own CREATE statement so it can be rebuilt partial and then
             // relabelled.
             const QString sql =
                 bd.ValorSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                             {QStringLiteral("IDXMovimientos_Sumas")})
                     .toString();
             bd.ExecSQL(QStringLiteral("DROP INDEX IDXMovimientos_Sumas"));
             // Rebuilt as a partial index over even IDs only, so it holds half of the 3,000 rows'
             // entries.
             bd.ExecSQL(sql + QStringLiteral(" WHERE ID % 2 = 0"));
             // The stored SQL goes back to the full definition. The schema now claims a complete
             // index whose tree lacks every odd-ID entry.
             bd.ExecSQL(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = ?"),
                        {sql, QStringLiteral("IDXMovimientos_Sumas")});
         }},
        {"dos índices de una tabla corta con las páginas cambiadas",
         [](TVDBDatabase& bd) {
             const QString a = QStringLiteral("IDXCumple_Fecha"),
                           b = QStringLiteral("IDXCumple_Descri");
             // Swaps the two indexes' root pages, so each one's tree holds the other's keys in the
             // other's order.
             const qint64 pa = PaginaRaiz(bd, a), pb = PaginaRaiz(bd, b);
             PonerPaginaRaiz(bd, a, pb);
             PonerPaginaRaiz(bd, b, pa);
         }},
        {"dos tablas en la misma página y otra sin usar",
         [](TVDBDatabase& bd) {
             // AGEmailPER now points at AGEmailEMP's root page. Two tables share one tree, and
             // AGEmailPER's old root page is left with no owner.
             PonerPaginaRaiz(bd, QStringLiteral("AGEmailPER"),
                             PaginaRaiz(bd, QStringLiteral("AGEmailEMP")));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each damaged file is checked with SeRechazaSinCambiarNada, which expects refusal and
        // unchanged files.
        SeRechazaSinCambiarNada(u, DataDBConFilas(c.danar));
    }
    // The same build without damage, to show the refusals come from the damage and not from the
    // rows or the build itself.
    const QByteArray sana = DataDBConFilas({});
    EXPECT_EQ(Restaurar(u.Entorno,
                        Comando(ModoRestore, CopiaConDatos(u, sana), QStringLiteral("c.ZIP")),
                        Version),
              TRestauracion::Correcta);
    // The restored Data.db is byte-identical to the archive's entry.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), sana);
}

// A settings file that cannot be replaced (marked read-only) fails the restore with config
// before anything is replaced: Data.db and the log stay as they were.
TEST(Restaurar, UnFicheroQueNoSePuedeReemplazarNoDejaNadaAMedias) {
    const TUsuarioBackup u = CrearUsuario();
    const QString copia = CopiaHecha(u);
    EscribirFichero(u.Entorno.FicheroDatos(), "actual");
    EscribirFichero(u.Entorno.FicheroLog, "log actual");
    // The settings file is made read-only for its owner so that it cannot be replaced.
    QFile::setPermissions(u.Entorno.FicheroIni, QFileDevice::ReadOwner);
    QString error;
    EXPECT_EQ(Restaurar(u.Entorno,
                        Comando(ModoRestore, copia, QStringLiteral("c.ZIP"), OpcionConfig), Version,
                        {}, &error),
              TRestauracion::Fallo);
    // The error text names the settings file that could not be replaced.
    EXPECT_TRUE(error.contains(u.Entorno.FicheroIni)) << error.toStdString();
    // Data.db and the log keep their changed contents, so whether the settings can be replaced was
    // checked before either was written.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), QByteArray("actual"));
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroLog), QByteArray("log actual"));
    // FinalRestauracion gives MsgFalloRestauracion as the user-facing text for Fallo.
    EXPECT_EQ(FinalRestauracion(TRestauracion::Fallo).Texto, MsgFalloRestauracion);
    // Without config the settings file is not touched, and the restore goes through.
    EXPECT_EQ(Restaurar(u.Entorno, Comando(ModoRestore, copia, QStringLiteral("c.ZIP")), Version),
              TRestauracion::Correcta);
    // The second restore, without config, leaves the read-only file alone and restores Data.db.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
}

// Data.db's entry damaged where its CRC field is 0: once restored as an empty Data.db with a
// success message; now a failure that writes nothing.
TEST(Restaurar, EntradaDanadaConCRCCeroNoSeRestaura) {
    const TUsuarioBackup u = CrearUsuario();
    QByteArray bytes = LeerFichero(CopiaHecha(u));
    TZipFile zip;
    zip.LoadFromBytes(bytes);
    // Data.db's data starts after the first local header: 30 fixed bytes plus its name, since its
    // header is at offset 0.
    const qsizetype datos = 30 + EntradaDatos.size();
    // Bytes 14 to 17 of a ZIP local file header hold the CRC-32, and all four are zeroed here.
    bytes.replace(14, 4, QByteArray(4, '\0'));
    // The whole of Data.db's compressed data is overwritten with 0xff, so only a check that does
    // not trust a zero CRC can see the damage.
    bytes.replace(datos, zip.Local(0).CompressedSize,
                  QByteArray(static_cast<qsizetype>(zip.Local(0).CompressedSize), '\xff'));
    const QString danada = CarpetaNueva(QStringLiteral("danada")) + QStringLiteral("/c.ZIP");
    EscribirFichero(danada, bytes);
    EXPECT_EQ(Restaurar(u.Entorno, Comando(ModoRestore, danada, QStringLiteral("c.ZIP")), Version),
              TRestauracion::Fallo);
    // The failure writes nothing: Data.db still holds what the user had.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
}

// A crash left a journal (in the middle of a commit) or a write-ahead log (after its commits)
// beside Data.db: the restored file must not have it applied when it is next opened.
TEST(RestaurarDeathTest, LoQueDejaUnCierreBruscoNoSeAplicaALaCopiaRestaurada) {
    // With "fast" style the death test forks the process without re-running it.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char* Anexo;
        // Each case pairs the suffix of the file a crash leaves with the function that makes that
        // crash in a forked child.
        void (*Morir)(const QString&, const QByteArray&);
    } casos[] = {{"-journal", CambiarYMorirDentroDelCommit}, {"-wal", ConfirmarEnElLogYMorir}};
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, CarpetaProgramas());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Anexo);
        const TUsuarioBackup u = CrearUsuario();
        // The backup is made before the live file changes, so what the restore writes differs from
        // what the crash leaves behind.
        const QString copia = CopiaHecha(u);
        {
            // The live file moves on after the backup.
            TVDBDatabase bd;
            bd.NombreBD = u.Entorno.FicheroDatos();
            bd.Clave = clave;
            bd.Open();
            // Fifty notes of 3,000 bytes each, so the live file has changed a good deal since the
            // backup.
            for (int i = 0; i < 50; ++i)
                bd.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Nota) VALUES (?, ?)"),
                           {45000.0 + i, QByteArray(3000, 'n')});
        }
        // The child is killed by SIGKILL, so no cleanup runs and the journal or write-ahead log
        // stays on disk.
        EXPECT_EXIT(caso.Morir(u.Entorno.DirDatos, clave), testing::KilledBySignal(SIGKILL), "");
        const QString anexo = u.Entorno.FicheroDatos() + QLatin1String(caso.Anexo);
        // The leftover file must hold data, or the case would prove nothing.
        ASSERT_GT(QFileInfo(anexo).size(), 0);

        EXPECT_EQ(
            Restaurar(u.Entorno, Comando(ModoRestore, copia, QStringLiteral("c.ZIP")), Version),
            TRestauracion::Correcta);
        // The restore removes the leftover file and any -shm beside Data.db, so neither can be
        // applied to the restored copy.
        EXPECT_FALSE(QFileInfo::exists(anexo));
        EXPECT_FALSE(QFileInfo::exists(u.Entorno.FicheroDatos() + QStringLiteral("-shm")));
        // The bytes on disk are the backed-up file exactly.
        EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
        {
            TVDBDatabase bd;
            bd.NombreBD = u.Entorno.FicheroDatos();
            bd.Clave = clave;
            bd.Open();
            // Opened with the key, the restored file passes the integrity check.
            EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString(),
                      QStringLiteral("ok"));
            // No notes: neither the fifty inserts made after the backup nor the crashed child's
            // work came back.
            EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Notas")).toInt(), 0);
            // The Version table's value is read straight from the restored file, as a further
            // check that it opens and reads.
            EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT Version FROM Version")).toInt(), 21);
        }
        QDir(GetPathDocuments()).removeRecursively();
    }
}

// Commits still in the write-ahead log, of a connection left open or of a crash, are in the
// backup: the archive's Data.db holds them on its own.
TEST(HacerBackupDeathTest, ConElLogDeEscrituraPendienteLaCopiaTieneElUltimoApunte) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, CarpetaProgramas());
    // Two sources of pending commits: a live connection kept open, or a child killed after
    // committing into the log.
    for (const bool abierta : {true, false}) {
        SCOPED_TRACE(abierta);
        const TUsuarioBackup u = CrearUsuario();
        TVDBDatabase viva;
        if (abierta) {
            viva.NombreBD = u.Entorno.FicheroDatos();
            viva.Clave = clave;
            // Wal makes this connection use a write-ahead log, so the insert is committed into the
            // -wal file.
            viva.Wal = true;
            viva.Open();
            viva.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Nota) VALUES (?, ?)"),
                         {46000.0, QByteArray("la última")});
            // A checkpoint is still pending, so the inserted row exists only in the write-ahead
            // log and not yet in Data.db itself.
            ASSERT_TRUE(viva.PuntoControlPendiente());
        } else {
            // The child commits into the log and is killed before any checkpoint, leaving the -wal
            // file behind.
            EXPECT_EXIT(ConfirmarEnElLogYMorir(u.Entorno.DirDatos, clave),
                        testing::KilledBySignal(SIGKILL), "");
        }
        // In both cases the log holds data when the backup starts.
        ASSERT_GT(QFileInfo(u.Entorno.FicheroDatos() + QStringLiteral("-wal")).size(), 0);
        // The backup is made while the log is still pending, and in the first case while the
        // connection is still open.
        const QString copia = CopiaHecha(u);
        const QString fuera = CarpetaNueva(QStringLiteral("extraido")) + QStringLiteral("/Data.db");
        {
            // An enciphered Data.db of some size does not compress: its entry is stored.
            QFile archivo(copia), salida(fuera);
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly) && salida.open(QIODevice::WriteOnly));
            // TZipLector extracts entry 0, Data.db, straight from the open archive into the file
            // `fuera`.
            TZipLector(archivo).Extraer(0, salida);
        }
        TVDBDatabase bd;
        bd.NombreBD = fuera;
        bd.Clave = clave;
        // Opened read-only, with no log beside it, so every row counted must be in the extracted
        // file itself.
        bd.SoloLectura = true;
        bd.Open();
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        // One note from the open connection's single insert, or the 20 the test expects from the
        // crashed child's commits.
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Notas")).toInt(),
                  abierta ? 1 : 20);
        // The live connection is closed before any restore; in the crash case it was never opened.
        viva.Close();
        // The restore runs only in the crash case.
        if (!abierta) {
            // The archive's Data.db is in write-ahead-log mode too: restored, it leaves
            // nothing else in the data folder.
            EXPECT_EQ(
                Restaurar(u.Entorno, Comando(ModoRestore, copia, QStringLiteral("c.ZIP")), Version),
                TRestauracion::Correcta);
            // After the restore the data folder holds only Data.db, with no -wal or -shm left.
            EXPECT_EQ(QDir(u.Entorno.DirDatos).entryList(QDir::Files), QStringList{EntradaDatos});
        }
        // Clears the documents folder before the second pass makes a new user.
        QDir(GetPathDocuments()).removeRecursively();
    }
}

// Entries far larger than any the program writes are never read whole: a "version" entry of
// 64 MB of zeros refuses the archive before any question; a swollen log comes back as the part
// of it the program reads, from a whole line to its end.
TEST(Restaurar, EntradasDesmesuradasNoSeLeenEnteras) {
    const TUsuarioBackup u = CrearUsuario();
    const QString carpeta = CarpetaNueva(QStringLiteral("grandes"));
    const QString versionGrande = carpeta + QStringLiteral("/v.ZIP");
    // Every entry is valid except the version entry, which is 64 << 20 = 67,108,864 zero bytes.
    EscribirZip(versionGrande, {{EntradaDatos, DataDBPequeno()},
                                {EntradaIni, u.Ini},
                                {EntradaLog, "otro log"},
                                {EntradaVersion, QByteArray(64 << 20, '\0')}});
    QStringList avisos;
    int preguntas = 0;
    TEventosCopia ev;
    ev.Avisar = [&](const QString& t) { avisos << t; };
    ev.Preguntar = [&](const QString&) {
        ++preguntas;
        return true;
    };
    // The oversized version entry is refused before it is read whole, so no question about
    // versions is asked.
    EXPECT_EQ(Restaurar(u.Entorno, Comando(ModoRestore, versionGrande, QStringLiteral("v.ZIP")),
                        Version, ev),
              TRestauracion::Incorrecta);
    // Exactly one warning, MsgEntradasNoValidas.
    EXPECT_EQ(avisos, QStringList{MsgEntradasNoValidas});
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
    // Data.db and the log are left as they were.
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroLog), u.Log);

    QByteArray log;
    // Each line is an 8-digit counter, a space, a fixed 17-byte text and CRLF, 28 bytes in all;
    // the first is "00000000" plus that text. Lines are added until the log is at least three
    // times MaxBytesLog.
    for (int i = 0; log.size() < 3 * MaxBytesLog; ++i)
        log += QByteArray::number(i).rightJustified(8, '0') + " Inicio de Zentilo\r\n";
    // A last line with non-ASCII characters, so the kept tail must end on it.
    log += "Última línea\r\n";
    const QString logGrande = carpeta + QStringLiteral("/l.ZIP");
    EscribirZip(logGrande, {{EntradaDatos, u.Datos},
                            {EntradaIni, u.Ini},
                            {EntradaLog, log},
                            {EntradaVersion, (Version + QStringLiteral("\r\n")).toUtf8()}});
    avisos.clear();
    EXPECT_EQ(
        Restaurar(u.Entorno, Comando(ModoRestore, logGrande, QStringLiteral("l.ZIP")), Version, ev),
        TRestauracion::Correcta);
    // An oversized log is no reason to warn: the restore goes through without one.
    EXPECT_TRUE(avisos.isEmpty());
    const QByteArray restaurado = LeerFichero(u.Entorno.FicheroLog);
    // The restored log is at most MaxBytesLog and within 100 bytes of it, so it is the tail the
    // program keeps and not the whole entry.
    EXPECT_LE(restaurado.size(), MaxBytesLog);
    EXPECT_GT(restaurado.size(), MaxBytesLog - 100);
    // It is a suffix of the archived log, so it runs to the very end, the "Última línea" included.
    EXPECT_TRUE(log.endsWith(restaurado));
    // The byte just before the kept part is '\n', so the restored log starts at the beginning of a
    // line and not part-way through one.
    EXPECT_EQ(log.at(log.size() - restaurado.size() - 1), '\n');
}
