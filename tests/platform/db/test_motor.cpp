// The table engine: cursor semantics, types, keys, folding and SQL safety.
#include "entorno.h"
#include "vdbmotor.h"
#include "vdrfecha.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Every connection in these tests, including the second ones opened on the same file, uses this
// key; the sqlcipher shell test hands the same bytes over as hex, so the file must open with the
// raw key and no other derivation.
const QByteArray ClavePrueba = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

// Schema every Motor test starts from. Only ID has the fourth field set, and the identity test
// shows the engine numbering it. Nombre's limit of 10 is why the 15-character "demasiado largo" is
// refused, while "ñandú ÁÉÍ" (9 characters) is accepted.
TTablaDef TablaPrueba() {
    TTablaDef t;
    t.nombre = QStringLiteral("Cosas");
    t.columnas = {{QStringLiteral("ID"), TTipoCampo::Int64, 0, true},
                  {QStringLiteral("Nombre"), TTipoCampo::VarChar, 10},
                  {QStringLiteral("Fecha"), TTipoCampo::Date},
                  {QStringLiteral("Hora"), TTipoCampo::DateTime},
                  {QStringLiteral("Importe"), TTipoCampo::Currency},
                  {QStringLiteral("Activo"), TTipoCampo::Boolean},
                  {QStringLiteral("Foto"), TTipoCampo::Picture},
                  {QStringLiteral("Cuenta"), TTipoCampo::Int32}};
    // Fecha leads the two-column index, so a one-value key passed to Find matches on the date
    // alone and leaves Nombre free.
    t.indices = {{QStringLiteral("IDXCosas_Nombre"), {QStringLiteral("Nombre")}},
                 {QStringLiteral("IDXCosas_FechaNombre"),
                  {QStringLiteral("Fecha"), QStringLiteral("Nombre")}}};
    return t;
}

