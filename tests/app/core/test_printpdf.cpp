/*
 * Tests the PDF writer TPrintPDF and the report exporter TExportQR by writing files and checking
 * them by bytes and with outside tools. qpdf --check tests validity, pdfinfo reports pages, size
 * and title, pdfimages lists each page's images, and ImageMagick's compare counts differing
 * pixels. Ejecutar runs each tool and returns its combined output, and TresPaginas builds a small
 * three-page report. The first test fixes the exact object numbering of an uncompressed three-page
 * file. The others check indexed and JPEG export, sheet size and placement, and failure handling.
 */
#include "UPrintPDF.h"

#include "entorno.h"
#include "informe.h"
#include "prompter.h"
#include "visorinforme.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Runs an outside tool; returns its standard output, and its exit code through codigo.
QString Ejecutar(const QString& programa, const QStringList& argumentos, int* codigo = nullptr) {
    QProcess p;
    p.start(programa, argumentos);
    // Waits at most 30 s. A crashed process reports -1 as its code; otherwise its own exit code is
    // returned.
    p.waitForFinished(30000);
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Standard output and error are joined because compare writes its pixel count to standard
    // error.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// A report of three pages with coloured boxes, a few colours only.
TInformePreparado TresPaginas() {
    // Each page gets a 300×80 box moved 100 down per page, coloured red 200, blue 90 and green 0,
    // 30 and 60. A text line sits below the box, and the text lists stay empty.
    TInformePreparado inf;
    for (int i = 0; i < 3; ++i) {
        QPicture dibujo;
        QPainter p(&dibujo);
        p.fillRect(QRect(40, 40 + 100 * i, 300, 80), QColor(200, 30 * i, 90));
        p.setPen(Qt::black);
        p.drawText(QRect(40, 500, 400, 40), Qt::AlignLeft,
                   QStringLiteral("Página %1 (prueba)").arg(i + 1));
        p.end();
        inf.Paginas.append(dibujo);
        inf.Textos.append(QStringList());
    }
    return inf;
}

} // namespace

