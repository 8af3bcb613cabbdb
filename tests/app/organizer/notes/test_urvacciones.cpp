/*
 * Tests the notes editor's actions: undo and redo titles, zoom steps, export and import of RTF,
 * RVF, HTML and text, link detection and the restoring of lost pictures. Rellenar builds a sample
 * document with bold, italic, a numbered list and an embedded picture. Resumir reduces any
 * document to its words, those formats, its list items and its pictures that have a loaded
 * resource. Comparing the two summaries shows whether a document survived a round trip through a
 * file. Ejecutar runs the outside tools unrtf and xmllint to check that exported files can be read
 * by other programs.
 */
#include "DocumentoNotas.h"
#include "URVAcciones.h"
#include "entorno.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace {

// Bold, italic, a numbered list of two items and a red 6x4 picture.
void Rellenar(QTextDocument* d) {
    // The cursor starts at the document's start and each insert moves it on, so the pieces follow
    // one another in this order.
    QTextCursor c(d);
    c.insertText(QStringLiteral("Título "));
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("negrita"), negrita);
    QTextCharFormat cursiva;
    cursiva.setFontItalic(true);
    // The <&> characters force the HTML export to escape them; the HTML test looks for
    // &lt;&amp;&gt;.
    c.insertText(QStringLiteral(" cursiva <&>"), cursiva);
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    c.insertList(lf);
    // An empty character format stops the italic of the previous run from carrying into the list
    // items.
    c.insertText(QStringLiteral("uno"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("dos"));
    // An empty block format takes the picture's paragraph out of the list, so the list keeps
    // exactly the two items the round-trip test asserts.
    c.insertBlock(QTextBlockFormat());
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The resource URL must equal the image format's name below, because the document finds the
    // picture by that name; Resumir counts a picture only when this lookup returns a value.
    d->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("zimagen:1")), img);
    QTextImageFormat fi;
    fi.setName(QStringLiteral("zimagen:1"));
    c.insertImage(fi);
}

// Summary of a document: its visible text, whether the bold and italic words kept their formats,
// how many paragraphs sit in a decimal list, and how many pictures have a loaded resource.
struct Resumen {
    QString texto;
    bool negrita = false, cursiva = false;
    int elementosLista = 0;
    int imagenes = 0;
};

Resumen Resumir(const QTextDocument& d) {
    Resumen r;
    // Each picture appears in plain text as an object replacement character. Removing it and
    // trimming lets two documents be compared by their words alone.
    r.texto = d.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        // Paragraphs are counted, not lists, so the two items of the sample give 2.
        if (b.textList() && b.textList()->format().style() == QTextListFormat::ListDecimal)
            ++r.elementosLista;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Picture fragments are counted and then skipped, so their format never feeds the bold
            // and italic checks.
            if (f.isImageFormat()) {
                const QVariant v =
                    d.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
                // A picture name with no resource behind it adds 0.
                r.imagenes += v.isValid() && !v.isNull();
                continue;
            }
            // The flags are OR-ed across all fragments, so one matching fragment anywhere is
            // enough. Any weight from DemiBold up counts as bold.
            r.negrita |= it.fragment().text() == QLatin1String("negrita") &&
                         f.fontWeight() >= QFont::DemiBold;
            r.cursiva |= it.fragment().text().contains(QLatin1String("cursiva")) && f.fontItalic();
        }
    }
    return r;
}

// Runs a program and waits up to 30 seconds, then returns its output with stderr merged in. The
// exit code is written to codigo when a pointer is given.
QString Ejecutar(const QString& programa, const QStringList& args, int* codigo = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(30000);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

} // namespace

TEST(AccionesRV, TitulosDeDeshacerYRehacer) {
    EXPECT_EQ(NombresAccionesDeshacer().size(), 16);
    EXPECT_EQ(TituloDeshacer(TAccionDeshacer::Escritura), QStringLiteral("Deshacer:  escrir"));
    EXPECT_EQ(TituloRehacer(TAccionDeshacer::Lista), QStringLiteral("Rehacer:  viñetas"));
    // With no action, the title is only the prefix.
    EXPECT_EQ(TituloDeshacer(TAccionDeshacer::Ninguna), QStringLiteral("Deshacer:  "));
}