// Each test gets a new folder with a freshly created file holding Cosas. bd stays connected for
// the whole test, and tests that need a second connection reuse carpeta and the same file name.
class Motor : public ::testing::Test {
protected:
    // Create leaves bd connected. CrearTabla and every cursor the tests open on bd rely on that,
    // which is why ExclusivoImpideOtraConexion must Close before it can reopen in exclusive mode.
    void SetUp() override {
        carpeta = prueba::CarpetaNueva(QStringLiteral("bd"));
        bd.Directorio = carpeta;
        bd.NombreBD = QStringLiteral("prueba.db");
        bd.Clave = ClavePrueba;
        bd.Create();
        bd.CrearTabla(TablaPrueba());
    }
    // Posts through a cursor of its own, so the test's cursor is never the one that added the row.
    // ID is left to the engine, every column but Nombre and Fecha stays null, and dia is a day of
    // January 2026.
    void Anadir(const QString& nombre, int dia) {
        TVDBTable t(&bd, QStringLiteral("Cosas"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Nombre")).Set(nombre);
        t.FieldByName(QStringLiteral("Fecha")).Set(EncodeDate(2026, 1, dia));
        t.Post();
    }
    // Starts from First, so the caller's cursor is moved and left at Eof. Per
    // AbrirSinLeerLasFilasEsComoFirst, First reads the row ids again, so this sees rows added by
    // other cursors.
    QStringList Nombres(TVDBTable& t) {
        QStringList n;
        for (t.First(); !t.Eof(); t.Next())
            n << t.FieldByName(QStringLiteral("Nombre")).AsString();
        return n;
    }
    QString carpeta;
    TVDBDatabase bd;
};

// a and b get IDs 1 and 2. Deleting ID 2 and adding c gives c ID 3, not 2, and two rows remain.
TEST_F(Motor, IdentidadNumeraDesdeUnoSinReutilizar) {
    Anadir(QStringLiteral("a"), 1);
    Anadir(QStringLiteral("b"), 2);
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.Open();
    t.Last();
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    t.Delete();
    Anadir(QStringLiteral("c"), 3);
    // c was added through Anadir's own cursor, yet t's Last reaches it.
    t.Last();
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(Motor, OrdenDeIndiceYBusqueda) {
    Anadir(QStringLiteral("pera"), 3);
    Anadir(QStringLiteral("manzana"), 1);
    Anadir(QStringLiteral("uva"), 2);
    Anadir(QStringLiteral("manzana"), 5);
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.Open();
    // With no index the order is insertion order, IDs 1 to 4. In name order the two manzana rows
    // keep ID order, 2 before 4.
    EXPECT_EQ(Nombres(t), QStringList({"pera", "manzana", "uva", "manzana"}));
    t.SetIndexName(QStringLiteral("IDXCosas_Nombre"));
    EXPECT_EQ(Nombres(t), QStringList({"manzana", "manzana", "pera", "uva"}));

    // The first row in index order is found, and the cursor stays on it.
    ASSERT_TRUE(t.FindKey({QStringLiteral("manzana")}));
    // Of the two rows keyed manzana, FindKey lands on the lower ID, 2; Next then reaches ID 4.
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    t.Next();
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    // A failed look-up leaves the cursor where it was.
    EXPECT_FALSE(t.FindKey({QStringLiteral("kiwi")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    // Two-column index with a partial key, dates with a time of day ignored by a DATE column.
    ASSERT_TRUE(t.Find(QStringLiteral("IDXCosas_FechaNombre"), {EncodeDate(2026, 1, 2) + 0.75}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("uva"));
    // An unknown index name is refused with EVDBError.
    EXPECT_THROW(t.SetIndexName(QStringLiteral("NoExiste")), EVDBError);
}

// Opening a table or changing its index reads its row ids only when a position is asked for;
// every question answered meanwhile is the one First would have answered.
TEST_F(Motor, AbrirSinLeerLasFilasEsComoFirst) {
    // On an empty table Bof and Eof are both true, Bookmark is 0, and Edit has no row to act on,
    // so it throws.
    TVDBTable vacia(&bd, QStringLiteral("Cosas"));
    vacia.Open();
    EXPECT_TRUE(vacia.Eof());
    EXPECT_TRUE(vacia.Bof());
    EXPECT_EQ(vacia.Bookmark(), 0);
    EXPECT_THROW(vacia.Edit(), EVDBError);

    // pera, manzana and uva get IDs 1, 2 and 3 in that order.
    Anadir(QStringLiteral("pera"), 3);
    Anadir(QStringLiteral("manzana"), 1);
    Anadir(QStringLiteral("uva"), 2);
    const auto Nombre = [](TVDBTable& t) {
        return t.FieldByName(QStringLiteral("Nombre")).AsString();
    };
    {
        TVDBTable t(&bd, QStringLiteral("Cosas"));
        t.Open();
        EXPECT_EQ(Nombre(t), QStringLiteral("pera"));
        EXPECT_TRUE(t.Bof());
        EXPECT_FALSE(t.Eof());
        EXPECT_EQ(t.RecNo(), 1);
    }
    {
        // A change of index keeps the first row of the old order.
        TVDBTable t(&bd, QStringLiteral("Cosas"));
        t.Open();
        // In name order (manzana, pera, uva) the kept row pera stands second, and Next reaches
        // uva.
        t.SetIndexName(QStringLiteral("IDXCosas_Nombre"));
        EXPECT_EQ(Nombre(t), QStringLiteral("pera"));
        EXPECT_EQ(t.RecNo(), 2);
        t.Next();
        EXPECT_EQ(Nombre(t), QStringLiteral("uva"));
    }
    {
        // Edited, added to and moved on before any row id was read.
        TVDBTable t(&bd, QStringLiteral("Cosas"));
        t.Open();
        // Edit on a cursor that has read no row ids yet acts on the row First would give, pera,
        // and the renamed row stays at position 1.
        t.Edit();
        t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("pomelo"));
        t.Post();
        EXPECT_EQ(Nombre(t), QStringLiteral("pomelo"));
        EXPECT_EQ(t.RecNo(), 1);
    }
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.Open();
    // The table now holds pomelo, manzana and uva, so kiwi is the fourth row and becomes current
    // at RecNo 4.
    t.Append();
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("kiwi"));
    t.Post();
    EXPECT_EQ(Nombre(t), QStringLiteral("kiwi"));
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_EQ(t.RecordCount(), 4);
    t.Prior();
    EXPECT_EQ(Nombre(t), QStringLiteral("uva"));
    TVDBTable borrar(&bd, QStringLiteral("Cosas"));
    borrar.Open();
    // Delete right after Open removes the first row, pomelo; the row after it, manzana, becomes
    // current.
    borrar.Delete();
    EXPECT_EQ(Nombre(borrar), QStringLiteral("manzana"));
    EXPECT_EQ(Nombres(borrar), QStringList({"manzana", "uva", "kiwi"}));
}

TEST_F(Motor, FiltroYBorradoPasanAlSiguiente) {
    // n1 to n5 fall on days 1 to 5. The filter keeps days before the 4th, so n1, n2 and n3 remain,
    // giving the count of 3.
    for (int d = 1; d <= 5; ++d)
        Anadir(QStringLiteral("n%1").arg(d), d);
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.Open();
    t.SetFiltro({{QStringLiteral("Fecha"), QStringLiteral("<"), EncodeDate(2026, 1, 4)}});
    EXPECT_EQ(t.RecordCount(), 3);
    t.First();
    t.Next();
    t.Delete(); // n2 goes, n3 becomes current
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("n3"));
    // n3 was the last row of the filtered set, so deleting it leaves the cursor at Eof instead of
    // stepping back to n1, and only n1 is left.
    t.Delete(); // the last of the set: Eof
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecordCount(), 1);
    t.First();
    while (!t.Eof())
        t.Delete();
    EXPECT_EQ(t.RecordCount(), 0);
    // Emptying the set leaves Bof true as well as Eof.
    EXPECT_TRUE(t.Bof());
    t.QuitarFiltro();
    EXPECT_EQ(Nombres(t), QStringList({"n4", "n5"}));
    // An unknown operator and a column name carrying a quote are both refused as EVDBError before
    // anything runs.
    EXPECT_THROW(t.SetFiltro({{QStringLiteral("Fecha"), QStringLiteral("; DROP"), 1}}), EVDBError);
    EXPECT_THROW(t.SetFiltro({{QStringLiteral("Fecha\" OR 1=1 --"), QStringLiteral("="), 1}}),
                 EVDBError);
    // The refused filters left the set unfiltered, so both n4 and n5 are still counted.
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(Motor, EditarAnadirCancelarYPosicion) {
    Anadir(QStringLiteral("b"), 1);
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    // The index can be chosen before Open.
    t.SetIndexName(QStringLiteral("IDXCosas_Nombre"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("a"));
    t.Post();
    // After posting the new row is current, in index order.
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("a"));
    t.Edit();
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("z"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("z"));
    t.Cancel();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("a"));
    // After Cancel the cursor is no longer editing, so writing a field throws.
    EXPECT_THROW(t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("x")), EVDBError);
    // Moving while editing posts.
    t.Edit();
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("c"));
    // First posts the pending change to c before moving; in name order the rows are then b and c.
    t.First();
    EXPECT_EQ(Nombres(t), QStringList({"b", "c"}));
}

TEST_F(Motor, TiposSeGuardanExactos) {
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.Open();
    t.Append();
    // The explicit length keeps the embedded zero byte, which a C-string constructor would stop
    // at; 0xff checks that all byte values survive.
    const QByteArray bytes("\x00\x01rtf\xff", 6);
    // Both columns get noon of the same day. The DATE column drops the half day and the DATETIME
    // column keeps it, as the checks below show.
    t.FieldByName(QStringLiteral("Fecha")).Set(EncodeDate(2026, 12, 13) + 0.5);
    t.FieldByName(QStringLiteral("Hora")).Set(EncodeDate(2026, 12, 13) + 0.5);
    // Spanish text with a thousands dot and four decimals; Importe is held in ten-thousandths, so
    // 1.234,5678 is read as 12345678.
    t.FieldByName(QStringLiteral("Importe")).Set(QStringLiteral("1.234,5678"));
    t.FieldByName(QStringLiteral("Activo")).Set(true);
    t.FieldByName(QStringLiteral("Foto")).Set(bytes);
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fecha")).AsDateTime(), EncodeDate(2026, 12, 13));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Hora")).AsDateTime(), EncodeDate(2026, 12, 13) + 0.5);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Importe")).AsMoney().Diezmilesimas(), 12345678);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Activo")).AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("Foto")).AsBytes(), bytes);
    // A column never set reads as null, as an empty QString and as 0 through the typed getters.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Nombre")).IsNull());
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QString());
    EXPECT_EQ(t.FieldByName(QStringLiteral("Cuenta")).AsInteger(), 0);
    // A DATE column reads as text in day/month/year form.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fecha")).AsString(), QStringLiteral("13/12/2026"));

    // Refused values leave the row as it was.
    t.Edit();
    EXPECT_THROW(t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("demasiado largo")),
                 EVDBError);
    // 2^40 does not fit the Int32 column, so it is refused rather than cut.
    EXPECT_THROW(t.FieldByName(QStringLiteral("Cuenta")).Set(qint64(1) << 40), EVDBError);
    EXPECT_THROW(t.FieldByName(QStringLiteral("Importe")).Set(QStringLiteral("doce")), EVDBError);
    // An unknown field name throws even on a read.
    EXPECT_THROW(t.FieldByName(QStringLiteral("NoExiste")).AsString(), EVDBError);
    // This is 9 characters but 14 bytes in UTF-8, so the limit of 10 counts characters.
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("ñandú ÁÉÍ"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("ñandú ÁÉÍ"));
}

