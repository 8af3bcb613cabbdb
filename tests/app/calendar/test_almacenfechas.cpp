// The special-dates tables of Data.db: order, writing, import and export, clean-up, reports.
#include "FechasCSV.h"
#include "InformesFechas.h"
#include "base_fechas.h"

#include <QDir>

namespace {

using L = TListaFechas;

TEST(AlmacenFechas, LosFestivosSeOrdenanPorFechaYNoPorSuTexto) {
    TBaseFechasPrueba b;
    // As "dd/mm/yyyy" texts these would sort 03/02, 05/01, 20/12.
    b.Fila(L::Variables, EncodeDate(2027, 2, 3), "Carnaval");
    b.Fila(L::Variables, EncodeDate(2026, 12, 20), "Fiesta local");
    b.Fila(L::Variables, EncodeDate(2027, 1, 5), "Cabalgata");
    EXPECT_EQ(b.Descris(L::Variables), (QStringList{"Fiesta local", "Cabalgata", "Carnaval"}));
    EXPECT_EQ(b.Descris(L::Variables, TOrdenFechas::Descri),
              (QStringList{"Cabalgata", "Carnaval", "Fiesta local"}));

    b.Fila(L::Fijos, EncodeDate(2026, 12, 25), "Navidad");
    b.Fila(L::Fijos, EncodeDate(2026, 1, 6), "Reyes");
    const QList<TFilaFecha> fijos = b.almacen.Filas(L::Fijos);
    ASSERT_EQ(fijos.size(), 2);
    // Texto comes from Fila as "mm/dd", so 6 January is "01/06".
    EXPECT_EQ(fijos[0].Texto, "01/06");
    EXPECT_EQ(fijos[1].Texto, "12/25");
    EXPECT_TRUE(fijos[1].Valida);
}

TEST(AlmacenFechas, GuardarAnadeModificaYLlevaLaDireccionAlCorreo) {
    TBaseFechasPrueba b;
    // The address is stored trimmed of its surrounding spaces.
    const qint64 id = b.Fila(L::Cumple, EncodeDate(1980, 5, 10), "Begoña", " bego@ejemplo.es ");
    // "a@b" has three characters, so it does not join AGEmail, which ends up with a count of 1.
    b.Fila(L::Cumple, EncodeDate(1990, 1, 2), "Sin correo", "a@b");
    QList<TFilaFecha> filas = b.almacen.Filas(L::Cumple);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].Email, "bego@ejemplo.es");
    EXPECT_TRUE(filas[0].Enviado.isEmpty());

    TFilaFecha f = filas[0];
    f.Descri = "Begoña Núñez";
    f.Fecha = EncodeDate(1981, 5, 10);
    // A copy of a stored row keeps its id, so Guardar updates that row and returns the same id.
    EXPECT_EQ(b.almacen.Guardar(L::Cumple, f), id);
    // The year is stored and read back as the text "2026".
    b.almacen.MarcarEnviado(id, 2026);
    filas = b.almacen.Filas(L::Cumple);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].Descri, "Begoña Núñez");
    EXPECT_EQ(filas[0].Fecha, EncodeDate(1981, 5, 10));
    EXPECT_EQ(filas[0].Enviado, "2026");
    // The address joined the address book once; three characters or fewer never do.
    EXPECT_EQ(b.Contar("SELECT COUNT(*) FROM AGEmail"), 1);
    EXPECT_EQ(b.Contar("SELECT COUNT(*) FROM AGEmail WHERE Email = ?", {"bego@ejemplo.es"}), 1);

    EXPECT_TRUE(b.almacen.Borrar(L::Cumple, id));
    EXPECT_EQ(b.Descris(L::Cumple), QStringList{"Sin correo"});
}

TEST(AlmacenFechas, UnaFechaIlegibleNoRompeLaLista) {
    TBaseFechasPrueba b;
    // Raw inserts bypass Guardar: one with a NULL date and one with text that is not a date.
    b.bd.ExecSQL("INSERT INTO Aniversarios (FECHA, DESCRI) VALUES (NULL, 'Roto')");
    b.bd.ExecSQL("INSERT INTO FESFijos (FECHA, DESCRI) VALUES ('xx/yy', 'Raro')");
    b.Fila(L::Aniversarios, EncodeDate(2010, 6, 20), "Boda");
    const QList<TFilaFecha> filas = b.almacen.Filas(L::Aniversarios);
    // The unreadable row is still listed, first, with Valida false.
    ASSERT_EQ(filas.size(), 2);
    EXPECT_FALSE(filas[0].Valida);
    const QStringList lineas = LineasAniversarios(filas, EncodeDate(2026, 6, 20), 5, true);
    // On 2026-06-20 only Boda gives a line, marked "(HOY)". The unreadable row gives none.
    EXPECT_EQ(lineas, QStringList{"Boda   (HOY)"});
    EXPECT_FALSE(b.almacen.Filas(L::Fijos).value(0).Valida);
}

