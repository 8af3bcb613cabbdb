/*
 * Checks how TVDRBSFRTFConvert turns a day note's RTF into an HTML page. The notes come from two
 * places: text typed through TEditorRico and exported with its Rtf(), or raw RTF lines placed
 * after a fixed header (kCab) and colour table (kColores). ConvertirLineas turns the lines into
 * HTML lines for a given date. Convertir takes its text from the editor set in RTF and writes the
 * page to HTMLFichero. The output is compared with a golden file and with expected body lines,
 * read back through Qt's HTML reader, and passed through xmllint to catch markup errors.
 */
#include "EditorRico.h"
#include "RtfAHtml.h"
#include "entorno.h"
#include "vdrcodif.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// A fixed date for ConvertirLineas, so the creation comment at the top of the page, and with it
// the golden file, is the same on every run.
const QDate kHoy(2026, 12, 13);

QString Golden() {
    return prueba::Fixture(QStringLiteral("rtfahtml/nota.html"));
}

// A day note as the user would format it in the note editor.
void EscribirNota(TEditorRico& e) {
    // The sequence covers bold, colour, a size change, all three alignments, italic, underline,
    // strike and a font change. It also includes text that RTF or HTML must escape: a double
    // space, a tab, a backslash, braces, & and angle brackets.
    e.Limpiar(QFont(QStringLiteral("Arial"), 10));
    e.insertPlainText(QStringLiteral("Compras  de mañana: "));
    e.PonerNegrita(true);
    e.insertPlainText(QStringLiteral("pan"));
    e.PonerNegrita(false);
    e.insertPlainText(QStringLiteral(" & <leche> "));
    e.PonerColorTexto(QColor(255, 0, 0));
    e.PonerTamano(12);
    e.insertPlainText(QStringLiteral("urgente"));
    e.PonerColorTexto(QColor(0, 0, 255));
    // 70 points is above the t8 to t40 classes the page header declares; the \fs140 body case
    // shows such a size still comes out as its own class, t70.
    e.PonerTamano(70);
    e.insertPlainText(QStringLiteral(" grande"));
    e.PonerTamano(10);
    e.PonerColorTexto(QColor(0, 0, 0));
    e.insertPlainText(QStringLiteral("\n"));
    e.Alinear(Qt::AlignHCenter);
    e.PonerCursiva(true);
    e.insertPlainText(QStringLiteral("¿Qué tal?\tÁngel ¡ya! 5 € à"));
    e.PonerCursiva(false);
    e.insertPlainText(QStringLiteral("\n"));
    e.Alinear(Qt::AlignRight);
    e.PonerSubrayado(true);
    e.PonerFuente(QStringLiteral("Courier New"));
    e.insertPlainText(QStringLiteral("derecha"));
    e.PonerSubrayado(false);
    e.PonerTachado(true);
    e.insertPlainText(QStringLiteral(" tachada \\b {x}"));
    e.PonerTachado(false);
    e.insertPlainText(QStringLiteral("\n"));
    e.Alinear(Qt::AlignLeft);
    e.PonerFuente(QStringLiteral("Arial"));
    e.insertPlainText(QStringLiteral("fin"));
}

// Runs ConvertirLineas on a fresh converter for kHoy and records a non-fatal failure if it returns
// false; html is returned whatever the result, and error, when given, receives the message.
QStringList Convertir(const QStringList& rtf, QString* error = nullptr) {
    TVDRBSFRTFConvert c;
    QStringList html;
    EXPECT_TRUE(c.ConvertirLineas(rtf, kHoy, &html, error));
    return html;
}

// The body: the lines between "<body>" and the closing "</body>".
QStringList Cuerpo(const QStringList& html) {
    // indexOf gives -1 for a missing tag; with both present, for example <body> at 45 and </body>
    // at 47, mid(46, 1) returns the one line between them.
    const qsizetype a = html.indexOf(QStringLiteral("<body>"));
    const qsizetype b = html.indexOf(QStringLiteral("</body>"));
    return html.mid(a + 1, b - a - 1);
}

