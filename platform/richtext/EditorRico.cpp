/*
 * A rich-text editor over QTextEdit with formatting commands, lists, indents and RTF on the
 * clipboard. Loads go through Cargar, which raises FCargando so the change and format signals stay
 * quiet, then clears undo and the modified flag and emits one FormatoCambiado. Character commands
 * merge a partial QTextCharFormat. Paragraph commands walk the touched blocks with PorBloque
 * inside one edit block, so each is one undo step. Estado reads the formats back for the toolbar,
 * and the mime overrides put RTF on the clipboard and take RTF or a bare picture from it.
 */
#include "EditorRico.h"

#include "EscritorRtf.h"
#include "LectorRtf.h"

#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>

namespace {

const QStringList kTiposRtf = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

// Calls f for every block the cursor's selection touches (or the caret's block).
template <typename F> void PorBloque(const QTextCursor& c, F f) {
    QTextDocument* doc = c.document();
    // The end block is included even when the selection ends at its very start.
    QTextBlock b = doc->findBlock(c.selectionStart());
    const QTextBlock fin = doc->findBlock(c.selectionEnd());
    for (; b.isValid(); b = b.next()) {
        f(b);
        if (b == fin)
            break;
    }
}

bool EsNumerada(const QTextList* l) {
    return l && l->format().style() == QTextListFormat::ListDecimal;
}

} // namespace

TEditorRico::TEditorRico(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setTabChangesFocus(false);
    connect(this, &QTextEdit::textChanged, this, [this] {
        // Edits are not reported while loading or in a read-only editor.
        if (!FCargando && !isReadOnly())
            emit Modificado();
    });
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this] {
        if (!FCargando)
            emit FormatoCambiado();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!FCargando)
            emit FormatoCambiado();
    });
}

void TEditorRico::Cargar(const std::function<void()>& llenar) {
    FCargando = true;
    llenar();
    // Clearing after filling keeps the load itself out of undo and leaves the document unmodified.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    FCargando = false;
    emit FormatoCambiado();
}

void TEditorRico::CargarRtf(const QByteArray& rtf) {
    Cargar([&] {
        // An unreadable blob leaves the editor empty.
        if (!LeerRtf(rtf, document()))
            document()->clear();
    });
}

void TEditorRico::CargarTextoORtf(const QByteArray& datos) {
    Cargar([&] { ::CargarTextoORtf(datos, document()); });
}

void TEditorRico::Limpiar(const QFont& letra) {
    Cargar([&] {
        clear();
        document()->setDefaultFont(letra);
        QTextCharFormat f;
        f.setFontFamilies({letra.family()});
        // A font sized in pixels has no point size, so 10 points is used then.
        f.setFontPointSize(letra.pointSizeF() > 0 ? letra.pointSizeF() : 10);
        QTextCursor c = textCursor();
        // Setting it on the block, the cursor and the editor's current format makes the first
        // typed character take it.
        c.setBlockCharFormat(f);
        c.setCharFormat(f);
        setTextCursor(c);
        setCurrentCharFormat(f);
    });
}

QByteArray TEditorRico::Rtf() const {
    return EscribirRtf(*document());
}

QString TEditorRico::TextoPlano() const {
    return toPlainText();
}

