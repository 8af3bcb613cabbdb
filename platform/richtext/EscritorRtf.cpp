/*
 * Turns a QTextDocument into RTF text. TEscritor first walks every block and fragment in Recoger
 * to fill the font and colour tables, so both can be written ahead of the body. It then emits one
 * line per block with its paragraph words, list markers, table cell marks and runs of text, links
 * or pictures. While it writes runs, its members mirror the character state the reader holds, so
 * Formato adds only the control words whose value changed since the last run. TextoARtf builds a
 * throwaway document from plain lines and sends it through the same writer.
 */
#include "EscritorRtf.h"

#include "LectorRtf.h"
#include "vdrcodif.h"
#include "vdrfichero.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

// The width given to a table, in twips (the page's width between margins of 2 cm).
constexpr int kAnchoTabla = 9638;

// Decimal text of a control word's parameter, as in the 20 of \fs20.
QByteArray Num(qint64 n) {
    return QByteArray::number(n);
}

// Escapes one text run; cp1252 characters as \'xx, the rest as \uN? with a "?" fallback.
QByteArray Escapar(const QString& texto) {
    QByteArray r;
    r.reserve(texto.size() + 8);
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\':
            r += "\\\\";
            continue;
        case '{':
            r += "\\{";
            continue;
        case '}':
            r += "\\}";
            continue;
        case '\t':
            r += "\\tab ";
            continue;
        // U+2028, U+2029 and a newline all become \line, a break inside the paragraph, because
        // each block is already written as its own \par line.
        case 0x2028:
        case 0x2029:
        case '\n':
            r += "\\line ";
            continue;
        default:
            break;
        }
        // Other control characters are dropped, and so is the object replacement character that
        // stands for a picture in the block's text, because pictures go out through Imagen
        // instead.
        if (u < 0x20 || u == QChar::ObjectReplacementCharacter)
            continue;
        if (u < 0x80) {
            r += static_cast<char>(u);
            continue;
        }
        const QByteArray b = ACp1252(QString(c));
        if (b != "?") {
            r += "\\'" + b.toHex();
        } else {
            r += "\\u" + Num(u > 32767 ? static_cast<int>(u) - 65536 : u) + '?';
        }
    }
    return r;
}

// The family for the font table: the format's first family, or the document default when the
// format names none or only an empty one, so every run maps to some entry.
QString Familia(const QTextCharFormat& f, const QString& defecto) {
    const QStringList familias = f.fontFamilies().toStringList();
    if (!familias.isEmpty() && !familias.first().isEmpty())
        return familias.first();
    return defecto;
}

// Disc, circle and square styles count as bullets; every other list style is written as a decimal
// numbered list.
bool EsVinetas(const QTextList* l) {
    const auto st = l->format().style();
    return st == QTextListFormat::ListDisc || st == QTextListFormat::ListCircle ||
           st == QTextListFormat::ListSquare;
}

// The picture's bytes as PNG or JPEG, and which of the two.
QByteArray DatosImagen(const QTextDocument& doc, const QString& nombre, bool* jpeg, QSize* tamano) {
    // The resource may be stored as raw bytes, a QImage or a QPixmap; any other kind is loaded
    // from the name as a file.
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(nombre));
    QImage img;
    QByteArray datos;
    if (v.typeId() == QMetaType::QByteArray) {
        datos = v.toByteArray();
        *jpeg = datos.startsWith("\xFF\xD8");
        // Raw bytes that start with the PNG or JPEG signature go out unchanged when the reader can
        // take a non-empty size from their header; other bytes are decoded and encoded again.
        if (datos.startsWith("\x89PNG") || *jpeg) {
            // Written as they are: the header gives the size without decoding the picture.
            QBuffer buffer(&datos);
            QImageReader lector(&buffer);
            if (lector.canRead() && !(*tamano = lector.size()).isEmpty())
                return datos;
        }
        img.loadFromData(datos);
    } else if (v.typeId() == QMetaType::QImage) {
        img = v.value<QImage>();
    } else if (v.typeId() == QMetaType::QPixmap) {
        img = v.value<QPixmap>().toImage();
    } else {
        img.load(nombre);
    }
    // A resource that does not decode yields no bytes, and Imagen then writes nothing for it.
    if (img.isNull())
        return {};
    *tamano = img.size();
    *jpeg = datos.startsWith("\xFF\xD8");
    if (datos.startsWith("\x89PNG") || *jpeg)
        return datos;
    // The buffer writes into datos itself, so clearing datos first and then saving leaves only the
    // PNG bytes in it.
    QBuffer buffer(&datos);
    datos.clear();
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return datos;
}

