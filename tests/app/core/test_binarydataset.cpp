/*
 * Tests TBinaryDataSet, a table kept in a single file, by creating tables, writing and deleting
 * records, and checking both the values read back and the raw file bytes. Each test builds its
 * file inside a new folder from prueba::CarpetaNueva, so no test sees another's data. The file
 * layout assumed throughout is a 44-byte header, then one 64-byte descriptor per field, then
 * fixed-size records. Error cases are compared by their message text through Mensaje. The last
 * test sorts a table and hands it to TInforme as an ordinary report source.
 */
#include "UBinaryDataSet.h"

#include "entorno.h"
#include "informe.h"
#include "vdrfecha.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Gives each test its own file, t.data, inside a fresh folder named after the test, so leftovers
// from earlier runs cannot change sizes or offsets.
QString NuevaRuta(const QString& nombre) {
    return prueba::CarpetaNueva(nombre) + QStringLiteral("/t.data");
}

// A closed table with NOMBRE text 60 and N integer, created on ruta.
void CrearNombreN(TBinaryDataSet& t, const QString& ruta) {
    // CreateTable writes the file at TableName and leaves the table closed, so callers must call
    // Open before Append.
    t.TableName = ruta;
    t.AddFieldDef(QStringLiteral("NOMBRE"), TFieldType::ftString, 60);
    t.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    t.CreateTable();
}

// Appends a record and posts it at once, so the record is in the file when the call returns.
void Anadir(TBinaryDataSet& t, const QString& nombre, int n) {
    t.Append();
    t.SetFieldValue(QStringLiteral("NOMBRE"), nombre);
    t.SetFieldValue(QStringLiteral("N"), n);
    t.Post();
}

// Runs f and returns the text of the vdrdbError it throws, or "(sin error)" when nothing is
// thrown; exceptions of other types pass through to the test.
QString Mensaje(const std::function<void()>& f) {
    try {
        f();
    } catch (const vdrdbError& e) {
        return e.Mensaje();
    }
    return QStringLiteral("(sin error)");
}

} // namespace

TEST(BinaryDataSet, CabeceraYDescriptoresDeUnaTablaNueva) {
    const QString ruta = NuevaRuta(QStringLiteral("cab"));
    TBinaryDataSet t;
    CrearNombreN(t, ruta);
    const QByteArray b = prueba::LeerFichero(ruta);
    // Two fields give 44 + 2 * 64 = 172 bytes, and an empty table has no records after the
    // descriptors.
    ASSERT_EQ(b.size(), 44 + 2 * 64);
    const QByteArray cabecera = QByteArray::fromHex("05766472646200000100000001000000"
                                                    "480000000000000002000000ffffffff"
                                                    "ffffffff00000000ac000000");
    EXPECT_EQ(b.left(44).toHex(), cabecera.toHex());
    const QByteArray nombre = b.mid(44, 64);
    // Each descriptor begins with the name as a length byte followed by the characters: 6 then
    // NOMBRE here, 1 then N below.
    EXPECT_EQ(nombre.left(7), QByteArray("\x06NOMBRE"));
    // Byte 51 of a descriptor holds the type code: 1 for the ftString field here and 3 for the
    // ftInteger field below.
    EXPECT_EQ(quint8(nombre[51]), 1);
    EXPECT_EQ(nombre.mid(52, 8).toHex(), QByteArray("400000003c000000"));
    const QByteArray n = b.mid(108, 64);
    EXPECT_EQ(n.left(2), QByteArray("\x01N"));
    EXPECT_EQ(quint8(n[51]), 3);
    EXPECT_EQ(n.mid(52, 8).toHex(), QByteArray("0400000000000000"));
}

