/*
 * Helpers for the notes editor that all work on a QTextDocument. Imported or inserted files are
 * first read into a scratch document, with the reader chosen by extension, and are then sent
 * through RTF into the target. Exports build the bytes of every file, which for HTML means the
 * page and its PNG pictures, and write them all in one GuardarFicherosAtomicos call. Link
 * detection scans each paragraph with one regular expression and then marks or clears each stretch
 * through MarcarEnlace. The other helpers are the undo captions, the replacement of missing
 * pictures and the preview's zoom steps.
 */
#include "URVAcciones.h"

#include "DocumentoNotas.h"
#include "EscritorRtf.h"
#include "LectorRtf.h"
#include "vdrcodif.h"
#include "vdrfichero.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

// On an open failure it returns empty bytes with *ok false, so an unreadable file can be told
// apart from an empty one.
QByteArray LeerTodo(const QString& ruta, bool* ok) {
    QFile f(ruta);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// Text files: UTF-16 when they carry its byte-order mark, else UTF-8 or cp1252.
QString TextoDeFichero(const QByteArray& datos) {
    // The two-byte byte-order mark is cut off before decoding, so it does not show up as a
    // character in the text.
    if (datos.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(datos.mid(2));
    if (datos.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(datos.mid(2));
    return DecodificarTexto(datos);
}

// A file's content read into a scratch document by its kind; false when it cannot be.
bool LeerEnDocumento(const QString& ruta, QTextDocument* destino, bool oem = false,
                     QStringList* omitido = nullptr) {
    TFormatoNotas formato;
    bool ok = false;
    const QByteArray datos = LeerTodo(ruta, &ok);
    // An unknown extension fails before any parsing. An empty .rvf file also fails, while an empty
    // text file gives an empty document.
    if (!ok || !FormatoLectura(ruta, &formato))
        return false;
    switch (formato) {
    case TFormatoNotas::Rtf:
        return LeerRtf(datos, destino, nullptr, omitido);
    case TFormatoNotas::Rvf:
        return !datos.isEmpty() && CargarDocumentoNotas(datos, destino);
    default:
        // A final line end adds no empty paragraph.
        destino->setPlainText(
            PartirLineas(oem ? DesdeCp850(datos) : TextoDeFichero(datos)).join(QLatin1Char('\n')));
        return true;
    }
}

QImage ImagenDe(const QTextDocument& doc, const QString& nombre) {
    // A resource may be stored as a QImage, a QPixmap or raw encoded bytes; each is turned into a
    // QImage, and any other kind gives a null image.
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(nombre));
    if (v.typeId() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.typeId() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.typeId() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return {};
}

// Whether the document holds a readable picture by that name, from its header alone: every
// picture of a document is looked at each time it is shown.
bool ImagenPresente(const QTextDocument& doc, const QString& nombre) {
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(nombre));
    // For raw bytes only the header is read through QImageReader, which avoids decoding the whole
    // picture; the other kinds are already decoded.
    if (v.typeId() != QMetaType::QByteArray)
        return !ImagenDe(doc, nombre).isNull();
    QByteArray datos = v.toByteArray();
    QBuffer buffer(&datos);
    QImageReader lector(&buffer);
    return lector.canRead() && !lector.size().isEmpty();
}

QByteArray Png(const QImage& img) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

QString Color(const QColor& c) {
    return c.name(QColor::HexRgb);
}

const QRegularExpression& ExpresionEnlace() {
    static const QRegularExpression re(
        QStringLiteral(R"((?:(?:https?|ftp)://|www\.)[^\s<>"]+[^\s<>".,;:!?)]|)"
                       R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+)"));
    return re;
}

QString DestinoEnlace(const QString& texto) {
    if (texto.contains(QLatin1Char('@')) && !texto.contains(QLatin1String("://")))
        return QStringLiteral("mailto:") + texto;
    if (texto.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("http://") + texto;
    return texto;
}

// Makes [inicio, fin) of a block a link to href, or (href empty) plain text again.
bool MarcarEnlace(QTextDocument* doc, int inicio, int fin, const QString& href) {
    // Looked at fragment by fragment: a document of many paragraphs is scanned on every switch.
    bool cambia = false;
    // Only the fragments of the block that holds inicio are looked at, so the range must lie
    // within one paragraph. The result is false when the range already has the requested state, so
    // callers report only real edits.
    const QTextBlock b = doc->findBlock(inicio);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (fr.position() >= fin || fr.position() + fr.length() <= inicio)
            continue;
        const QTextCharFormat f = fr.charFormat();
        if (f.isImageFormat())
            continue;
        // A link the document brought (its text need not be an address) is the user's.
        if (f.hasProperty(PropiedadEnlaceDelDocumento)) {
            if (!href.isEmpty())
                return false;
            continue;
        }
        // When clearing, a change is needed if any fragment is a link. When setting, it is needed
        // if any fragment is not a link or points elsewhere.
        cambia |= href.isEmpty() ? f.isAnchor() : (!f.isAnchor() || f.anchorHref() != href);
    }
    if (!cambia)
        return false;
    QTextCursor c(doc);
    c.setPosition(inicio);
    c.setPosition(fin, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setAnchor(!href.isEmpty());
    f.setAnchorHref(href);
    f.setFontUnderline(!href.isEmpty());
    if (href.isEmpty())
        f.clearForeground();
    else
        f.setForeground(QColor(0, 0, 255));
    if (href.isEmpty()) {
        // Clearing needs the properties gone, not set to empty values.
        QTextCursor r(doc);
        // The loop goes one character at a time, so the characters carrying a document-brought
        // link keep their formatting while the ones around them are cleared.
        for (int p = inicio; p < fin; ++p) {
            r.setPosition(p);
            r.setPosition(p + 1, QTextCursor::KeepAnchor);
            QTextCharFormat g = r.charFormat();
            if (g.hasProperty(PropiedadEnlaceDelDocumento))
                continue;
            g.clearProperty(QTextFormat::IsAnchor);
            g.clearProperty(QTextFormat::AnchorHref);
            g.clearProperty(QTextFormat::TextUnderlineStyle);
            g.clearProperty(QTextFormat::FontUnderline);
            g.clearForeground();
            r.setCharFormat(g);
        }
        return true;
    }
    c.mergeCharFormat(f);
    return true;
}

bool EnlacesDeBloque(QTextDocument* doc, const QTextBlock& b) {
    bool cambio = false;
    const QString texto = b.text();
    int hasta = 0;
    auto limpiar = [&](int desde, int fin) {
        if (fin > desde)
            cambio |= MarcarEnlace(doc, b.position() + desde, b.position() + fin, {});
    };
    for (auto it = ExpresionEnlace().globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        limpiar(hasta, int(m.capturedStart()));
        cambio |= MarcarEnlace(doc, b.position() + int(m.capturedStart()),
                               b.position() + int(m.capturedEnd()), DestinoEnlace(m.captured()));
        hasta = int(m.capturedEnd());
    }
    limpiar(hasta, int(texto.size()));
    return cambio;
}

bool EsListaNumerada(const QTextList* l) {
    // Qt's bullet styles are -1 to -3; decimal, alphabetic and roman styles are -4 and below,
    // which makes them numbered.
    return l->format().style() <= QTextListFormat::ListDecimal;
}

QString Escapar(const QString& s) {
    return s.toHtmlEscaped();
}

} // namespace

const QStringList& NombresAccionesDeshacer() {
    // The order follows TAccionDeshacer, indexed by int(accion). Ninguna gets the empty name, and
    // value() gives an empty string for an index past the end.
    static const QStringList nombres = {
        QString(),
        QStringLiteral("remover"),
        QStringLiteral("insertar"),
        QStringLiteral("modificación de párrafo"),
        QStringLiteral("editar"),
        QStringLiteral("nueva página"),
        QStringLiteral("remover nueva página"),
        QStringLiteral("escrir"),
        QStringLiteral("modificación de tag"),
        QStringLiteral("cambiar estilo de texto"),
        QStringLiteral("insertar punto de chequeo"),
        QStringLiteral("remover punto de chequeo"),
        QStringLiteral("editar pundo de chequeo"),
        QStringLiteral("modificar"),
        QStringLiteral("viñetas"),
        QStringLiteral("acción propia"),
    };
    return nombres;
}

QString TituloDeshacer(TAccionDeshacer accion) {
    return QStringLiteral("Deshacer:  ") + NombresAccionesDeshacer().value(int(accion));
}

QString TituloRehacer(TAccionDeshacer accion) {
    return QStringLiteral("Rehacer:  ") + NombresAccionesDeshacer().value(int(accion));
}

bool FormatoLectura(const QString& ruta, TFormatoNotas* formato) {
    // The extension is compared in lower case. A file without an extension is read as text, and an
    // unknown extension returns false with *formato left untouched.
    const QString ext = QFileInfo(ruta).suffix().toLower();
    if (ext == QLatin1String("rtf"))
        *formato = TFormatoNotas::Rtf;
    else if (ext == QLatin1String("rvf"))
        *formato = TFormatoNotas::Rvf;
    else if (ext == QLatin1String("txt") || ext.isEmpty())
        *formato = TFormatoNotas::Texto;
    else
        return false;
    return true;
}

TFormatoNotas FormatoExportacion(const QString& ruta, const QTextDocument& documento) {
    const QString ext = QFileInfo(ruta).suffix().toLower();
    if (ext == QLatin1String("rtf"))
        return TFormatoNotas::Rtf;
    if (ext == QLatin1String("rvf"))
        return TFormatoNotas::Rvf;
    if (ext == QLatin1String("htm"))
        return TFormatoNotas::HtmlSimple;
    if (ext == QLatin1String("html"))
        return TFormatoNotas::HtmlCss;
    // The text is plain if it survives a round trip through cp1252. A Greek letter, for example,
    // does not survive, so the file becomes Unicode text.
    const QString texto = documento.toPlainText();
    return DesdeCp1252(ACp1252(texto)) == texto ? TFormatoNotas::Texto
                                                : TFormatoNotas::TextoUnicode;
}

bool ExportacionDeFiltro(const QString& filtro, const QTextDocument& documento, QString* ruta,
                         TFormatoNotas* formato) {
    static const TFormatoNotas kFormatos[] = {
        TFormatoNotas::Texto, TFormatoNotas::TextoUnicode, TFormatoNotas::Rtf,
        TFormatoNotas::Rvf,   TFormatoNotas::HtmlSimple,   TFormatoNotas::HtmlCss};
    // The filter's position in the ";;"-separated FiltroExportar picks the format from kFormatos,
    // which lists the formats in the same order.
    const qsizetype i = FiltroExportar.split(QStringLiteral(";;")).indexOf(filtro);
    if (i < 0 || i >= qsizetype(std::size(kFormatos)))
        return false;
    *formato = kFormatos[i];
    if (*formato == TFormatoNotas::Texto &&
        FormatoExportacion(QStringLiteral("x.txt"), documento) == TFormatoNotas::TextoUnicode)
        *formato = TFormatoNotas::TextoUnicode;
    const QFileInfo info(*ruta);
    if (info.suffix().isEmpty() && !info.fileName().isEmpty()) {
        // "Nombre (*.htm *.html)": its first extension.
        const qsizetype p = filtro.indexOf(QLatin1String("(*"));
        *ruta += filtro.mid(p + 2).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(')'));
    }
    return true;
}

bool ImportarArchivo(QTextDocument* documento, const QString& ruta, QStringList* omitido) {
    QTextDocument leido;
    // The scratch document takes the target's default font, so plain text read into it carries
    // that font through the RTF round trip.
    leido.setDefaultFont(documento->defaultFont());
    if (!LeerEnDocumento(ruta, &leido, false, omitido))
        return false;
    // Through RTF the pictures travel with the text.
    return LeerRtf(EscribirRtf(leido), documento);
}

bool InsertarArchivo(QTextCursor& cursor, const QString& ruta, bool oem, QStringList* omitido) {
    QTextDocument leido;
    if (!LeerEnDocumento(ruta, &leido, oem, omitido))
        return false;
    // The file is read the same way as an import, but the RTF is inserted at the cursor instead of
    // replacing the document.
    return InsertarRtf(EscribirRtf(leido), cursor);
}

bool InsertarImagen(QTextCursor& cursor, const QString& ruta) {
    const QImage img(ruta);
    if (img.isNull())
        return false;
    QTextDocument* doc = cursor.document();
    QString nombre;
    // Takes the first "zimagen:n" that no resource holds: with :1 and :2 in use, the picture
    // becomes :3.
    for (int n = 1;; ++n) {
        nombre = QStringLiteral("zimagen:%1").arg(n);
        if (ImagenDe(*doc, nombre).isNull())
            break;
    }
    doc->addResource(QTextDocument::ImageResource, QUrl(nombre), img);
    QTextImageFormat f;
    f.setName(nombre);
    // The picture is shown at its own pixel size.
    f.setWidth(img.width());
    f.setHeight(img.height());
    cursor.insertImage(f);
    return true;
}

QByteArray TextoExportado(const QTextDocument& documento, bool unicode) {
    // Paragraphs are wrapped to 80 columns, and the object characters that stand for pictures are
    // removed, since a text file cannot hold them.
    QString texto = TextoEnLineas(documento, 80);
    texto.replace(QChar::ObjectReplacementCharacter, QString());
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    // Every line, the last one included, ends in CR LF.
    const QString unidas = lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!unicode)
        return ACp1252(unidas);
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QStringEncoder(QStringConverter::Utf16LE)(unidas);
    return bytes;
}

QByteArray HtmlExportado(const QTextDocument& documento, const QString& titulo, bool css,
                         QVector<QPair<QString, QByteArray>>* imagenes,
                         const std::function<bool(const QString&)>& ocupado) {
    int numero = 0;
    // numero runs across the whole export. If the folder already holds img1.png, the first picture
    // is named img2.png and the next search starts at img3.png.
    auto nombreLibre = [&] {
        QString nombre;
        do
            nombre = QStringLiteral("img%1.png").arg(++numero);
        while (ocupado && ocupado(nombre));
        return nombre;
    };
    QString h =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        Escapar(titulo) + QStringLiteral("</title>\n");
    if (css)
        h +=
            QStringLiteral("<style type=\"text/css\">\nbody { font-family: %1; font-size: %2pt; }\n"
                           "p { margin: 0; }\n</style>\n")
                .arg(Escapar(documento.defaultFont().family()))
                .arg(documento.defaultFont().pointSizeF());
    h += QStringLiteral("</head>\n<body>\n");
    QTextList* abierta = nullptr;
    auto cerrarLista = [&] {
        if (abierta)
            h += EsListaNumerada(abierta) ? QStringLiteral("</ol>\n") : QStringLiteral("</ul>\n");
        abierta = nullptr;
    };
    // Tables: a row opens at its first cell's first paragraph; a cell closes after its last one.
    QTextTable* tablaAbierta = nullptr;
    QString cierreCelda;
    auto cerrarCelda = [&] {
        if (!cierreCelda.isEmpty()) {
            cerrarLista();
            h += cierreCelda;
            cierreCelda.clear();
        }
    };
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        // A cell's closing tag is held back until the next block starts. It is written after any
        // list inside the cell is closed, so the list's tag comes before "</td>".
        cerrarCelda();
        QTextTable* tabla = QTextCursor(b).currentTable();
        if (tabla != tablaAbierta) {
            cerrarLista();
            if (tablaAbierta)
                h += QStringLiteral("</table>\n");
            if (tabla)
                h += QStringLiteral("<table border=\"1\">\n");
            tablaAbierta = tabla;
        }
        if (tabla) {
            const QTextTableCell celda = tabla->cellAt(b.position());
            // A row opens at a cell in column 0 and closes at the cell whose span reaches the last
            // column. In a 3-column table, a cell at column 1 spanning 2 gives 1 + 2 >= 3, so the
            // row closes.
            if (celda.firstCursorPosition().block() == b)
                h += (celda.column() == 0 ? QStringLiteral("<tr>") : QString()) +
                     QStringLiteral("<td>");
            if (celda.lastCursorPosition().block() == b)
                cierreCelda = QStringLiteral("</td>") +
                              (celda.column() + celda.columnSpan() >= tabla->columns()
                                   ? QStringLiteral("</tr>\n")
                                   : QString());
        }
        QTextList* lista = b.textList();
        if (lista != abierta) {
            cerrarLista();
            if (lista)
                h += EsListaNumerada(lista) ? QStringLiteral("<ol>\n") : QStringLiteral("<ul>\n");
            abierta = lista;
        }
        const Qt::Alignment al = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        QString alin;
        // Centre is checked first, then right, then justify; left alignment gets no attribute.
        if (al & Qt::AlignHCenter)
            alin = QStringLiteral("center");
        else if (al & Qt::AlignRight)
            alin = QStringLiteral("right");
        else if (al & Qt::AlignJustify)
            alin = QStringLiteral("justify");
        const QTextBlockFormat bf = b.blockFormat();
        // A ruler block without text (its length of 1 is just the paragraph end) is written as a
        // bare <hr>, with no paragraph.
        if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) && b.length() <= 1) {
            h += QStringLiteral("<hr>\n");
            continue;
        }
        const QString etiqueta = lista ? QStringLiteral("li") : QStringLiteral("p");
        // Indents in points (the document's units are pixels of 1/96 inch).
        const double izquierda =
            lista ? 0 : (bf.leftMargin() + bf.indent() * documento.indentWidth()) * 0.75;
        const double primera = lista ? 0 : bf.textIndent() * 0.75;
        // The simple form nests a blockquote for each half inch of left indent.
        const int citas = css || izquierda <= 0 ? 0 : std::max(1, qRound(izquierda / 36));
        h += QStringLiteral("<blockquote>").repeated(citas);
        h += QLatin1Char('<') + etiqueta;
        QStringList estiloParrafo;
        if (css) {
            if (!alin.isEmpty())
                estiloParrafo << QStringLiteral("text-align: ") + alin;
            if (izquierda != 0)
                estiloParrafo << QStringLiteral("margin-left: %1pt").arg(izquierda);
            if (primera != 0)
                estiloParrafo << QStringLiteral("text-indent: %1pt").arg(primera);
            if (!estiloParrafo.isEmpty())
                h += QStringLiteral(" style=\"%1\"").arg(estiloParrafo.join(QStringLiteral("; ")));
        } else if (!alin.isEmpty()) {
            h += QStringLiteral(" align=\"%1\"").arg(alin);
        }
        h += QLatin1Char('>');
        if (!css && primera > 0)
            h += QStringLiteral("&nbsp;").repeated(qRound(primera / 3));
        // An empty paragraph keeps its line: a browser collapses an empty element.
        if (b.length() <= 1)
            h += QStringLiteral("&nbsp;");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat fi = f.toImageFormat();
                // Pictures the document names but cannot load are left out. The size comes from
                // the image format when it is set there, otherwise from the picture.
                const QImage img = ImagenDe(documento, fi.name());
                if (img.isNull())
                    continue;
                const QString fichero = nombreLibre();
                imagenes->push_back({fichero, Png(img)});
                h += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\">")
                         .arg(fichero)
                         .arg(int(fi.width() > 0 ? fi.width() : img.width()))
                         .arg(int(fi.height() > 0 ? fi.height() : img.height()));
                continue;
            }
            QString t = Escapar(fr.text());
            // The text is escaped before any tag is added. Line breaks within a paragraph
            // (LineSeparator) become <br>.
            t.replace(QChar::LineSeparator, QStringLiteral("<br>"));
            if (css) {
                QStringList estilo;
                const QStringList familias = f.fontFamilies().toStringList();
                if (!familias.isEmpty())
                    estilo << QStringLiteral("font-family: '%1'").arg(Escapar(familias.first()));
                if (f.fontPointSize() > 0)
                    estilo << QStringLiteral("font-size: %1pt").arg(f.fontPointSize());
                if (f.foreground().style() != Qt::NoBrush)
                    estilo << QStringLiteral("color: ") + Color(f.foreground().color());
                if (f.background().style() != Qt::NoBrush)
                    estilo << QStringLiteral("background-color: ") + Color(f.background().color());
                if (!estilo.isEmpty())
                    t = QStringLiteral("<span style=\"%1\">")
                            .arg(estilo.join(QStringLiteral("; "))) +
                        t + QStringLiteral("</span>");
            }
            // The tags nest from the inside out: span, s, u, i, b, and the link outermost.
            // Underline is left off link text.
            if (f.fontStrikeOut())
                t = QStringLiteral("<s>") + t + QStringLiteral("</s>");
            if (f.fontUnderline() && !f.isAnchor())
                t = QStringLiteral("<u>") + t + QStringLiteral("</u>");
            if (f.fontItalic())
                t = QStringLiteral("<i>") + t + QStringLiteral("</i>");
            if (f.fontWeight() >= QFont::DemiBold)
                t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
            if (f.isAnchor() && !f.anchorHref().isEmpty())
                t = QStringLiteral("<a href=\"%1\">").arg(Escapar(f.anchorHref())) + t +
                    QStringLiteral("</a>");
            h += t;
        }
        h += QStringLiteral("</") + etiqueta + QStringLiteral(">");
        h += QStringLiteral("</blockquote>").repeated(citas) + QLatin1Char('\n');
    }
    // Whatever is still open after the last block (cell, list, table) is closed here, in that
    // order.
    cerrarCelda();
    cerrarLista();
    if (tablaAbierta)
        h += QStringLiteral("</table>\n");
    h += QStringLiteral("</body>\n</html>\n");
    return h.toUtf8();
}