TEST(PrintPDF, NumeracionDeObjetosYTablaDeReferenciasDeTresPaginas) {
    const QString ruta = prueba::CarpetaNueva(QStringLiteral("pdf3")) + QStringLiteral("/tres.pdf");
    TPrintPDF pdf;
    pdf.FileName = ruta;
    // Uncompressed, so content streams can be matched as plain text.
    pdf.Compress = false;
    pdf.TITLE = QStringLiteral("Saldo (a) \\ b");
    QImage imagen(20, 10, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    pdf.BeginDoc();
    for (int i = 0; i < 3; ++i) {
        pdf.DrawBitmap(52, 0, imagen);
        if (i < 2)
            pdf.NewPage();
    }
    // Pages started are counted: the page begun by BeginDoc plus two NewPage calls give 3.
    EXPECT_EQ(pdf.PageNumber(), 3);
    pdf.EndDoc();
    const QByteArray b = prueba::LeerFichero(ruta);
    // The file opens with the header and object 1, the Info dictionary, which has an empty
    // Producer.
    EXPECT_TRUE(b.startsWith("%PDF-1.4\r\n1 0 obj\r\n<<\r\n/Producer ()\r\n"));
    EXPECT_TRUE(b.contains("/Title (Saldo \\(a\\) \\\\ b)\r\n"));
    EXPECT_FALSE(b.contains("/Filter")) << "no filter when not compressed";
    // 20 px at 96 dpi is 20 × 72 / 96 = 15 pt wide, and 10 px is 7.5 pt written as 7. y = 842 − 7
    // = 835 puts the image at the top of the A4 page.
    EXPECT_TRUE(b.contains("q\r\n15 0 0 7 52 835 cm\r\n/Im1 Do\r\nQ\r\n"))
        << "20x10 px at 96 dpi on A4: its own size, proportions kept";

    // Offsets from the cross-reference table: object n starts with "n 0 obj".
    const qsizetype xref = b.lastIndexOf("\r\nxref\r\n") + 2;
    // xref skips the CRLF before the keyword. Splitting on \n leaves a \r on each entry. Entry 1
    // is the header "0 32", meaning objects 0 to 31, and entry 2 is the free entry of object 0.
    const QList<QByteArray> tabla = b.mid(xref).split('\n');
    // ASSERT stops here so the loop below never indexes entries that may not exist.
    ASSERT_EQ(tabla[1], QByteArray("0 32\r"));
    ASSERT_EQ(tabla[2], QByteArray("0000000000 65535 f\r"));
    QMap<int, QByteArray> objetos;
    // With its \n put back, each entry is 20 bytes: a 10-digit offset, a space, a 5-digit
    // generation, a space, n and \r\n. The offset must land on "n 0 obj", and the object's text up
    // to endobj is kept.
    for (int n = 1; n < 32; ++n) {
        const QByteArray linea = tabla[n + 2] + '\n';
        EXPECT_EQ(linea.size(), 20) << n;
        const qint64 en = linea.left(10).toLongLong();
        EXPECT_TRUE(b.mid(en).startsWith(QByteArray::number(n) + " 0 obj\r\n")) << n;
        objetos[n] = b.mid(en, b.indexOf("endobj", en) - en);
    }
    // Per page p from 1 to 3: the content stream is object 2p, its length 2p+1, its image 24+p and
    // the page 27+p. Page 1 therefore uses objects 2, 3, 25 and 28.
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(objetos[2 * p].contains("<< /Length " + QByteArray::number(2 * p + 1) + " 0 R"))
            << p;
        // The length object holds the exact length of the stream data.
        const qsizetype ini = objetos[2 * p].indexOf("stream\r\n") + 8;
        // ini skips "stream\r\n" (8 bytes) and fin is where endstream starts. fin − ini is the
        // byte count the length object must hold.
        const qsizetype fin = objetos[2 * p].indexOf("endstream");
        EXPECT_EQ(objetos[2 * p + 1], QByteArray::number(2 * p + 1) + " 0 obj\r\n" +
                                          QByteArray::number(fin - ini) + "\r\n");
        EXPECT_TRUE(objetos[27 + p].contains("/Contents " + QByteArray::number(2 * p) + " 0 R"))
            << p;
        EXPECT_TRUE(objetos[27 + p].contains("/Parent 23 0 R\r\n/MediaBox [ 0 0 595 842]"));
        EXPECT_TRUE(objetos[24 + p].contains("/Subtype /Image")) << p;
    }
    // The fixed objects are 8 for outlines, 9 (Helvetica) to 22 (ZapfDingbats) for fonts, 23 for
    // the page tree with three kids, 24 for resources naming Im3 as object 27, and 31 for the
    // catalog.
    EXPECT_TRUE(objetos[8].contains("/Type /Outlines"));
    EXPECT_TRUE(objetos[9].contains("/BaseFont /Helvetica\r\n"));
    EXPECT_TRUE(objetos[22].contains("/BaseFont /ZapfDingbats"));
    EXPECT_TRUE(objetos[23].contains("/Kids [\r\n28 0 R\r\n29 0 R\r\n30 0 R\r\n]\r\n/Count 3"));
    EXPECT_TRUE(objetos[24].contains("/Im3 27 0 R"));
    EXPECT_TRUE(objetos[31].contains("/Type /Catalog\r\n/Pages 23 0 R\r\n/Outlines 8 0 R"));
    // startxref must repeat the offset computed for xref, and /Size 32 matches the 32 table
    // entries.
    EXPECT_TRUE(
        b.endsWith("trailer\r\n<< /Size 32\r\n/Root 31 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n" +
                   QByteArray::number(xref) + "\r\n%%EOF\r\n"));
    // A 20-pixel row is written as 20 bytes; the palette is padded to 256 entries.
    EXPECT_TRUE(objetos[25].contains("/Length 200\r\n"));
    const QRegularExpression paleta(QStringLiteral("<((?:[0-9A-F]{6} ){256})>\\]"));
    EXPECT_TRUE(paleta.match(QString::fromLatin1(objetos[25])).hasMatch());

    // qpdf --check exits with 0 only for a structurally valid file. Its output is printed on
    // failure.
    int codigo = -1;
    const QString salida =
        Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), ruta}, &codigo);
    EXPECT_EQ(codigo, 0) << salida.toStdString();
    // pdfinfo must decode the escaped title back to the original text.
    EXPECT_TRUE(
        Ejecutar(QStringLiteral("pdfinfo"), {ruta}).contains(QStringLiteral("Saldo (a) \\ b")));
}