TEST_F(Motor, BusquedaSinMayusculasPliegaLetrasEspanolas) {
    Anadir(QStringLiteral("Ñandú"), 1);
    Anadir(QStringLiteral("ÉBANO"), 2);
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.Open();
    // Without the third argument the match is exact, so the change of case fails.
    EXPECT_FALSE(t.Locate(QStringLiteral("Nombre"), QStringLiteral("ñANDÚ")));
    // With folding on, Ñ and Ú match their lower-case forms, so row 1 is found.
    EXPECT_TRUE(t.Locate(QStringLiteral("Nombre"), QStringLiteral("ñANDÚ"), true));
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_TRUE(t.Locate(QStringLiteral("Nombre"), QStringLiteral("ébano"), true));
    // Case folding only: an unaccented letter is another letter.
    EXPECT_FALSE(t.Locate(QStringLiteral("Nombre"), QStringLiteral("ebano"), true));
    // The pattern differs from Ñandú only in the case of A and N, and it matches the one row.
    t.SetFiltro({{QStringLiteral("Nombre"), QStringLiteral("LIKE"), QStringLiteral("%ÑAN%")}});
    EXPECT_EQ(t.RecordCount(), 1);
    // The PLEGADO collation is available to plain SQL on the connection, not only to cursors, and
    // folds É to é.
    EXPECT_EQ(
        bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Cosas WHERE Nombre = ? COLLATE PLEGADO"),
                    {QStringLiteral("éBANO")})
            .toInt(),
        1);
    EXPECT_TRUE(IgualesSinMayusculas(QStringLiteral("ÑÁÉÍÓÚÜ"), QStringLiteral("ñáéíóúü")));
}