// One writer per call: Recoger fills the tables, then Escribir builds the lines, using the same
// tables to turn families and brushes into the numbers written in the body.
class TEscritor {
public:
    explicit TEscritor(const QTextDocument& d) : doc(d) {}
    QByteArray Escribir();

private:
    // Position of a family in the font table, appended the first time it is seen. Recoger
    // registers the default family first, so it becomes index 0, which is what \deff0 in the first
    // line names.
    int Fuente(const QString& familia) {
        int i = fuentes.indexOf(familia);
        if (i < 0) {
            fuentes.append(familia);
            i = fuentes.size() - 1;
        }
        return i;
    }
    // Colour table number for a brush: 0, the table's empty first entry, when there is no brush;
    // otherwise its position plus one. For example, the first distinct colour is written as \cf1.
    int Color(const QBrush& b) {
        if (b.style() == Qt::NoBrush)
            return 0;
        const QRgb rgb = b.color().rgb();
        int i = colores.indexOf(rgb);
        if (i < 0) {
            colores.append(rgb);
            i = colores.size() - 1;
        }
        return i + 1;
    }
    void Recoger();
    void Formato(const QTextCharFormat& f, QByteArray& linea);
    void Imagen(const QTextImageFormat& f, QByteArray& linea);

    const QTextDocument& doc;
    QString defecto;
    double tamanoDefecto = 10;
    QStringList fuentes;
    QList<QRgb> colores;
    // Font table index of the Symbol entry that bullet markers use; it is added only when some
    // list is bulleted, and stays -1 otherwise.
    int simbolo = -1;
    // what the reader holds at this point of the body (RTF starts with every style off)
    int f = -1, fs = -1, cf = -1, hl = 0, b = 0, i = 0, ul = 0, st = 0, va = 0;
    bool delimitar = false; // the line ends in a control word that text must not run into
};

// Registers the default family first, then, in document order, each block's own character format,
// its block background and every fragment's family, text colour and background.
void TEscritor::Recoger() {
    defecto = doc.defaultFont().family();
    // pointSizeF is -1 for a font sized in pixels, and 10 points is then used as the default size.
    tamanoDefecto = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 10;
    Fuente(defecto);
    bool vinetas = false;
    for (QTextBlock bl = doc.begin(); bl.isValid(); bl = bl.next()) {
        if (bl.textList() && EsVinetas(bl.textList()))
            vinetas = true;
        Fuente(Familia(bl.charFormat(), defecto));
        Color(bl.charFormat().foreground());
        Color(bl.charFormat().background());
        Color(bl.blockFormat().background());
        for (auto it = bl.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            Fuente(Familia(cf, defecto));
            Color(cf.foreground());
            Color(cf.background());
        }
    }
    if (vinetas)
        simbolo = Fuente(QStringLiteral("Symbol"));
}

// Appends only the words whose value differs from the mirrored state, then updates that state.
// delimitar is set only when something was written, so an unchanged run leaves it as it was.
void TEscritor::Formato(const QTextCharFormat& c, QByteArray& linea) {
    const qsizetype antes = linea.size();
    // cambia writes text only on a change. A bold run after another bold run writes nothing for
    // \b.
    auto cambia = [&](int& actual, int nuevo, const QByteArray& texto) {
        if (actual != nuevo) {
            linea += texto;
            actual = nuevo;
        }
    };
    const int color = Color(c.foreground());
    cambia(cf, color, "\\cf" + Num(color));
    const int fondo = Color(c.background());
    cambia(hl, fondo, "\\highlight" + Num(fondo));
    // Weights from DemiBold up count as bold, because RTF's \b is only on or off.
    const int negrita = c.fontWeight() >= QFont::DemiBold ? 1 : 0;
    cambia(b, negrita, negrita ? "\\b" : "\\b0");
    const int cursiva = c.fontItalic() ? 1 : 0;
    cambia(i, cursiva, cursiva ? "\\i" : "\\i0");
    const int subrayado = c.fontUnderline() ? 1 : 0;
    cambia(ul, subrayado, subrayado ? "\\ul" : "\\ulnone");
    const int tachado = c.fontStrikeOut() ? 1 : 0;
    cambia(st, tachado, tachado ? "\\strike" : "\\strike0");
    const auto al = c.verticalAlignment();
    const int vertical = al == QTextCharFormat::AlignSuperScript ? 1
                         : al == QTextCharFormat::AlignSubScript ? 2
                                                                 : 0;
    // Vertical alignment has three values but a single off word, \nosupersub, for both raised and
    // lowered text, so it does not go through cambia.
    if (vertical != va)
        linea += vertical == 1 ? "\\super" : vertical == 2 ? "\\sub" : "\\nosupersub";
    va = vertical;
    const int fuente = Fuente(Familia(c, defecto));
    cambia(f, fuente, "\\f" + Num(fuente));
    // The size is in half-points, at least 2: 10.5 pt gives \fs21. A format without its own size
    // uses the document's default.
    const double puntos = c.fontPointSize() > 0 ? c.fontPointSize() : tamanoDefecto;
    const int medios = std::max(2, qRound(puntos * 2));
    cambia(fs, medios, "\\fs" + Num(medios));
    // Any control word written here means the next text needs a separating space: "\b" followed by
    // "Hola" must become "\b Hola", not "\bHola".
    if (linea.size() != antes)
        delimitar = true;
}

