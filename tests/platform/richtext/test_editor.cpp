/*
 * Drives TEditorRico through loading, formatting commands, list numbering, indentation, pasting
 * and layout. Each test builds its own editor, applies commands to the caret or selection, and
 * reads the result back through Estado, TextoPlano, Rtf or the document's blocks. Loads done from
 * code must stay out of the undo history and must not emit Modificado, while user edits emit it
 * once each.
 */
#include "EditorRico.h"
#include "EscritorRtf.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Puts the caret inside paragraph n (0-based), selecting nothing.
void IrAParrafo(TEditorRico& e, int n) {
    // A cursor built on a block sits at the block's start with no selection; n must name an
    // existing paragraph.
    QTextCursor c(e.document()->findBlockByNumber(n));
    e.setTextCursor(c);
}

} // namespace

TEST(EditorRico, CargarDesdeCodigoNoEsUnaEdicion) {
    TEditorRico e;
    int modificado = 0;
    // Counts each Modificado signal so that loads can be told apart from edits.
    QObject::connect(&e, &TEditorRico::Modificado, [&] { ++modificado; });
    e.CargarRtf("{\\rtf1 {\\b hola}}");
    e.Limpiar(QFont(QStringLiteral("Arial"), 10));
    e.CargarTextoORtf("texto llano");
    EXPECT_EQ(modificado, 0);
    EXPECT_FALSE(e.document()->isUndoAvailable());
    EXPECT_EQ(e.TextoPlano(), QStringLiteral("texto llano"));
    e.insertPlainText(QStringLiteral("x"));
    EXPECT_EQ(modificado, 1);
    // Formatting commands on a read-only editor do not count as edits.
    e.setReadOnly(true);
    e.PonerNegrita(true);
    EXPECT_EQ(modificado, 1);
}

TEST(EditorRico, OrdenesDeFormatoSobreLaSeleccionYSuEstado) {
    TEditorRico e;
    e.Limpiar(QFont(QStringLiteral("Arial"), 10));
    e.insertPlainText(QStringLiteral("uno dos"));
    QTextCursor c = e.textCursor();
    // Positions 4 to 7 select dos in uno dos.
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
    e.PonerNegrita(true);
    e.PonerCursiva(true);
    e.PonerSubrayado(true);
    e.PonerTachado(true);
    e.PonerFuente(QStringLiteral("Courier New"));
    // An unreadable size changes nothing and returns the current 10. The next call shows that
    // surrounding spaces are trimmed.
    EXPECT_DOUBLE_EQ(e.PonerTamanoTexto(QStringLiteral("x1")), 10);
    EXPECT_DOUBLE_EQ(e.PonerTamanoTexto(QStringLiteral(" 16 ")), 16);
    e.PonerColorTexto(QColor(0, 128, 0));
    e.Alinear(Qt::AlignRight);
    const TEditorRico::TEstadoFormato s = e.Estado();
    EXPECT_TRUE(s.negrita && s.cursiva && s.subrayado && s.tachado);
    EXPECT_EQ(s.fuente, QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(s.tamano, 16);
    EXPECT_EQ(s.color, QColor(0, 128, 0));
    EXPECT_EQ(s.alineacion, Qt::AlignRight);
    const QByteArray rtf = e.Rtf();
    // RTF sizes are in half points, so fs20 is 10 points and fs32 is 16. cf1 is the first
    // colour-table entry and f1 is the second font.
    EXPECT_TRUE(rtf.contains("\\pard\\qr\\f0\\fs20 uno \\cf1\\b\\i\\ul\\strike\\f1\\fs32 dos\\par"))
        << rtf.toStdString();
    // The first word kept its format.
    c.setPosition(1);
    e.setTextCursor(c);
    EXPECT_FALSE(e.Estado().negrita);
    EXPECT_DOUBLE_EQ(e.Estado().tamano, 10);
}

TEST(EditorRico, LaNumeracionSigueLaListaVecinaYEmpiezaLejosDeElla) {
    TEditorRico e;
    // There are five paragraphs: 0 and 1 are neighbours, and 4 is two paragraphs away from any
    // list.
    e.setPlainText(QStringLiteral("a\nb\nc\nd\ne"));
    IrAParrafo(e, 0);
    e.PonerNumeracion(true);
    IrAParrafo(e, 1);
    e.PonerNumeracion(true);
    const QTextBlock b = e.document()->findBlockByNumber(1);
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList(), e.document()->findBlockByNumber(0).textList());
    // Paragraph 1 joins paragraph 0's list as its second item, since items are numbered from 0.
    EXPECT_EQ(b.textList()->itemNumber(b), 1);
    IrAParrafo(e, 4);
    e.PonerNumeracion(true);
    const QTextBlock lejos = e.document()->findBlockByNumber(4);
    ASSERT_NE(lejos.textList(), nullptr);
    EXPECT_NE(lejos.textList(), b.textList());
    // Paragraph 4 starts a new list because paragraphs 2 and 3 lie between it and the list above.
    EXPECT_EQ(lejos.textList()->itemNumber(lejos), 0);
    EXPECT_TRUE(e.Estado().numeracion);
    // Switching to bullets changes the style of the paragraph's list, and turning bullets off then
    // takes the paragraph out of any list.
    e.PonerVinetas(true);
    EXPECT_TRUE(e.Estado().vinetas);
    e.PonerVinetas(false);
    EXPECT_EQ(e.document()->findBlockByNumber(4).textList(), nullptr);
    EXPECT_FALSE(e.Estado().vinetas || e.Estado().numeracion);
}