TEST_F(Motor, ConsultasConValoresEnlazados) {
    // The apostrophe is bound as a value, so it needs no quoting.
    Anadir(QStringLiteral("o'Brien"), 1);
    Anadir(QStringLiteral("otro"), 2);
    TVDBQuery q(&bd, QStringLiteral("SELECT ID, Nombre, Importe FROM Cosas WHERE Nombre = ?"));
    q.Params << QStringLiteral("o'Brien");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    // The column's type comes through as Currency, as declared on the table, not as a plain
    // number.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Importe")).Tipo(), TTipoCampo::Currency);
    // Query results cannot be edited.
    EXPECT_THROW(q.Edit(), EVDBError);
    q.SetSQL(QStringLiteral("UPDATE Cosas SET Cuenta = :n WHERE Nombre <> :nombre"));
    // Named parameters are bound by name without their colon here; the forward-only test binds
    // with the colon, and both forms are accepted.
    q.ParamByName(QStringLiteral("n"), 7);
    q.ParamByName(QStringLiteral("nombre"), QStringLiteral("o'Brien"));
    // Only otro differs from o'Brien, so the UPDATE touches one row, and ExecSQL returns that
    // count.
    EXPECT_EQ(q.ExecSQL(), 1);
    // A second statement in one command is refused, never run.
    EXPECT_THROW(bd.ExecSQL(QStringLiteral("SELECT 1; DROP TABLE Cosas")), EVDBError);
    EXPECT_TRUE(bd.ExisteTabla(QStringLiteral("Cosas")));
    // A name carrying SQL is simply reported as absent, not run and not an error.
    EXPECT_FALSE(bd.ExisteTabla(QStringLiteral("Cosas; --")));
}

