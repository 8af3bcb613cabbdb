/*
 * Checks the Jet importer and the legacy stores built on it, always on copies made by Copiar in
 * fresh folders so the fixtures stay untouched. The parameterised case runs the legacy-dump
 * program and the mdb-tools programs on the same file, compares their output table by table, and
 * checks the file's hash is unchanged. The remaining tests cover several things: importing BUA.DB
 * into a working copy that needs the key, rejecting a non-Jet file without leaving a copy, the
 * versions TBUS and TBUA report for old and new stores, and schema changes whose failures leave
 * the data as it was.
 */
#include "entorno.h"
#include "jetalmacen.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Every working copy and store here is created and opened with this key; the one test that opens
// with another key expects an error.
const QByteArray kClave = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

// A copy of a fixture file or folder in the test's own folder.
QString Copiar(const QString& relativo, const QString& carpeta) {
    // For a folder, only its top-level regular files are copied and the new folder is returned;
    // for a file, the path of the copied file is returned.
    const QString origen = prueba::Fixture(relativo);
    const QString destino = prueba::CarpetaNueva(carpeta);
    if (QFileInfo(origen).isDir()) {
        for (const QString& f : QDir(origen).entryList(QDir::Files))
            QFile::copy(origen + QLatin1Char('/') + f, destino + QLatin1Char('/') + f);
        return destino;
    }
    const QString fichero = destino + QLatin1Char('/') + QFileInfo(origen).fileName();
    QFile::copy(origen, fichero);
    return fichero;
}

// Waits up to 60 s and records a non-fatal failure, naming the program and its stderr, on a
// non-zero exit code; stdout is returned in both cases.
QByteArray Ejecutar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << programa.toStdString() << " "
                               << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// SHA-256 of the whole file, so any changed byte between two calls shows as a different digest.
QByteArray Huella(const QString& fichero) {
    return QCryptographicHash::hash(prueba::LeerFichero(fichero), QCryptographicHash::Sha256);
}

// The table name comes from the Jet file, so it goes through IdentificadorSql before being put
// into the SQL text.
int Filas(TVDBDatabase& bd, const QString& tabla) {
    return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(IdentificadorSql(tabla)))
        .toInt();
}

} // namespace

// What the importer reads is what an independent reader reads, value for value, and the Jet
// file is left as it was. One case per file, so the files run side by side.
class ImportacionJet : public ::testing::TestWithParam<const char*> {};

// mdb-tables -1 prints one table per line; legacy-dump given only the file must print the same
// list, and given a table it must match mdb-export with dates in the -D format.
TEST_P(ImportacionJet, IgualAMdbExport) {
    const QString dump = prueba::CarpetaProgramas() + QStringLiteral("/legacy-dump");
    const QString f = Copiar(QString::fromLatin1(GetParam()), QStringLiteral("jet"));
    const QByteArray antes = Huella(f);
    const QByteArray tablas = Ejecutar(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), f});
    EXPECT_EQ(Ejecutar(dump, {f}), tablas);
    // Splitting on '\n' leaves an empty last element after the final newline; it is skipped.
    for (const QByteArray& t : tablas.split('\n')) {
        if (t.isEmpty())
            continue;
        const QString tabla = QString::fromUtf8(t);
        EXPECT_EQ(Ejecutar(dump, {f, tabla}),
                  Ejecutar(QStringLiteral("mdb-export"),
                           {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"), f, tabla}))
            << tabla.toStdString();
    }
    EXPECT_EQ(Huella(f), antes);
}

// Each fixture becomes its own test instance, so the files can run side by side.
INSTANTIATE_TEST_SUITE_P(Ficheros, ImportacionJet,
                         ::testing::Values("jet/testV2003.mdb", "jet/fixedNumericTestV2003.mdb",
                                           "jet/overflowTestV2003.mdb", "legacy/v5/BUS.MDB",
                                           "legacy/v17/BUS.MDB", "legacy/v17/BUA.DB"));

TEST(LegadoJet, CopiaDeTrabajoConLasFilasDeCadaTabla) {
    const QString f = Copiar(QStringLiteral("legacy/v17/BUA.DB"), QStringLiteral("bua"));
    // RutaCopiaTrabajo derives the copy's path from the Jet file; ImportarJet writes that copy
    // encrypted with kClave.
    const QString copia = RutaCopiaTrabajo(f);
    ImportarJet(f, copia, kClave);
    TVDBDatabase bd;
    bd.Directorio = QFileInfo(copia).absolutePath();
    bd.NombreBD = QFileInfo(copia).fileName();
    bd.Clave = kClave;
    bd.Open();
    for (const QString& t : TablasJet(f)) {
        // mdb-count prints the count followed by a newline, hence trimmed() before toInt().
        const QByteArray n = Ejecutar(QStringLiteral("mdb-count"), {f, t}).trimmed();
        EXPECT_EQ(Filas(bd, t), n.toInt()) << t.toStdString();
    }
    // Currency stays exact, dates keep their raw day number.
    const QVariant saldo =
        bd.ValorSQL(QStringLiteral("SELECT Saldo FROM CONTAMovimientos WHERE ID = 1"));
    // Currency is kept as an integer count of ten-thousandths: 30504567 stands for 3050.4567.
    EXPECT_EQ(saldo.toLongLong(), 30504567); // ten-thousandths
    // The date column holds the same double that EncodeDate gives, not a text date.
    EXPECT_DOUBLE_EQ(
        bd.ValorSQL(QStringLiteral("SELECT Fecha FROM CONTAMovimientos WHERE ID = 1")).toDouble(),
        EncodeDate(2007, 1, 31));
    bd.Close();
    // Without the key the copy cannot be read.
    TVDBDatabase sin;
    sin.Directorio = bd.Directorio;
    sin.NombreBD = bd.NombreBD;
    sin.Clave = QByteArray::fromHex("FF");
    // Either Open itself or the first read, TableNames, may throw; the block passes if either
    // raises EVDBError.
    EXPECT_THROW(
        {
            sin.Open();
            sin.TableNames();
        },
        EVDBError);
}

TEST(LegadoJet, FicheroQueNoEsJetNoDejaCopia) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("malo"));
    const QString f = carpeta + QStringLiteral("/BUS.MDB");
    // 8192 bytes of 'x' cannot be a Jet file.
    prueba::EscribirFichero(f, QByteArray(8192, 'x'));
    EXPECT_THROW(ImportarJet(f, RutaCopiaTrabajo(f), kClave), EJetError);
    // The folder still holds only the input, so a failed import leaves no partial working copy
    // behind.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("BUS.MDB")});
}