TEST(BinaryDataSet, ValoresDeCadaTipoVuelvenIgualesYElTextoSeCorta) {
    const QString ruta = NuevaRuta(QStringLiteral("tipos"));
    TBinaryDataSet t;
    t.TableName = ruta;
    t.AddFieldDef(QStringLiteral("T"), TFieldType::ftString, 5);
    t.AddFieldDef(QStringLiteral("S"), TFieldType::ftSmallint);
    t.AddFieldDef(QStringLiteral("W"), TFieldType::ftWord);
    t.AddFieldDef(QStringLiteral("B"), TFieldType::ftBoolean);
    t.AddFieldDef(QStringLiteral("F"), TFieldType::ftFloat);
    t.AddFieldDef(QStringLiteral("C"), TFieldType::ftCurrency);
    t.AddFieldDef(QStringLiteral("D"), TFieldType::ftDate);
    t.AddFieldDef(QStringLiteral("H"), TFieldType::ftTime);
    t.AddFieldDef(QStringLiteral("DH"), TFieldType::ftDateTime);
    t.CreateTable();
    t.Open();
    // One moment carrying both a date and a time of day, so D, H and DH each show which part they
    // keep.
    const TDateTime momento = EncodeDate(2007, 3, 15) + EncodeTime(13, 45, 30, 250);
    t.Append();
    // T holds 5 characters, so the text is cut to "Añadi" on write instead of raising an error.
    t.SetFieldValue(QStringLiteral("T"), QStringLiteral("Añadido largo"));
    t.SetFieldValue(QStringLiteral("S"), -1234);
    // 65000 is past the range of a signed 16-bit value but fits in an unsigned word, so W reading
    // it back exactly shows the field is unsigned.
    t.SetFieldValue(QStringLiteral("W"), 65000);
    t.SetFieldValue(QStringLiteral("B"), true);
    t.SetFieldValue(QStringLiteral("F"), 3.25);
    t.SetFieldValue(QStringLiteral("C"), QVariant::fromValue(Money::DesdeDiezmilesimas(12345678)));
    t.SetFieldValue(QStringLiteral("D"), momento);
    t.SetFieldValue(QStringLiteral("H"), momento);
    t.SetFieldValue(QStringLiteral("DH"), momento);
    t.Post();
    t.Append(); // a record never set reads as zero, false or empty text
    t.Post();
    t.First();
    EXPECT_EQ(t.FieldValue(QStringLiteral("T")).toString(), QStringLiteral("Añadi"));
    EXPECT_EQ(t.FieldValue(QStringLiteral("S")).toInt(), -1234);
    EXPECT_EQ(t.FieldValue(QStringLiteral("W")).toInt(), 65000);
    EXPECT_TRUE(t.FieldValue(QStringLiteral("B")).toBool());
    EXPECT_DOUBLE_EQ(t.FieldValue(QStringLiteral("F")).toDouble(), 3.25);
    EXPECT_EQ(t.FieldValue(QStringLiteral("C")).value<Money>(),
              Money::DesdeDiezmilesimas(12345678));
    EXPECT_EQ(t.FieldByName(QStringLiteral("C")).AsMoney(), Money::DesdeDiezmilesimas(12345678));
    EXPECT_EQ(t.FieldType(QStringLiteral("C")), TTipoCampo::Currency);
    // D keeps only the day, so the time of day in momento is dropped on the way back.
    EXPECT_DOUBLE_EQ(t.FieldValue(QStringLiteral("D")).toDouble(), EncodeDate(2007, 3, 15));
    // H keeps only the time of day; EXPECT_NEAR allows for rounding of the fraction in storage.
    EXPECT_NEAR(t.FieldValue(QStringLiteral("H")).toDouble(), EncodeTime(13, 45, 30, 250), 1e-9);
    EXPECT_NEAR(t.FieldValue(QStringLiteral("DH")).toDouble(), momento, 1e-9);
    // A clear writes empty, with no message box.
    t.SetFieldValue(QStringLiteral("T"), QVariant());
    t.Post();
    EXPECT_EQ(t.FieldValue(QStringLiteral("T")).toString(), QString());
    t.Next();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldValue(QStringLiteral("T")).toString(), QString());
    // A field that was never set reads as zero.
    EXPECT_EQ(t.FieldValue(QStringLiteral("F")).toDouble(), 0.0);
    EXPECT_FALSE(t.FieldValue(QStringLiteral("B")).toBool());
    t.Next();
    EXPECT_TRUE(t.Eof());
    // The date is stored as the day number counting 01/01/0001 as day 1.
    const QByteArray b = prueba::LeerFichero(ruta);
    // 9 descriptors follow the 44-byte header, so the first record starts at 44 + 9 * 64 = 620.
    const qint64 inicio = 44 + 9 * 64;
    // Offset of D in the record: a 4-byte prefix plus the stored widths of T, S, W, B, F and C.
    const int desplazamientoD = 4 + 9 + 2 + 2 + 2 + 8 + 8;
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + inicio + desplazamientoD),
              qint32(EncodeDate(2007, 3, 15)) + 693594);
    t.Close();
    // CreateTable marks the file as temporary, so Close removes it; ErroresDeApertura clears that
    // mark to keep a file after Close.
    EXPECT_FALSE(QFile::exists(ruta)) << "closing a temporary table deletes its file";
}

