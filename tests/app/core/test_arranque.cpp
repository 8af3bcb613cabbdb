/*
 * Tests the start-up logic. It covers how the start mode follows from the start options, the
 * arguments of the backup run at exit, which data folder is used, and the import of an older
 * release's data on a first start. It also covers the clean-up of old backups and temporary
 * tables, and how existing data is examined without being changed. Many tests first point the
 * global folders (DirDatos, DirBackups, DirAnterior, DirPrograma) at fresh folders and put an
 * in-memory registry in place. Some set ZENTILO_DB_KEY to another key to make Data.db unreadable,
 * and reset LogErrores afterwards.
 */
#include "UArranque.h"
#include "UBaseDatos.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "prompter.h"
#include "vdbclaves.h"
#include "vdrcarpetas.h"
#include "vdrregistro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

// Data folders of a normal (not portable) copy below a fresh folder.
struct CarpetasDePrueba {
    // Sets process-wide globals and replaces the registry store with one in memory; the destructor
    // removes that store again, but the folder globals stay as set here.
    explicit CarpetasDePrueba(const QString& nombre) {
        ModoPortable = false;
        DirDatos = prueba::CarpetaNueva(nombre) + QStringLiteral("/Datos/");
        DirBackups = DirDatos + QStringLiteral("Backups/");
        DirAnterior = DirDatos + QStringLiteral("Anterior/");
        UsarAlmacenRegistro(std::make_shared<TAlmacenRegistroMemoria>());
    }
    ~CarpetasDePrueba() { UsarAlmacenRegistro(nullptr); }
};

// An older release's data: BUS.MDB, BUA.DB and two notes, names in another case.
QString DatosAnteriores(const QString& carpeta) {
    // The lower-case names bus.mdb and notas check that the import finds them and writes them
    // under the spellings BUS.MDB and Notas.
    QDir().mkpath(carpeta + QStringLiteral("/notas"));
    prueba::EscribirFichero(carpeta + QStringLiteral("/bus.mdb"), "jet antiguo");
    prueba::EscribirFichero(carpeta + QStringLiteral("/BUA.DB"), "bua");
    prueba::EscribirFichero(carpeta + QStringLiteral("/notas/Uno.rtf"), "uno");
    prueba::EscribirFichero(carpeta + QStringLiteral("/notas/Dos.txt"), "dos");
    return carpeta + QLatin1Char('/');
}

} // namespace

TEST(Arranque, ModoDeInicio) {
    struct Caso {
        bool sistema, siNota, minimizado, mostrarSiNota, reducido, nota;
        TModoInicio esperado;
    };
    // Designated initializers: every field not named keeps its default value.
    const TModoInicio terminar{.Terminar = true};
    const TModoInicio password{.PedirPassword = true};
    const TModoInicio reducido{.Reducido = true, .PedirPassword = true};
    const TModoInicio bandeja{.Bandeja = true, .CentrarBandeja = true};
    const TModoInicio bandejaPassword{.PedirPassword = true, .CentrarBandeja = true};
    // For example, with a start by the system and SiNota set, no note today ends the program,
    // while a note today gives the normal password start.
    const Caso casos[] = {
        // sistema siNota minim. mostrar reducido nota
        {false, false, false, false, false, false, password},
        {false, true, true, true, false, false, password}, // only a start with the system counts
        {false, false, false, false, true, false, reducido},
        {true, true, false, false, false, false, terminar},
        {true, true, true, true, true, false, terminar},
        {true, true, false, false, false, true, password},
        {true, true, false, false, true, true, reducido},
        {true, false, true, false, false, false, bandeja},
        {true, false, true, true, false, false, bandeja},
        {true, false, true, false, false, true, bandeja},
        {true, false, true, true, false, true, bandejaPassword},
        {true, true, true, true, true, true, bandejaPassword}, // minimised wins over reduced
        {true, false, false, false, true, false, reducido},
    };
    // n numbers the cases in failure messages.
    int n = 0;
    for (const Caso& c : casos) {
        TXInicio inicio;
        inicio.SiNota = c.siNota;
        inicio.Minimizado = c.minimizado;
        inicio.MostrarSiNota = c.mostrarSiNota;
        inicio.Reducido = c.reducido;
        EXPECT_EQ(DecidirModoInicio(c.sistema, inicio, c.nota), c.esperado) << "caso " << n;
        ++n;
    }
}