TEST(AccionesRV, PasosDeZoom) {
    // Each case is a start value, the ZoomMas result and the ZoomMenos result. Zoom moves in steps
    // of 10; ZoomMas stays at 310 and ZoomMenos stays at 30.
    const std::tuple<int, int, int> casos[] = {
        {100, 110, 90}, {300, 310, 290}, {310, 310, 300}, {40, 50, 30}, {30, 40, 30}};
    for (const auto& [z, mas, menos] : casos) {
        EXPECT_EQ(ZoomMas(z), mas) << z;
        EXPECT_EQ(ZoomMenos(z), menos) << z;
    }
}

TEST(AccionesRV, ExportarEImportarConservanElDocumento) {
    QTextDocument original;
    Rellenar(&original);
    const Resumen esperado = Resumir(original);
    // These guards check the sample itself, so a later failure points at the round trip and not at
    // Rellenar.
    ASSERT_EQ(esperado.elementosLista, 2);
    ASSERT_EQ(esperado.imagenes, 1);
    const QString dir = prueba::CarpetaNueva(QStringLiteral("ida"));
    // Both formats get the same checks. FormatoExportacion picks the writer from the path and the
    // document.
    for (const char* ext : {"rtf", "rvf"}) {
        const QString ruta = QDir(dir).filePath(QStringLiteral("doc.") + QLatin1String(ext));
        ASSERT_TRUE(ExportarArchivo(original, ruta, FormatoExportacion(ruta, original))) << ext;
        QTextDocument leido;
        ASSERT_TRUE(ImportarArchivo(&leido, ruta)) << ext;
        const Resumen r = Resumir(leido);
        EXPECT_EQ(r.texto, esperado.texto) << ext;
        EXPECT_TRUE(r.negrita && r.cursiva) << ext;
        EXPECT_EQ(r.elementosLista, 2) << ext;
        EXPECT_EQ(r.imagenes, 1) << ext;
    }
    // unrtf, which nobody here wrote, reads our RTF.
    int codigo = -1;
    // The RTF file written in the loop is still on disk, and the outside tool unrtf reads it. Exit
    // code 0 plus the words negrita and dos in its text dump show the file is readable outside
    // this program.
    const QString salida =
        Ejecutar(QStringLiteral("unrtf"), {QStringLiteral("--text"), QDir(dir).filePath("doc.rtf")},
                 &codigo);
    EXPECT_EQ(codigo, 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("negrita"))) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("dos"))) << salida.toStdString();
}

TEST(AccionesRV, LasDosHtmlSonValidasYLlevanSusImagenes) {
    QTextDocument d;
    Rellenar(&d);
    // Each file is exported into its own new folder, so the img1.png checked below can only come
    // from that export.
    for (const char* nombre : {"simple.htm", "estilo.html"}) {
        const QString dir = prueba::CarpetaNueva(QLatin1String(nombre) + QStringLiteral("-dir"));
        const QString ruta = QDir(dir).filePath(QLatin1String(nombre));
        ASSERT_TRUE(ExportarArchivo(d, ruta, FormatoExportacion(ruta, d))) << nombre;
        const QString html = QString::fromUtf8(prueba::LeerFichero(ruta));
        // The page title carries the file name, and the sample's <&> must appear escaped.
        EXPECT_TRUE(html.contains(QStringLiteral("<title>") + QLatin1String(nombre))) << nombre;
        EXPECT_TRUE(html.contains(QStringLiteral("cursiva &lt;&amp;&gt;"))) << nombre;
        // Only the .html export carries a <style> block; the .htm export must not.
        EXPECT_EQ(html.contains(QStringLiteral("<style")), QByteArray(nombre).endsWith("html"));
        EXPECT_EQ(QImage(QDir(dir).filePath(QStringLiteral("img1.png"))).size(), QSize(6, 4));
        int codigo = -1;
        // xmllint parses the file as HTML and prints nothing when it finds no errors, so the test
        // requires both a zero exit code and empty output.
        const QString salida =
            Ejecutar(QStringLiteral("xmllint"),
                     {QStringLiteral("--html"), QStringLiteral("--noout"), ruta}, &codigo);
        EXPECT_EQ(codigo, 0) << nombre;
        EXPECT_TRUE(salida.trimmed().isEmpty()) << nombre << salida.toStdString();
    }
}