TEST(BinaryDataSet, BorradosEncadenadosSeSaltanYNoSeReutilizan) {
    const QString ruta = NuevaRuta(QStringLiteral("borrar"));
    TBinaryDataSet t;
    CrearNombreN(t, ruta);
    t.Open();
    for (int i = 1; i <= 5; ++i)
        Anadir(t, QStringLiteral("r%1").arg(i), i);
    // Taken with all five records written, so it can be compared after the deletes.
    const qint64 largo = QFileInfo(ruta).size();
    // RecNo counts from 1, so this is the record with N = 2.
    t.SetRecNo(2);
    EXPECT_EQ(t.FieldValue(QStringLiteral("N")).toInt(), 2);
    t.Delete();
    EXPECT_EQ(t.FieldValue(QStringLiteral("N")).toInt(), 3) << "delete moves to the next record";
    t.SetRecNo(4);
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 3);
    // Deleting only marks records in place; the file neither shrinks nor moves the other records.
    EXPECT_EQ(QFileInfo(ruta).size(), largo);

    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const auto i32 = [&](qint64 en) { return qFromLittleEndian<qint32>(b.constData() + en); };
    // 172 is where records start for a two-field table, and 72 is the record size shown in the
    // error message in ErroresDeApertura.
    const qint64 inicio = 172, registro = 72;
    // The first 4 bytes of a deleted record hold the chain link; -1 ends the chain.
    EXPECT_EQ(i32(inicio + 1 * registro), -1) << "first deleted record";
    // Record 4 links back to record 2, so the chain runs from the latest delete to the earliest.
    EXPECT_EQ(i32(inicio + 3 * registro), 2) << "second points at the first";
    EXPECT_EQ(i32(32), 4) << "chain head: position of the last deleted";
    // Two records are deleted, and the value at 36 matches that count.
    EXPECT_EQ(i32(36), 2);
    // The value at 20 matches RecordCount: 5 written minus 2 deleted.
    EXPECT_EQ(i32(20), 3);

    QList<int> vistos;
    for (t.First(); !t.Eof(); t.Next())
        vistos << t.FieldValue(QStringLiteral("N")).toInt();
    // Iteration skips both deleted records, in file order.
    EXPECT_EQ(vistos, (QList<int>{1, 3, 5}));
    Anadir(t, QStringLiteral("r6"), 6);
    // Bookmarks count slots from 0 and include deleted ones: r1..r5 fill slots 0 to 4, so r6 goes
    // to slot 5 and does not take slot 1 or 3.
    EXPECT_EQ(t.Bookmark(), 5) << "a new record goes to the end, deleted slots stay";
    EXPECT_EQ(t.RecordCount(), 4);
    // Only slots 0 to 5 exist, so slot 6 is rejected with this message.
    EXPECT_EQ(Mensaje([&] { t.GotoBookmark(6); }), QStringLiteral("Bookmark 6 no encontrado"));
    // Slot 2 is the third record written, N = 3.
    t.GotoBookmark(2);
    EXPECT_EQ(t.FieldValue(QStringLiteral("N")).toInt(), 3);

    // All deleted: end of file at once although the records are still in the file.
    for (t.First(); !t.Eof();)
        t.Delete();
    EXPECT_EQ(t.RecordCount(), 0);
    t.First();
    EXPECT_TRUE(t.Eof());
}