TEST(Arranque, ArgumentosDelBackupDeSalida) {
    const QString datos = prueba::CarpetaNueva(QStringLiteral("d")) + QLatin1Char('/');
    const QString otra = prueba::CarpetaNueva(QStringLiteral("otra"));
    const TDateTime hoy = EncodeDate(2026, 3, 7);
    const QString archivo = QStringLiteral("20260307(7.3.5.3224)_ana.ZIP");
    // The archive name is built from the date, the program version in brackets, and the trimmed
    // user name, followed by .ZIP.
    EXPECT_EQ(NombreArchivoBackup(hoy, QStringLiteral("  ana ")), archivo);

    TXBackup b;
    b.Directorio = datos + QStringLiteral("Backups/");
    // The arguments are the program, the verb Backup, the folder with a trailing slash, and the
    // archive name.
    EXPECT_EQ(ArgumentosBackupSalida(b, datos, hoy, QStringLiteral("ana")),
              (QStringList{QStringLiteral("Zent7"), QStringLiteral("Backup"),
                           datos + QStringLiteral("Backups/"), archivo}));

    // Today's archive already made: only Siempre starts another.
    QDir().mkpath(datos + QStringLiteral("Backups"));
    prueba::EscribirFichero(datos + QStringLiteral("Backups/") + archivo, "zip");
    // With today's archive already in the folder no arguments are returned, unless Siempre is set;
    // turning Diarios off does not start one either.
    EXPECT_FALSE(ArgumentosBackupSalida(b, datos, hoy, QStringLiteral("ana")));
    b.Siempre = true;
    EXPECT_TRUE(ArgumentosBackupSalida(b, datos, hoy, QStringLiteral("ana")));
    b.Siempre = false;
    b.Diarios = false;
    EXPECT_FALSE(ArgumentosBackupSalida(b, datos, hoy, QStringLiteral("ana")));

    // Redundant copy: not into the data folder's own Backups, however it is written.
    b.Siempre = true;
    b.Redundante = true;
    // Both spellings, with and without the trailing slash, count as the data folder's own Backups:
    // the list keeps four arguments and no Redundante.
    for (const QString& propia :
         {datos + QStringLiteral("Backups"), datos + QStringLiteral("Backups/")}) {
        b.Directorio = propia;
        const auto a = ArgumentosBackupSalida(b, datos, hoy, QStringLiteral("ana"));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->size(), 4) << propia.toStdString();
        EXPECT_EQ(a->at(2), datos + QStringLiteral("Backups/"));
    }
    b.Directorio = otra;
    // Any other folder gets a trailing slash and the extra Redundante argument.
    EXPECT_EQ(ArgumentosBackupSalida(b, datos, hoy, QStringLiteral("ana")),
              (QStringList{QStringLiteral("Zent7"), QStringLiteral("Backup"),
                           otra + QLatin1Char('/'), archivo, QStringLiteral("Redundante")}));
}

TEST(Arranque, PantallaYCarpetaDeDatosUtilizable) {
    // 800 by 600 is accepted; one pixel short in either dimension is not.
    EXPECT_TRUE(PantallaSuficiente(QSize(800, 600)));
    EXPECT_FALSE(PantallaSuficiente(QSize(799, 1200)));
    EXPECT_FALSE(PantallaSuficiente(QSize(1920, 599)));
    // The fallback returned for every folder that cannot be used.
    const QString defecto = GetPathDocuments() + QStringLiteral("Zentilo 7/");
    const QString existente =
        prueba::CarpetaNueva(QStringLiteral("datos-propios")) + QLatin1Char('/');
    EXPECT_EQ(CarpetaDatosUtilizable(existente), existente);
    // A folder that is not there (a disk not connected) is not made empty in its place.
    for (const QString& ajena :
         {QStringLiteral("C:\\Datos\\Zentilo\\"), QStringLiteral("\\\\servidor\\datos\\"),
          QStringLiteral("//servidor/datos/"), QStringLiteral("datos/"),
          QStringLiteral("/media/usb/DISCO/Zentilo 7/"), existente + QStringLiteral("no/")})
        EXPECT_EQ(CarpetaDatosUtilizable(ajena), defecto) << ajena.toStdString();
}