TEST(AlmacenFechas, ExportarEImportarDosVecesAnadeUnaSola) {
    TBaseFechasPrueba origen;
    // The comma and the quotes in the description must survive the CSV round trip, and so must 29
    // February.
    origen.Fila(L::Cumple, EncodeDate(1980, 2, 29), "Ana, \"la de Soria\"", "ana@ejemplo.es");
    origen.Fila(L::Cumple, EncodeDate(1975, 12, 1), "Luis", "luis@ejemplo.es");
    origen.Fila(L::Fijos, EncodeDate(2000, 2, 29), "Bisiesto");
    const QString ruta = prueba::CarpetaNueva("csv") + "/cumple.csv";
    prueba::EscribirFichero(ruta, FicheroCSV(origen.almacen.Exportar(L::Cumple)));

    TBaseFechasPrueba destino;
    const QList<TRegistroCSV> lineas = RegistrosFicheroCSV(prueba::LeerFichero(ruta));
    EXPECT_EQ(destino.almacen.Importar(L::Cumple, lineas).Importados, 2);
    // A second import of the same records adds nothing and counts both as already present.
    const TResumenImportacion otra = destino.almacen.Importar(L::Cumple, lineas);
    EXPECT_EQ(otra.Importados, 0);
    EXPECT_EQ(otra.Existentes, 2);
    const QList<TFilaFecha> a = origen.almacen.Filas(L::Cumple);
    const QList<TFilaFecha> d = destino.almacen.Filas(L::Cumple);
    ASSERT_EQ(d.size(), a.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(d[i].Fecha, a[i].Fecha);
        EXPECT_EQ(d[i].Descri, a[i].Descri);
        EXPECT_EQ(d[i].Email, a[i].Email);
    }
    // Each imported address joined the destination's address book.
    EXPECT_EQ(destino.Contar("SELECT COUNT(*) FROM AGEmail"), 2);

    const QList<TRegistroCSV> fijos =
        RegistrosFicheroCSV(FicheroCSV(origen.almacen.Exportar(L::Fijos)));
    ASSERT_EQ(fijos.size(), 1);
    // A fixed date exports as "mm/dd,description".
    EXPECT_EQ(fijos[0].Texto, "02/29,Bisiesto");
    // A record repeated within one import is added once.
    EXPECT_EQ(destino.almacen.Importar(L::Fijos, fijos + fijos).Importados, 1);
}

TEST(AlmacenFechas, BorraLasCaducadasYListaEntreDosFechas) {
    TBaseFechasPrueba b;
    const TDateTime hoy = EncodeDate(2026, 12, 14);
    b.Fila(L::Caducas, hoy - 1, "DNI");
    b.Fila(L::Caducas, hoy, "Pasaporte");
    b.Fila(L::Caducas, hoy + 400, "Carné");
    // The cut-off is 18:00 today, yet only the row before today's date is deleted. The row dated
    // today stays.
    EXPECT_EQ(b.almacen.BorrarCaducadas(hoy + 0.75), 1);
    EXPECT_EQ(b.Descris(L::Caducas), (QStringList{"Pasaporte", "Carné"}));

    // Both days count whole, whatever the time of the stored date.
    b.bd.ExecSQL("UPDATE Caducas SET FECHA = ? WHERE DESCRI = 'Carné'", {hoy + 400 + 0.5});
    QStringList entre;
    for (const TFilaFecha& f : b.almacen.EntreFechas(L::Caducas, hoy, hoy + 400))
        entre << f.Descri;
    // Both ends count as whole days, so the row at hoy + 400 and a half is still included.
    EXPECT_EQ(entre, (QStringList{"Pasaporte", "Carné"}));
    // A range one day inside each end leaves out both rows.
    EXPECT_TRUE(b.almacen.EntreFechas(L::Caducas, hoy + 1, hoy + 399).isEmpty());
}

TEST(InformesFechas, ListadosYAvisoImpresosSinDejarFicheros) {
    TBaseFechasPrueba b;
    b.Fila(L::Cumple, EncodeDate(1980, 5, 10), "Begoña");
    b.Fila(L::Cumple, EncodeDate(1990, 7, 1), "Zacarías");
    const QString carpeta = prueba::CarpetaNueva("informes");
    // The range 1980 to 1985 takes Begoña and leaves out Zacarías, born in 1990.
    const TInformePreparado listado = PrepararInformeFechas(
        L::Cumple, b.almacen.EntreFechas(L::Cumple, EncodeDate(1980, 1, 1), EncodeDate(1985, 1, 1)),
        carpeta);
    const QString texto = listado.Volcado();
    EXPECT_TRUE(texto.contains("Listado Cumpleaños.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Nombre"));
    EXPECT_TRUE(texto.contains("10/05/1980"));
    EXPECT_TRUE(texto.contains("Begoña"));
    EXPECT_FALSE(texto.contains("Zacarías"));
    EXPECT_TRUE(texto.contains("Registros"));
    EXPECT_TRUE(texto.contains(PieInforme + VersionPrograma + LineaCreditos));

    const TInformePreparado aviso =
        PrepararInformeAviso("Cumplen años ...", {"Zoe   (30 años)", "Ana   (40 años)"}, carpeta);
    const QString t = aviso.Volcado();
    EXPECT_TRUE(t.contains("Cumplen años ..."));
    // Sorted as text.
    EXPECT_LT(t.indexOf("Ana   (40 años)"), t.indexOf("Zoe   (30 años)"));
    // Preparing both reports leaves no file in the folder.
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());
}

} // namespace
