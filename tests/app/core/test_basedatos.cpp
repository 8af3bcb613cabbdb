// Data.db: creation with the whole schema, atomic creation, the check on opening, version,
// the mail account and the reference database.
#include "UBaseDatos.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "vdbclaves.h"

#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray ClaveHex = prueba::ClaveDataDb;
// Hex form of the key given to every reference file that CrearBCA makes, and set in the
// environment by SetUp before each test.
const QByteArray ClaveBcaHex = "2D313233343536373839302D";

// Runs the sqlcipher shell on a file with the given script; its standard output.
QByteArray Shell(const QString& fichero, const QByteArray& guion) {
    // Output and errors are joined so that callers can look for shell error texts such as "not a
    // database", which the shell writes to standard error.
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), fichero});
    p.waitForStarted();
    p.write(guion);
    p.closeWriteChannel();
    // The shell gets up to 20 seconds to finish before whatever it has printed so far is returned.
    p.waitForFinished(20000);
    return p.readAllStandardOutput() + p.readAllStandardError();
}

class BaseDatos : public ::testing::Test {
protected:
    // Each test gets fresh data from PrepararDatos and a new program folder, so files made by one
    // test never reach another.
    void SetUp() override {
        prueba::PrepararDatos();
        DirPrograma = prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
        qputenv("ZENTILO_CDB_KEY", ClaveBcaHex);
    }
    // Releasing the error log after each test keeps lines from one test from satisfying EnLog in
    // the next.
    void TearDown() override { LogErrores.reset(); }
    bool EnLog(const QString& texto) const {
        // Joining with newlines lets a search text match anywhere in the log, even across the end
        // of a line.
        return LogErrores->Lineas().join(QLatin1Char('\n')).contains(texto);
    }
    QByteArray Consulta(const QByteArray& sql) {
        return Shell(DirDatos + FicheroBDUS, "PRAGMA hexkey = '" + ClaveHex + "';\n" + sql + "\n")
            .trimmed();
    }
    // Built before SetUp runs, as the fixture's member, and shared by every step of the test.
    TBasesDatos bases;
};