TEST(PrintPDF, ExportacionValidaConUnaImagenPorPaginaIgualALaPagina) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("export"));
    const TInformePreparado inf = TresPaginas();
    TExportQR exportar;
    exportar.Informe = &inf;
    // ExportToPDF takes the path without extension and adds .pdf. The flags are indexed images and
    // export from the viewer, in that order.
    ASSERT_TRUE(exportar.ExportToPDF(carpeta + QStringLiteral("/informe"), true, false));
    const QString ruta = carpeta + QStringLiteral("/informe.pdf");
    int codigo = -1;
    const QString check =
        Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), ruta}, &codigo);
    EXPECT_EQ(codigo, 0) << check.toStdString();
    const QString info = Ejecutar(QStringLiteral("pdfinfo"), {ruta});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    const QStringList lista = Ejecutar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ruta})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines, then one line per image.
    ASSERT_EQ(lista.size(), 2 + 3) << lista.join(u'\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        // Field 0 is the page, 3 the width, 4 the height and 5 the colour space. 794 × 1123 px at
        // 96 dpi is A4: 794 × 72 / 96 ≈ 595 pt and 1123 × 72 / 96 ≈ 842 pt.
        const QStringList campos = lista[2 + i].simplified().split(u' ');
        EXPECT_EQ(campos[0], QString::number(i + 1)) << "one image on each page";
        EXPECT_EQ(campos[3], QStringLiteral("794"));
        EXPECT_EQ(campos[4], QStringLiteral("1123"));
        EXPECT_EQ(campos[5], QStringLiteral("index"));
    }
    // The image of page 2 as pdfimages reads it equals the rendered page.
    Ejecutar(QStringLiteral("pdfimages"),
             {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("2"),
              QStringLiteral("-l"), QStringLiteral("2"), ruta, carpeta + QStringLiteral("/img")});
    // The run above extracted only page 2, as img-000.png. The expected picture is rendered from
    // the report itself.
    const QString esperada = carpeta + QStringLiteral("/esperada.png");
    ASSERT_TRUE(inf.Renderizar(2).save(esperada));
    // compare -metric AE counts differing pixels, which must be 0, and its exit code must also be
    // 0.
    const QString diferencia =
        Ejecutar(QStringLiteral("compare"),
                 {QStringLiteral("-metric"), QStringLiteral("AE"),
                  carpeta + QStringLiteral("/img-000.png"), esperada, QStringLiteral("null:")},
                 &codigo);
    EXPECT_EQ(diferencia.trimmed(), QStringLiteral("0")) << "pixels that differ";
    EXPECT_EQ(codigo, 0);
}

// The report page keeps its proportions on its sheet: upright pages on A4, landscape ones on
// 792 x 612 points; pdfimages gives the same pixels per inch across and down (96: the page at
// its size; more: a page shrunk to fit), and the page's content stream places the picture
// inside the sheet, centred, at the top.
TEST(PrintPDF, LaPaginaConservaSusProporcionesEnSuHoja) {
    // 1123 × 794 is landscape. On a 792 pt sheet, 1123 × 72 / 792 ≈ 102 ppi, and its height 794 ×
    // 72 / 102 ≈ 560 pt still fits 612. The small pages stay at 96 ppi and only pick the sheet by
    // orientation.
    const struct {
        QSize pagina;
        int ppp; // pixels per inch pdfimages reports, both ways
        QSize hoja;
    } casos[] = {{QSize(794, 1123), 96, QSize(595, 842)},
                 {QSize(1123, 794), 102, QSize(792, 612)},
                 {QSize(300, 200), 96, QSize(792, 612)},
                 {QSize(200, 300), 96, QSize(595, 842)}};
    for (const auto& c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(c.pagina.width()).arg(c.pagina.height()).toStdString());
        // Each case gets its own folder so outputs do not mix.
        const QString carpeta = prueba::CarpetaNueva(QStringLiteral("a4"));
        TInformePreparado inf = TresPaginas();
        // TamanoPagina sets the page size in pixels that drives both the sheet chosen and the
        // scale.
        inf.TamanoPagina = c.pagina;
        TExportQR exportar;
        exportar.Informe = &inf;
        ASSERT_TRUE(exportar.ExportToPDF(carpeta + QStringLiteral("/a4"), true, false));
        const QString ruta = carpeta + QStringLiteral("/a4.pdf");
        const QStringList lista =
            Ejecutar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ruta})
                .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lista.size(), 2 + 3) << lista.join(u'\n').toStdString();
        const QStringList campos = lista[2].simplified().split(u' ');
        // Fields 12 and 13 of the list line are the x and y pixels per inch.
        EXPECT_EQ(campos[12], QString::number(c.ppp)) << lista[2].toStdString();
        EXPECT_EQ(campos[13], QString::number(c.ppp)) << lista[2].toStdString();

        // The placement as written in the (decompressed) content stream.
        const QString llano = carpeta + QStringLiteral("/llano.pdf");
        // qpdf --qdf writes an uncompressed copy, so the cm operator is readable.
        Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), ruta, llano});
        // Captures W 0 0 H x y cm: the picture's size in points and its lower-left corner.
        const QRegularExpression cm(QStringLiteral("\\n(\\d+) 0 0 (\\d+) (\\d+) (-?\\d+) cm"));
        const QRegularExpressionMatch m = cm.match(QString::fromLatin1(prueba::LeerFichero(llano)));
        ASSERT_TRUE(m.hasMatch());
        const int W = m.captured(1).toInt(), H = m.captured(2).toInt();
        const int x = m.captured(3).toInt(), y = m.captured(4).toInt();
        // Example: 300×200 at 96 ppi on 792×612 gives W 225 and H 150, x (792 − 225) / 2 = 283.5
        // and y 612 − 150 = 462. PDF y grows upward, so y + H equal to the sheet height means the
        // top.
        EXPECT_NEAR(double(W) / H, double(c.pagina.width()) / c.pagina.height(), 0.01);
        EXPECT_GE(x, 0);
        EXPECT_LE(x + W, c.hoja.width());
        EXPECT_LE(std::abs(c.hoja.width() - W - 2 * x), 1) << "centred across";
        EXPECT_GE(y, 0);
        EXPECT_EQ(y + H, c.hoja.height()) << "at the top";
        const QString info = Ejecutar(QStringLiteral("pdfinfo"), {ruta});
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       %1 x %2 pts")
                                      .arg(c.hoja.width())
                                      .arg(c.hoja.height())))
            << info.toStdString();
    }
}