TEST(EditorRico, LaSangriaVaDeVeinteEnVeinteEntreCeroYDoscientos) {
    TEditorRico e;
    e.setPlainText(QStringLiteral("a"));
    // Eleven steps of 20 would reach 220, so the margin stops at 200. Twelve steps back stop at 0
    // rather than going negative.
    for (int i = 0; i < 11; ++i)
        e.AumentarSangria();
    EXPECT_DOUBLE_EQ(e.textCursor().blockFormat().leftMargin(), 200);
    for (int i = 0; i < 12; ++i)
        e.ReducirSangria();
    EXPECT_DOUBLE_EQ(e.textCursor().blockFormat().leftMargin(), 0);
}

TEST(EditorRico, PegaRtfDelPortapapelesConSuFormato) {
    TEditorRico e;
    e.setPlainText(QStringLiteral("x"));
    e.moveCursor(QTextCursor::End);
    // The clipboard takes ownership of the QMimeData, so the test does not delete it.
    auto* datos = new QMimeData;
    datos->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b negrita} normal}");
    // A plain-text copy is present too, so the pasted result shows that the RTF version is
    // preferred.
    datos->setText(QStringLiteral("sin formato"));
    QGuiApplication::clipboard()->setMimeData(datos);
    ASSERT_TRUE(e.canPaste());
    e.paste();
    EXPECT_EQ(e.TextoPlano(), QStringLiteral("xnegrita normal"));
    QTextCursor c = e.textCursor();
    // Position 3 falls inside negrita, which follows the x at position 0.
    c.setPosition(3);
    e.setTextCursor(c);
    EXPECT_TRUE(e.Estado().negrita);
}

// A note of one line (no paragraph after it) loaded into an editor that held other text is laid
// out, so it is drawn: the layout once missed it and showed an empty page over the text.
TEST(EditorRico, NotaDeUnaLineaCargadaQuedaMaquetada) {
    const QByteArray unaLinea =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
        "{\\colortbl ;}\r\n"
        "\\viewkind4\\uc1\\cf0\\pard\\f0\\fs20 prueba diecisiete\\par\r\n}\r\n";
    const struct {
        const char* caso;
        std::function<void(TEditorRico&)> antes;
    } casos[] = {
        {"vacío", [](TEditorRico&) {}},
        {"con texto", [](TEditorRico& e) { e.insertPlainText(QStringLiteral("otro día")); }},
        {"limpio", [](TEditorRico& e) { e.Limpiar(QFont(QStringLiteral("Arial"), 10)); }},
        {"texto y limpio",
         [](TEditorRico& e) {
             e.insertPlainText(QStringLiteral("otro día"));
             e.Limpiar(QFont(QStringLiteral("Arial"), 10));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TEditorRico e;
        // The widget is sized and shown so that the document gets laid out, which is what the
        // layout checks below need.
        e.resize(300, 200);
        e.show();
        // Each case leaves the editor in a different state before the load: empty, holding typed
        // text, cleared, or typed and then cleared.
        c.antes(e);
        e.CargarRtf(unaLinea);
        const QTextBlock b = e.document()->begin();
        EXPECT_EQ(b.text(), QStringLiteral("prueba diecisiete"));
        ASSERT_NE(b.layout(), nullptr);
        // At 300 pixels wide the short paragraph fits on a single line.
        EXPECT_EQ(b.layout()->lineCount(), 1);
    }
}