TEST(AccionesRV, TextoEnLineasDe80YUnicodeConBom) {
    QTextDocument d;
    // The first line has 101 characters: 30 a's, a space and 70 b's. It is longer than 80, so the
    // export breaks it at the space.
    d.setPlainText(QString(30, QLatin1Char('a')) + QLatin1Char(' ') +
                   QString(70, QLatin1Char('b')) + QStringLiteral("\nñ"));
    EXPECT_EQ(FormatoExportacion(QStringLiteral("x.txt"), d), TFormatoNotas::Texto);
    // The space becomes a CRLF break, and every line ends in CRLF, including the last one. The ñ
    // comes out as the single byte F1.
    EXPECT_EQ(TextoExportado(d, false),
              QByteArray(30, 'a') + "\r\n" + QByteArray(70, 'b') + "\r\n\xF1\r\n");
    const QByteArray u = TextoExportado(d, true);
    // The Unicode export starts with the bytes FF FE and then writes each character as two bytes,
    // so 'a' is followed by a zero byte.
    EXPECT_TRUE(u.startsWith(QByteArray("\xFF\xFE"
                                        "a\0",
                                        4)));
    // A character cp1252 lacks makes the text export Unicode, so nothing is lost.
    d.setPlainText(QStringLiteral("Ωmega"));
    // An upper-case extension is recognised too, and the Ω alone forces the Unicode format.
    EXPECT_EQ(FormatoExportacion(QStringLiteral("x.TXT"), d), TFormatoNotas::TextoUnicode);
    const QString dir = prueba::CarpetaNueva(QStringLiteral("txt"));
    const QString ruta = QDir(dir).filePath(QStringLiteral("u.txt"));
    ASSERT_TRUE(ExportarArchivo(d, ruta, TFormatoNotas::TextoUnicode));
    QTextDocument leido;
    ASSERT_TRUE(ImportarArchivo(&leido, ruta));
    // Reading the file back gives the same text, so the Unicode file is recognised on import.
    EXPECT_EQ(leido.toPlainText(), QStringLiteral("Ωmega"));
}

TEST(AccionesRV, LecturasFallidasNoTocanNada) {
    const QString dir = prueba::CarpetaNueva(QStringLiteral("malos"));
    const QString rvf = QDir(dir).filePath(QStringLiteral("roto.rvf"));
    // A header line followed by bytes that do not make a readable document.
    prueba::EscribirFichero(rvf, "ZNOTA1\nbasura");
    const QString png = QDir(dir).filePath(QStringLiteral("roto.jpg"));
    // A .jpg path whose content is not an image.
    prueba::EscribirFichero(png, "no es una imagen");
    QTextDocument d;
    d.setPlainText(QStringLiteral("queda"));
    // Three reads that must fail: content that cannot be read, a path that does not exist, and an
    // extension with no reader. Each returns false and leaves "queda" untouched.
    for (const QString& ruta : {rvf, QDir(dir).filePath(QStringLiteral("no-existe.rtf")),
                                QDir(dir).filePath(QStringLiteral("x.doc"))})
        EXPECT_FALSE(ImportarArchivo(&d, ruta)) << ruta.toStdString();
    QTextCursor c(&d);
    c.movePosition(QTextCursor::End);
    // Inserting at the caret fails the same way. The text check below covers both the imports and
    // the inserts.
    EXPECT_FALSE(InsertarArchivo(c, rvf));
    EXPECT_FALSE(InsertarImagen(c, png));
    EXPECT_EQ(d.toPlainText(), QStringLiteral("queda"));
    // An export to a folder that does not exist fails whole.
    QString error;
    EXPECT_FALSE(ExportarArchivo(d, QDir(dir).filePath(QStringLiteral("no/hay.htm")),
                                 TFormatoNotas::HtmlSimple, &error));
}