// Header for every raw-RTF case: code page 1252, default font f0, and a font table with f0 Arial
// and f1 Courier New, which the page turns into the classes font.f0 and font.f1.
const QString kCab =
    QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\"
                   "fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Courier New;}}");
// The first colour entry is empty and entry 1 is red 255, green 0, blue 0, which is why \cf1
// becomes #FF0000 in the cases below.
const QString kColores = QStringLiteral("{\\colortbl ;\\red255\\green0\\blue0;}");

} // namespace

TEST(RtfAHtml, NotaDeEjemploIgualAlFicheroDeReferenciaYHtmlBienFormado) {
    TEditorRico editor;
    EscribirNota(editor);
    TVDRBSFRTFConvert c;
    // Convertir, used further down, takes its text from RTF; ConvertirLineas needs only the lines
    // it is given.
    c.RTF = &editor;
    QStringList html;
    // The editor's RTF is split on CRLF with empty pieces dropped, because the converter takes the
    // note as a list of RTF lines.
    ASSERT_TRUE(c.ConvertirLineas(
        QString::fromLatin1(editor.Rtf()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), kHoy,
        &html));
    // The header's \rtf1, \ansicpg1252 and \deff0 are parsed into these three members.
    EXPECT_EQ(c.RtfTip, 1);
    EXPECT_EQ(c.AnsiCPG, 1252);
    EXPECT_EQ(c.FontDef, QStringLiteral("f0"));
    // The page is built the same way as a file: lines joined with CRLF, a final CRLF, UTF-8. That
    // makes a byte-for-byte comparison with the golden file possible.
    const QByteArray pagina = (html.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // With this variable set, the golden file is rewritten from the current output before the
    // comparison, so the check passes by construction.
    if (qEnvironmentVariableIsSet("ZENTILO_REHACER_REFERENCIAS"))
        prueba::EscribirFichero(Golden(), pagina);
    EXPECT_EQ(pagina, prueba::LeerFichero(Golden()));

    // Convertir writes the same page for today's date.
    c.HTMLFichero = prueba::CarpetaNueva(QStringLiteral("html")) + QStringLiteral("/nota.html");
    QString error;
    ASSERT_TRUE(c.Convertir(&error)) << error.toStdString();
    const QByteArray escrito = prueba::LeerFichero(c.HTMLFichero);
    // Convertir dates the page with today's date rather than kHoy, so only the part from <head> on
    // is compared; the dated creation comment comes before it.
    EXPECT_EQ(escrito.mid(escrito.indexOf("<head>")), pagina.mid(pagina.indexOf("<head>")));

    QProcess x;
    x.start(QStringLiteral("xmllint"),
            {QStringLiteral("--html"), QStringLiteral("--noout"), c.HTMLFichero});
    // xmllint has to be on the path; a run that lasts more than 20 seconds fails the test instead
    // of hanging it.
    ASSERT_TRUE(x.waitForFinished(20000));
    // With --noout xmllint prints nothing for a page it reads without trouble, so exit code 0 plus
    // empty output and error streams together mean no complaint.
    EXPECT_EQ(x.exitCode(), 0);
    EXPECT_EQ(x.readAllStandardError(), QByteArray());
    EXPECT_EQ(x.readAllStandardOutput(), QByteArray());
}

TEST(RtfAHtml, CabeceraYClasesDeTamanoYFuente) {
    // A note with no text: only the header, the colour table and the closing brace.
    const QStringList html = Convertir({kCab, kColores, QStringLiteral("}")});
    ASSERT_GE(html.size(), 7);
    EXPECT_EQ(html[0], QStringLiteral("<html>"));
    EXPECT_TRUE(html[1].startsWith(QStringLiteral("<!-- Creado el 13/12/2026 ")));
    EXPECT_TRUE(html[1].endsWith(QStringLiteral(" -->")));
    EXPECT_EQ(html[3], QStringLiteral("<meta http-equiv=\"Content-Type\" "
                                      "content=\"text/html; charset=utf-8\">"));
    EXPECT_EQ(html[4], QStringLiteral("<title>Nota</title>"));
    EXPECT_EQ(html[5], QStringLiteral("<meta name=\"generator\" content=\"VELDROM\">"));
    // Indices 7 to 39 hold one size class per point from 8 to 40, 33 lines in all; the font
    // classes follow at 40 and 41 in font-table order.
    EXPECT_EQ(html[7], QStringLiteral("   font.t8  { font-size: 8pt; }"));
    EXPECT_EQ(html[39], QStringLiteral("   font.t40  { font-size: 40pt; }"));
    EXPECT_EQ(html[40], QStringLiteral("   font.f0 { font-family: Arial; }"));
    EXPECT_EQ(html[41], QStringLiteral("   font.f1 { font-family: Courier New; }"));
    // After </style> come two blank lines, and the lone closing brace leaves one empty line inside
    // the body.
    EXPECT_EQ(html.mid(42), (QStringList{QStringLiteral("</style>"),
                                         {},
                                         {},
                                         QStringLiteral("<body>"),
                                         {},
                                         QStringLiteral("</body>"),
                                         QStringLiteral("</html>")}));
}

TEST(RtfAHtml, SustitucionesDeLaLineaDeCuerpo) {
    struct Caso {
        QString rtf;
        QString html;
    };
    // Every case line follows the line \cf0 x, which is why cuerpo[1] is the line checked and tag
    // 0 already exists when a case switches back to colour 0.
    const QString tag0 = QStringLiteral("<font color=\"#000000\">");
    const QString tag1 = QStringLiteral("<font color=\"#FF0000\">");
    // Worked values: RTF sizes are in half-points, so \fs24 gives t12, \fs140 gives t70 and \fs14
    // gives t7. A tab becomes eight &nbsp;. The two spaces between b and c come out as a space and
    // an &nbsp;. \lang3082 is dropped, while \bullet and \langfe1 pass through untouched.
    const Caso casos[] = {
        {QStringLiteral("\\viewkind4\\uc1\\pard\\cf1\\f0\\fs24 palabra\\par"),
         tag1 + QStringLiteral("<font class=f0><font class=t12>palabra<br>")},
        {QStringLiteral("a\\tab b  c"),
         QStringLiteral("a") + QStringLiteral("&nbsp;").repeated(8) + QStringLiteral(" b &nbsp;c")},
        {QStringLiteral("\\fs140 x\\fs14 y"), QStringLiteral("<font class=t70>x<font class=t7>y")},
        {QStringLiteral("\\cf1 a\\cf0 b"),
         tag1 + QStringLiteral(" a") + tag0 + QStringLiteral(" b")},
        {QStringLiteral("\\b negrita\\b0  \\bullet\\i x\\i0\\ul u\\ulnone\\strike s\\strike0"),
         QStringLiteral("<b> negrita</b> &nbsp;\\bullet<i> x</i><u> u</u><strike> s</strike>")},
        {QStringLiteral("\\lang3082 hola\\langfe1 x"), QStringLiteral("  hola\\langfe1 x")},
        {QStringLiteral("\\'f1\\'e1\\'c1\\'80\\'bf\\'a1\\'e0\\'FC\\'9c \\\\b \\{\\}"),
         QStringLiteral("&ntilde;&aacute;&Aacute;€¿¡&#224;&#252;&#339; \\b {}")},
        // characters outside cp1252: the number, its fallback dropped, surrogate pairs joined
        {QStringLiteral("\\u937?\\u-10179?\\u-8704?x\\u8364 \\'80y\\uc1\\ul z"),
         QStringLiteral("&#937;&#128512;x&#8364;y<u> z")},
        {QStringLiteral("1 < 2 & 3 > 2"), QStringLiteral("1 &lt; 2 &amp; 3 &gt; 2")},
        {QStringLiteral("\\pard\\qc centro\\par"), QStringLiteral("<div align=center> centro<br>")},
    };
    // Each case gets its own conversion, so a tag opened in one case cannot carry into the next.
    for (const Caso& c : casos) {
        const QStringList cuerpo = Cuerpo(
            Convertir({kCab, kColores, QStringLiteral("\\cf0 x"), c.rtf, QStringLiteral("}")}));
        ASSERT_GE(cuerpo.size(), 2) << c.rtf.toStdString();
        EXPECT_EQ(cuerpo[1], c.html) << c.rtf.toStdString();
    }
}

TEST(RtfAHtml, FuenteDiezNoEsFuenteUnoYSinTablaDeColoresSePierdeLaPrimeraLinea) {
    // Eleven fonts, f0 to f10, so a body using \f10 next to \f1 shows that f10 is read whole and
    // not as f1 followed by a 0.
    QString cab = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl");
    for (int i = 0; i <= 10; ++i)
        cab += QStringLiteral("{\\f%1\\fnil\\fcharset0 F%1;}").arg(i);
    cab += QStringLiteral("}");
    QStringList html =
        Convertir({cab, kColores, QStringLiteral("\\f10 diez\\f1 uno"), QStringLiteral("}")});
    EXPECT_TRUE(html.contains(QStringLiteral("   font.f10 { font-family: F10; }")));
    // Only the first 35 characters are compared, which is just enough to reach past the class name
    // after \f1.
    EXPECT_EQ(Cuerpo(html).value(0).left(35),
              QStringLiteral("<font class=f10> diez<font class=f1"));

    // Without a colour table the first body line is line 1: it is not converted, only tag 0 exists.
    QString error;
    html = Convertir({kCab, QStringLiteral("\\pard\\cf0 primera\\par"),
                      QStringLiteral("\\cf0 segunda\\par"), QStringLiteral("}")});
    EXPECT_EQ(Cuerpo(html).value(0), QStringLiteral("<font color=\"#000000\"> segunda<br>"));
    TVDRBSFRTFConvert c;
    // \cf1 has no entry to point to without a colour table, so the conversion fails with a message
    // naming the colour.
    EXPECT_FALSE(c.ConvertirLineas(
        {kCab, QStringLiteral("x"), QStringLiteral("\\cf1 y"), QStringLiteral("}")}, kHoy, &html,
        &error));
    EXPECT_EQ(error, QStringLiteral("El color 1 no está en la tabla de colores de la nota."));
}

TEST(RtfAHtml, LosFallosNoTocanElFichero) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("fallos")) + QStringLiteral("/nota.html");
    // These contents must survive both failed conversions below.
    prueba::EscribirFichero(ruta, "anterior");
    TVDRBSFRTFConvert c;
    c.HTMLFichero = ruta;
    QString error;
    // No editor has been set in RTF, so Convertir has no text and stops with an error before it
    // writes anything.
    EXPECT_FALSE(c.Convertir(&error));
    EXPECT_EQ(error, QStringLiteral("No hay ningún texto que convertir."));
    QStringList html;
    // \rtf with no version number after it makes the header invalid.
    EXPECT_FALSE(c.ConvertirLineas(
        {QStringLiteral("{\\rtf\\ansi{\\fonttbl}"), kColores, QStringLiteral("}")}, kHoy, &html,
        &error));
    EXPECT_EQ(error, QStringLiteral("La cabecera RTF de la nota no es válida."));
    EXPECT_EQ(prueba::LeerFichero(ruta), QByteArray("anterior"));
}