void TEditorRico::PonerNegrita(bool si) {
    QTextCharFormat f;
    f.setFontWeight(si ? QFont::Bold : QFont::Normal);
    // Only the properties set in f change; the rest of each character's format stays.
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerCursiva(bool si) {
    QTextCharFormat f;
    f.setFontItalic(si);
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerSubrayado(bool si) {
    QTextCharFormat f;
    f.setFontUnderline(si);
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerTachado(bool si) {
    QTextCharFormat f;
    f.setFontStrikeOut(si);
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerFuente(const QString& familia) {
    // Blank names are ignored, and others are trimmed.
    if (familia.trimmed().isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies({familia.trimmed()});
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerTamano(double puntos) {
    if (puntos <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(puntos);
    mergeCurrentCharFormat(f);
}

double TEditorRico::TamanoDeTexto(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // Text that is not a whole number from 1 to 1638 gives 10; for example " 12 " gives 12, and
    // "12.5" gives 10.
    return ok && n > 0 && n <= 1638 ? n : 10;
}

double TEditorRico::PonerTamanoTexto(const QString& texto) {
    const double puntos = TamanoDeTexto(texto);
    PonerTamano(puntos);
    return puntos;
}

void TEditorRico::PonerColorTexto(const QColor& color) {
    QTextCharFormat f;
    f.setForeground(color);
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerColorFondo(const QColor& color) {
    QTextCharFormat f;
    f.setBackground(color);
    mergeCurrentCharFormat(f);
}

void TEditorRico::PonerColorParrafo(const QColor& color) {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    PorBloque(c, [&color](QTextBlock b) {
        QTextBlockFormat bf;
        bf.setBackground(color);
        // A cursor per block, so every touched paragraph gets the shading merged over its other
        // block properties.
        QTextCursor(b).mergeBlockFormat(bf);
    });
    c.endEditBlock();
}

void TEditorRico::PonerLetra(const QFont& letra) {
    QTextCharFormat f;
    f.setFontFamilies({letra.family()});
    if (letra.pointSizeF() > 0)
        f.setFontPointSize(letra.pointSizeF());
    // The weight is always set, so a font that is not bold removes bold.
    f.setFontWeight(letra.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(letra.italic());
    f.setFontUnderline(letra.underline());
    f.setFontStrikeOut(letra.strikeOut());
    mergeCurrentCharFormat(f);
}

QFont TEditorRico::LetraActual() const {
    const TEstadoFormato e = Estado();
    // Built from Estado, so it matches what the toolbar shows.
    QFont letra(e.fuente);
    if (e.tamano > 0)
        letra.setPointSizeF(e.tamano);
    letra.setBold(e.negrita);
    letra.setItalic(e.cursiva);
    letra.setUnderline(e.subrayado);
    letra.setStrikeOut(e.tachado);
    return letra;
}

void TEditorRico::Ejecutar(TOrden orden, bool marcado) {
    switch (orden) {
    case TOrden::Copiar:
        return copy();
    case TOrden::Cortar:
        return cut();
    case TOrden::Pegar:
        return paste();
    case TOrden::Negrita:
        return PonerNegrita(marcado);
    case TOrden::Cursiva:
        return PonerCursiva(marcado);
    case TOrden::Subrayado:
        return PonerSubrayado(marcado);
    case TOrden::Tachado:
        return PonerTachado(marcado);
    case TOrden::Izquierda:
        return Alinear(Qt::AlignLeft);
    case TOrden::Centro:
        return Alinear(Qt::AlignHCenter);
    case TOrden::Derecha:
        return Alinear(Qt::AlignRight);
    case TOrden::Vinetas:
        return PonerVinetas(marcado);
    }
}

void TEditorRico::Alinear(Qt::Alignment alineacion) {
    // AlignLeft also gets AlignAbsolute so it means the left side even in right-to-left text;
    // Estado strips the flag again.
    setAlignment(alineacion | (alineacion & Qt::AlignLeft ? Qt::AlignAbsolute : Qt::Alignment()));
}

void TEditorRico::PonerLista(bool si, bool numerada) {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    if (!si) {
        PorBloque(c, [](QTextBlock b) {
            // Leaving the list keeps the paragraph but sets its indent to zero.
            if (QTextList* l = b.textList()) {
                l->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
        });
        c.endEditBlock();
        return;
    }
    auto mismaClase = [numerada](const QTextList* l) { return l && EsNumerada(l) == numerada; };
    // A neighbouring list of the same kind is reused so that its numbering continues.
    QTextDocument* doc = document();
    QTextList* lista = nullptr;
    const QTextBlock antes = doc->findBlock(c.selectionStart()).previous();
    const QTextBlock despues = doc->findBlock(c.selectionEnd()).next();
    // The paragraph above is checked before the one below.
    if (antes.isValid() && mismaClase(antes.textList()))
        lista = antes.textList();
    else if (despues.isValid() && mismaClase(despues.textList()))
        lista = despues.textList();
    // Failing both, the first list of the same kind already inside the selection is used.
    PorBloque(c, [&](QTextBlock b) {
        if (mismaClase(b.textList()) && !lista)
            lista = b.textList();
    });
    if (!lista) {
        QTextListFormat lf;
        // A new list is decimal for numbering and disc for bullets, one level in; createList puts
        // the selected blocks in it.
        lf.setStyle(numerada ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        lf.setIndent(1);
        lista = c.createList(lf);
    }
    PorBloque(c, [&](QTextBlock b) {
        if (b.textList() == lista)
            return;
        // A block in a list of the other kind moves out of it.
        if (QTextList* otra = b.textList())
            otra->remove(b);
        lista->add(b);
    });
    c.endEditBlock();
}

void TEditorRico::PonerVinetas(bool si) {
    PonerLista(si, false);
}

void TEditorRico::PonerNumeracion(bool si) {
    PonerLista(si, true);
}

void TEditorRico::CambiarSangria(double paso) {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    PorBloque(c, [paso](QTextBlock b) {
        QTextBlockFormat bf = b.blockFormat();
        // For example a 190 margin plus 20 is held at 200, and 10 minus 20 gives 0.
        bf.setLeftMargin(std::clamp(bf.leftMargin() + paso, 0.0, 200.0));
        QTextCursor(b).setBlockFormat(bf);
    });
    c.endEditBlock();
}

void TEditorRico::AumentarSangria() {
    CambiarSangria(20);
}

void TEditorRico::ReducirSangria() {
    CambiarSangria(-20);
}

TEditorRico::TEstadoFormato TEditorRico::Estado() const {
    TEstadoFormato e;
    const QTextCharFormat f = currentCharFormat();
    // DemiBold and heavier count as bold.
    e.negrita = f.fontWeight() >= QFont::DemiBold;
    e.cursiva = f.fontItalic();
    e.subrayado = f.fontUnderline();
    e.tachado = f.fontStrikeOut();
    const QStringList familias = f.fontFamilies().toStringList();
    e.fuente = familias.isEmpty() ? document()->defaultFont().family() : familias.first();
    // A size unset in the format falls back to the document's default font.
    e.tamano = f.fontPointSize() > 0 ? f.fontPointSize() : document()->defaultFont().pointSizeF();
    // No brush means the palette's text colour is what shows.
    e.color = f.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                    : f.foreground().color();
    if (f.background().style() != Qt::NoBrush)
        e.fondo = f.background().color();
    const QTextCursor c = textCursor();
    if (c.blockFormat().background().style() != Qt::NoBrush)
        e.fondoParrafo = c.blockFormat().background().color();
    // Only the horizontal part, without AlignAbsolute, so a left set by Alinear reads as plain
    // left.
    e.alineacion = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (const QTextList* l = c.currentList()) {
        e.numeracion = EsNumerada(l);
        // Any list that is not decimal counts as bullets.
        e.vinetas = !e.numeracion;
    }
    return e;
}

void TEditorRico::keyPressEvent(QKeyEvent* evento) {
    const bool intro = (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
                       !(evento->modifiers() & Qt::ShiftModifier) && !isReadOnly();
    // The block count before the key tells whether the key split a paragraph.
    const int bloques = document()->blockCount();
    QTextEdit::keyPressEvent(evento);
    if (!intro || document()->blockCount() <= bloques)
        return;
    // The new paragraph copies its predecessor's format; a page break stays where it was put.
    QTextCursor c = textCursor();
    QTextBlockFormat f = c.blockFormat();
    // A new paragraph inherits a page break before it; only then is it set back to automatic.
    if (!(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        return;
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    // Joined to the key's edit, so one undo takes back both the new paragraph and this change.
    c.joinPreviousEditBlock();
    c.setBlockFormat(f);
    c.endEditBlock();
}

QMimeData* TEditorRico::createMimeDataFromSelection() const {
    QMimeData* base = QTextEdit::createMimeDataFromSelection();
    const QTextCursor c = textCursor();
    if (!base || !c.hasSelection())
        return base;
    // Qt's own data lists only its formats until it is read: the RTF goes in a plain copy.
    auto* datos = new QMimeData;
    for (const QString& formato : base->formats())
        datos->setData(formato, base->data(formato));
    // The original is not needed once its formats are copied; the caller receives the new object.
    delete base;
    // The selection in a document of its own, its pictures copied in by name.
    QTextDocument copia;
    copia.setDefaultFont(document()->defaultFont());
    QTextCursor(&copia).insertFragment(c.selection());
    // Each image fragment names a resource, and its data is taken from this document under that
    // name so copia holds it too.
    for (QTextBlock b = copia.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl nombre(f.toImageFormat().name());
            copia.addResource(QTextDocument::ImageResource, nombre,
                              document()->resource(QTextDocument::ImageResource, nombre));
        }
    // Stored under the first RTF type, "text/rtf".
    datos->setData(kTiposRtf.first(), EscribirRtf(copia));
    return datos;
}

bool TEditorRico::canInsertFromMimeData(const QMimeData* source) const {
    for (const QString& t : kTiposRtf)
        if (source->hasFormat(t))
            return true;
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TEditorRico::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly())
        return;
    for (const QString& t : kTiposRtf) {
        if (source->hasFormat(t)) {
            QTextCursor c = textCursor();
            // When this type's RTF does not insert, the next RTF type is tried, then a picture,
            // then Qt's own handling.
            if (InsertarRtf(source->data(t), c)) {
                setTextCursor(c);
                return;
            }
        }
    }
    if (source->hasImage()) {
        // A picture alone (from a viewer or a browser) goes in as an inserted one would.
        const QImage imagen = qvariant_cast<QImage>(source->imageData());
        if (!imagen.isNull()) {
            QString nombre;
            // The first free name among "pegada:1", "pegada:2" and so on, so a pasted picture
            // never replaces another.
            for (int n = 1;; ++n) {
                nombre = QStringLiteral("pegada:%1").arg(n);
                if (!document()->resource(QTextDocument::ImageResource, QUrl(nombre)).isValid())
                    break;
            }
            document()->addResource(QTextDocument::ImageResource, QUrl(nombre), imagen);
            QTextImageFormat f;
            f.setName(nombre);
            // The picture keeps its own pixel size.
            f.setWidth(imagen.width());
            f.setHeight(imagen.height());
            textCursor().insertImage(f);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}
