/*
 * Checks the RTF writer EscribirRtf and the reader LeerRtf, together with the plain-text helpers
 * that read RTF without building a document. Muestra builds a document with character runs,
 * aligned and indented paragraphs, two lists and two images. The tests write it, read it back, and
 * compare text, formats, lists and image bytes, and they check the line layout of the written
 * bytes. Reader tests load fixture files and literal RTF, and a table of tolerated inputs is
 * reused to compare the direct text pass against the full reader.
 */
#include "EscritorRtf.h"
#include "LectorRtf.h"
#include "entorno.h"
#include "vdrcodif.h"

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Encodes a solid w by h image as PNG bytes through an in-memory buffer, so the stored resource
// can be compared byte for byte.
QByteArray Png(int w, int h, QColor color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return datos;
}

// Works like Png but writes JPEG and always fills with blue; it is used to check that a JPEG is
// not re-encoded as another format.
QByteArray Jpeg(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return datos;
}

// The fragment holding `texto` and its format.
QTextCharFormat FormatoDe(const QTextDocument& doc, const QString& texto) {
    // Scans every fragment of every block and returns the first whose text contains texto, so a
    // looked-up word must be unique to its run.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(texto))
                return it.fragment().charFormat();
    // On a miss the test is marked failed and a default format is returned, so later checks fail
    // instead of crashing.
    ADD_FAILURE() << "no está: " << texto.toStdString();
    return {};
}

// Works like FormatoDe but per paragraph, returning the first block whose text contains texto.
QTextBlock BloqueDe(const QTextDocument& doc, const QString& texto) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(texto))
            return b;
    ADD_FAILURE() << "no está: " << texto.toStdString();
    return {};
}

QString Familia(const QTextCharFormat& f) {
    // value(0) gives an empty string when no family is set.
    return f.fontFamilies().toStringList().value(0);
}

// Collects image formats in document order; the round-trip test relies on that order to tell the
// sized PNG from the JPEG.
QList<QTextImageFormat> Imagenes(const QTextDocument& doc) {
    QList<QTextImageFormat> r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                r << it.fragment().charFormat().toImageFormat();
    return r;
}