TEST(Arranque, CarpetaAnteriorDelRegistroODeDocumentos) {
    CarpetasDePrueba c(QStringLiteral("reg"));
    const QString documentos = GetPathDocuments() + QStringLiteral("Zentilo/");
    EXPECT_EQ(CarpetaDatosAnterior(), QString());
    QDir().mkpath(documentos);
    EXPECT_EQ(CarpetaDatosAnterior(), QString()) << "sin BUS.MDB no se ofrece";
    prueba::EscribirFichero(documentos + QStringLiteral("BUS.MDB"), "jet");
    // Documents/Zentilo is offered only once it holds BUS.MDB.
    EXPECT_EQ(CarpetaDatosAnterior(), documentos);
    // The registry value is taken as it is, also without BUS.MDB.
    const QString registrada = prueba::CarpetaNueva(QStringLiteral("vacia"));
    RegSetString(HKEY_CURRENT_USER, ClaveRegistroAnterior, ValorRegistroAnterior, registrada);
    // The registry value takes precedence over the Documents folder and comes back with a trailing
    // slash added.
    EXPECT_EQ(CarpetaDatosAnterior(), registrada + QLatin1Char('/'));
}

namespace {
// A first start with an older release's data on record, the offer answered with respuesta.
QString PrimerArranque(TPrompterDePrueba& p, TRespuesta respuesta) {
    // Records the older data's folder in the registry and queues the single answer the test
    // prompter gives to the import question.
    const QString anterior = DatosAnteriores(prueba::CarpetaNueva(QStringLiteral("vieja")));
    RegSetString(HKEY_CURRENT_USER, ClaveRegistroAnterior, ValorRegistroAnterior, anterior);
    p->Respuestas = {respuesta};
    PrepararCarpetaDatos();
    return anterior;
}
} // namespace

TEST(Arranque, PrimerArranqueImportaLosDatosAnteriores) {
    CarpetasDePrueba c(QStringLiteral("importa"));
    TPrompterDePrueba p;
    const QString anterior = PrimerArranque(p, TRespuesta::Si);
    // Exactly one question is shown, and it has the source folder on a line of its own, set off by
    // blank lines.
    ASSERT_EQ(p->Mostrados, QStringList{PreguntaImportarAnterior(anterior, DirDatos)});
    EXPECT_TRUE(p->Mostrados[0].contains(QStringLiteral("\r\n\n   ") + anterior + "\r\n\n"));
    EXPECT_TRUE(QFileInfo(DirBackups).isDir());
    EXPECT_TRUE(QFileInfo(DirAnterior).isDir());
    EXPECT_EQ(prueba::LeerFichero(DirDatos + QStringLiteral("BUS.MDB")), "jet antiguo");
    EXPECT_EQ(prueba::LeerFichero(DirDatos + QStringLiteral("BUA.DB")), "bua");
    EXPECT_EQ(prueba::LeerFichero(DirDatos + QStringLiteral("Notas/Uno.rtf")), "uno");
    EXPECT_EQ(prueba::LeerFichero(DirDatos + QStringLiteral("Notas/Dos.txt")), "dos");
    // Nothing is taken from the source.
    EXPECT_TRUE(QFileInfo::exists(anterior + QStringLiteral("bus.mdb")));

    // The folder exists now: a second start asks nothing.
    PrepararCarpetaDatos();
    // Still one message: the second start asked nothing.
    EXPECT_EQ(p->Mostrados.size(), 1);
}