bool ExportarArchivo(const QTextDocument& documento, const QString& ruta, TFormatoNotas formato,
                     QString* error) {
    // All the files are built in memory first, then written together.
    std::vector<TFicheroNuevo> ficheros;
    switch (formato) {
    case TFormatoNotas::Texto:
    case TFormatoNotas::TextoUnicode:
        ficheros.push_back(
            {ruta, TextoExportado(documento, formato == TFormatoNotas::TextoUnicode), {}});
        break;
    case TFormatoNotas::Rtf:
        ficheros.push_back({ruta, EscribirRtf(documento), {}});
        break;
    case TFormatoNotas::Rvf:
        ficheros.push_back({ruta, GuardarDocumentoNotas(documento), {}});
        break;
    case TFormatoNotas::HtmlSimple:
    case TFormatoNotas::HtmlCss: {
        // The page title is the file name. The pictures go into the page's own folder, and names
        // that already exist there are skipped, so older pictures are not overwritten.
        QVector<QPair<QString, QByteArray>> imagenes;
        const QFileInfo info(ruta);
        const QDir carpeta = info.dir();
        ficheros.push_back(
            {ruta,
             HtmlExportado(documento, info.fileName(), formato == TFormatoNotas::HtmlCss, &imagenes,
                           [&carpeta](const QString& nombre) {
                               return QFileInfo::exists(carpeta.filePath(nombre));
                           }),
             {}});
        for (const auto& [nombre, datos] : imagenes)
            ficheros.push_back({info.dir().filePath(nombre), datos, {}});
        break;
    }
    }
    return GuardarFicherosAtomicos(ficheros, error);
}