// Whatever the user types arrives in the page as itself, whether cp1252 holds it or not.
TEST(RtfAHtml, CadaCaracterDeLaNotaLlegaALaPagina) {
    // Mixes characters cp1252 holds, characters it lacks, one beyond the 16-bit range, and the
    // three that HTML must escape.
    const QString texto = QStringLiteral("àèìòù üÜ ß ÿ Œœ ő Ω ✓ 😀 ñÑ € ¿¡ <&>");
    TEditorRico editor;
    editor.Limpiar(QFont(QStringLiteral("Arial"), 10));
    editor.insertPlainText(texto);
    TVDRBSFRTFConvert c;
    c.RTF = &editor;
    c.HTMLFichero = prueba::CarpetaNueva(QStringLiteral("caracteres")) + QStringLiteral("/n.html");
    QString error;
    ASSERT_TRUE(c.Convertir(&error)) << error.toStdString();
    const QByteArray pagina = prueba::LeerFichero(c.HTMLFichero);
    EXPECT_FALSE(pagina.contains("\\'")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("\\u")) << pagina.toStdString();
    // Qt's own HTML reader, not ours, reads the page back.
    QTextDocument leido;
    leido.setHtml(QString::fromUtf8(pagina));
    // trimmed() removes the whitespace the page adds around the text, so the comparison is on the
    // characters alone.
    EXPECT_EQ(leido.toPlainText().trimmed(), texto);
}