TEST(Arranque, ImportacionRechazadaDejaLaCarpetaVacia) {
    CarpetasDePrueba c(QStringLiteral("rechaza"));
    TPrompterDePrueba p;
    PrimerArranque(p, TRespuesta::No);
    EXPECT_EQ(p->Mostrados.size(), 1);
    // A refused import still makes the two subfolders but copies nothing into the data folder.
    EXPECT_EQ(QDir(DirDatos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Anterior"), QStringLiteral("Backups")}));
}

TEST(Arranque, CopiaPortableNoPreparaCarpetas) {
    CarpetasDePrueba c(QStringLiteral("portable"));
    // Set back right after the call, so the rest of the test and later tests run as a normal copy.
    ModoPortable = true;
    TPrompterDePrueba p;
    PrepararCarpetaDatos();
    ModoPortable = false;
    // Only the copy's own BD/ folder, which a copy made by hand may lack.
    EXPECT_TRUE(QFileInfo(DirDatos).isDir());
    EXPECT_FALSE(QFileInfo::exists(DirBackups));
    EXPECT_FALSE(QFileInfo::exists(DirAnterior));
    EXPECT_TRUE(p->Mostrados.isEmpty());
}

TEST(Arranque, FicherosEsenciales) {
    const QString prog = prueba::CarpetaNueva(QStringLiteral("prog")) + QLatin1Char('/');
    // Zentilo.cdb is checked before Zentilo.rcc, and only the message for the .cdb ends with its
    // full path.
    EXPECT_EQ(FicheroEsencialAusente(prog), QStringLiteral("Zentilo.cdb"));
    EXPECT_EQ(MsgFicheroEsencialAusente(prog, QStringLiteral("Zentilo.cdb")),
              MsgFicherosEsenciales + QStringLiteral("\r\n\n") + prog + "Zentilo.cdb");
    prueba::EscribirFichero(prog + QStringLiteral("Zentilo.cdb"), "cdb");
    EXPECT_EQ(FicheroEsencialAusente(prog), QStringLiteral("Zentilo.rcc"));
    EXPECT_EQ(MsgFicheroEsencialAusente(prog, QStringLiteral("Zentilo.rcc")),
              MsgFicherosEsenciales);
    prueba::EscribirFichero(prog + QStringLiteral("Zentilo.rcc"), "rcc");
    EXPECT_EQ(FicheroEsencialAusente(prog), QString());
}

namespace {
// Writes a file and sets its modification time the given number of days back; the backup clean-up
// measures age by that time.
void Fichero(const QString& ruta, int diasAtras) {
    prueba::EscribirFichero(ruta, "x");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-diasAtras),
                              QFileDevice::FileModificationTime));
}
QStringList Ordenada(QStringList l) {
    l.sort();
    return l;
}
QStringList Quedan(const QString& carpeta) {
    return Ordenada(QDir(carpeta).entryList(QDir::Files));
}
} // namespace

TEST(Arranque, LimpiezaDeBackupsAntiguosSoloBorraArchivosDeBackup) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("copias")) + QLatin1Char('/');
    // With Dias at 15, the two backups 30 days old are deleted, while those 15 and 14 days old
    // stay.
    Fichero(carpeta + QStringLiteral("20250101(7.3.5.3224)_ana.ZIP"), 30);
    Fichero(carpeta + QStringLiteral("20250102(7.3.5.3224)_ana Redundante.cab"), 30);
    Fichero(carpeta + QStringLiteral("20250103(7.3.5.3224)_ana.ZIP"), 15);
    Fichero(carpeta + QStringLiteral("20250104(7.3.5.3224)_ana.ZIP"), 14);
    // Old files that merely contain ".ZIP" or ".CAB" stay.
    for (const QString& ajeno :
         {QStringLiteral("fotos.zip"), QStringLiteral("informe.ZIP.txt"),
          QStringLiteral("2025(7)_x.ZIP"), QStringLiteral("20250101_ana.ZIP"),
          QStringLiteral("CABECERA.doc")})
        Fichero(carpeta + ajeno, 40);
    // A folder with a backup-like name is not a file and has to be left alone.
    QDir().mkpath(carpeta + QStringLiteral("20250101(7)_sub.ZIP"));

    TXBackup b;
    b.Directorio = carpeta;
    b.Dias = 15;
    b.Eliminar = false;
    // With Eliminar off nothing is removed: all nine files remain.
    EXPECT_TRUE(BorrarBackupsAntiguos(b, Date()).isEmpty());
    EXPECT_EQ(Quedan(carpeta).size(), 9);
    b.Eliminar = true;
    EXPECT_TRUE(BorrarBackupsAntiguos(b, Date()).isEmpty());
    EXPECT_EQ(
        Quedan(carpeta),
        Ordenada({QStringLiteral("2025(7)_x.ZIP"), QStringLiteral("20250101_ana.ZIP"),
                  QStringLiteral("20250103(7.3.5.3224)_ana.ZIP"),
                  QStringLiteral("20250104(7.3.5.3224)_ana.ZIP"), QStringLiteral("CABECERA.doc"),
                  QStringLiteral("fotos.zip"), QStringLiteral("informe.ZIP.txt")}));
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("20250101(7)_sub.ZIP")).isDir());
}