// A forward-only query gives the rows, values and count the whole result gives, across the
// blocks it reads them in, and runs again from the start when asked to.
TEST_F(Motor, ConsultaHaciaDelanteDaLasMismasFilas) {
    // 1300 rows whose names repeat every 97, with days cycling through 1 to 28, Importe at i ×
    // 1.25 and Cuenta equal to i.
    QList<QVariantList> filas;
    for (int i = 0; i < 1300; ++i)
        filas << QVariantList{QStringLiteral("n%1").arg(i % 97), EncodeDate(2026, 1, 1 + i % 28),
                              QVariant::fromValue(Money::DesdeDouble(i * 1.25)), i};
    {
        TTransaccionVdr tr(bd);
        bd.ExecSQLLote(QStringLiteral("INSERT INTO Cosas (Nombre, Fecha, Importe, Cuenta) "
                                      "VALUES (?, ?, ?, ?)"),
                       filas);
        tr.Commit();
    }
    // Ordering by Nombre and then by the unique ID fixes one order, so both queries must produce
    // the same sequence.
    const QString sql = QStringLiteral("SELECT ID, Nombre, Fecha, Importe, Cuenta * 2 AS Doble "
                                       "FROM Cosas WHERE Cuenta >= :desde ORDER BY Nombre, ID");
    // Each line includes RecNo, so positions must match as well as values. The walk starts at the
    // current row without calling First, which lets the second walk test the restart.
    const auto recorrer = [](TVDBQuery& q) {
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.RecNo())
                     .arg(q.FieldByName(QStringLiteral("ID")).AsInteger())
                     .arg(q.FieldByName(QStringLiteral("Nombre")).AsString())
                     .arg(q.FieldByName(QStringLiteral("Fecha")).AsDateTime())
                     .arg(q.FieldByName(QStringLiteral("Importe")).AsMoney().AsDouble())
                     .arg(q.GetValue(QStringLiteral("Doble")).toLongLong());
        return r;
    };
    // Cuenta runs from 0 to 1299, so the three bounds give 1300, 600 and 0 rows.
    for (const int desde : {0, 700, 5000}) {
        TVDBQuery entera(&bd, sql), haciaDelante(&bd, sql);
        haciaDelante.Unidireccional = true;
        for (TVDBQuery* q : {&entera, &haciaDelante}) {
            q->ParamByName(QStringLiteral(":desde"), desde);
            q->Open();
        }
        // Both counts are asked for before any row is walked, so the forward-only query must know
        // its total before it has read its blocks.
        ASSERT_EQ(haciaDelante.RecordCount(), entera.RecordCount()) << desde;
        EXPECT_EQ(haciaDelante.IsEmpty(), desde == 5000);
        EXPECT_EQ(haciaDelante.FieldType(QStringLiteral("Importe")), TTipoCampo::Currency);
        const QStringList todas = recorrer(entera);
        EXPECT_EQ(todas.size(), std::max(0, 1300 - desde));
        EXPECT_EQ(recorrer(haciaDelante), todas) << desde;
        // At the end the last row stays current, as in the whole result.
        EXPECT_EQ(haciaDelante.GetValue(QStringLiteral("ID")),
                  entera.GetValue(QStringLiteral("ID")));
        // A forward-only query refuses any backward move and any jump to the end.
        EXPECT_THROW(haciaDelante.Prior(), EVDBError);
        EXPECT_THROW(haciaDelante.Last(), EVDBError);
        haciaDelante.First();
        EXPECT_EQ(recorrer(haciaDelante), todas) << "again from the start, " << desde;
        // After Close the count is 0, not the last result's total.
        haciaDelante.Close();
        EXPECT_EQ(haciaDelante.RecordCount(), 0);
    }
}

TEST_F(Motor, TransaccionDeshaceSinCommit) {
    {
        // The transaction ends in its destructor without Commit, which undoes the row Anadir
        // posted inside it.
        TTransaccionVdr tr(bd);
        Anadir(QStringLiteral("a"), 1);
    }
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Cosas")).toInt(), 0);
    TTransaccionVdr tr(bd);
    Anadir(QStringLiteral("b"), 1);
    tr.Commit();
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Cosas")).toInt(), 1);
}

TEST_F(Motor, ClaveEquivocadaOAusenteSeRechaza) {
    Anadir(QStringLiteral("a"), 1);
    bd.Close();
    TVDBDatabase otra;
    otra.Directorio = carpeta;
    otra.NombreBD = QStringLiteral("prueba.db");
    otra.Clave = QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100");
    // A wrong key fails at Open and leaves the database disconnected; an empty key fails too.
    EXPECT_THROW(otra.Open(), EVDBError);
    EXPECT_FALSE(otra.Connected());
    otra.Clave.clear();
    EXPECT_THROW(otra.Open(), EVDBError);
    otra.Clave = ClavePrueba;
    otra.SoloLectura = true;
    otra.Open();
    TVDBTable t(&otra, QStringLiteral("Cosas"));
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    // Closing the database closes its tables.
    otra.Close();
    EXPECT_FALSE(t.Active());
    otra.NombreBD = QStringLiteral("falta.db");
    // Open does not create a missing file: it throws and no file appears at Ruta.
    EXPECT_THROW(otra.Open(), EVDBError);
    EXPECT_FALSE(QFile::exists(otra.Ruta()));
}

