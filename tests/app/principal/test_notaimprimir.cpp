// The day note's printout (report, preview, PDF) and its RTF copy, on a real Data.db.
#include "UBaseDatos.h"
#include "UNotaImprimir.h"
#include "UPrintPDF.h"

#include "EscritorRtf.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "prompter.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The output of an outside tool.
QString Ejecutar(const QString& programa, const QStringList& argumentos,
                 const QString& carpeta = QString()) {
    // Runs the tool synchronously, waiting up to 30 seconds, then returns its standard output
    // decoded as UTF-8. A tool that cannot be started yields an empty string, so the caller's
    // comparison fails instead of the test throwing.
    QProcess p;
    if (!carpeta.isEmpty())
        p.setWorkingDirectory(carpeta);
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// SetUp prepares fresh data and opens the database for each test. TearDown closes it and drops the
// error log, so notes written by one test never reach the next.
class NotaImprimir : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // database that failed to open.
        prueba::PrepararDatos();
        ASSERT_TRUE(prueba::CrearYAbrir(bd));
    }
    void TearDown() override {
        bd.CerrarBDUS();
        LogErrores.reset();
    }
    // A note for the date with the rich text the editor would store.
    void Nota(TDateTime fecha, const QByteArray& rtf) {
        // The lookup must return a positive value before Edit, Set and Post write the RTF into the
        // Nota field of the current row. A failed lookup returns from this helper before anything
        // is edited.
        bd.Notas.CrearNotaFecha(fecha);
        ASSERT_GT(bd.Notas.BuscarNotaFecha(fecha), 0);
        bd.Notas.Edit();
        bd.Notas.FieldByName(QStringLiteral("Nota")).Set(rtf);
        bd.Notas.Post();
    }
    // Builds n numbered lines joined by newlines and converts them to RTF. For example,
    // ("Renglón", 3) gives "Renglón 1\nRenglón 2\nRenglón 3". The tests use 150 lines so the note
    // cannot fit on one page.
    static QByteArray Lineas(const QString& prefijo, int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << prefijo + QStringLiteral(" %1").arg(i);
        return TextoARtf(l.join(u'\n'));
    }

    TBasesDatos bd;
    TPrompterDePrueba prompter;
    // The date every test prints. The title test below shows that it falls on a Friday.
    const TDateTime marzo5 = EncodeDate(2027, 3, 5);
};

// The footer expected on every page: the report footer, the program version and the credits line,
// joined in that order.
QString Pie() {
    return PieInforme + VersionPrograma + LineaCreditos;
}

} // namespace

// The cases cover an ordinary day, the last day of a year, a leap day and a Sunday.
TEST(NombresNota, TituloYNombreDeFichero) {
    struct {
        int a, m, d;
        const char* titulo;
        const char* fichero;
    } casos[] = {
        {2027, 3, 5, "viernes 5 de marzo de 2027", "5 de marzo de 2027"},
        {2026, 12, 31, "jueves 31 de diciembre de 2026", "31 de diciembre de 2026"},
        {2024, 2, 29, "jueves 29 de febrero de 2024", "29 de febrero de 2024"},
        {2025, 9, 14, "domingo 14 de septiembre de 2025", "14 de septiembre de 2025"},
    };
    for (const auto& c : casos) {
        const TDateTime f = EncodeDate(c.a, c.m, c.d) + 0.75; // the time plays no part
        EXPECT_EQ(TFNotaImprimir::TituloNota(f), QString::fromUtf8(c.titulo));
        EXPECT_EQ(NombreFicheroNota(f), QString::fromUtf8(c.fichero));
    }
}