TEST(Arranque, LimpiezaDeTablasTemporales) {
    const QString datos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
    // Only a name of 17 digits with a lower-case .data extension is removed; 16 digits, an
    // upper-case extension, a letter in front, or any other name stay.
    for (const QString& n :
         {QStringLiteral("12345678901234567.data"), QStringLiteral("1234567890123456.data"),
          QStringLiteral("mis.data.txt"), QStringLiteral("Data.db"),
          QStringLiteral("12345678901234567.DATA"), QStringLiteral("a2345678901234567.data")})
        prueba::EscribirFichero(datos + n, "x");
    EXPECT_TRUE(BorrarTablasTemporales(datos).isEmpty());
    EXPECT_EQ(Quedan(datos),
              Ordenada({QStringLiteral("12345678901234567.DATA"),
                        QStringLiteral("1234567890123456.data"), QStringLiteral("Data.db"),
                        QStringLiteral("a2345678901234567.data"), QStringLiteral("mis.data.txt")}));
}

TEST(Arranque, ExaminarLosDatosNoCambiaNada) {
    // With no database yet the data is Nueva; after CrearBaseDatos it is Actual at version 21.
    prueba::PrepararDatos();
    DirPrograma = prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
    EXPECT_EQ(ExaminarDatos(DirDatos, DirPrograma).Estado, TEstadoDatos::Nueva);
    {
        TBasesDatos bases;
        ASSERT_TRUE(bases.CrearBaseDatos());
    }
    const TDatosExistentes actual = ExaminarDatos(DirDatos, DirPrograma);
    EXPECT_EQ(actual.Estado, TEstadoDatos::Actual);
    EXPECT_EQ(actual.Version, 21);
    {
        TBasesDatos bases;
        bases.AbrirBDUS();
        // Setting the stored version to 17 makes the data Anterior; the file's bytes, read before
        // and after, show that examining wrote nothing.
        bases.PonerVersion(17);
        bases.CerrarBDUS();
    }
    const QByteArray antes = prueba::LeerFichero(DirDatos + FicheroBDUS);
    const TDatosExistentes anterior = ExaminarDatos(DirDatos, DirPrograma);
    EXPECT_EQ(anterior.Estado, TEstadoDatos::Anterior);
    EXPECT_EQ(anterior.Version, 17);
    EXPECT_EQ(prueba::LeerFichero(DirDatos + FicheroBDUS), antes);

    // Another key: not ours to open.
    qputenv("ZENTILO_DB_KEY", "00000000000000000000000000000000");
    const TDatosExistentes ilegible = ExaminarDatos(DirDatos, DirPrograma);
    EXPECT_EQ(ilegible.Estado, TEstadoDatos::Ilegible);
    EXPECT_FALSE(ilegible.Error.isEmpty());
    EXPECT_EQ(prueba::LeerFichero(DirDatos + FicheroBDUS), antes);
    // Clears the error log that the failed opening filled.
    LogErrores.reset();
}