TEST_F(Motor, ExclusivoImpideOtraConexion) {
    bd.Close();
    bd.Exclusivo = true;
    bd.Open();
    TVDBDatabase otra;
    otra.Directorio = carpeta;
    otra.NombreBD = QStringLiteral("prueba.db");
    otra.Clave = ClavePrueba;
    otra.EsperaBloqueoMs = 50;
    // The refusal may come at Open or at the first write, so the block passes if either throws.
    EXPECT_THROW(
        {
            otra.Open();
            otra.ExecSQL(QStringLiteral("INSERT INTO Cosas (Nombre) VALUES ('x')"));
        },
        EVDBError);
}

TEST_F(Motor, ElShellSqlcipherAbreConLaClaveHexadecimal) {
    Anadir(QStringLiteral("a"), 1);
    // The file is closed first so the shell can open it.
    bd.Close();
    QProcess p;
    // The shell is an external process started in the test; its only output should be the count,
    // 1, once the key is set as hex.
    p.start(QStringLiteral("sqlcipher"), {carpeta + QStringLiteral("/prueba.db")});
    ASSERT_TRUE(p.waitForStarted());
    p.write("PRAGMA hexkey = '" + ClavePrueba.toHex() + "';\nSELECT count(*) FROM Cosas;\n.quit\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("1"));
}

TEST_F(Motor, MuchasAltasYCambiosDeOrden) {
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.SetIndexName(QStringLiteral("IDXCosas_Nombre"));
    t.Open();
    {
        TTransaccionVdr tr(bd);
        // Names count down from n1999 to n0000, padded to four digits so that text order is
        // numeric order, and each new row sorts before all earlier ones.
        for (int i = 0; i < 2000; ++i) {
            t.Append();
            t.FieldByName(QStringLiteral("Nombre"))
                .Set(QStringLiteral("n%1").arg(1999 - i, 4, 10, QLatin1Char('0')));
            t.Post();
            // The row just posted is readable at once.
            ASSERT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), i + 1);
        }
        tr.Commit();
    }
    EXPECT_EQ(t.RecordCount(), 2000);
    // The cursor stays on the last row posted, n0000, which sorts first.
    EXPECT_EQ(t.RecNo(), 1); // "n0000", the last one added, sorts first
    // An edit that moves the row in index order leaves the cursor on it.
    t.Edit();
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("zz"));
    t.Post();
    // zz sorts after every nNNNN, so the edited row ends last, at 2000.
    EXPECT_EQ(t.RecNo(), 2000);
    EXPECT_TRUE(t.FindKey({QStringLiteral("n0005")}));
    // With n0000 renamed, n0001 is first, so n0005 is fifth.
    EXPECT_EQ(t.RecNo(), 5);
    // An edit that takes the row out of the filtered set leaves the cursor in its place.
    t.SetFiltro({{QStringLiteral("Nombre"), QStringLiteral("<"), QStringLiteral("n0010")}});
    // n0001 to n0009 pass the filter. Setting the filter moves the cursor to n0001, so Next
    // reaches n0002.
    EXPECT_EQ(t.RecordCount(), 9);
    t.Next();
    t.Edit();
    t.FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("x"));
    t.Post();
    // x sorts past the filter's end, so n0002 leaves the set: the count drops from 9 to 8 and
    // n0003 takes its place.
    EXPECT_EQ(t.RecordCount(), 8);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("n0003"));
}