// Notes on the day before and the day after show that PrepararNota takes only the requested date's
// note. The texts of page one come in this order: title, today's print date, body, footer, page
// number.
TEST_F(NotaImprimir, LaNotaDeLaFechaConTituloPieYFechaDeImpresion) {
    Nota(EncodeDate(2027, 3, 4), TextoARtf(QStringLiteral("la nota del día anterior")));
    Nota(marzo5, TextoARtf(QStringLiteral("Comprar pan\nLlamar a Ana")));
    Nota(EncodeDate(2027, 3, 6), TextoARtf(QStringLiteral("la nota del día siguiente")));
    TInformePreparado inf;
    ASSERT_TRUE(PrepararNota(bd, marzo5, inf));
    ASSERT_EQ(inf.NumeroPaginas(), 1);
    EXPECT_EQ(
        inf.Textos[0],
        QStringList({QStringLiteral("viernes 5 de marzo de 2027"), FormatoFecha(Date()),
                     QStringLiteral("Comprar pan\nLlamar a Ana"), Pie(), QStringLiteral("1")}));
    // The table stays on the printed note's row.
    EXPECT_EQ(bd.Notas.FieldByName(QStringLiteral("Fecha")).AsDateTime(), marzo5);
}

// The note has 150 lines and must fill at least two pages. Each page carries exactly one footer
// and ends with its 1-based page number, and the title is printed only once.
TEST_F(NotaImprimir, UnaNotaLargaOcupaVariasPaginasConPieEnCadaUna) {
    Nota(marzo5, Lineas(QStringLiteral("Renglón"), 150));
    TInformePreparado inf;
    ASSERT_TRUE(PrepararNota(bd, marzo5, inf));
    ASSERT_GE(inf.NumeroPaginas(), 2);
    const QString volcado = inf.Volcado();
    // The trailing newline in the pattern keeps "Renglón 1" from matching inside "Renglón 12" or
    // "Renglón 150". A count of exactly one means no line is lost or repeated at a page break.
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(volcado.count(QStringLiteral("Renglón %1\n").arg(i)), 1) << i;
    for (int p = 0; p < inf.NumeroPaginas(); ++p) {
        EXPECT_EQ(inf.Textos[p].count(Pie()), 1) << "page " << p + 1;
        EXPECT_EQ(inf.Textos[p].last(), QString::number(p + 1));
    }
    EXPECT_EQ(volcado.count(QStringLiteral("viernes 5 de marzo de 2027")), 1) << "title once";
    EXPECT_TRUE(inf.Textos.last().join(u'\n').contains(QStringLiteral("Renglón 150")));

    // The PDF of the report: one page picture per report page, valid for outside readers.
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("pdf"));
    TExportQR exportador;
    exportador.Informe = &inf;
    // The PDF is written under the given base name and then read back as nota.pdf.
    ASSERT_TRUE(exportador.ExportToPDF(carpeta + QStringLiteral("/nota"), true, false));
    const QString ruta = carpeta + QStringLiteral("/nota.pdf");
    // Captures the number that follows "Pages:" in the pdfinfo output. It is static, so it is
    // compiled only once.
    static const QRegularExpression paginas(QStringLiteral("Pages:\\s+(\\d+)"));
    EXPECT_EQ(paginas.match(Ejecutar(QStringLiteral("pdfinfo"), {ruta})).captured(1),
              QString::number(inf.NumeroPaginas()));
    // qpdf --check exits with 0 only when the file's structure passes its checks.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), ruta});
    qpdf.waitForFinished(30000);
    EXPECT_EQ(qpdf.exitCode(), 0);
    // The last page's picture as pdfimages reads it holds ink where the text was drawn.
    Ejecutar(QStringLiteral("pdfimages"),
             {QStringLiteral("-png"), QStringLiteral("-f"), QString::number(inf.NumeroPaginas()),
              QStringLiteral("-l"), QString::number(inf.NumeroPaginas()), ruta,
              carpeta + QStringLiteral("/pag")},
             carpeta);
    // Passing the same page number to -f and -l makes pdfimages extract only the last page. With
    // the prefix "pag", its first image is pag-000.png. Both pictures are converted to RGB32, so a
    // difference in pixel format alone does not fail the comparison.
    const QImage pagina(carpeta + QStringLiteral("/pag-000.png"));
    ASSERT_FALSE(pagina.isNull());
    EXPECT_EQ(pagina.size(), inf.TamanoPagina);
    EXPECT_EQ(pagina.convertToFormat(QImage::Format_RGB32),
              inf.Renderizar(inf.NumeroPaginas()).convertToFormat(QImage::Format_RGB32));
}