// The program's own connection examines the file and is kept for the real opening only when
// the data is current: an older or foreign file is left closed and unchanged.
TEST(Arranque, ExaminarConLaConexionDelProgramaLaDejaAbiertaSoloSiEsActual) {
    prueba::PrepararDatos(QStringLiteral("conexion"));
    DirPrograma = prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
    TBasesDatos bases;
    ASSERT_TRUE(bases.CrearBaseDatos());
    EXPECT_EQ(bases.ExaminarBDUS().Estado, TEstadoDatos::Actual);
    ASSERT_TRUE(bases.BDUS.Connected());
    // A temporary table lives only as long as its connection: AbrirBDUS keeps this one.
    bases.BDUS.ExecSQL(QStringLiteral("CREATE TEMP TABLE marca (x)"));
    bases.AbrirBDUS();
    EXPECT_TRUE(bases.Notas.Active());
    EXPECT_EQ(bases.BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM temp.marca")).toInt(), 0);
    // Once closed, the next opening is a new connection again.
    bases.CerrarBDUS();
    bases.AbrirBDUS();
    // After CerrarBDUS the table is gone, so the query throws.
    EXPECT_ANY_THROW(bases.BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM temp.marca")));
    bases.PonerVersion(17);
    bases.CerrarBDUS();

    const QByteArray antes = prueba::LeerFichero(DirDatos + FicheroBDUS);
    const struct {
        const char* clave;
        TEstadoDatos estado;
    } casos[] = {{"0F1E2D3C4B5A69788796A5B4C3D2E1F0", TEstadoDatos::Anterior},
                 {"00000000000000000000000000000000", TEstadoDatos::Ilegible}};
    for (const auto& c : casos) {
        qputenv("ZENTILO_DB_KEY", c.clave);
        EXPECT_EQ(bases.ExaminarBDUS().Estado, c.estado) << c.clave;
        EXPECT_FALSE(bases.BDUS.Connected()) << c.clave;
        EXPECT_EQ(prueba::LeerFichero(DirDatos + FicheroBDUS), antes) << c.clave;
    }
    LogErrores.reset();
}

// A key derived ahead for Data.db serves the examination of that very file with that
// passphrase: derived for another passphrase, or for a file put in its place since, the
// passphrase decides. The connection examined and every later opening use the passphrase.
TEST(Arranque, LaClaveDeAperturaAdelantadaSoloSirveASuFichero) {
    prueba::PrepararDatos(QStringLiteral("clave-apertura"));
    DirPrograma = prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
    const QString datos = DirDatos;
    const QString ruta = datos + FicheroBDUS;
    TBasesDatos bases;
    // Another Data.db of the same passphrase (another salt), to put in its place.
    DirDatos = prueba::CarpetaNueva(QStringLiteral("otra")) + QLatin1Char('/');
    ASSERT_TRUE(bases.CrearBaseDatos());
    const QString otra = DirDatos + FicheroBDUS;
    DirDatos = datos;
    ASSERT_TRUE(bases.CrearBaseDatos());
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);

    // The cases are: the right key for this file; a key that does not match; and the right key
    // followed by swapping in the other file. Each must still examine as Actual with clave on the
    // connection, and reopen afterwards.
    const std::function<void()> casos[] = {
        [&] { AdelantarClaveApertura(clave, ruta); },
        [&] { AdelantarClaveApertura(clave + "otra", ruta); },
        [&] {
            AdelantarClaveApertura(clave, ruta);
            QFile::remove(ruta);
            QFile::copy(otra, ruta);
        },
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        casos[i]();
        EXPECT_EQ(bases.ExaminarBDUS().Estado, TEstadoDatos::Actual) << i;
        EXPECT_EQ(bases.BDUS.Clave, clave) << i;
        bases.CerrarBDUS();
        bases.AbrirBDUS();
        EXPECT_TRUE(bases.Notas.Active()) << i;
        bases.CerrarBDUS();
    }
    LogErrores.reset();
}

// An empty Data.db is no database of ours: it is reported and left as it is, never made into
// a new database over whatever was lost.
TEST(Arranque, UnDataDBVacioEsIlegibleYNoSeToca) {
    const QString datos = prueba::CarpetaNueva(QStringLiteral("vacio")) + QLatin1Char('/');
    // A zero-byte Data.db is reported Ilegible with a message, stays the only file in the folder
    // and keeps its zero size.
    prueba::EscribirFichero(datos + FicheroBDUS, QByteArray());
    const TDatosExistentes d = ExaminarDatos(datos, datos);
    EXPECT_EQ(d.Estado, TEstadoDatos::Ilegible);
    EXPECT_FALSE(d.Error.isEmpty());
    EXPECT_EQ(QDir(datos).entryList(QDir::Files), QStringList{FicheroBDUS});
    EXPECT_EQ(QFileInfo(datos + FicheroBDUS).size(), 0);
}

TEST(Arranque, FicherosAntiguosSinDataDBSonDatosAnteriores) {
    const QString datos = prueba::CarpetaNueva(QStringLiteral("antiguos")) + QLatin1Char('/');
    prueba::EscribirFichero(datos + QStringLiteral("Bua.db"), "bua");
    // Bua.db alone, without Data.db, counts as older data, and its version comes out as 0.
    const TDatosExistentes d = ExaminarDatos(datos, datos);
    EXPECT_EQ(d.Estado, TEstadoDatos::Anterior);
    EXPECT_EQ(d.Version, 0);
}

namespace {

// Every file below carpeta with its bytes.
QMap<QString, QByteArray> Contenido(const QString& carpeta) {
    QMap<QString, QByteArray> r;
    // Hidden files are included, so the before-and-after comparison sees anything that examining
    // might add.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        r.insert(QDir(carpeta).relativeFilePath(f), prueba::LeerFichero(f));
    }
    return r;
}

} // namespace