// A note with every format the editors give: runs, paragraphs, lists and two pictures.
void Muestra(QTextDocument& doc, const QByteArray& png, const QByteArray& jpg) {
    QTextCursor c(&doc);
    // Every run starts from Arial at 10 points, and ajuste then changes or adds properties, so
    // each run differs from Normal only in what its lambda sets.
    auto run = [&](const QString& t, auto ajuste) {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(10);
        ajuste(f);
        c.insertText(t, f);
    };
    auto nada = [](QTextCharFormat&) {};
    run(QStringLiteral("Normal "), nada);
    run(QStringLiteral("negrita "), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    run(QStringLiteral("cursiva "), [](QTextCharFormat& f) { f.setFontItalic(true); });
    run(QStringLiteral("subrayado "), [](QTextCharFormat& f) { f.setFontUnderline(true); });
    run(QStringLiteral("tachado "), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    run(QStringLiteral("Courier14 "), [](QTextCharFormat& f) {
        f.setFontFamilies({QStringLiteral("Courier New")});
        f.setFontPointSize(14.5);
    });
    run(QStringLiteral("rojo "), [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
    run(QStringLiteral("fondo "), [](QTextCharFormat& f) { f.setBackground(QColor(0, 255, 0)); });
    // Covers the RTF special characters (braces and backslash), a cp1252 character, Greek outside
    // cp1252, an emoji beyond 16 bits, and a tab.
    run(QStringLiteral("Señor {llaves} \\barra\\ 50 € Ελλάδα 😀\tfin"), nada);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centro);
    run(QStringLiteral("centrado"), nada);
    QTextBlockFormat derecha;
    derecha.setAlignment(Qt::AlignRight);
    derecha.setBackground(QColor(255, 255, 0));
    c.insertBlock(derecha);
    run(QStringLiteral("derecha"), nada);
    QTextBlockFormat sangria;
    sangria.setLeftMargin(40);
    c.insertBlock(sangria);
    // U+2028 is a line break inside one paragraph, unlike a new block.
    run(QStringLiteral("sangrado") + QChar(0x2028) + QStringLiteral("segunda línea"), nada);
    // insertBlock with an empty format ends the indented paragraph, so the lists that follow start
    // from plain formatting.
    c.insertBlock(QTextBlockFormat());
    for (auto [estilo, uno, dos] :
         {std::tuple{QTextListFormat::ListDisc, "viñeta uno", "viñeta dos"},
          std::tuple{QTextListFormat::ListDecimal, "número uno", "número dos"}}) {
        QTextListFormat lista;
        lista.setStyle(estilo);
        // createList turns the current empty block into the first item. A bare insertBlock keeps
        // the list for the second item, and the empty-format block after it leaves the list.
        c.createList(lista);
        run(QString::fromUtf8(uno), nada);
        c.insertBlock();
        run(QString::fromUtf8(dos), nada);
        c.insertBlock(QTextBlockFormat());
    }
    // The images are stored as document resources under these names, and each image format refers
    // to its resource by name.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:png")), png);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:jpg")), jpg);
    run(QStringLiteral("imágenes "), nada);
    QTextImageFormat a;
    a.setName(QStringLiteral("mem:png"));
    // The PNG gets an explicit 30 by 20 display size. The JPEG has none, so its read-back width of
    // 5 comes from the image itself.
    a.setWidth(30);
    a.setHeight(20);
    c.insertImage(a);
    QTextImageFormat b;
    b.setName(QStringLiteral("mem:jpg"));
    c.insertImage(b);
    c.insertBlock(QTextBlockFormat());
    // An empty run in its own block leaves an empty paragraph before the last line.
    run(QString(), nada);
    c.insertBlock(QTextBlockFormat());
    run(QStringLiteral("tras una línea vacía"), nada);
}

} // namespace

TEST(EscritorRtf, IdaYVueltaConservaTextoFormatoParrafosListasEImagenes) {
    QTextDocument original;
    const QByteArray png = Png(6, 4, Qt::red), jpg = Jpeg(5, 5);
    Muestra(original, png, jpg);
    const QByteArray rtf = EscribirRtf(original);
    QTextDocument leido;
    ASSERT_TRUE(LeerRtf(rtf, &leido));

    EXPECT_EQ(leido.toPlainText(), original.toPlainText());
    EXPECT_EQ(leido.blockCount(), original.blockCount());
    EXPECT_EQ(FormatoDe(leido, QStringLiteral("negrita")).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatoDe(leido, QStringLiteral("Normal")).fontWeight(), QFont::Normal);
    EXPECT_TRUE(FormatoDe(leido, QStringLiteral("cursiva")).fontItalic());
    EXPECT_TRUE(FormatoDe(leido, QStringLiteral("subrayado")).fontUnderline());
    EXPECT_TRUE(FormatoDe(leido, QStringLiteral("tachado")).fontStrikeOut());
    // rojo follows tachado, so this checks that strikeout was switched off again between runs.
    EXPECT_FALSE(FormatoDe(leido, QStringLiteral("rojo")).fontStrikeOut());
    const QTextCharFormat courier = FormatoDe(leido, QStringLiteral("Courier14"));
    EXPECT_EQ(Familia(courier), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(courier.fontPointSize(), 14.5);
    EXPECT_EQ(Familia(FormatoDe(leido, QStringLiteral("Normal"))), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(FormatoDe(leido, QStringLiteral("Normal")).fontPointSize(), 10);
    EXPECT_EQ(FormatoDe(leido, QStringLiteral("rojo")).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatoDe(leido, QStringLiteral("fondo")).background().color(), QColor(0, 255, 0));
    // A run with only a background must not gain a foreground brush.
    EXPECT_EQ(FormatoDe(leido, QStringLiteral("fondo")).foreground().style(), Qt::NoBrush);

    EXPECT_TRUE(BloqueDe(leido, QStringLiteral("centrado")).blockFormat().alignment() &
                Qt::AlignHCenter);
    EXPECT_TRUE(BloqueDe(leido, QStringLiteral("derecha")).blockFormat().alignment() &
                Qt::AlignRight);
    EXPECT_EQ(BloqueDe(leido, QStringLiteral("derecha")).blockFormat().background().color(),
              QColor(255, 255, 0));
    // The block background is checked both ways: set on derecha and absent on centrado.
    EXPECT_EQ(BloqueDe(leido, QStringLiteral("centrado")).blockFormat().background().style(),
              Qt::NoBrush);
    EXPECT_DOUBLE_EQ(BloqueDe(leido, QStringLiteral("sangrado")).blockFormat().leftMargin(), 40);

    const QTextBlock v1 = BloqueDe(leido, QStringLiteral("viñeta uno"));
    const QTextBlock v2 = BloqueDe(leido, QStringLiteral("viñeta dos"));
    ASSERT_NE(v1.textList(), nullptr);
    EXPECT_EQ(v1.textList(), v2.textList());
    EXPECT_EQ(v1.textList()->format().style(), QTextListFormat::ListDisc);
    const QTextBlock n2 = BloqueDe(leido, QStringLiteral("número dos"));
    ASSERT_NE(n2.textList(), nullptr);
    EXPECT_EQ(n2.textList()->format().style(), QTextListFormat::ListDecimal);
    // itemNumber counts from 0, so 1 is the second item.
    EXPECT_EQ(n2.textList()->itemNumber(n2), 1);
    // The paragraph after the numbered list must be outside any list.
    EXPECT_EQ(BloqueDe(leido, QStringLiteral("imágenes")).textList(), nullptr);

    const auto imagenes = Imagenes(leido);
    ASSERT_EQ(imagenes.size(), 2);
    EXPECT_DOUBLE_EQ(imagenes[0].width(), 30);
    EXPECT_DOUBLE_EQ(imagenes[0].height(), 20);
    EXPECT_DOUBLE_EQ(imagenes[1].width(), 5);
    // The resources are fetched by the names the reader gave the images, not by the names Muestra
    // used.
    const QVariant r0 = leido.resource(QTextDocument::ImageResource, QUrl(imagenes[0].name()));
    const QVariant r1 = leido.resource(QTextDocument::ImageResource, QUrl(imagenes[1].name()));
    EXPECT_EQ(r0.toByteArray(), png);
    EXPECT_EQ(r1.toByteArray(), jpg); // a JPEG stays a JPEG

    // A second trip gives the same bytes: nothing drifts.
    EXPECT_EQ(EscribirRtf(leido), rtf);
}

TEST(EscritorRtf, TieneLaFormaDeLineasDelControlDeWindows) {
    QTextDocument doc;
    Muestra(doc, Png(2, 2, Qt::red), Jpeg(2, 2));
    const QByteArray rtf = EscribirRtf(doc);
    // Every byte must be below 0x80, so all other characters have to be written as escapes.
    for (char ch : rtf)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "solo ASCII";
    ASSERT_TRUE(rtf.endsWith("\r\n}\r\n"));
    // Dropping the final CRLF leaves the closing brace as the last piece after splitting on
    // newline.
    const QList<QByteArray> lineas = rtf.left(rtf.size() - 2).split('\n');
    // The expected lines are the font table, the colour table, one line per paragraph, and the
    // closing brace.
    ASSERT_EQ(lineas.size(), 2 + doc.blockCount() + 1);
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i)
        EXPECT_TRUE(lineas[i].endsWith('\r'));
    EXPECT_TRUE(lineas[0].startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    EXPECT_TRUE(lineas[0].contains("{\\fonttbl{\\f0"));
    EXPECT_TRUE(lineas[0].contains("Courier New;}"));
    // The colour table opens with an empty default entry, followed by red as the first colour
    // used.
    EXPECT_TRUE(lineas[1].startsWith("{\\colortbl ;\\red255\\green0\\blue0;"));
    EXPECT_TRUE(lineas[2].startsWith("\\viewkind4\\uc1\\cf0\\pard"));
    // Traced escapes: ñ is cp1252 byte f1, braces and backslash get a backslash prefix, and € is
    // cp1252 byte 80. Ε is not in cp1252, so it is written as u917 with a single ? fallback.
    EXPECT_TRUE(lineas[2].contains("Se\\'f1or \\{llaves\\} \\\\barra\\\\ 50 \\'80 \\u917?"));
    // U+1F600 becomes the pair 0xD83D and 0xDE00. Written as signed 16-bit values, 55357 minus
    // 65536 is -10179 and 56832 minus 65536 is -8704.
    EXPECT_TRUE(lineas[2].contains("\\u-10179?\\u-8704?")); // a surrogate pair, signed
    for (qsizetype i = 2; i + 1 < lineas.size(); ++i)
        EXPECT_TRUE(lineas[i].endsWith("\\par\r")) << lineas[i].toStdString();
    EXPECT_EQ(lineas.last(), "}");
}

TEST(EscritorRtf, UnrtfLeeElTextoDeLaNota) {
    QTextDocument doc;
    Muestra(doc, Png(2, 2, Qt::red), Jpeg(2, 2));
    // Needs the unrtf program to be available; each run writes into a newly made folder.
    const QString ruta = prueba::CarpetaNueva(QStringLiteral("unrtf")) + QStringLiteral("/n.rtf");
    prueba::EscribirFichero(ruta, EscribirRtf(doc));
    QProcess p;
    p.setWorkingDirectory(QFileInfo(ruta).path()); // unrtf drops the pictures beside it
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), ruta});
    // Waits up to 20 seconds for the process to finish.
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString texto = DecodificarTexto(p.readAllStandardOutput()); // unrtf writes cp1252
    // Each fragment is looked up on its own, so the text unrtf puts between fragments is not
    // checked.
    for (const char* parte : {"Normal negrita cursiva subrayado tachado Courier14 rojo fondo",
                              "Señor {llaves}", "\\barra\\ 50 ", "centrado", "derecha", "sangrado",
                              "segunda línea", "viñeta uno", "número dos", "tras una línea vacía"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n"
                                                              << texto.toStdString();
}

TEST(LectorRtf, LeeLoQueEscribeLibreOffice) {
    QTextDocument doc;
    ASSERT_TRUE(LeerRtf(
        prueba::LeerFichero(prueba::Fixture(QStringLiteral("richtext/libreoffice_nota.rtf"))),
        &doc));
    EXPECT_EQ(doc.toPlainText(),
              QString::fromUtf8("Reunión con Begoña y Íñigo el día doce, cancelada.\n"
                                "Centrado en rojo\n"
                                "Derecha: 50 € · ¿Qué tal? ¡Bien! Ελλάδα\n"
                                "Primero\nSegundo\nUno\nDos\n"
                                "Fin con llaves {x} y barra \\ aquí."));
    EXPECT_EQ(FormatoDe(doc, QString::fromUtf8("Begoña")).fontWeight(), QFont::Bold);
    // Reuni belongs to the run before the bold name, so this checks that bold does not reach
    // earlier text.
    EXPECT_EQ(FormatoDe(doc, QStringLiteral("Reuni")).fontWeight(), QFont::Normal);
    EXPECT_TRUE(FormatoDe(doc, QString::fromUtf8("Íñigo")).fontItalic());
    EXPECT_TRUE(FormatoDe(doc, QStringLiteral("doce")).fontUnderline());
    EXPECT_TRUE(FormatoDe(doc, QStringLiteral("cancelada")).fontStrikeOut());
    const QTextCharFormat rojo = FormatoDe(doc, QStringLiteral("Centrado en rojo"));
    EXPECT_EQ(rojo.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(Familia(rojo), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(rojo.fontPointSize(), 18);
    EXPECT_TRUE(BloqueDe(doc, QStringLiteral("Centrado")).blockFormat().alignment() &
                Qt::AlignHCenter);
    EXPECT_TRUE(BloqueDe(doc, QStringLiteral("Derecha")).blockFormat().alignment() &
                Qt::AlignRight);
    const QTextBlock primero = BloqueDe(doc, QStringLiteral("Primero"));
    ASSERT_NE(primero.textList(), nullptr);
    EXPECT_EQ(primero.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(primero.textList(), BloqueDe(doc, QStringLiteral("Segundo")).textList());
    const QTextBlock dos = BloqueDe(doc, QStringLiteral("Dos"));
    ASSERT_NE(dos.textList(), nullptr);
    EXPECT_EQ(dos.textList()->format().style(), QTextListFormat::ListDecimal);
    // Uno and Dos form a decimal list of their own, with Dos as its second item.
    EXPECT_EQ(dos.textList()->itemNumber(dos), 1);
}

TEST(LectorRtf, LeeLaImagenDeLibreOffice) {
    QTextDocument doc;
    ASSERT_TRUE(LeerRtf(
        prueba::LeerFichero(prueba::Fixture(QStringLiteral("richtext/libreoffice_imagen.rtf"))),
        &doc));
    EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("Antes ")));
    EXPECT_TRUE(doc.toPlainText().endsWith(QString::fromUtf8(" después")));
    const auto imagenes = Imagenes(doc); // the PNG only, not its metafile twin
    ASSERT_EQ(imagenes.size(), 1);
    // Decodes the stored resource bytes to check the picture's size and the colour of one pixel.
    const QImage img = QImage::fromData(
        doc.resource(QTextDocument::ImageResource, QUrl(imagenes[0].name())).toByteArray());
    EXPECT_EQ(img.size(), QSize(8, 6));
    EXPECT_EQ(img.pixelColor(3, 3), QColor(255, 0, 0));
}

TEST(LectorRtf, LeeLoQueEscribePandoc) {
    QTextDocument doc;
    ASSERT_TRUE(LeerRtf(
        prueba::LeerFichero(prueba::Fixture(QStringLiteral("richtext/pandoc_nota.rtf"))), &doc));
    const QString texto = doc.toPlainText();
    EXPECT_TRUE(texto.startsWith(
        QString::fromUtf8("Reunión con Begoña y Íñigo el día doce, cancelada.\n")));
    // The bullets and numbers arrive as text followed by a tab inside the paragraphs, so they are
    // checked as part of the plain text.
    EXPECT_TRUE(texto.contains(QString::fromUtf8("•\tPrimero\n•\tSegundo\n1.\tUno\n2.\tDos")));
    EXPECT_TRUE(texto.endsWith(
        QString::fromUtf8("Fin con llaves {x} y barra \\ aquí. 50 € ¿Qué tal? Ελλάδα")));
    EXPECT_EQ(FormatoDe(doc, QString::fromUtf8("Begoña")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatoDe(doc, QString::fromUtf8("Íñigo")).fontItalic());
    EXPECT_TRUE(FormatoDe(doc, QStringLiteral("cancelada")).fontStrikeOut());
    // The run holding Uno must keep the font family named in the file.
    EXPECT_EQ(Familia(FormatoDe(doc, QStringLiteral("Uno"))), QStringLiteral("Helvetica"));
}

// The shape the Windows rich-edit control writes: generator, \lang, \pn bullets, cp1252.
const char* const kRtfControlWindows =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fswiss\\fcharset0 "
    "Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\lang3082\\f0\\fs20 "
    "Ma\\'f1ana \\b compra\\b0\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
    "\\fi-720\\li720\\cf0 pan\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}leche\\par\r\n"
    "\\pard\\qc\\i fin\\i0\\par\r\n"
    "}\r\n";

TEST(LectorRtf, LeeLoQueEscribeElControlDeWindows) {
    // In this input, pntext groups hold a Symbol-font bullet and a tab, and pn describes the list.
    // The expected text shows that neither becomes paragraph text, while the paragraphs still
    // become list items.
    const QByteArray rtf = kRtfControlWindows;
    QTextDocument doc;
    ASSERT_TRUE(LeerRtf(rtf, &doc));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Mañana compra\npan\nleche\nfin"));
    EXPECT_EQ(FormatoDe(doc, QStringLiteral("compra")).fontWeight(), QFont::Bold);
    // cf1 picks blue from the colour table, and fs20 is 10 points.
    EXPECT_EQ(FormatoDe(doc, QString::fromUtf8("Mañana")).foreground().color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(FormatoDe(doc, QString::fromUtf8("Mañana")).fontPointSize(), 10);
    const QTextBlock pan = BloqueDe(doc, QStringLiteral("pan"));
    ASSERT_NE(pan.textList(), nullptr);
    EXPECT_EQ(pan.textList(), BloqueDe(doc, QStringLiteral("leche")).textList());
    // The pard before fin resets the paragraph properties, which ends the list.
    EXPECT_EQ(BloqueDe(doc, QStringLiteral("fin")).textList(), nullptr);
    EXPECT_TRUE(FormatoDe(doc, QStringLiteral("fin")).fontItalic());
}

// What the reader must tolerate, with the text it reads.
struct CasoTolerancia {
    // The RTF input, given as raw bytes. The expected texto has newlines between paragraphs and
    // keeps U+2028 for line breaks.
    const char* rtf;
    QString texto;
};
// An unknown word is dropped along with its delimiting space, and a starred group is skipped
// whole, giving ab c. uc2 makes u8364 skip the two hex escapes after it, and uc0 skips none. A
// negative u value adds 65536, so -3972 is 0xF07C. ansicpg or a font's fcharset picks the code
// page for hex escapes. Text under v is hidden. Unclosed groups, text after the last brace, bin
// data, cut-off escapes and huge numbers all end without error.
const CasoTolerancia kCasosTolerancia[] = {
    {"{\\rtf1 a\\palabrarara7 b{\\*\\destinoraro x{y}z} c}", "ab c"},
    {"{\\rtf1\\uc2 \\u8364\\'80\\'80 x\\uc0\\u8364 y}", "€ x€y"},
    {"{\\rtf1 \\u-3972? z}", QChar(0xF07C) + QStringLiteral(" z")},
    {"{\\rtf1\\ansicpg1251 \\'c0\\'e1}", "Аб"},
    {"{\\rtf1{\\fonttbl{\\f0\\fcharset238 X;}}\\f0 \\'b9}", "ą"},
    {"{\\rtf1 a\\~b\\emdash c\\lquote d\\rquote }", "a\u00a0b\u2014c\u2018d\u2019"},
    {"{\\rtf1 uno{\\v oculto} dos}", "uno dos"},
    {"{\\rtf1 sin cerrar {\\b negrita", "sin cerrar negrita"},
    {"{\\rtf1 a}}} b", "a"},
    {"{\\rtf1 {\\pict\\pngblip\\bin3 abc}x}", "x"},
    {"{\\rtf1 a\\par b\\line c\\tab d\\par}", "a\nb\u2028c\td"},
    {"{\\rtf1 a\\", "a"},
    {"{\\rtf1 a\\'", "a"},
    {"{\\rtf1 x\\fs99999999999999 y\\fi-99999999999 z}", "xyz"},
};

TEST(LectorRtf, ToleraLoQueNoConoce) {
    for (const CasoTolerancia& c : kCasosTolerancia) {
        QTextDocument doc;
        ASSERT_TRUE(LeerRtf(c.rtf, &doc)) << c.rtf;
        // toRawText keeps U+2028 for line and puts a paragraph separator between blocks; that
        // separator is turned into a newline to match texto.
        EXPECT_EQ(doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), c.texto)
            << c.rtf;
    }
}

TEST(LectorRtf, ElTextoQueNoEsRtfNoTocaElDocumento) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("antes"));
    QString error;
    // Text before the opening group makes the input not RTF, so the reader fails with a message
    // and leaves the document unchanged.
    EXPECT_FALSE(LeerRtf("hola {\\rtf1 x}", &doc, &error));
    EXPECT_EQ(error, QStringLiteral("El texto no tiene formato RTF."));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("antes"));
    // Non-RTF bytes are loaded as plain text, and byte ed decodes as í.
    CargarTextoORtf(QByteArray("l\xednea"), &doc); // cp1252 plain text
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("línea"));
    // Leading spaces before the RTF group still count as RTF.
    CargarTextoORtf("  {\\rtf1 {\\b r}}", &doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("r"));
}

TEST(LectorRtf, TextoPlanoYTextoARtf) {
    // The input has CRLF line ends, an empty line, braces and a trailing backslash.
    const QByteArray rtf = TextoARtf(QString::fromUtf8("línea 1\r\n\r\nlínea {3}\\"));
    EXPECT_TRUE(rtf.contains("Arial;"));
    // The output shows the defaults: Arial at fs20, which is 10 points.
    EXPECT_TRUE(rtf.contains("\\fs20 "));
    // CRLF becomes a newline, and the text gains a final newline from the last paragraph mark.
    EXPECT_EQ(TextoPlanoRtf(rtf), QString::fromUtf8("línea 1\n\nlínea {3}\\\n"));
    QTextDocument doc;
    ASSERT_TRUE(LeerRtf(TextoARtf(QStringLiteral("x"), QStringLiteral("Verdana"), 14), &doc));
    EXPECT_EQ(Familia(FormatoDe(doc, QStringLiteral("x"))), QStringLiteral("Verdana"));
    EXPECT_DOUBLE_EQ(FormatoDe(doc, QStringLiteral("x")).fontPointSize(), 14);
    EXPECT_EQ(TextoPlanoRtf(
                  prueba::LeerFichero(prueba::Fixture(QStringLiteral("richtext/pandoc_nota.rtf"))))
                  .left(12),
              QString::fromUtf8("Reunión con "));
}

// The searches read every note through the direct pass: it must give the full reader's text to
// the character, or leave the note to the full reader.
TEST(LectorRtf, ElPasoDirectoDaElMismoTextoQueElLector) {
    QTextDocument muestra;
    Muestra(muestra, Png(2, 2, Qt::red), Jpeg(2, 2));
    // The direct pass is compared on Muestra's output, TextoARtf output, the Windows control
    // sample and hand-made edge cases.
    QList<QByteArray> rtfs = {
        EscribirRtf(muestra),
        TextoARtf(QString::fromUtf8("línea 1\r\n\r\nlínea {3}\\ € Ελλάδα")),
        kRtfControlWindows,
        // a skipped character count that runs over control words, braces and escapes
        "{\\rtf1\\uc3 \\u8364\\b\\'80{x}y\\uc1 \\u8364\\\\z\\u8364\\~w\\u8364\\\r\nv}",
        // hidden text, \plain, and what is left out in hidden text and what is not
        "{\\rtf1 a{\\v b\\tab c\\line d\\emdash\\~\\par e}f\\v g\\plain h\\v1 i\\v0 j\\par}",
        // \* before text, before a transparent word, before a known destination
        "{\\rtf1 a{\\*x\\b y}b{\\*\\fldrslt c}{\\*\\shppict{\\pict\\pngblip 00}d}{\\*\\pn e}f}",
        "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt enlace}} {\\pntext 1.\\tab}g}",
        // binary data that looks like RTF, and a \bin longer than what is left
        "{\\rtf1 a{\\pict\\bin4 }{\\}b}c{\\bin99 xyz}",
        // a control word longer than the reader takes, control characters, object marks
        "{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefghij1 b\\'01\\u65532?\\u12?c\\'0a\\'09d}",
        // groups that close more than they open, and bytes above 0x7F as they come
        "{\\rtf1 \xe1\x80\x81{{x}}}} y",
        "\xEF\xBB\xBF {\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset2 "
        "S;}}\\f1 \\'b7\\f0 \\u-10179?\\u-8704? fin}",
    };
    for (const char* fixture : {"richtext/libreoffice_nota.rtf", "richtext/libreoffice_imagen.rtf",
                                "richtext/pandoc_nota.rtf"})
        rtfs << prueba::LeerFichero(prueba::Fixture(QString::fromLatin1(fixture)));
    // The tolerance cases are added as well. The two code-page cases among them also appear in
    // delLector, so the direct pass is expected to decline them.
    for (const CasoTolerancia& c : kCasosTolerancia)
        rtfs << c.rtf;
    // Other code pages and nesting past the reader's limit are the full reader's.
    const QList<QByteArray> delLector = {
        "{\\rtf1\\ansicpg1251 \\'c0\\'e1}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset238 X;}}\\f0 \\'b9}",
        "{\\rtf1{\\fonttbl{\\f0\\cpg65001 X;}}\\f0 \\'c3\\'a1}",
        "{\\rtf1 a" + QByteArray(1200, '{') + "b" + QByteArray(1200, '}') + "c}",
    };
    // For every input, TextoPlanoRtf must equal the full reader. The direct pass must decline the
    // inputs in delLector and match the reader exactly on all others.
    for (const QByteArray& rtf : rtfs + delLector) {
        const std::optional<QString> directo = TextoPlanoRtfDirecto(rtf);
        const QString lector = TextoPlanoRtfAnalizado(rtf);
        EXPECT_EQ(TextoPlanoRtf(rtf), lector) << rtf.left(200).toStdString();
        if (delLector.contains(rtf)) {
            EXPECT_FALSE(directo) << rtf.left(200).toStdString();
        } else {
            ASSERT_TRUE(directo) << rtf.left(200).toStdString();
            EXPECT_EQ(*directo, lector) << rtf.left(200).toStdString();
        }
    }
}

// What the reader makes of tables, page breaks (one inside a cell), lines, links and footnotes,
// the writer gives back so that reading it again gives the same document; and the direct pass
// of the searches reads the same text as the reader.
TEST(LectorRtf, TablasSaltosLineasEnlacesYNotasIdaYVuelta) {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
        "\\pard Antes{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Nota.}\\par\r\n"
        "\\pard a{\\v oculto}b\\page c\\pagebb\\par\r\n"
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A1\\par\\page Z\\cell B1\\par B2\\cell\\row\r\n"
        "\\pard\\brdrb\\brdrs\\par\r\n"
        "\\pard Ver {\\field{\\*\\fldinst HYPERLINK \"https://e.es/p\"}{\\fldrslt la "
        "p\\'e1gina}} ya.\\par\r\n}\r\n";
    QStringList omitido;
    QTextDocument uno;
    // The fourth argument collects the names of features the reader left out; hidden text is the
    // only one in this input.
    ASSERT_TRUE(LeerRtf(rtf, &uno, nullptr, &omitido));
    EXPECT_EQ(omitido, QStringList{QStringLiteral("texto oculto")});
    QTextDocument dos;
    ASSERT_TRUE(LeerRtf(EscribirRtf(uno), &dos));
    // Reduces each block to its text, marking a page break before it, a horizontal rule,
    // membership in a table, and link targets, so that two documents compare as lists.
    auto resumen = [](const QTextDocument& d) {
        QStringList r;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            QString linea = b.text();
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                linea.prepend(QStringLiteral("<salto>"));
            if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
                linea += QStringLiteral("<linea>");
            if (QTextCursor(b).currentTable())
                linea.prepend(QStringLiteral("<celda>"));
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    linea += QLatin1Char('<') + it.fragment().charFormat().anchorHref() +
                             QLatin1Char('>');
            r << linea;
        }
        return r;
    };
    // The footnote mark reads as 1, and the note ends up last as [1] Nota. Hidden text is dropped
    // from ab. The page after b starts c with a break. The table gives four cell blocks: A1, Z
    // after the in-cell page, B1 and B2. The bottom-border paragraph becomes an empty rule, and
    // the field gives its result text with its link target.
    const QStringList esperado = {"Antes1",
                                  "ab",
                                  "<salto>c",
                                  "<celda>A1",
                                  "<celda><salto>Z",
                                  "<celda>B1",
                                  "<celda>B2",
                                  "<linea>",
                                  "Ver la página ya.<https://e.es/p>",
                                  "[1] Nota."};
    EXPECT_EQ(resumen(uno), esperado);
    EXPECT_EQ(resumen(dos), esperado);
    // The direct pass and the reader also agree on this input.
    EXPECT_EQ(TextoPlanoRtfDirecto(rtf), TextoPlanoRtfAnalizado(rtf));
    // A break right after a row's end starts the paragraph after the table, not a new row; a
    // cell's last paragraph may be empty (Word's \par before \cell), unlike pandoc's, whose
    // \par closes a group of its own.
    QTextDocument tras;
    ASSERT_TRUE(LeerRtf("{\\rtf1 \\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\par\\cell"
                        "{\\pard\\intbl X\\par}\\cell\\row\\page\\pard B\\par}",
                        &tras));
    // There is a leading empty block ahead of the table; the second entry of the first cell is the
    // empty paragraph left by par before cell.
    const QStringList fila = {"", "<celda>A", "<celda>", "<celda>X", "<salto>B"};
    EXPECT_EQ(resumen(tras), fila);
    QTextDocument tras2;
    // Writing and reading again keeps the same structure.
    ASSERT_TRUE(LeerRtf(EscribirRtf(tras), &tras2));
    EXPECT_EQ(resumen(tras2), fila);
}