// Every control word the editor writes becomes HTML: tables, pictures, links, lines, raised and
// lowered text, numbered lists and page breaks leave no RTF code in the page, which xmllint reads
// without a complaint.
TEST(RtfAHtml, LoQueEscribeElEditorNoDejaCodigosRtf) {
    // A tiny PNG built in memory, so the picture group carries real image data in hex.
    QImage rojo(4, 3, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    rojo.save(&b, "PNG");
    TEditorRico editor;
    // The editor loads this RTF and Rtf() below writes it back out, so the lines converted are the
    // editor's own RTF for each construct.
    editor.CargarRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                     "\\pard uno{\\super alto}{\\sub bajo}\\par\r\n"
                     "\\page\\pard dos {\\field{\\*\\fldinst HYPERLINK \"https://a.es/?x=1&y=2\"}"
                     "{\\fldrslt enlace}}\\par\r\n"
                     "\\pard\\brdrb\\brdrs\\brdrw10\\par\r\n"
                     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A1\\cell B1\\cell\\row\r\n"
                     "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}uno\\par\r\n"
                     "\\pard imagen {\\pict\\pngblip " +
                     png.toHex() + "}\\par\r\n}\r\n");
    QStringList html;
    TVDRBSFRTFConvert c;
    ASSERT_TRUE(c.ConvertirLineas(
        QString::fromLatin1(editor.Rtf()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), kHoy,
        &html));
    const QString pagina = html.join(QStringLiteral("\n"));
    // Any backslash followed by lowercase letters still in the page is a control word that was not
    // converted.
    EXPECT_FALSE(QRegularExpression(QStringLiteral(R"(\\[a-z]+)")).match(pagina).hasMatch())
        << pagina.toStdString();
    // The & inside the link must come out as &amp; in the href attribute.
    for (const char* parte :
         {"<sup> alto", "<sub> bajo", "<a href=\"https://a.es/?x=1&amp;y=2\">enlace</a>", "<hr>",
          "<table border=\"1\">", "<td> A1", "<ol>", "<li> uno",
          "<img src=\"data:image/png;base64,"})
        EXPECT_TRUE(pagina.contains(QLatin1String(parte))) << parte << "\n" << pagina.toStdString();
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("codigos")) + QStringLiteral("/n.html");
    prueba::EscribirFichero(ruta, pagina.toUtf8());
    QProcess x;
    x.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), ruta});
    ASSERT_TRUE(x.waitForFinished(20000));
    // The error stream goes into the failure message so a failing run shows what xmllint objected
    // to.
    EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
    EXPECT_EQ(x.readAllStandardError(), QByteArray());
}