TEST(LegadoJet, VersionesDeLosDatosAntiguos) {
    TBUS v5(Copiar(QStringLiteral("legacy/v5"), QStringLiteral("v5")), kClave);
    ASSERT_TRUE(v5.ExisteBaseDatos());
    v5.AbrirBaseDatos();
    EXPECT_EQ(v5.LeerVersion(), 5);
    const QString v17 = Copiar(QStringLiteral("legacy/v17"), QStringLiteral("v17"));
    TBUA bua(v17, kClave);
    bua.AbrirBaseDatos();
    EXPECT_EQ(bua.LeerVersion(), 17);
    // TBUS and TBUA open the same v17 folder, each reading its own store; after opening, the
    // working copy BUS.MDB.zdb sits beside BUS.MDB.
    TBUS bus(v17, kClave);
    bus.AbrirBaseDatos();
    EXPECT_EQ(bus.LeerVersion(), 17);
    EXPECT_TRUE(QFile::exists(v17 + QStringLiteral("/BUS.MDB.zdb")));
}

TEST(LegadoJet, AlmacenesNuevosDeVersion18) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("nuevo"));
    TBUS bus(carpeta, kClave);
    // A new store is created and then opened; it reports version 18 and holds the seed rows
    // checked below.
    bus.CrearBaseDatos();
    bus.AbrirBaseDatos();
    EXPECT_EQ(bus.LeerVersion(), 18);
    TVDBDatabase& b = bus.BD();
    EXPECT_EQ(Filas(b, QStringLiteral("TCIClases")), 16);
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT CLASE FROM TCIClases WHERE ID = 3")).toString(),
              QStringLiteral("Reunión"));
    EXPECT_EQ(Filas(b, QStringLiteral("TAGtpg")), 2);
    EXPECT_EQ(Filas(b, QStringLiteral("TAGteg")), 2);
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT Nombre FROM TCO")).toString(),
              QStringLiteral("Archivo de contraseñas"));
    // The placeholder rows with a blank name have 17-character IDs in both TAGPersonal and
    // TAGEmpresa.
    EXPECT_EQ(
        b.ValorSQL(QStringLiteral("SELECT LENGTH(ID) FROM TAGPersonal WHERE NOMBRE = ' '")).toInt(),
        17);
    EXPECT_EQ(
        b.ValorSQL(QStringLiteral("SELECT LENGTH(ID) FROM TAGEmpresa WHERE ORGANIZACION = ' '"))
            .toInt(),
        17);
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT Nombre FROM GestorNotas")).toString(),
              QStringLiteral("Notas"));
    EXPECT_TRUE(bus.ExisteColumna(QStringLiteral("TAGtpg"), QStringLiteral("Z")));
    // A second creation refuses and changes nothing.
    const QByteArray antes = Huella(bus.RutaCopia());
    bus.CerrarBaseDatos();
    EXPECT_THROW(bus.CrearBaseDatos(), EJetError);
    EXPECT_EQ(Huella(bus.RutaCopia()), antes);

    TBUA bua(carpeta, kClave);
    bua.CrearBaseDatos();
    bua.AbrirBaseDatos();
    EXPECT_EQ(bua.LeerVersion(), 18);
    EXPECT_EQ(Filas(bua.BD(), QStringLiteral("EmailServidorSMTP")), 1);
    EXPECT_EQ(bua.BD().ValorSQL(QStringLiteral("SELECT Puerto FROM EmailCuentasPOP")).toInt(), 0);
    EXPECT_EQ(bua.BD().ValorSQL(QStringLiteral("SELECT Nombre FROM Contras")).toString(),
              QStringLiteral("Archivo de contraseñas"));
}