// Rows the cursor adds or moves stand where a new read of the table puts them, though the
// cursor does not read every row id again for them: first and last, after equal names, in
// Spanish order, without a name, moved by an edit or kept by one, several at once, after
// writes from elsewhere, and in a filtered set.
TEST_F(Motor, AltasYCambiosQuedanDondeLosPondriaUnaLecturaNueva) {
    // Five rows with two equal names, so ties can be tested.
    for (const char* n : {"c", "e", "e", "g", "i"})
        Anadir(QString::fromUtf8(n), 1);
    const QString indice = QStringLiteral("IDXCosas_Nombre");
    QVector<TCondicionVdr> filtro;
    TVDBTable t(&bd, QStringLiteral("Cosas"));
    t.SetIndexName(indice);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 5);
    const auto Id = [](TVDBTable& x) { return x.FieldByName(QStringLiteral("ID")).AsInt64(); };
    // The IDs as the cursor holds them, walked from its row (First would read them again).
    const auto EnCursor = [&] {
        const qint64 marca = t.Bookmark();
        while (t.RecNo() > 1)
            t.Prior();
        QList<qint64> ids;
        for (int i = 0; i < t.RecordCount(); ++i, t.Next())
            ids << Id(t);
        EXPECT_TRUE(t.GotoBookmark(marca));
        return ids;
    };
    // A fresh cursor with the same index and the current filter serves as the reference order.
    const auto Leidos = [&] {
        TVDBTable n(&bd, QStringLiteral("Cosas"));
        n.SetIndexName(indice);
        n.Open();
        n.SetFiltro(filtro);
        QList<qint64> ids;
        for (n.First(); !n.Eof(); n.Next())
            ids << Id(n);
        return ids;
    };
    // Checks that the current row's position matches the fresh read, that the held list matches it
    // too, and that the walk put the cursor back on the same row.
    const auto Comprobar = [&](const char* paso) {
        const qint64 actual = Id(t);
        const QList<qint64> leidos = Leidos();
        EXPECT_EQ(t.RecNo(), leidos.indexOf(actual) + 1) << paso;
        EXPECT_EQ(EnCursor(), leidos) << paso;
        EXPECT_EQ(Id(t), actual) << paso;
    };
    // An invalid QVariant leaves Nombre null. Fecha is set so that each added row differs from the
    // first five.
    const auto Alta = [&](const QVariant& nombre) {
        t.Append();
        if (nombre.isValid())
            t.FieldByName(QStringLiteral("Nombre")).Set(nombre);
        t.FieldByName(QStringLiteral("Fecha")).Set(EncodeDate(2026, 1, 2));
        t.Post();
    };
    const auto Cambio = [&](const char* campo, const QVariant& valor) {
        t.Edit();
        t.FieldByName(QLatin1String(campo)).Set(valor);
        t.Post();
    };
    Alta(QStringLiteral("a"));
    Comprobar("la primera");
    Alta(QStringLiteral("z"));
    Comprobar("la última");
    Alta(QStringLiteral("e"));
    Comprobar("tras las iguales");
    Alta(QStringLiteral("Ébano"));
    Comprobar("en orden español");
    Alta(QVariant());
    Comprobar("sin nombre");
    Cambio("Nombre", QStringLiteral("h"));
    Comprobar("un cambio que la mueve");
    Cambio("Cuenta", 7);
    Comprobar("un cambio que no la mueve");
    for (const char* n : {"f", "b", "y", "ea"})
        Alta(QString::fromUtf8(n));
    Comprobar("varias seguidas");

    // Written behind the cursor: a row gone, another added, by this connection and another.
    bd.ExecSQL(QStringLiteral("DELETE FROM Cosas WHERE Nombre = ?"), {QStringLiteral("c")});
    Alta(QStringLiteral("ca"));
    Comprobar("tras un borrado ajeno");
    {
        // The second connection is closed at the end of the block, before the next row is added.
        TVDBDatabase otra;
        otra.Directorio = carpeta;
        otra.NombreBD = QStringLiteral("prueba.db");
        otra.Clave = ClavePrueba;
        otra.Open();
        otra.ExecSQL(QStringLiteral("INSERT INTO Cosas (Nombre) VALUES (?)"),
                     {QStringLiteral("d")});
    }
    Alta(QStringLiteral("da"));
    Comprobar("tras un alta de otra conexión");

    // filtro is captured by Leidos, so from here on the reference read applies the same filter.
    filtro = {{QStringLiteral("Nombre"), QStringLiteral(">="), QStringLiteral("e")}};
    t.SetFiltro(filtro);
    Alta(QStringLiteral("eb"));
    Comprobar("en un filtro");
    Cambio("Nombre", QStringLiteral("x"));
    Comprobar("movida dentro del filtro");
    // aa does not pass the filter, so the check depends on where the cursor is left after posting
    // a row outside the set.
    Alta(QStringLiteral("aa"));
    Comprobar("alta que no cumple el filtro");
    Alta(QStringLiteral("ec"));
    Cambio("Nombre", QStringLiteral("b"));
    Comprobar("movida fuera del filtro");
}