// Compares TBinaryDataSet.Sort with std::sort on the same rows across three rounds of 3, 400 and
// 800 appends. Each round also deletes about one row in five right after posting it, and the table
// is emptied before the next round.
TEST(BinaryDataSet, OrdenaComoStdSortConDuplicadosYBorrados) {
    const QString ruta = NuevaRuta(QStringLiteral("orden"));
    TBinaryDataSet t;
    t.TableName = ruta;
    t.AddFieldDef(QStringLiteral("GRUPO"), TFieldType::ftString, 10);
    t.AddFieldDef(QStringLiteral("NOMBRE"), TFieldType::ftString, 10);
    t.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    t.AddFieldDef(QStringLiteral("F"), TFieldType::ftFloat);
    t.CreateTable();
    t.Open();
    // A fixed seed makes every run produce the same rows, so a failure can be repeated.
    QRandomGenerator azar(12345);
    const QStringList grupos{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"),
                             QStringLiteral("C")};
    for (int ronda = 0; ronda < 3; ++ronda) {
        struct TFila {
            QString grupo;
            int n;
            double f;
        };
        std::vector<TFila> esperadas;
        // Round 0 uses 3 rows to cover a tiny table; the later rounds use 400 and 800.
        const int filas = ronda == 0 ? 3 : 400 * ronda;
        for (int i = 0; i < filas; ++i) {
            TFila fila{grupos[int(azar.bounded(4))], int(azar.bounded(5)),
                       double(azar.bounded(3)) / 2};
            t.Append();
            t.SetFieldValue(QStringLiteral("GRUPO"), fila.grupo);
            t.SetFieldValue(QStringLiteral("N"), fila.n);
            t.SetFieldValue(QStringLiteral("F"), fila.f);
            t.Post();
            // The delete applies to the record just posted, so that row must not be expected.
            if (azar.bounded(5) == 0)
                t.Delete();
            else
                esperadas.push_back(fila);
        }
        std::sort(esperadas.begin(), esperadas.end(), [&](const TFila& a, const TFila& b) {
            // Upper-casing the group makes "A" and "a" equal keys, which matches how Sort orders
            // text; rows equal on every key are the same in all checked fields, so their order
            // does not matter.
            const auto ka = std::make_tuple(a.grupo.toUpper(), a.n, a.f);
            const auto kb = std::make_tuple(b.grupo.toUpper(), b.n, b.f);
            return ka < kb;
        });
        // Sort leaves the cursor on the first record, which is why the loop below starts without
        // First.
        t.Sort({QStringLiteral("GRUPO"), QStringLiteral("N"), QStringLiteral("F")});
        size_t k = 0;
        for (; !t.Eof(); t.Next(), ++k) {
            ASSERT_LT(k, esperadas.size());
            // Upper-cased on both sides because "A" and "a" may come out in either order.
            EXPECT_EQ(t.FieldValue(QStringLiteral("GRUPO")).toString().toUpper(),
                      esperadas[k].grupo.toUpper());
            EXPECT_EQ(t.FieldValue(QStringLiteral("N")).toInt(), esperadas[k].n);
            EXPECT_EQ(t.FieldValue(QStringLiteral("F")).toDouble(), esperadas[k].f);
        }
        EXPECT_EQ(k, esperadas.size());
        // Empty the table for the next round.
        for (t.First(); !t.Eof();)
            t.Delete();
    }
}