bool DetectarEnlaces(QTextDocument* documento) {
    bool cambio = false;
    // One edit block: the layout hears of all the links at once.
    QTextCursor bloque(documento);
    bloque.beginEditBlock();
    // Each paragraph is rescanned, so addresses that were edited away lose their links too.
    for (QTextBlock b = documento->begin(); b.isValid(); b = b.next())
        cambio |= EnlacesDeBloque(documento, b);
    bloque.endEditBlock();
    return cambio;
}

bool DetectarEnlaceEn(QTextDocument* documento, int posicion) {
    // The character just before posicion is used, so the paragraph of the word just typed is the
    // one looked at; position 0 stays 0.
    const QTextBlock b = documento->findBlock(std::max(0, posicion - 1));
    return b.isValid() && EnlacesDeBloque(documento, b);
}

// The replacement picture is loaded at most once per call. It is added under the missing name, so
// the same name met again is already present and is counted only once.
int ReponerImagenesPerdidas(QTextDocument* documento, const QString& dirPrograma) {
    QImage defecto;
    int n = 0;
    for (QTextBlock b = documento->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString nombre = f.toImageFormat().name();
            if (ImagenPresente(*documento, nombre))
                continue;
            // Read only when a picture is missing, not on every document shown.
            if (defecto.isNull() &&
                !defecto.load(QDir(dirPrograma).filePath(QStringLiteral("default.bmp")))) {
                // The fallback is a 32 × 32 white square with a frame drawn in the painter's
                // default pen.
                defecto = QImage(32, 32, QImage::Format_RGB32);
                defecto.fill(Qt::white);
                QPainter p(&defecto);
                p.drawRect(0, 0, 31, 31);
            }
            documento->addResource(QTextDocument::ImageResource, QUrl(nombre), defecto);
            ++n;
        }
    return n;
}

int ZoomMas(int zoom) {
    // 300 goes to 310 and 310 stays. A value not on the steps, such as 305 from fitting the page,
    // also stays.
    return zoom <= 300 ? zoom + 10 : zoom;
}

int ZoomMenos(int zoom) {
    // 40 goes to 30 and 30 stays; 35 also stays, since it is below 40.
    return zoom >= 40 ? zoom - 10 : zoom;
}