// \picw and \pich hold the picture's pixel size. \picwgoal and \pichgoal hold the shown size at 15
// twips per pixel, taken from the format when it sets one. A picture shown 200 px wide gets
// \picwgoal3000.
void TEscritor::Imagen(const QTextImageFormat& fi, QByteArray& linea) {
    bool jpeg = false;
    QSize px;
    const QByteArray datos = DatosImagen(doc, fi.name(), &jpeg, &px);
    if (datos.isEmpty())
        return;
    const double ancho = fi.width() > 0 ? fi.width() : px.width();
    const double alto = fi.height() > 0 ? fi.height() : px.height();
    linea += "{\\pict\\picw" + Num(px.width()) + "\\pich" + Num(px.height()) + "\\picwgoal" +
             Num(qRound(ancho * 15)) + "\\pichgoal" + Num(qRound(alto * 15)) +
             (jpeg ? "\\jpegblip " : "\\pngblip ") + datos.toHex() + '}';
    // The picture group closes with "}", so text can follow it without a space.
    delimitar = false;
}

// The header and colour table are built only after Recoger has seen the whole document. The lines
// are then joined with CR LF.
QByteArray TEscritor::Escribir() {
    Recoger();
    QList<QByteArray> lineas;
    // Every font entry is written with \fcharset0, except the Symbol entry, which gets \fcharset2.
    QByteArray cabecera = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl";
    for (int k = 0; k < fuentes.size(); ++k)
        cabecera += "{\\f" + Num(k) + "\\fnil\\fcharset" + (k == simbolo ? "2 " : "0 ") +
                    Escapar(fuentes.at(k)) + ";}";
    cabecera += '}';
    lineas.append(cabecera);
    // The table starts with an empty entry, and this is why Color numbers its colours from 1.
    QByteArray tabla = "{\\colortbl ;";
    for (QRgb c : colores)
        tabla +=
            "\\red" + Num(qRed(c)) + "\\green" + Num(qGreen(c)) + "\\blue" + Num(qBlue(c)) + ';';
    tabla += '}';
    lineas.append(tabla);

    bool primera = true;
    for (QTextBlock bl = doc.begin(); bl.isValid(); bl = bl.next()) {
        QByteArray linea;
        if (primera) {
            // the colour word ahead of \pard: the converter drops what precedes it on this line
            const QTextCharFormat inicial =
                bl.begin().atEnd() ? bl.charFormat() : bl.begin().fragment().charFormat();
            cf = Color(inicial.foreground());
            linea = "\\viewkind4\\uc1\\cf" + Num(cf);
            primera = false;
        }
        const QTextBlockFormat bf = bl.blockFormat();
        // A table: each row opens with its cell boundaries, each cell's last paragraph ends
        // with \cell, and the row's last with \row.
        QTextTable* tabla = QTextCursor(bl).currentTable();
        bool finCelda = false, finFila = false;
        if (tabla) {
            // A row starts at the first paragraph of its first cell. kAnchoTabla is split evenly
            // among the columns: with 3 columns the row gets \cellx3212\cellx6425\cellx9638.
            const QTextTableCell celda = tabla->cellAt(bl.position());
            finCelda = celda.lastCursorPosition().block() == bl;
            // The row ends at a cell's last paragraph when that cell reaches the last column, so a
            // spanned cell that closes the row still writes \row.
            finFila = finCelda && celda.column() + celda.columnSpan() >= tabla->columns();
            if (celda.column() == 0 && celda.firstCursorPosition().block() == bl) {
                linea += "\\trowd";
                for (int k = 1; k <= tabla->columns(); ++k)
                    linea += "\\cellx" + Num(k * kAnchoTabla / tabla->columns());
            }
        }
        // The break belongs to the paragraph it stands before, as the reader gives it back.
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            linea += "\\page";
        // \pard resets every paragraph property, so each line states its own properties in full.
        linea += "\\pard";
        if (tabla)
            linea += "\\intbl";
        // A list item carries a \pntext with its visible marker (a Symbol bullet, or "n." where
        // itemNumber counts from 0) and a \pn description. It also gets a fixed hanging indent,
        // -360 first line with left 720, in place of the block's own margins.
        if (QTextList* lista = bl.textList()) {
            if (EsVinetas(lista)) {
                linea += "{\\pntext\\f" + Num(simbolo) + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" +
                         Num(simbolo) + "\\pnindent0{\\pntxtb\\'B7}}";
            } else {
                linea += "{\\pntext\\f0 " + Num(lista->itemNumber(bl) + 1) +
                         ".\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}";
            }
            linea += "\\fi-360\\li720";
        } else {
            // Pixel margins become twips at 15 per pixel. A block indented one level, with
            // indentWidth 40 and no margin, gives \li600.
            const int li = qRound((bf.leftMargin() + bf.indent() * doc.indentWidth()) * 15);
            const int ri = qRound(bf.rightMargin() * 15);
            const int fi = qRound(bf.textIndent() * 15);
            if (fi != 0)
                linea += "\\fi" + Num(fi);
            if (li != 0)
                linea += "\\li" + Num(li);
            if (ri != 0)
                linea += "\\ri" + Num(ri);
        }
        // \cbpat is written only for a block with a background colour, because Color answers 0 for
        // no brush.
        if (const int fondo = Color(bf.background()))
            linea += "\\cbpat" + Num(fondo);
        if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            linea += "\\brdrb\\brdrs\\brdrw10\\brsp20";
        // Only the horizontal bits count. Left alignment writes nothing, since \pard already means
        // left.
        const Qt::Alignment al = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (al & Qt::AlignHCenter)
            linea += "\\qc";
        else if (al & Qt::AlignJustify)
            linea += "\\qj";
        else if (al & (Qt::AlignRight | Qt::AlignTrailing))
            linea += "\\qr";
        // The line so far ends in a paragraph word, so text written straight after it needs a
        // space.
        delimitar = true;
        // An empty block still writes its character format, so the reader gives the empty
        // paragraph back with its font and size.
        if (bl.begin().atEnd())
            Formato(bl.charFormat(), linea);
        for (auto it = bl.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat cf = fr.charFormat();
            if (cf.isImageFormat()) {
                Imagen(cf.toImageFormat(), linea);
                continue;
            }
            Formato(cf, linea);
            const QByteArray texto = Escapar(fr.text());
            // Only anchors marked with PropiedadEnlaceDelDocumento become fields; other anchors go
            // out as plain formatted text. A quote in the target becomes %22 so it cannot end the
            // quoted instruction early.
            if (cf.isAnchor() && cf.hasProperty(PropiedadEnlaceDelDocumento) &&
                !cf.anchorHref().isEmpty()) {
                // A link whose text is not its address goes back as the field it came as.
                linea += "{\\field{\\*\\fldinst HYPERLINK \"" +
                         Escapar(QString(cf.anchorHref()).replace(QLatin1Char('"'), "%22")) +
                         "\"}{\\fldrslt " + texto + "}}";
                delimitar = false;
                continue;
            }
            // A space is written only when text follows a control word, and an empty run adds
            // nothing.
            if (delimitar && !texto.isEmpty())
                linea += ' ';
            delimitar = false;
            linea += texto;
        }
        // Table paragraphs end in \cell, or \cell\row for the last cell of a row, instead of \par.
        linea += finFila ? "\\cell\\row" : finCelda ? "\\cell" : "\\par";
        lineas.append(linea);
    }
    lineas.append("}");
    QByteArray r;
    for (const QByteArray& l : lineas)
        r += l + "\r\n";
    return r;
}

} // namespace

QByteArray EscribirRtf(const QTextDocument& documento) {
    return TEscritor(documento).Escribir();
}

// The character format is set on the first block and on every inserted block, so empty lines also
// keep the font and size.
QByteArray TextoARtf(const QString& texto, const QString& fuente, int tamano) {
    QTextDocument doc;
    QFont letra(fuente);
    letra.setPointSize(tamano);
    doc.setDefaultFont(letra);
    QTextCursor cursor(&doc);
    QTextCharFormat f;
    f.setFontFamilies({fuente});
    f.setFontPointSize(tamano);
    cursor.setBlockCharFormat(f);
    const QStringList lineas = PartirLineas(texto);
    for (int k = 0; k < lineas.size(); ++k) {
        if (k > 0)
            cursor.insertBlock(QTextBlockFormat(), f);
        cursor.insertText(lineas.at(k), f);
    }
    return EscribirRtf(doc);
}
