// The contacts reports: the rows each list takes, the cards each card report prints, and PDFs
// that qpdf accepts.
#include "EscritorRtf.h"
#include "InformesAgenda.h"
#include "UPrintPDF.h"
#include "datos_agenda.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace {

// Each test starts from the same data: a "Familia" group holding Zoe, who has a phone, postcode,
// province, birth date, a 40 by 60 JPEG photo and an RTF note, and Ana, who has only a mobile.
// Ortiz, saved with an empty first name under "_TODOS", stays outside "Familia". The Empresas book
// holds one company whose tax id, contact and note the company reports print.
struct InformesAgenda : ::testing::Test, TDataDBPrueba {
    InformesAgenda() {
        // The group is created before any contact is saved into it by name.
        almacen.AnadirGrupo(TLibro::Personal, QStringLiteral("Familia"));
        TFicha zoe = Persona(QStringLiteral("Zamora"), QStringLiteral("Zoe"));
        zoe[QStringLiteral("TELEFONO1")] = QStringLiteral("911111111");
        zoe[QStringLiteral("CODPOST")] = QStringLiteral("28001");
        zoe[QStringLiteral("PROVINCIA")] = QStringLiteral("Madrid");
        zoe[QStringLiteral("FNAC")] = 36526.0; // 01/01/2000
        zoe[QStringLiteral("FOTO")] = Jpeg(40, 60);
        zoe[QStringLiteral("Nota")] = TextoARtf(QStringLiteral("Prima por parte de madre."));
        almacen.Guardar(TLibro::Personal, 0, zoe, QStringLiteral("Familia"));
        TFicha ana = Persona(QStringLiteral("Abad"), QStringLiteral("Ana"));
        ana[QStringLiteral("MOVIL")] = QStringLiteral("600222333");
        almacen.Guardar(TLibro::Personal, 0, ana, QStringLiteral("Familia"));
        almacen.Guardar(TLibro::Personal, 0, Persona(QStringLiteral("Ortiz"), QString()),
                        QStringLiteral("_TODOS"));
        almacen.Guardar(TLibro::Empresas, 0,
                        {{QStringLiteral("ORGANIZACION"), QStringLiteral("Talleres Sur")},
                         {QStringLiteral("CIF"), QStringLiteral("B12345678")},
                         {QStringLiteral("FAXEMPRESA"), QStringLiteral("955000111")},
                         {QStringLiteral("CONTACTO"), QStringLiteral("Luis")},
                         {QStringLiteral("Nota"), TextoARtf(QStringLiteral("Pagan a 30 días."))}},
                        QStringLiteral("_TODOS"));
    }
    // Builds a request with the fixed footer "Pie de prueba" and prepares it against `carpeta`.
    // The prepared report stays in `informe`, so PdfValido can export whatever was prepared last.
    // The tests search the returned text dump with contains and indexOf.
    QString Volcado(TLibro libro, TTipoInformeAgenda tipo, const QString& grupo,
                    const QString& nombre = QString()) {
        TPeticionInformeAgenda p{libro, tipo, grupo, nombre, QStringLiteral("Pie de prueba")};
        informe = PrepararInformeAgenda(bd, p, carpeta);
        return informe.Volcado();
    }
    // PrepararInformeAgenda gets this as its data folder, which is why the "*.data" check looks
    // here; PdfValido also writes its PDFs into it.
    QString carpeta = prueba::CarpetaNueva(QStringLiteral("informes"));
    TInformePreparado informe;
};

TEST_F(InformesAgenda, ListasDelGrupoOrdenadas) {
    const QString simple = Volcado(TLibro::Personal, TTipoInformeAgenda::Simple, "Familia");
    EXPECT_TRUE(simple.contains("Listado de Agenda Personal.\n")) << simple.toStdString();
    EXPECT_TRUE(simple.contains("Nombre\nTeléfono 1\nTeléfono 2\nFax\nMovil\n"));
    EXPECT_TRUE(simple.contains("Abad, Ana\n600222333\n")) << simple.toStdString();
    // Zoe was saved before Ana, so Abad coming first shows the rows are sorted by name, not by the
    // order they were stored.
    EXPECT_LT(simple.indexOf("Abad, Ana"), simple.indexOf("Zamora, Zoe"));
    EXPECT_FALSE(simple.contains("Ortiz"));
    EXPECT_TRUE(simple.contains("Pie de prueba"));
    // No temporary table is left in the data folder.
    EXPECT_TRUE(QDir(carpeta).entryList({"*.data"}).isEmpty());

    // "_TODOS" lists the whole book; the extended list shows the composed address line.
    const QString todos = Volcado(TLibro::Personal, TTipoInformeAgenda::Extendido, "_TODOS");
    // Ortiz is not in "Familia", so finding him here shows "_TODOS" takes in contacts of every
    // group.
    EXPECT_TRUE(todos.contains("Ortiz")) << todos.toStdString();
    // The postcode and province of Zoe appear joined as "28001 - Madrid".
    EXPECT_TRUE(todos.contains("28001 - Madrid")) << todos.toStdString();

    const QString empresas = Volcado(TLibro::Empresas, TTipoInformeAgenda::Extendido, "_TODOS");
    EXPECT_TRUE(empresas.contains("Listado de Agenda Empresas.\n")) << empresas.toStdString();
    EXPECT_TRUE(empresas.contains("\nTalleres Sur\n"));
    // The company list uses its own labels, each label on one line and its value on the next.
    EXPECT_TRUE(empresas.contains("C.I.F.:\nB12345678\nContacto:\nLuis\n"));
    EXPECT_TRUE(Volcado(TLibro::Empresas, TTipoInformeAgenda::Simple, "_TODOS")
                    .contains("Nombre empresa\n"));
    // A group without contacts gives a report without rows, not an error.
    almacen.AnadirGrupo(TLibro::Empresas, QStringLiteral("Clientes"));
    EXPECT_FALSE(
        Volcado(TLibro::Empresas, TTipoInformeAgenda::Simple, "Clientes").contains("Talleres"));
}