TEST_F(BaseDatos, UnaBaseNuevaTieneTodoElEsquemaSegunElShell) {
    ASSERT_FALSE(bases.ExisteBaseDatos());
    ASSERT_TRUE(bases.CrearBaseDatos());
    EXPECT_TRUE(bases.ExisteBaseDatos());
    // Once creation succeeds, no file is left under the creation suffix.
    EXPECT_FALSE(QFile::exists(DirDatos + FicheroBDUS + SufijoCreacion));
    EXPECT_EQ(Consulta("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                       "'sqlite_%';"),
              "41");
    EXPECT_EQ(Consulta("SELECT count(*) FROM sqlite_master WHERE type='index' AND name NOT LIKE "
                       "'sqlite_%';"),
              "52");
    // The shell separates columns with '|', so "21|17" is version 21 and a code 17 characters
    // long.
    EXPECT_EQ(Consulta("SELECT Version, length(Codigo) FROM Version;"), "21|17");
    // The shell prints empty and NULL values alike, so both passwords are blank whichever one is
    // stored.
    EXPECT_EQ(Consulta("SELECT PrimeraVez, PASS, PASSCONTRAS FROM Usuario;"), "1||");
    // The ten classes past the six named ones all exist, and "..." sorts first among them.
    EXPECT_EQ(Consulta("SELECT count(*), min(CLASE) FROM CitasClases WHERE ID > 6;"), "10|...");
    EXPECT_EQ(Consulta("SELECT group_concat(CLASE, '/') FROM CitasClases WHERE ID <= 6;"),
              "Sin Clasificar/Trabajo/Reunión/Viaje de negocios/Vacaciones/Familiar");
    EXPECT_EQ(Consulta("SELECT group_concat(GRUPO) FROM AGtpg; SELECT group_concat(GRUPO) FROM "
                       "AGteg;"),
              "_TODOS,_VARIOS\n_TODOS,_VARIOS");
    EXPECT_EQ(Consulta("SELECT PROYECTO FROM TareasProyecto; SELECT PROYECTO FROM "
                       "TareasArchivoProyecto;"),
              "_VARIOS\n_VARIOS");
    EXPECT_EQ(Consulta("SELECT Tipo, Nombre FROM Contras; SELECT Tipo, Nombre FROM GestorNotas;"),
              "C|Archivo de contraseñas\nC|Notas");
    EXPECT_EQ(Consulta("SELECT count(*) FROM EmailServidorSMTP; SELECT Puerto FROM "
                       "EmailCuentasPOP;"),
              "1\n0");
    // Made without a sync per step, it is a write-ahead-log file whose every later opening
    // syncs each commit again.
    EXPECT_EQ(Consulta("PRAGMA journal_mode;"), "wal");
    // Opening the file through the program, not through the shell, is what shows the synchronous
    // level; 2 is SQLite's FULL.
    bases.AbrirBDUS();
    EXPECT_EQ(bases.BDUS.ValorSQL(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    bases.CerrarBDUS();
    // Without the key the file is refused.
    EXPECT_TRUE(Shell(DirDatos + FicheroBDUS, "SELECT count(*) FROM sqlite_master;\n")
                    .contains("not a database"));
    // Step texts such as "Creando tabla" reach the log only when a step fails, as the next test
    // shows, so a clean creation leaves none.
    EXPECT_TRUE(LogErrores->Lineas().isEmpty() || !EnLog(QStringLiteral("Creando")));
}

TEST_F(BaseDatos, UnaCreacionInterrumpidaNoDejaDataDb) {
    QStringList vistas;
    // The callback runs before each schema table with that table's entry; throwing at Citas stands
    // for a failed write partway through the schema.
    EXPECT_FALSE(bases.CrearBaseDatos([&](const TTablaEsquema& t) {
        vistas << t.def.nombre;
        if (t.def.nombre == QLatin1String("Citas"))
            throw std::runtime_error("disco lleno");
    }));
    EXPECT_FALSE(bases.ExisteBaseDatos());
    // Neither the final file nor the file under the creation suffix survives the failure.
    EXPECT_FALSE(QFile::exists(DirDatos + FicheroBDUS + SufijoCreacion));
    EXPECT_TRUE(EnLog(QStringLiteral("Creando tabla Citas.")));
    // The main run stopped at its first failure.
    EXPECT_FALSE(vistas.contains(QStringLiteral("CitasClases")));
    // The next attempt starts clean.
    EXPECT_TRUE(bases.CrearBaseDatos());
}

// A key derived ahead serves one creation, and only for its passphrase: whatever was derived,
// the file opens with the passphrase, and no two files share a salt (their first 16 bytes).
TEST_F(BaseDatos, LaClaveAdelantadaSirveAUnaSolaCreacionDeSuClave) {
    // Each call makes a fresh Data.db in its own folder and returns the file's first 16 bytes. The
    // Consulta on Usuario proves that the file opens with the test key.
    const auto crear = [&](const char* carpeta) {
        DirDatos = prueba::CarpetaNueva(QString::fromLatin1(carpeta)) + QLatin1Char('/');
        EXPECT_TRUE(bases.CrearBaseDatos());
        EXPECT_EQ(Consulta("SELECT count(*) FROM Usuario;"), "1");
        QFile f(DirDatos + FicheroBDUS);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.read(16);
    };
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
    // The key derived here may serve only the next creation; the second call to crear must derive
    // its own key, so its salt differs.
    AdelantarClaveCreacion(clave);
    const QByteArray primera = crear("a");
    const QByteArray segunda = crear("b");
    // An advanced key made from another passphrase has to be ignored; the third file must still
    // open with the real key.
    AdelantarClaveCreacion(clave + "otra");
    const QByteArray tercera = crear("c");
    EXPECT_NE(primera, segunda);
    EXPECT_NE(segunda, tercera);
    EXPECT_NE(primera, tercera);
    // One derived and never taken is waited for and forgotten.
    AdelantarClaveCreacion(clave);
    // Any key still pending is dropped here, so creation d cannot reuse the salt of creation a.
    DescartarClaveCreacion();
    EXPECT_NE(crear("d"), primera);
}

TEST_F(BaseDatos, LosPasosConGuardaSiguenTrasUnFallo) {
    TVDBDatabase bd;
    bd.Directorio = DirDatos;
    bd.NombreBD = QStringLiteral("otra.db");
    // A separate database, not Data.db, so that the schema steps can be run directly against it.
    bd.Clave = "k";
    bd.Create();
    // Creating MRUContras ahead of time makes that schema step fail when CrearEsquemaDataDB runs.
    bd.CrearTabla(TablaEsquemaDataDB(QStringLiteral("MRUContras"))->def);
    // The failed step makes the whole result false, but the guarded steps after it still run:
    // MRUTareas exists and all 41 tables are present.
    EXPECT_FALSE(CrearEsquemaDataDB(bd, LogErrores.get()));
    EXPECT_TRUE(EnLog(QStringLiteral("Creando tabla MRUContras.")));
    EXPECT_TRUE(bd.ExisteTabla(QStringLiteral("MRUTareas")));
    EXPECT_EQ(bd.TableNames().size(), 41);
}

TEST_F(BaseDatos, AbrirCreaLasTablasQueFaltan) {
    ASSERT_TRUE(bases.CrearBaseDatos());
    // The tables are dropped through the shell, outside the program, to mimic a file that lacks
    // them.
    Consulta("DROP TABLE CitasClases; DROP TABLE MRUTareas;");
    bases.AbrirBDUS();
    EXPECT_TRUE(bases.Notas.Active());
    EXPECT_TRUE(bases.Citas.Active());
    EXPECT_TRUE(bases.NotasRapidas.Active());
    EXPECT_EQ(bases.NotasRapidas.IndexName(), QStringLiteral("IDXNotasRapidas"));
    EXPECT_TRUE(bases.BDUS.ExisteTabla(QStringLiteral("MRUTareas")));
    // Reopening refills the recreated CitasClases with its 16 default rows: 6 named classes plus
    // 10 more.
    EXPECT_EQ(bases.BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM CitasClases")).toInt(), 16);
    bases.CerrarBDUS();
    // Closing deactivates the tables as well as the connection.
    EXPECT_FALSE(bases.Notas.Active());
    EXPECT_FALSE(bases.BDUS.Connected());
}

TEST_F(BaseDatos, AbrirAnadeLosIndicesQueUnaVersionAnteriorNoTenia) {
    ASSERT_TRUE(bases.CrearBaseDatos());
    // Five indexes are dropped to mimic a file made by an earlier version.
    Consulta("DROP INDEX IDXNotasColor; DROP INDEX IDXCitasDiaCompleto; "
             "DROP INDEX IDXMovimientos_Cuenta; DROP INDEX IDXCitas_Caduca; "
             "DROP INDEX IDXMovimientos_Sumas;");
    bases.AbrirBDUS();
    bases.CerrarBDUS();
    const std::pair<const char*, const char*> indices[] = {
        {"IDXNotasColor", "CREATE INDEX \"IDXNotasColor\" ON \"Notas\" (\"Fecha\", \"Color\")"},
        {"IDXCitasDiaCompleto",
         "CREATE INDEX \"IDXCitasDiaCompleto\" ON \"Citas\" (\"DIACOMPLETO\")"},
        {"IDXCitas_Caduca",
         "CREATE INDEX \"IDXCitas_Caduca\" ON \"Citas\" (\"CADUCA\", \"COMIENZO\")"},
        {"IDXMovimientos_Cuenta", "CREATE INDEX \"IDXMovimientos_Cuenta\" ON \"CONTAMovimientos\" "
                                  "(\"CuentaTipo\", \"CuentaTot\", \"Fecha\")"},
        {"IDXMovimientos_Sumas",
         "CREATE INDEX \"IDXMovimientos_Sumas\" ON \"CONTAMovimientos\" (\"AliasTipo\", "
         "\"FecApunte\", \"AliasTot\", \"Alias\", \"Cobro\", \"Pago\")"},
    };
    // The stored SQL is compared whole, so both the columns and their order are checked.
    for (const auto& [nombre, sentencia] : indices)
        EXPECT_EQ(
            Consulta(QByteArray("SELECT sql FROM sqlite_master WHERE name = '") + nombre + "';"),
            sentencia);
    // Opened again, nothing is created twice.
    bases.AbrirBDUS();
    // The second opening finds every index in place and logs no index step.
    EXPECT_FALSE(EnLog(QStringLiteral("Creando índice")));
}

TEST_F(BaseDatos, VersionLeidaEscritaYVersionIlegible) {
    ASSERT_TRUE(bases.CrearBaseDatos());
    bases.AbrirBDUS();
    EXPECT_EQ(bases.ObtenerVersion(), std::optional<int>(21));
    // PonerVersion writes to the same Version row that ObtenerVersion reads, so the new value is
    // seen at once.
    bases.PonerVersion(18);
    EXPECT_EQ(bases.ObtenerVersion(), std::optional<int>(18));
    bases.BDUS.ExecSQL(QStringLiteral("DELETE FROM Version"));
    // With no row left, the version is unknown rather than zero, and the log records the step, the
    // cause and the exception type.
    EXPECT_EQ(bases.ObtenerVersion(), std::nullopt);
    EXPECT_TRUE(EnLog(QStringLiteral("Obteniendo versión en BDUS.")));
    EXPECT_TRUE(EnLog(QStringLiteral("La tabla Version no tiene versión.")));
    EXPECT_TRUE(EnLog(QStringLiteral("EVDBError")));
    EXPECT_FALSE(bases.T1.Active()); // the shared cursor is free for the next caller
    // Writing a version into an empty Version table also leaves its step text in the log.
    bases.PonerVersion(21);
    EXPECT_TRUE(EnLog(QStringLiteral("Activando versión en BDUS.")));
}

TEST_F(BaseDatos, ClaveEquivocadaNoAbre) {
    ASSERT_TRUE(bases.CrearBaseDatos());
    // With this variable changed before opening, AbrirBDUS throws EVDBError.
    qputenv("ZENTILO_DB_KEY", "00");
    EXPECT_THROW(bases.AbrirBDUS(), EVDBError);
    // A failed opening leaves no connection and no open table behind.
    EXPECT_FALSE(bases.BDUS.Connected());
    EXPECT_FALSE(bases.Notas.Active());
}

TEST_F(BaseDatos, CorreoDesdeLasTablas) {
    ASSERT_TRUE(bases.CrearBaseDatos());
    bases.AbrirBDUS();
    TXCorreo correo;
    // On a new database, the single SMTP row gives an empty server and the POP account gives port
    // 0.
    bases.CargarCorreo(correo);
    EXPECT_EQ(correo.ServidorSMTP, QString());
    EXPECT_EQ(correo.PuertoPOP3, 0);
    // Values are bound as parameters; Autenticacion 1 and IncluirNombre 0 are later read as
    // booleans.
    bases.BDUS.ExecSQL(
        QStringLiteral("UPDATE EmailServidorSMTP SET Servidor = ?, Puerto = ?, "
                       "Autenticacion = 1, Usuario = ?, Pass = ?, IncluirNombre = 0"),
        {QStringLiteral("smtp.ejemplo.es"), 587, QStringLiteral("yo"), QStringLiteral("secreto")});
    bases.BDUS.ExecSQL(QStringLiteral("UPDATE EmailCuentasPOP SET Servidor = ?, Puerto = 995, "
                                      "Usuario = ?, Pass = ?, Email = ?"),
                       {QStringLiteral("pop.ejemplo.es"), QStringLiteral("yo2"),
                        QStringLiteral("otro"), QStringLiteral("yo@ejemplo.es")});
    // A second load overwrites every field of the same TXCorreo with the new row values.
    bases.CargarCorreo(correo);
    EXPECT_EQ(correo.ServidorSMTP, QStringLiteral("smtp.ejemplo.es"));
    EXPECT_EQ(correo.PuertoSMTP, 587);
    EXPECT_TRUE(correo.SMTPAutenticacion);
    EXPECT_EQ(correo.UsuarioSMTP, QStringLiteral("yo"));
    EXPECT_EQ(correo.PasswordSMTP, QStringLiteral("secreto"));
    EXPECT_FALSE(correo.IncluirNombre);
    EXPECT_EQ(correo.ServidorPOP3, QStringLiteral("pop.ejemplo.es"));
    EXPECT_EQ(correo.PuertoPOP3, 995);
    EXPECT_EQ(correo.UsuarioPOP3, QStringLiteral("yo2"));
    EXPECT_EQ(correo.PasswordPOP3, QStringLiteral("otro"));
    EXPECT_EQ(correo.EmailPOP3, QStringLiteral("yo@ejemplo.es"));
}

// A Zentilo.cdb in carpeta with the five tables opened with it and one saint.
void CrearBCA(const QString& carpeta, const QString& santo) {
    TVDBDatabase cdb;
    cdb.Directorio = carpeta;
    cdb.NombreBD = FicheroBCA;
    // The key is the raw bytes decoded from ClaveBcaHex.
    cdb.Clave = QByteArray::fromHex(ClaveBcaHex);
    cdb.Create();
    // These are the five tables that AbrirBCA opens, each with an ID column and a TEXTO column.
    for (const char* nombre : {"Santoral", "TDI", "TAI", "TSI", "TCI"}) {
        TTablaDef t;
        t.nombre = QString::fromLatin1(nombre);
        t.columnas = {{QStringLiteral("ID"), TTipoCampo::Int64, 0, true},
                      {QStringLiteral("TEXTO"), TTipoCampo::VarChar, 100}};
        cdb.CrearTabla(t);
    }
    cdb.ExecSQL(QStringLiteral("INSERT INTO Santoral (TEXTO) VALUES (?)"), {santo});
}

TEST_F(BaseDatos, ReferenciaSoloLectura) {
    // Opening before the reference file exists throws instead of creating it.
    EXPECT_THROW(bases.AbrirBCA(), EVDBError);
    CrearBCA(DirPrograma, QStringLiteral("San Esteban"));
    bases.AbrirBCA();
    for (TVDBTable* t : {&bases.Santoral, &bases.TDI, &bases.TSI, &bases.TAI, &bases.TCI})
        EXPECT_TRUE(t->Active()) << t->TableName().toStdString();
    // The only row in Santoral is the one that CrearBCA inserted.
    EXPECT_EQ(bases.Santoral.FieldByName(QStringLiteral("TEXTO")).AsString(),
              QStringLiteral("San Esteban"));
    // Writes are refused because the reference database is opened read only.
    EXPECT_THROW(bases.BCA.ExecSQL(QStringLiteral("DELETE FROM Santoral")), EVDBError);
    bases.CerrarBCA();
    EXPECT_FALSE(bases.Santoral.Active());
    EXPECT_FALSE(bases.BCA.Connected());
}

// Zentilo.cdb's key derived as the program starts serves the file it was derived for; a
// wrong passphrase or a file replaced since (another salt) leaves the passphrase to decide,
// and every later opening uses it.
TEST_F(BaseDatos, LaClaveAdelantadaDeLaReferenciaSoloSirveASuFichero) {
    CrearBCA(DirPrograma, QStringLiteral("San Esteban"));
    const QString otra = prueba::CarpetaNueva(QStringLiteral("otra-bca")) + QLatin1Char('/');
    // A second file with the same content and key but its own salt, used to stand in for a
    // replaced file.
    CrearBCA(otra, QStringLiteral("San Esteban"));
    const QString ruta = DirPrograma + FicheroBCA;
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BCA, DirPrograma);
    // The four cases are: the right advanced key; an advanced key from a wrong passphrase; the
    // right key but a file replaced afterwards; and a discarded key followed by a replaced file.
    const std::function<void()> casos[] = {
        [&] { AdelantarClaveApertura(clave, ruta, TClaveBD::BCA); },
        [&] { AdelantarClaveApertura(clave + "otra", ruta, TClaveBD::BCA); },
        [&] {
            AdelantarClaveApertura(clave, ruta, TClaveBD::BCA);
            QFile::remove(ruta);
            QFile::copy(otra + FicheroBCA, ruta);
        },
        // One nobody took is waited for and forgotten; the file replaced since still opens.
        [&] {
            AdelantarClaveApertura(clave, ruta, TClaveBD::BCA);
            DescartarClavesAdelantadas();
            QFile::remove(ruta);
            QFile::copy(otra + FicheroBCA, ruta);
        },
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        casos[i]();
        // Opening twice checks that the second opening derives from the passphrase and does not
        // reuse a key already taken.
        for (int vez = 0; vez < 2; ++vez) {
            bases.AbrirBCA();
            // Whatever was advanced, the key in use is always the one derived from the passphrase;
            // the index i shows which case failed.
            EXPECT_EQ(bases.BCA.Clave, clave) << i;
            EXPECT_EQ(bases.Santoral.FieldByName(QStringLiteral("TEXTO")).AsString(),
                      QStringLiteral("San Esteban"))
                << i << " " << vez;
            bases.CerrarBCA();
        }
    }
}

} // namespace