TEST(Arranque, VersionDeLosDatosLegadosSinTocarLaCarpeta) {
    const QString raiz = prueba::Fixture(QStringLiteral("legacy/"));
    qputenv("ZENTILO_DB_KEY", prueba::ClaveDataDb);
    const QString vacia = prueba::CarpetaNueva(QStringLiteral("vacia")) + QLatin1Char('/');
    // A folder with no legacy files gives no version at all.
    EXPECT_EQ(VersionDatosLegados(vacia, vacia), std::nullopt);
    // v17 has both files: BUA.DB's version counts.
    const struct {
        const char* carpeta;
        int version;
    } casos[] = {{"v5", 5}, {"v17", 17}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.carpeta);
        const QString datos = prueba::CarpetaNueva(QLatin1String(c.carpeta)) + QLatin1Char('/');
        QDirIterator it(raiz + QLatin1String(c.carpeta), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // Copies the fixture tree into a fresh folder, so the examination never runs on the
            // fixture itself.
            const QString d = datos + QDir(raiz + QLatin1String(c.carpeta)).relativeFilePath(f);
            QDir().mkpath(QFileInfo(d).path());
            ASSERT_TRUE(QFile::copy(f, d));
        }
        const QMap<QString, QByteArray> antes = Contenido(datos);
        EXPECT_EQ(VersionDatosLegados(datos, datos), c.version);
        const TDatosExistentes d = ExaminarDatos(datos, datos);
        EXPECT_EQ(d.Estado, TEstadoDatos::Anterior);
        EXPECT_EQ(d.Version, c.version);
        // The byte-for-byte map of every file, before and after, shows neither call changed
        // anything.
        EXPECT_EQ(Contenido(datos), antes);
    }
    EXPECT_TRUE(MsgDatosAnteriores(5).endsWith(QStringLiteral("Versión de los datos: 5.")));
    // Version 0 gives the general message without a version line.
    EXPECT_EQ(MsgDatosAnteriores(0), MsgDatosVersionAnterior);
}

TEST(Arranque, ImagenDeTemperatura) {
    const struct {
        int grados;
        int recurso;
    } casos[] = {{29, 87}, {30, 86}, {45, 86}, {5, 87}, {4, 88}, {-10, 88}};
    for (const auto& c : casos)
        EXPECT_EQ(RecursoTemperatura(c.grados), c.recurso) << c.grados;
}

TEST(Arranque, TextoDeLaBandeja) {
    TDayInfo d;
    d.NombreDia = QStringLiteral("Martes");
    d.Dia = 5;
    d.NombreMes = QStringLiteral("Marzo");
    d.Anyo = 2024;
    d.Zodiaco = QStringLiteral("Piscis");
    d.Semana = 10;
    d.DiasPasados = 65;
    d.DiasQueFaltan = 301;
    const QString fecha = QStringLiteral("Martes, 5 de Marzo de 2024 \r\n\n");
    // The first flag adds the zodiac line and the second the week line; in all four combinations
    // the date line and the days passed over days left are present.
    EXPECT_EQ(TextoBandeja(d, true, true),
              fecha + QStringLiteral("Piscis\r\nSemana: 10\r\nPasado: 65/301"));
    EXPECT_EQ(TextoBandeja(d, false, true), fecha + QStringLiteral("Semana: 10\r\nPasado: 65/301"));
    EXPECT_EQ(TextoBandeja(d, true, false), fecha + QStringLiteral("Piscis\r\nPasado: 65/301"));
    EXPECT_EQ(TextoBandeja(d, false, false), fecha + QStringLiteral("Pasado: 65/301"));
}