// The lists file accented and "ñ" initials under their letter, as the contacts window does.
TEST_F(InformesAgenda, ListasEnOrdenEspanol) {
    // Surnames mixing case, accents and "ñ". "Nuñez" sorts before "Ñúñez" because Ñ follows N.
    // "Zamora" precedes lowercase "zapatería" because "zam" comes before "zap" whatever the case.
    // "Álvarez" follows "Abad" because Á sorts as A.
    for (const char* apellido : {"zapatería", "Ébano", "Óscar", "Ñúñez", "Álvarez", "Nuñez"})
        almacen.Guardar(TLibro::Personal, 0, Persona(QString::fromUtf8(apellido), "Eva"),
                        QStringLiteral("Familia"));
    for (const TTipoInformeAgenda tipo :
         {TTipoInformeAgenda::Simple, TTipoInformeAgenda::Extendido}) {
        const QString lista = Volcado(TLibro::Personal, tipo, "Familia");
        QStringList orden;
        // Keeping only the lines ending in a known first name drops headers and phone lines; both
        // list types must give the same eight names.
        for (const QString& linea : lista.split('\n'))
            if (linea.endsWith(", Eva") || linea.endsWith(", Ana") || linea.endsWith(", Zoe"))
                orden << linea;
        EXPECT_EQ(orden, (QStringList{"Abad, Ana", "Álvarez, Eva", "Ébano, Eva", "Nuñez, Eva",
                                      "Ñúñez, Eva", "Óscar, Eva", "Zamora, Zoe", "zapatería, Eva"}))
            << lista.toStdString();
    }
}

TEST_F(InformesAgenda, FichasActivaYDeGrupo) {
    // A single-card report picks the contact by display name and ignores the group, which is
    // passed empty.
    const QString una =
        Volcado(TLibro::Personal, TTipoInformeAgenda::FichaActiva, "", "Zamora, Zoe");
    EXPECT_TRUE(una.contains("Zamora, Zoe\n")) << una.toStdString();
    // The stored day number 36526.0 is printed as 01/01/2000, and the RTF note as plain text.
    EXPECT_TRUE(una.contains("F.Nacimiento:\n01/01/2000\n")) << una.toStdString();
    EXPECT_TRUE(una.contains("Prima por parte de madre.")) << una.toStdString();
    EXPECT_FALSE(una.contains("Abad"));

    const QString grupo = Volcado(TLibro::Personal, TTipoInformeAgenda::FichasGrupo, "Familia");
    EXPECT_TRUE(grupo.contains("Zamora, Zoe") && grupo.contains("Abad, Ana"));
    EXPECT_FALSE(grupo.contains("Ortiz"));
    // "_TODOS" prints every card of the book.
    EXPECT_TRUE(
        Volcado(TLibro::Personal, TTipoInformeAgenda::FichasGrupo, "_TODOS").contains("Ortiz"));

    const QString empresa =
        Volcado(TLibro::Empresas, TTipoInformeAgenda::FichaActiva, "", "Talleres Sur");
    // The company card labels its RTF note "Observaciones" and its contact "Persona de contacto".
    EXPECT_TRUE(empresa.contains("Observaciones:\nPagan a 30 días.")) << empresa.toStdString();
    EXPECT_TRUE(empresa.contains("Persona de contacto:\nLuis\n"));
}

TEST_F(InformesAgenda, PdfValido) {
    // Seven report kinds cover both books; Empresas FichaActiva is not among them.
    const QList<std::pair<TLibro, TTipoInformeAgenda>> informes{
        {TLibro::Personal, TTipoInformeAgenda::FichaActiva},
        {TLibro::Personal, TTipoInformeAgenda::FichasGrupo},
        {TLibro::Personal, TTipoInformeAgenda::Simple},
        {TLibro::Personal, TTipoInformeAgenda::Extendido},
        {TLibro::Empresas, TTipoInformeAgenda::FichasGrupo},
        {TLibro::Empresas, TTipoInformeAgenda::Simple},
        {TLibro::Empresas, TTipoInformeAgenda::Extendido}};
    int n = 0;
    for (const auto& [libro, tipo] : informes) {
        // Every kind gets "_TODOS" and Zoe's name, so card and list reports alike have content to
        // print.
        Volcado(libro, tipo, "_TODOS", "Zamora, Zoe");
        ASSERT_GE(informe.NumeroPaginas(), 1);
        TExportQR exportar;
        exportar.Informe = &informe;
        // The counter gives each export its own base name; ExportToPDF takes the name without
        // extension, and qpdf is handed base + ".pdf".
        const QString base = carpeta + QStringLiteral("/agenda") + QString::number(n++);
        ASSERT_TRUE(exportar.ExportToPDF(base, true, false));
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), base + ".pdf"});
        // waitForFinished is false if qpdf never started or ran longer than 60 seconds, so the
        // test stops before reading an exit code that doesn't exist.
        ASSERT_TRUE(qpdf.waitForFinished(60000));
        // qpdf --check exits with 0 only for a file it accepts; otherwise its output is printed
        // with the failure.
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
    }
}

} // namespace