TEST(AccionesRV, EnlacesDetectadosYRetirados) {
    struct Caso {
        const char* texto;
        const char* enlace; // text of the link, "" for none
        const char* destino;
    };
    const Caso casos[] = {
        {"ver http://ejemplo.es/a?b=1. y más", "http://ejemplo.es/a?b=1",
         "http://ejemplo.es/a?b=1"},
        {"web www.ejemplo.es hoy", "www.ejemplo.es", "http://www.ejemplo.es"},
        {"escribe a ana.p@correo.es", "ana.p@correo.es", "mailto:ana.p@correo.es"},
        {"nada que enlazar aquí", "", ""},
    };
    for (const Caso& c : casos) {
        QTextDocument d;
        d.setPlainText(QString::fromUtf8(c.texto));
        // An empty enlace means no link is expected, so the call must return false.
        EXPECT_EQ(DetectarEnlaces(&d), *c.enlace != 0) << c.texto;
        QString enlazado, destino;
        // Only the first paragraph is scanned, since every case is a single line.
        for (auto it = d.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) {
                enlazado += it.fragment().text();
                destino = it.fragment().charFormat().anchorHref();
                EXPECT_TRUE(it.fragment().charFormat().fontUnderline());
                // Links must also look like links: underlined and pure blue.
                EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(0, 0, 255));
            }
        EXPECT_EQ(enlazado, QString::fromUtf8(c.enlace)) << c.texto;
        EXPECT_EQ(destino, QString::fromUtf8(c.destino)) << c.texto;
        // A second pass finds nothing to change.
        EXPECT_FALSE(DetectarEnlaces(&d)) << c.texto;
    }
    // An address edited into plain text loses its link.
    QTextDocument d;
    d.setPlainText(QStringLiteral("www.ejemplo.es"));
    DetectarEnlaces(&d);
    QTextCursor c(&d);
    // Deleting position 3, the first dot, leaves wwwejemplo.es, which is not an address.
    // DetectarEnlaces reports a change and the anchor is gone.
    c.setPosition(3);
    c.deleteChar();
    EXPECT_TRUE(DetectarEnlaces(&d));
    EXPECT_FALSE(d.begin().begin().fragment().charFormat().isAnchor());
}

TEST(AccionesRV, ImagenPerdidaSeMuestraConLaDePorDefecto) {
    QTextDocument d;
    QTextCursor c(&d);
    QTextImageFormat fi;
    fi.setName(QStringLiteral("zimagen:perdida"));
    // This image names a resource the document does not have.
    c.insertImage(fi);
    const QString dir = prueba::CarpetaNueva(QStringLiteral("programa"));
    QImage def(3, 3, QImage::Format_RGB32);
    def.fill(Qt::green);
    // default.bmp in the given folder is the picture used for lost ones.
    ASSERT_TRUE(def.save(QDir(dir).filePath(QStringLiteral("default.bmp")), "BMP"));
    // The call returns how many pictures it restored. A second call finds nothing missing and
    // returns 0.
    EXPECT_EQ(ReponerImagenesPerdidas(&d, dir), 1);
    const QImage puesta =
        d.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("zimagen:perdida")))
            .value<QImage>();
    // The 3x3 size shows that the restored resource is the green default.
    EXPECT_EQ(puesta.size(), QSize(3, 3));
    EXPECT_EQ(ReponerImagenesPerdidas(&d, dir), 0);
}
