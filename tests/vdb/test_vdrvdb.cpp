// The four table classes of vdrvdb on the real Data.db tables.
#include "Esquema.h"
#include "entorno.h"
#include "vdbmotor.h"
#include "vdrlog.h"
#include "vdrvdb.h"

#include <gtest/gtest.h>

namespace {

class Tablas : public ::testing::Test {
protected:
    void SetUp() override {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("vdb"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = "clave de prueba";
        bd.Create();
        for (const char* n : {"Notas", "NotasRapidas", "AGEmail", "CONTABancos"})
            bd.CrearTabla(TablaEsquemaDataDB(QString::fromLatin1(n))->def);
    }
    TVDBDatabase bd;
};

TEST_F(Tablas, NotasPorDia) {
    TvdrDBNotas notas(&bd, QStringLiteral("Notas"));
    notas.Open();
    const TDateTime dia = EncodeDate(2026, 12, 13);
    // With no note yet, the lookup gives 0 and recolouring reports false.
    EXPECT_EQ(notas.BuscarNotaFecha(dia), 0);
    EXPECT_FALSE(notas.NotaSetColor(dia, 255));
    // Both notes fall on the same day, at different times, and get IDs 1 and 2 in creation order.
    notas.CrearNotaFecha(dia + 0.9);
    notas.CrearNotaFecha(dia + 0.1);
    // A date with a time finds the note of that day; of two, the one the index finds first.
    EXPECT_EQ(notas.BuscarNotaFecha(dia + 0.5), 1);
    EXPECT_TRUE(notas.ExisteNotaFecha(dia));
    // The note was created with a time of day, but its stored date is the day alone.
    EXPECT_EQ(notas.FieldByName(QStringLiteral("Fecha")).AsDateTime(), dia);
    // A new note starts with no colour and with Existe false.
    EXPECT_EQ(notas.FieldByName(QStringLiteral("Color")).AsInteger(), ColorNotaNinguno);
    EXPECT_FALSE(notas.FieldByName(QStringLiteral("Existe")).AsBoolean());
    EXPECT_EQ(notas.RecordCount(), 2);
    EXPECT_TRUE(notas.NotaSetColor(dia, 0x0000FF));
    // Here 0x0000FF is read back straight from the row as 255.
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT Color FROM Notas WHERE ID = 1")).toInt(), 0xFF);
    EXPECT_FALSE(notas.ExisteNotaFecha(dia + 1));
    // A closed table answers 0 instead of failing.
    notas.Close();
    EXPECT_EQ(notas.BuscarNotaFecha(dia), 0);
}

TEST_F(Tablas, NotasRapidasBorradasHastaHoy) {
    TvdrDBNotasBreves rapidas(&bd, QStringLiteral("NotasRapidas"));
    // A table name the database lacks makes OpenTable return false, not throw.
    EXPECT_FALSE(TvdrDBNotasBreves(&bd, QStringLiteral("NoExiste")).OpenTable());
    ASSERT_TRUE(rapidas.OpenTable());
    const TDateTime hoy = EncodeDate(2026, 12, 13);
    // The arguments are start, end, image and text; the end decides the deletion below.
    ASSERT_TRUE(rapidas.NuevoRegistro(hoy - 5, hoy - 1 + 0.99, 1, QStringLiteral("ayer")));
    ASSERT_TRUE(rapidas.NuevoRegistro(hoy - 5, hoy + 0.25, 2, QStringLiteral("hoy")));
    ASSERT_TRUE(rapidas.NuevoRegistro(hoy - 9, hoy - 8, 3, QStringLiteral("antes")));
    ASSERT_TRUE(rapidas.NuevoRegistro(hoy, hoy + 3, 4, QStringLiteral("luego")));
    // A 300-character text is refused with false, and no row is left in edit.
    EXPECT_FALSE(rapidas.NuevoRegistro(hoy, hoy, 5, QString(300, QLatin1Char('x'))));
    EXPECT_EQ(rapidas.State(), TEstadoDataSet::dsBrowse);
    // The cut is by day: "hoy" ends at hoy + 0.25, before hoy + 0.7, and is kept. Only "ayer" and
    // "antes", which end on earlier days, go.
    EXPECT_TRUE(rapidas.BorrarNotasHasta(hoy + 0.7));
    // The deletion filters the table and has to take that filter off afterwards.
    EXPECT_FALSE(rapidas.Filtered());
    QStringList quedan;
    for (rapidas.First(); !rapidas.Eof(); rapidas.Next())
        quedan << rapidas.FieldByName(QStringLiteral("Texto")).AsString();
    EXPECT_EQ(quedan, QStringList({"hoy", "luego"}));
}

TEST_F(Tablas, NotasRapidasDeUnDiaEntreSusFechas) {
    TvdrDBNotasBreves rapidas(&bd, QStringLiteral("NotasRapidas"));
    ASSERT_TRUE(rapidas.OpenTable());
    const TDateTime d10 = EncodeDate(2026, 5, 10), d12 = EncodeDate(2026, 5, 12);
    rapidas.NuevoRegistro(d10, d12, 1, QStringLiteral("mayo"));
    // Times of day do not shorten the range.
    rapidas.NuevoRegistro(d10 + 0.75, d12 + 0.25, 2, QStringLiteral("con horas"));
    rapidas.NuevoRegistro(d10 - 3, d10 - 1, 3, QStringLiteral("antes"));
    // Texts that look like SQL are plain values.
    rapidas.NuevoRegistro(d12, d12, 4, QStringLiteral("x' OR '1'='1"));
    const struct {
        TDateTime dia;
        QStringList textos;
    } casos[] = {
        {d10 - 1, {"antes"}},
        {d10, {"mayo", "con horas"}},
        {d10 + 1.5, {"mayo", "con horas"}},
        {d12, {"mayo", "con horas", "x' OR '1'='1"}},
        {d12 + 1, {}},
    };
    for (const auto& c : casos) {
        QStringList textos;
        for (const TNotaBreve& n : rapidas.NotasDelDia(c.dia))
            textos << n.Texto;
        EXPECT_EQ(textos, c.textos) << FormatoFecha(c.dia).toStdString();
    }
    const QList<TNotaBreve> hoy = rapidas.NotasDelDia(d10);
    ASSERT_EQ(hoy.size(), 2);
    // The second note of d10 is "con horas", and its end keeps the time it was given.
    EXPECT_EQ(hoy[1].Imagen, 2);
    EXPECT_DOUBLE_EQ(hoy[1].Hasta, d12 + 0.25);
    EXPECT_TRUE(rapidas.BorrarNotaBreve(hoy[0].ID));
    // The row is already gone, so deleting it again gives false.
    EXPECT_FALSE(rapidas.BorrarNotaBreve(hoy[0].ID));
    EXPECT_EQ(rapidas.NotasDelDia(d10).size(), 1);
    // Three of the four rows stay, since only one was deleted.
    EXPECT_EQ(rapidas.RecordCount(), 3);
}

TEST_F(Tablas, BorrarNotasHastaQuitaElFiltroTambienSiFalla) {
    TvdrDBNotasBreves rapidas(&bd, QStringLiteral("NotasRapidas"));
    ASSERT_TRUE(rapidas.OpenTable());
    const TDateTime hoy = EncodeDate(2026, 12, 13);
    rapidas.NuevoRegistro(hoy - 9, hoy - 8, 3, QStringLiteral("antes"));
    rapidas.NuevoRegistro(hoy - 9, hoy - 7, 3, QStringLiteral("antes2"));
    rapidas.NuevoRegistro(hoy, hoy + 1, 3, QStringLiteral("luego"));
    // A trigger makes the second deletion fail: nothing is deleted and the filter goes.
    bd.ExecSQL(QStringLiteral("CREATE TRIGGER t BEFORE DELETE ON NotasRapidas WHEN old.Texto = "
                              "'antes2' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_FALSE(rapidas.BorrarNotasHasta(hoy));
    EXPECT_FALSE(rapidas.Filtered());
    // All three rows remain, so the first "antes" deletion was undone as well.
    EXPECT_EQ(rapidas.RecordCount(), 3);
}

TEST_F(Tablas, CorreosSinDuplicadosPorMayusculasNiBlancos) {
    TvdrDBEmail correos(&bd, QStringLiteral("AGEmail"));
    correos.Open();
    // Addresses are stored trimmed and lower-cased, and the new row's ID comes back. A match after
    // that gives 0.
    EXPECT_EQ(correos.NuevoEmail(QStringLiteral("  Ana@Ejemplo.ES ")), 1);
    EXPECT_EQ(correos.NuevoEmail(QStringLiteral("ana@ejemplo.es")), 0);
    EXPECT_EQ(correos.NuevoEmail(QStringLiteral("ANA@EJEMPLO.ES  ")), 0);
    EXPECT_EQ(correos.NuevoEmail(QStringLiteral("luis@ejemplo.es")), 2);
    EXPECT_EQ(correos.RecordCount(), 2);
    // This is the stored form: lower case, no blanks.
    EXPECT_EQ(correos.ObtenerEmailDesdeID(1), QStringLiteral("ana@ejemplo.es"));
    // An ID with no row gives an empty string.
    EXPECT_EQ(correos.ObtenerEmailDesdeID(7), QString());
    EXPECT_EQ(correos.ObtenerIDDesdeEmail(QStringLiteral("Luis@ejemplo.es")), 2);
    EXPECT_TRUE(correos.ExisteEmail(QStringLiteral(" LUIS@EJEMPLO.ES")));
    // A 300-character address is refused with 0, not an exception.
    EXPECT_EQ(correos.NuevoEmail(QString(300, QLatin1Char('a'))), 0);
}

TEST_F(Tablas, CuentasBancarias) {
    TvdrDBContaBancos bancos(&bd, QStringLiteral("CONTABancos"));
    bancos.Open();
    // On an empty table an unknown alias gives -1, and an unknown ID gives empty strings.
    EXPECT_EQ(bancos.ObtIDBanco(QStringLiteral("Nómina")), -1);
    EXPECT_EQ(bancos.ObtAliasBanco(1), QString());
    EXPECT_EQ(bancos.ObtInfoBancoID(1), QString());
    EXPECT_EQ(bancos.NuevoBanco("2100", "0001", "12", "1234567890", "Nómina", "Caja Uno"), 1);
    EXPECT_EQ(bancos.NuevoBanco("0049", "0002", "34", "0000000001", "Ahorro", "Banco Dos"), 2);
    // The same alias rewrites that account.
    EXPECT_EQ(bancos.NuevoBanco("2100", "0009", "99", "1111111111", "Nómina", "Caja Nueva"), 1);
    EXPECT_EQ(bancos.RecordCount(), 2);
    // The info is the bank name, CRLF, then the four account parts joined by dots.
    EXPECT_EQ(bancos.ObtInfoBancoID(1), QStringLiteral("Caja Nueva\r\n2100.0009.99.1111111111"));
    EXPECT_EQ(bancos.ObtInfoBanco(QStringLiteral("Ahorro")),
              QStringLiteral("Banco Dos\r\n0049.0002.34.0000000001"));
    EXPECT_EQ(bancos.ObtNumCuenta(2), QStringLiteral("0049.0002.34.0000000001"));
    EXPECT_EQ(bancos.ObtAliasBanco(2), QStringLiteral("Ahorro"));
    // Failures reach the caller, and no half-set row stays pending.
    EXPECT_THROW(bancos.NuevoBanco("21000", "1", "1", "1", "Otra", "X"), EVDBError);
    EXPECT_EQ(bancos.State(), TEstadoDataSet::dsBrowse);
    EXPECT_EQ(bancos.RecordCount(), 2);
}

} // namespace

// This test installs the global error log, so failures that only return false have to leave a line
// in it.
TEST_F(Tablas, FallosQueSeContestanConFalsoQuedanEnElRegistro) {
    LogErrores = std::make_unique<TErrorLog>();
    TvdrDBNotasBreves rapidas(&bd, QStringLiteral("NotasRapidas"));
    EXPECT_FALSE(TvdrDBNotasBreves(&bd, QStringLiteral("NoExiste")).OpenTable());
    ASSERT_TRUE(rapidas.OpenTable());
    EXPECT_FALSE(rapidas.NuevoRegistro(0, 1, 5, QString(300, QLatin1Char('x'))));
    const QString log = LogErrores->Lineas().join(QLatin1Char('\n'));
    // The log is read and dropped before the checks, so a failing check does not leave the global
    // set for later tests.
    LogErrores.reset();
    EXPECT_TRUE(log.contains(QStringLiteral("Abriendo las notas breves."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Grabando una nota breve."))) << log.toStdString();
}