TEST(BinaryDataSet, ErroresDeApertura) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("errores"));
    const QString ruta = carpeta + QStringLiteral("/t.data");
    // A table file of another program: temporary flag clear, one live record.
    TBinaryDataSet t;
    // The table is created and kept closed, so the file bytes can be edited before it is opened.
    CrearNombreN(t, ruta);
    QByteArray b = prueba::LeerFichero(ruta);
    // Clears the temporary mark, so Close below leaves the file on disk.
    b[12] = 0;
    // Adds one blank 72-byte record, which makes the file 172 + 72 = 244 bytes.
    b.append(QByteArray(72, '\0'));
    // Sets the live count so the header agrees with the record just added.
    b[20] = 1; // one live record
    prueba::EscribirFichero(ruta, b);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    t.Close();
    ASSERT_TRUE(QFile::exists(ruta));

    // Writes the bytes to the file and opens them read-only in a new table, returning the error
    // text, or "(sin error)".
    const auto abrir = [&](const QByteArray& bytes) {
        prueba::EscribirFichero(ruta, bytes);
        TBinaryDataSet u;
        u.TableName = ruta;
        u.ReadOnly = true;
        return Mensaje([&] { u.Open(); });
    };
    QByteArray corta = b;
    // 244 bytes chopped by one gives 243, which no longer equals 172 + 1 * 72, so the size check
    // fails and prints those numbers.
    corta.chop(1);
    EXPECT_EQ(abrir(corta), QStringLiteral("Internal open: Tamaño del registro no válido.\r"
                                           "StartData   : 172\rFRecordCount: 1\rFRecordSize : 72\r"
                                           "FStream.Size: 243"));
    QByteArray firma = b;
    firma[1] = 'X';
    EXPECT_EQ(abrir(firma), QStringLiteral("No es una tabla de datos válida."));
    QByteArray version = b;
    // Offset 8 is the version that this message checks.
    version[8] = 2;
    EXPECT_EQ(abrir(version), QStringLiteral("Versión de la la tabla no válida."));
    QByteArray tamano = b;
    // Offset 16 holds the record size; 70 does not match what the two descriptors add up to.
    tamano[16] = 70;
    EXPECT_EQ(abrir(tamano), QStringLiteral("Internal open: Tamaño del registro incorrecto."));
    QByteArray sinCampos = b;
    // Offset 24 holds the field count; zero fields is rejected.
    sinCampos[24] = 0;
    EXPECT_EQ(abrir(sinCampos), QStringLiteral("Número de campos no válido."));
    QByteArray tipo = b;
    // Byte 51 of the first descriptor is its type code, and 8 is not among the supported types.
    tipo[44 + 51] = 8;
    EXPECT_EQ(abrir(tipo), QStringLiteral("InitFieldsDefs: Tipo de campo no soportado."));
    // A header that promises more fields than the file holds: the size message, no crash.
    QByteArray muchos = b.left(44);
    // Keeps only the header but claims 100 fields, so the descriptors would run past the end of
    // the file.
    muchos[24] = 100;
    EXPECT_TRUE(
        abrir(muchos).startsWith(QStringLiteral("Internal open: Tamaño del registro no válido.")));
    // Even a file shorter than the header gives the size message and does not read past the end.
    EXPECT_TRUE(abrir(b.left(20))
                    .startsWith(QStringLiteral("Internal open: Tamaño del registro no válido.\r")));
    QFile::remove(ruta);
    TBinaryDataSet falta;
    falta.TableName = ruta;
    // Opening a path that does not exist is reported with this message.
    EXPECT_EQ(Mensaje([&] { falta.Open(); }), QStringLiteral("No existe la tabla."));

    TBinaryDataSet lectura;
    prueba::EscribirFichero(ruta, b);
    lectura.TableName = ruta;
    lectura.ReadOnly = true;
    lectura.Open();
    // Sort is refused on a table opened with ReadOnly set.
    EXPECT_EQ(Mensaje([&] { lectura.Sort({QStringLiteral("N")}); }),
              QStringLiteral("La tabla debe ser abierta en modo lectura/escritura."));
}