// There is no note for 5 March. PrepararNota must return false and produce no pages, and
// ImprimirNota must show the no-note message.
TEST_F(NotaImprimir, UnaFechaSinNotaNoImprimeYLoDice) {
    // Standing on another note must not print that one instead.
    Nota(EncodeDate(2027, 3, 4), TextoARtf(QStringLiteral("otra nota")));
    TInformePreparado inf;
    EXPECT_FALSE(PrepararNota(bd, marzo5, inf));
    EXPECT_EQ(inf.NumeroPaginas(), 0);
    bool ventana = false;
    // The timer checks every 50 ms for a modal window, closes any it finds and records it. A
    // preview opened by mistake is then reported, and it cannot block ImprimirNota.
    QTimer vigilante;
    QObject::connect(&vigilante, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ventana = true;
            w->close();
        }
    });
    vigilante.start(50);
    ImprimirNota(bd, marzo5);
    EXPECT_FALSE(ventana) << "no preview";
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgNotaSinFila});
}

// The single-shot timer fires only once the preview's modal loop is running. It reads the page
// label, which should be "1 / N" with N taken from a separate PrepararNota, then closes the dialog
// so ImprimirNota returns.
TEST_F(NotaImprimir, ImprimirNotaMuestraLaVistaPrevia) {
    Nota(marzo5, Lineas(QStringLiteral("Renglón"), 150));
    QString paginas;
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        paginas = w->findChild<QLabel*>(QStringLiteral("EtiPaginaNum"))->text();
        w->close();
    });
    ImprimirNota(bd, marzo5);
    TInformePreparado inf;
    ASSERT_TRUE(PrepararNota(bd, marzo5, inf));
    EXPECT_EQ(paginas, QStringLiteral("1 / %1").arg(inf.NumeroPaginas()));
    // When the note exists, no message is shown.
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
}

// The target file is filled with old content first, so the save must overwrite it. Afterwards the
// folder must hold only that one file, named after the date.
TEST(NotaRtf, ElFicheroLoLeeUnrtfYUnFalloNoDejaNada) {
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p><b>Reunión</b> con el médico</p><p>a las 10:30</p>"));
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("rtf"));
    const QString ruta =
        carpeta + u'/' + NombreFicheroNota(EncodeDate(2027, 3, 5)) + QStringLiteral(".rtf");
    prueba::EscribirFichero(ruta, "contenido anterior");
    QString error;
    ASSERT_TRUE(GuardarNotaRTF(EscribirRtf(doc), ruta, &error)) << error.toStdString();
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{"5 de marzo de 2027.rtf"});
    // unrtf writes its text in cp1252.
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), ruta});
    p.waitForFinished(30000);
    // The accented letters checked below have the same code in cp1252 and Latin-1, so decoding as
    // Latin-1 is enough here.
    const QString texto = QString::fromLatin1(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Reuni\u00f3n con el m\u00e9dico")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("a las 10:30")));
    // A folder that does not exist: a Spanish message and no file anywhere.
    const QString mala = carpeta + QStringLiteral("/no existe/nota.rtf");
    // The error names only the file, not the whole path. The listing includes hidden files, so a
    // leftover temporary file would also show up.
    EXPECT_FALSE(GuardarNotaRTF(EscribirRtf(doc), mala, &error));
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("No se pudo guardar la nota en el archivo nota.rtf")))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(mala));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden),
              QStringList{"5 de marzo de 2027.rtf"});
}