// From the preview too, a landscape report gets landscape sheets, and from a report form its
// page pictures are reduced to 8 bits: a page of more than 256 colours still makes a valid
// JPEG file.
TEST(PrintPDF, ApaisadoDesdeLaVistaPreviaYReduccionA8Bits) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("apaisado"));
    TInforme informe;
    informe.Apaisado = true;
    // A landscape form whose title band holds a 600×300 gradient from red through green to blue,
    // far more than 256 colours.
    TBandaInforme& b = informe.AnadirBanda(TTipoBanda::Titulo, 300);
    b.Anadir(TTipoElemento::Pintura, {0, 0, 600, 300}).Pintar = [](QPainter& p, const QRectF& r) {
        QLinearGradient degradado(r.topLeft(), r.bottomRight());
        degradado.setColorAt(0, Qt::red);
        degradado.setColorAt(0.5, Qt::green);
        degradado.setColorAt(1, Qt::blue);
        p.fillRect(r, degradado);
    };
    informe.Preparar();
    const TInformePreparado& inf = informe.Preparado();
    TVisorInforme visor;
    visor.SetInforme(&inf);
    const struct {
        const char* nombre;
        bool desdeVisor;
        bool indexada;
    } casos[] = {{"visor", true, true}, {"forma", false, false}};
    for (const auto& c : casos) {
        TExportQR exportar;
        exportar.Visor = &visor;
        exportar.Informe = &inf;
        const QString base = carpeta + QLatin1Char('/') + QLatin1String(c.nombre);
        ASSERT_TRUE(exportar.ExportToPDF(base, c.indexada, c.desdeVisor));
        int codigo = -1;
        Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), base + ".pdf"}, &codigo);
        EXPECT_EQ(codigo, 0) << c.nombre;
        EXPECT_TRUE(Ejecutar(QStringLiteral("pdfinfo"), {base + ".pdf"})
                        .contains(QStringLiteral("Page size:       792 x 612 pts")))
            << c.nombre;
    }
}

TEST(PrintPDF, ExportacionJpegValida) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("jpeg"));
    const TInformePreparado inf = TresPaginas();
    TExportQR exportar;
    exportar.Informe = &inf;
    // With indexed false, each page is stored as JPEG, so the jpeg encoding must appear three
    // times, once per page.
    ASSERT_TRUE(exportar.ExportToPDF(carpeta + QStringLiteral("/j"), false, false));
    int codigo = -1;
    Ejecutar(QStringLiteral("qpdf"),
             {QStringLiteral("--check"), carpeta + QStringLiteral("/j.pdf")}, &codigo);
    EXPECT_EQ(codigo, 0);
    const QString lista = Ejecutar(QStringLiteral("pdfimages"),
                                   {QStringLiteral("-list"), carpeta + QStringLiteral("/j.pdf")});
    EXPECT_EQ(lista.count(QStringLiteral(" jpeg ")), 3) << lista.toStdString();
}

// Writing into a missing folder fails: ExportToPDF returns false, exactly one error message is
// shown and no partial .pdf remains.
TEST(PrintPDF, FalloAvisaYNoDejaFichero) {
    TPrompterDePrueba prompter;
    const TInformePreparado inf = TresPaginas();
    TExportQR exportar;
    exportar.Informe = &inf;
    const QString base = prueba::Home() + QStringLiteral("/no/existe/informe");
    EXPECT_FALSE(exportar.ExportToPDF(base, true, false));
    EXPECT_EQ(prompter->Mostrados, QStringList{QStringLiteral("Error creando informe.")});
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".pdf")));
}