TEST(Money, LeeYEscribeTextoEspanol) {
    struct Caso {
        const char* texto;
        bool ok;
        int64_t diezmil;
    };
    // Values are in ten-thousandths. The fifth case is refused because its thousands group has two
    // digits, the sixth because it has five decimals, and a lone comma with 5 reads as 0,5.
    const Caso casos[] = {{"1.234,56", true, 12345600},
                          {"-0,0001", true, -1},
                          {" 12 ", true, 120000},
                          {"1234,5", true, 12345000},
                          {"1.23,4", false, 0},
                          {"1,23456", false, 0},
                          {"", false, 0},
                          {"12a", false, 0},
                          {",5", true, 5000}};
    for (const Caso& c : casos) {
        Money m;
        EXPECT_EQ(Money::Leer(QString::fromUtf8(c.texto), m), c.ok) << c.texto;
        if (c.ok) {
            EXPECT_EQ(m.Diezmilesimas(), c.diezmil) << c.texto;
        }
    }
    // -1234.5678 shown with two decimals rounds to -1.234,57.
    EXPECT_EQ(Money::DesdeDiezmilesimas(-12345678).Texto(), QStringLiteral("-1.234,57"));
    // 0.0005 is under half a cent, so it shows as 0,00.
    EXPECT_EQ(Money::DesdeDiezmilesimas(5).Texto(), QStringLiteral("0,00"));
    // -0.5 with no decimals gives -1, so a half rounds away from zero.
    EXPECT_EQ(Money::DesdeDiezmilesimas(-5000).Texto(0), QStringLiteral("-1"));
    // Held as whole ten-thousandths, 0.1 + 0.2 equals 0.3 exactly, unlike in double.
    EXPECT_EQ(Money::DesdeDouble(0.1) + Money::DesdeDouble(0.2), Money::DesdeDouble(0.3));
    // 100 × 0.21 = 21, which is 210000 ten-thousandths.
    EXPECT_EQ(Money::DesdeUnidades(100).Por(0.21).Diezmilesimas(), 210000);
}

TEST(Claves, EntornoAntesQueFicheroYNuncaLaClaveEnElMensaje) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("prog"));
    // The same name under another section must be ignored. The line ends are CRLF and there are
    // spaces around the equals sign, and the hex mixes upper and lower case.
    prueba::EscribirFichero(carpeta + QStringLiteral("/Zentilo.keys"),
                            "[Otra]\nBDUS=00\n[Claves]\r\nBDUS = 0A0b\r\nBCA=zz\r\n");
    // Both variables are cleared so that the file is what gets read.
    qunsetenv("ZENTILO_DB_KEY");
    qunsetenv("ZENTILO_CDB_KEY");
    EXPECT_EQ(ClaveBaseDatos(TClaveBD::BDUS, carpeta), QByteArray("\x0a\x0b", 2));
    try {
        ClaveBaseDatos(TClaveBD::BCA, carpeta);
        FAIL();
    } catch (const EVDBError& e) {
        // The bad value must not appear in the error text.
        EXPECT_FALSE(e.Mensaje().contains(QStringLiteral("zz")));
    }
    // Once set, the environment value is taken over the file's entry.
    qputenv("ZENTILO_CDB_KEY", "2D31");
    EXPECT_EQ(ClaveBaseDatos(TClaveBD::BCA, carpeta), QByteArray("-1"));
    qunsetenv("ZENTILO_CDB_KEY");
    // The build writes the release's keys beside the programs.
    EXPECT_EQ(ClaveBaseDatos(TClaveBD::BDUS, prueba::CarpetaProgramas()).size(), 16);
    EXPECT_EQ(ClaveBaseDatos(TClaveBD::BCA, prueba::CarpetaProgramas()).size(), 12);
}

} // namespace

// The fingerprint moves with a row written through the connection or committed by another,
// and with a new open; reading leaves it as it was.
TEST_F(Motor, HuellaCambiaConCadaEscrituraYApertura) {
    Anadir(QStringLiteral("uno"), 1);
    // After a write the connection part of the fingerprint is non-zero.
    const TVDBDatabase::THuella inicial = bd.Huella();
    EXPECT_NE(inicial.Conexion, 0u);
    bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Cosas"));
    // A read leaves the fingerprint unchanged.
    EXPECT_EQ(bd.Huella(), inicial);

    Anadir(QStringLiteral("dos"), 2);
    const TVDBDatabase::THuella propia = bd.Huella();
    EXPECT_NE(propia, inicial);

    TVDBDatabase otra;
    otra.Directorio = carpeta;
    otra.NombreBD = QStringLiteral("prueba.db");
    otra.Clave = ClavePrueba;
    otra.Open();
    // The other connection commits and closes, and bd's fingerprint moves without bd doing
    // anything.
    otra.ExecSQL(QStringLiteral("UPDATE Cosas SET Cuenta = 1"));
    otra.Close();
    const TVDBDatabase::THuella ajena = bd.Huella();
    EXPECT_NE(ajena, propia);

    bd.Close();
    // A closed database gives the default fingerprint.
    EXPECT_EQ(bd.Huella(), TVDBDatabase::THuella{});
    bd.Open();
    EXPECT_NE(bd.Huella(), ajena);
    // Each open gives a larger connection number than the one before.
    EXPECT_GT(bd.Huella().Conexion, ajena.Conexion);
}