TEST(LegadoJet, CambiosDeEsquemaDeLaActualizacion) {
    TBUS bus(Copiar(QStringLiteral("legacy/v5"), QStringLiteral("cambios")), kClave);
    bus.AbrirBaseDatos();
    TVDBDatabase& b = bus.BD();
    const int filas = Filas(b, QStringLiteral("TA"));
    // The v5 fixture's TA has exactly three rows, which the numbering checks below rely on.
    ASSERT_EQ(filas, 3);

    // A COUNTER added to a table with rows numbers them 1..n; new rows go on from n + 1.
    bus.AgregarColumna(QStringLiteral("TA"), {QStringLiteral("ID"), QStringLiteral("COUNTER")});
    EXPECT_EQ(b.ValorSQL(QStringLiteral(
                             "SELECT GROUP_CONCAT(ID) FROM (SELECT ID FROM TA ORDER BY rowid)"))
                  .toString(),
              QStringLiteral("1,2,3"));
    b.ExecSQL(QStringLiteral("INSERT INTO TA (FECHA, DESC) VALUES (?, ?)"),
              {EncodeDate(2006, 1, 1), QStringLiteral("x")});
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT MAX(ID) FROM TA")).toInt(), 4);

    // Dropping a column rebuilds the table and keeps the rest.
    bus.BorrarColumna(QStringLiteral("TA"), QStringLiteral("FECHA"));
    EXPECT_FALSE(bus.ExisteColumna(QStringLiteral("TA"), QStringLiteral("FECHA")));
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT DESC FROM TA WHERE ID = 1")).toString(),
              QStringLiteral("Boda de Luis y Begoña"));
    // Renaming by add/copy/drop, as the upgrade does with DESC -> DESCRI.
    bus.AgregarColumna(QStringLiteral("TA"),
                       {QStringLiteral("DESCRI"), QStringLiteral("TEXT(50)")});
    b.ExecSQL(QStringLiteral("UPDATE TA SET DESCRI = DESC"));
    bus.BorrarColumna(QStringLiteral("TA"), QStringLiteral("DESC"));
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT DESCRI FROM TA WHERE ID = 3")).toString(),
              QStringLiteral("Nos mudamos a la calle Alcalá"));

    // A change that fails leaves the table as it was.
    const QString antes =
        b.ValorSQL(QStringLiteral("SELECT GROUP_CONCAT(DESCRI, '|') FROM TA")).toString();
    // Narrowing to TEXT(3) while the stored texts are longer, adding an ID column that already
    // exists, and dropping a missing column each throw EJetError.
    EXPECT_THROW(bus.CambiarColumna(QStringLiteral("TA"),
                                    {QStringLiteral("DESCRI"), QStringLiteral("TEXT(3)")}),
                 EJetError);
    EXPECT_THROW(
        bus.AgregarColumna(QStringLiteral("TA"), {QStringLiteral("ID"), QStringLiteral("INTEGER")}),
        EJetError);
    EXPECT_THROW(bus.BorrarColumna(QStringLiteral("TA"), QStringLiteral("NoExiste")), EJetError);
    EXPECT_EQ(b.ValorSQL(QStringLiteral("SELECT GROUP_CONCAT(DESCRI, '|') FROM TA")).toString(),
              antes);
    EXPECT_TRUE(bus.ExisteColumna(QStringLiteral("TA"), QStringLiteral("DESCRI")));

    // Widening the same column to TEXT(80) succeeds.
    bus.CambiarColumna(QStringLiteral("TA"),
                       {QStringLiteral("DESCRI"), QStringLiteral("TEXT(80)")});
    // CrearTabla takes its field definitions as one string, separated by "; ".
    bus.CrearTabla(QStringLiteral("TEMP"), QStringLiteral("ID COUNTER; A TEXT(10)"));
    EXPECT_TRUE(bus.ExisteTabla(QStringLiteral("TEMP")));
    bus.BorrarTabla(QStringLiteral("TEMP"));
    EXPECT_FALSE(bus.ExisteTabla(QStringLiteral("TEMP")));
    // TCI first gets a COUNTER ID so that the unique index has a column to cover.
    bus.AgregarColumna(QStringLiteral("TCI"), {QStringLiteral("ID"), QStringLiteral("COUNTER")});
    bus.CrearIndiceUnico(QStringLiteral("CitasIdx"), QStringLiteral("TCI"), {QStringLiteral("ID")});
    // The index survives a later rebuild of its table.
    bus.AgregarColumna(QStringLiteral("TCI"),
                       {QStringLiteral("ESTADO"), QStringLiteral("INTEGER")});
    // The index is looked up by name in sqlite_master after the ESTADO column was added.
    EXPECT_EQ(
        b
            .ValorSQL(QStringLiteral(
                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'CitasIdx'"))
            .toInt(),
        1);
}