// Asks for 50 temporary names in a tight loop; none may repeat, even when several are made within
// the same millisecond.
TEST(BinaryDataSet, NombresTemporalesDistintosEnElMismoMilisegundo) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("nombres")) + u'/';
    QSet<QString> nombres;
    for (int i = 0; i < 50; ++i)
        nombres.insert(NombreTablaTemporal(carpeta));
    EXPECT_EQ(nombres.size(), 50);
    for (const QString& n : nombres) {
        EXPECT_TRUE(n.startsWith(carpeta));
        EXPECT_TRUE(n.endsWith(QStringLiteral(".data")));
        // The file name without its extension is always 17 characters long.
        EXPECT_EQ(QFileInfo(n).completeBaseName().size(), 17);
    }
}

TEST(BinaryDataSet, TablaSinNombreEsDefaultTbl) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("defecto"));
    const QString anterior = QDir::currentPath();
    // With no TableName the file is created in the current directory, so the test moves into its
    // own folder first and returns at the end.
    QDir::setCurrent(carpeta);
    TBinaryDataSet t;
    t.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    t.CreateTable();
    EXPECT_TRUE(QFile::exists(carpeta + QStringLiteral("/default.tbl")));
    t.FieldDefs.clear();
    // Type 8 is unsupported, so CreateTable fails before it writes a new file.
    t.AddFieldDef(QStringLiteral("X"), TFieldType(8));
    EXPECT_EQ(Mensaje([&] { t.CreateTable(); }),
              QStringLiteral("InitFieldsDefs: Tipo de campo no soportado."));
    QDir::setCurrent(anterior);
}

TEST(BinaryDataSet, UnInformeLeeLaTablaComoCualquierDataset) {
    TBinaryDataSet t;
    t.TableName = NuevaRuta(QStringLiteral("informe"));
    t.AddFieldDef(QStringLiteral("NOMBRE"), TFieldType::ftString, 20);
    t.AddFieldDef(QStringLiteral("SALDO"), TFieldType::ftCurrency);
    t.CreateTable();
    t.Open();
    for (int i = 0; i < 3; ++i) {
        t.Append();
        // Names are written in reverse (Cuenta 3, 2, 1), so the output order below comes from Sort
        // and not from the order of insertion.
        t.FieldByName(QStringLiteral("NOMBRE")).Set(QStringLiteral("Cuenta %1").arg(3 - i));
        t.FieldByName(QStringLiteral("SALDO")).Set(Money::DesdeDiezmilesimas(12345678 * (i + 1)));
        t.Post();
    }
    t.Sort({QStringLiteral("NOMBRE")});
    TInforme inf;
    inf.Fuente = &t;
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Detalle, 20);
    det.Anadir(TTipoElemento::Campo, {0, 0, 200, 20}, QStringLiteral("NOMBRE"));
    det.Anadir(TTipoElemento::Campo, {200, 0, 200, 20}, QStringLiteral("SALDO")).Mascara =
        QStringLiteral("#,##0.00");
    inf.Preparar();
    // After sorting, Cuenta 1 is the row with i = 2: 12345678 * 3 ten-thousandths is 3703.7034,
    // shown as 3.703,70 with the mask's grouping; Cuenta 3 holds 1234.5678, shown as 1.234,57.
    EXPECT_EQ(inf.Preparado().Volcado(),
              QStringLiteral("--- Página 1\nCuenta 1\n3.703,70\nCuenta 2\n2.469,14\n"
                             "Cuenta 3\n1.234,57\n"));
}
