#include "RtfAHtml.h"

#include "EditorRico.h"
#include "vdrcodif.h"
#include "vdrfecha.h"
#include "vdrfichero.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

// Text between the first `a` and the next `b` within 2048 characters; empty when either is missing.
QString Entre(const QString& texto, const QString& a, const QString& b) {
    // For example, Entre("{\\rtf1\\ansi", "\\rtf", "\\") gives "1".
    const qsizetype p = texto.indexOf(a);
    if (p < 0)
        return {};
    const QString cola = texto.mid(p + a.size(), 2048);
    const qsizetype q = cola.indexOf(b);
    return q < 0 ? QString() : cola.left(q);
}

bool Numero(const QString& texto, int* valor) {
    bool ok = false;
    *valor = texto.trimmed().toInt(&ok);
    return ok && !texto.trimmed().isEmpty();
}

bool EsLetraAscii(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool EsCifra(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString Escapar(QString t) {
    // The ampersand goes first so that the "&lt;" and "&gt;" added next are not escaped again.
    // Quotes are left as they are, which the link pattern in TBloques depends on.
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

// A rule answers the replacement of one whole control word (letters, number) or nothing.
using TRegla = std::function<std::optional<QString>(QStringView letras, QStringView cifras)>;

// Walks the line's control words: `visita` gets each word's start, end of letters and end of
// number, and answers whether to stop. Control symbols (\\, \{, \}, \'xx) are never taken for
// the start of a word. `texto` gets every other stretch of the line.
template <typename V, typename T> void RecorrerPalabras(const QString& l, V visita, T texto) {
    const qsizetype n = l.size();
    qsizetype i = 0;
    while (i < n) {
        if (l.at(i) != QLatin1Char('\\')) {
            texto(i, i + 1);
            ++i;
            continue;
        }
        // Only a backslash followed by an ASCII letter starts a word. j ends the letters and k
        // ends the optional number.
        if (i + 1 < n && EsLetraAscii(l.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && EsLetraAscii(l.at(j)))
                ++j;
            qsizetype k = j;
            // A '-' belongs to the number only when a digit follows it, so "\\li-20" takes -20
            // while "\\b-" ends after "b".
            if (k + 1 < n && l.at(k) == QLatin1Char('-') && EsCifra(l.at(k + 1)))
                ++k;
            while (k < n && EsCifra(l.at(k)))
                ++k;
            // visita answers the index to continue from, normally k, or a negative value to stop
            // the walk.
            const qsizetype siguiente = visita(i, j, k);
            if (siguiente < 0)
                return;
            i = siguiente;
            continue;
        }
        // Any other backslash goes to texto together with its next character. A lone backslash at
        // the end of the line gives a one-character stretch.
        texto(i, std::min(n, i + 2));
        i += 2;
    }
}

// Rewrites every whole control word of a line that the rule replaces. With `comerBlanco` the
// blank that ends a replaced word goes with it.
QString Reescribir(const QString& l, const TRegla& regla, bool comerBlanco = false) {
    QString r;
    r.reserve(l.size());
    const QStringView v(l);
    RecorrerPalabras(
        l,
        [&](qsizetype i, qsizetype j, qsizetype k) -> qsizetype {
            // The letters exclude the backslash. The number may be empty or negative.
            const auto nuevo = regla(v.mid(i + 1, j - i - 1), v.mid(j, k - j));
            if (!nuevo) {
                // A word the rule does not replace is copied exactly, number included.
                r += v.mid(i, k - i);
                return k;
            }
            r += *nuevo;
            // Eating the blank drops the space that ends the RTF word. With the \\fs rule, "\\fs24
            // Hola" becomes "<font class=t12>Hola".
            return comerBlanco && k < l.size() && l.at(k) == QLatin1Char(' ') ? k + 1 : k;
        },
        [&](qsizetype a, qsizetype b) { r += v.mid(a, b - a); });
    return r;
}

// Position of the first whole control word with these letters and a number, or -1.
qsizetype Posicion(const QString& l, QStringView letras) {
    qsizetype encontrada = -1;
    RecorrerPalabras(
        l,
        [&](qsizetype i, qsizetype j, qsizetype k) -> qsizetype {
            // k > j requires a number, so a bare "\\cf" is not found but "\\cf1" is.
            if (QStringView(l).mid(i + 1, j - i - 1) == letras && k > j) {
                encontrada = i;
                return -1;
            }
            return k;
        },
        [](qsizetype, qsizetype) {});
    return encontrada;
}

// A numeric character reference, so that the character survives the page's cp1252 file.
QString Entidad(char32_t u) {
    return QStringLiteral("&#") + QString::number(u) + QLatin1Char(';');
}

// Reads "\uN" at i (N signed 16-bit, as RTF writes it) and skips its one-character fallback
// ("?", or a "\'xx"). Answers the UTF-16 unit and moves i past it all, or nothing.
std::optional<char16_t> Unicode(const QString& l, qsizetype* i) {
    const qsizetype n = l.size();
    qsizetype j = *i + 2;
    const qsizetype inicio = j;
    if (j < n && l.at(j) == QLatin1Char('-'))
        ++j;
    while (j < n && EsCifra(l.at(j)))
        ++j;
    bool ok = false;
    const int v = QStringView(l).mid(inicio, j - inicio).toInt(&ok);
    // Values from -32768 to 65535 are accepted. Negative ones wrap, so -3 becomes 65533.
    if (!ok || v < -32768 || v > 65535)
        return std::nullopt;
    // The blank that ends the word belongs to the word, not to the fallback.
    if (j < n && l.at(j) == QLatin1Char(' '))
        ++j;
    // The fallback is either a "\\'xx" escape of four characters or one plain character. When
    // another backslash follows, a new control word starts there and nothing is skipped.
    if (j + 3 < n && l.at(j) == QLatin1Char('\\') && l.at(j + 1) == QLatin1Char('\''))
        j += 4;
    else if (j < n && l.at(j) != QLatin1Char('\\'))
        ++j;
    *i = j;
    return static_cast<char16_t>(v < 0 ? v + 65536 : v);
}

// Character escapes of the note: the usual Spanish letters by name, every other one by number.
QString Caracteres(const QString& l) {
    static const QHash<QString, QString> kTabla = {
        {QStringLiteral("f1"), QStringLiteral("&ntilde;")},
        {QStringLiteral("e1"), QStringLiteral("&aacute;")},
        {QStringLiteral("e9"), QStringLiteral("&eacute;")},
        {QStringLiteral("ed"), QStringLiteral("&iacute;")},
        {QStringLiteral("f3"), QStringLiteral("&oacute;")},
        {QStringLiteral("fa"), QStringLiteral("&uacute;")},
        {QStringLiteral("c1"), QStringLiteral("&Aacute;")},
        {QStringLiteral("c9"), QStringLiteral("&Eacute;")},
        {QStringLiteral("cd"), QStringLiteral("&Iacute;")},
        {QStringLiteral("d3"), QStringLiteral("&Oacute;")},
        {QStringLiteral("da"), QStringLiteral("&Uacute;")},
        {QStringLiteral("80"), QString(QChar(0x20AC))},
        {QStringLiteral("ba"), QString(QChar(0xBA))},
        {QStringLiteral("aa"), QString(QChar(0xAA))},
        {QStringLiteral("bf"), QString(QChar(0xBF))},
        {QStringLiteral("a1"), QString(QChar(0xA1))},
        {QStringLiteral("e7"), QString(QChar(0xE7))},
        {QStringLiteral("c7"), QString(QChar(0xC7))},
    };
    QString r;
    r.reserve(l.size());
    const qsizetype n = l.size();
    qsizetype i = 0;
    char16_t alto = 0; // a high surrogate waiting for its low half
    while (i < n) {
        const QChar c = l.at(i);
        // A backslash in the last position is kept as text.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            r += c;
            ++i;
            continue;
        }
        const QChar s = l.at(i + 1);
        // A byte listed in kTabla takes the table's text. Any other hex pair is decoded as a
        // cp1252 byte and written as a numeric entity. A pair that is not hex falls through to the
        // checks below.
        if (s == QLatin1Char('\'') && i + 3 < n) {
            const QString hex = l.mid(i + 2, 2).toLower();
            const auto it = kTabla.constFind(hex);
            if (it != kTabla.constEnd()) {
                r += *it;
                i += 4;
                continue;
            }
            bool ok = false;
            const uint byte = hex.toUInt(&ok, 16);
            if (ok) {
                r += Entidad(DesdeCp1252(QByteArray(1, static_cast<char>(byte))).at(0).unicode());
                i += 4;
                continue;
            }
        }
        if (s == QLatin1Char('u') && i + 2 < n &&
            (EsCifra(l.at(i + 2)) || l.at(i + 2) == QLatin1Char('-'))) {
            qsizetype j = i;
            if (const auto u = Unicode(l, &j)) {
                i = j;
                if (QChar::isHighSurrogate(*u)) {
                    alto = *u;
                } else if (QChar::isLowSurrogate(*u) && alto) {
                    r += Entidad(QChar::surrogateToUcs4(alto, *u));
                    alto = 0;
                } else if (!QChar::isSurrogate(*u)) {
                    r += Entidad(*u);
                }
                continue;
            }
        }
        // the note's own backslash and braces, escaped by the writer
        if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}')) {
            r += s;
            i += 2;
            continue;
        }
        // Any other backslash pair is copied unchanged.
        r += c;
        r += s;
        i += 2;
    }
    return r;
}

// Keeps the tags of the page nested: an end tag closes what was opened after its start tag and
// opens it again; an end tag with no start tag is dropped. What is still open is returned.
class TEquilibrador {
public:
    QString Linea(const QString& l) {
        QString r;
        qsizetype i = 0;
        while (i < l.size()) {
            // Tags are found only by '<' and the next '>'. A '<' with no '>' after it is copied as
            // text, along with the rest of the line.
            const qsizetype a = l.indexOf(QLatin1Char('<'), i);
            if (a < 0) {
                r += QStringView(l).mid(i);
                break;
            }
            r += QStringView(l).mid(i, a - i);
            const qsizetype b = l.indexOf(QLatin1Char('>'), a);
            if (b < 0) {
                r += QStringView(l).mid(a);
                break;
            }
            const QString etiqueta = l.mid(a, b - a + 1);
            i = b + 1;
            const bool cierre = etiqueta.startsWith(QStringLiteral("</"));
            // The name is the text up to the first blank, so "<font class=t12>" has the name
            // "font".
            const QString nombre = etiqueta.mid(cierre ? 2 : 1)
                                       .section(QLatin1Char(' '), 0, 0)
                                       .remove(QLatin1Char('>'));
            if (!cierre) {
                r += etiqueta;
                // br, hr and img have no end tag, so they never go on the stack.
                if (nombre != QStringLiteral("br") && nombre != QStringLiteral("hr") &&
                    nombre != QStringLiteral("img"))
                    abiertas.append({nombre, etiqueta});
                continue;
            }
            // The stack is searched from the top for the nearest open tag with the end tag's name.
            // For example, with b and then i open, "</b>" writes "</i></b>" and then "<i>" again,
            // leaving only i open.
            qsizetype k = abiertas.size() - 1;
            while (k >= 0 && abiertas.at(k).first != nombre)
                --k;
            if (k < 0)
                continue;
            const auto encima = abiertas.mid(k + 1);
            for (qsizetype m = abiertas.size() - 1; m >= k; --m)
                r += QStringLiteral("</") + abiertas.at(m).first + QLatin1Char('>');
            abiertas.resize(k);
            for (const auto& e : encima) {
                r += e.second;
                abiertas.append(e);
            }
        }
        return r;
    }

    QString Cerrar() {
        QString r;
        for (qsizetype m = abiertas.size() - 1; m >= 0; --m)
            r += QStringLiteral("</") + abiertas.at(m).first + QLatin1Char('>');
        abiertas.clear();
        return r;
    }

private:
    // Each entry holds a tag's name, used to close it, and its full start tag, used to reopen it.
    // The stack outlives single lines, so a tag can be closed several lines after it was opened.
    QList<QPair<QString, QString>> abiertas;
};

// The paragraph and character formats the editor writes beyond the Part's fixed words: list
// markers, pictures, links, justification, indents, shading, highlight, raised and lowered text,
// lines, tables. Each line is one paragraph; lists and tables span lines, so their state is kept.
class TBloques {
public:
    // colores_ is a reference, so the list passed in must outlive the object. ConvertirLineas
    // keeps both the list and the object in the same frame.
    explicit TBloques(const QStringList& colores) : colores_(colores) {}

    QString Linea(QString l) {
        // The patterns run on text that is already HTML-escaped. Quotes survive escaping, so the
        // HYPERLINK target can still be matched.
        static const QRegularExpression kPntext(QStringLiteral(R"(\{\\pntext[^{}]*\})"));
        static const QRegularExpression kPn(
            QStringLiteral(R"(\{\\\*\\pn((?:[^{}]|\{[^{}]*\})*)\})"));
        static const QRegularExpression kImagen(
            QStringLiteral(R"(\{\\pict((?:\\[a-z]+-?\d*)*) ?([0-9a-fA-F]*)\})"));
        static const QRegularExpression kEnlace(QStringLiteral(
            R"re(\{\\field\{\\\*\\fldinst HYPERLINK "([^"]*)"\}\{\\fldrslt ?((?:[^{}\\]|\\.)*)\}\})re"));
        // Lists: the marker's text goes; the kind comes from the list's description.
        QString lista;
        // A \\pntext group marks a list item. Without a \\pn description on this line, the kind
        // from the previous line is kept, or "ul" when there was none.
        if (l.contains(kPntext)) {
            lista = lista_.isEmpty() ? QStringLiteral("ul") : lista_;
            l.remove(kPntext);
        }
        // Each pass removes what it matched and searches again from the start. Every \\pn group
        // sets the kind: "ul" when it contains \\pnlvlblt, otherwise "ol".
        for (auto m = kPn.match(l); m.hasMatch(); m = kPn.match(l)) {
            lista = m.captured(1).contains(QLatin1String("\\pnlvlblt")) ? QStringLiteral("ul")
                                                                        : QStringLiteral("ol");
            l.remove(m.capturedStart(), m.capturedLength());
        }
        for (auto m = kImagen.match(l); m.hasMatch(); m = kImagen.match(l)) {
            const QString palabras = m.captured(1);
            // Goal sizes are in twips, and dividing by 15 gives pixels at 96 per inch.
            // \\picwgoal1500 gives a width of 100, and a missing word gives 0.
            auto medida = [&palabras](const char* palabra) {
                const auto v =
                    QRegularExpression(QStringLiteral("\\\\%1(\\d+)").arg(QLatin1String(palabra)))
                        .match(palabras);
                return v.hasMatch() ? v.captured(1).toInt() / 15 : 0;
            };
            // Only jpeg is told apart; any other picture is labelled png. The hex data of the
            // group is turned into base64 for a data URI.
            const QString tipo = palabras.contains(QLatin1String("\\jpegblip"))
                                     ? QStringLiteral("jpeg")
                                     : QStringLiteral("png");
            l.replace(m.capturedStart(), m.capturedLength(),
                      QStringLiteral("<img src=\"data:image/%1;base64,%2\" width=\"%3\" "
                                     "height=\"%4\" alt=\"\">")
                          .arg(tipo, QString::fromLatin1(
                                         QByteArray::fromHex(m.captured(2).toLatin1()).toBase64()))
                          .arg(medida("picwgoal"))
                          .arg(medida("pichgoal")));
        }
        // The link text is kept with its own control words, so the later passes format it like any
        // other text.
        for (auto m = kEnlace.match(l); m.hasMatch(); m = kEnlace.match(l))
            l.replace(m.capturedStart(), m.capturedLength(),
                      QStringLiteral("<a href=\"") + m.captured(1) + QStringLiteral("\">") +
                          m.captured(2) + QStringLiteral("</a>"));

        // Paragraph words: gathered into one element at the paragraph's start.
        QString alineacion;
        QStringList estilo;
        bool tabla = false, fila = false, finCelda = false, linea = false;
        // This pass records the paragraph words and removes them by answering an empty
        // replacement. Only \\cell becomes "</td>". Words not listed stay for later passes.
        l = Reescribir(l, [&](QStringView le, QStringView ci) -> std::optional<QString> {
            // Twips to points: \\li720 gives "margin-left: 36pt".
            const double puntos = ci.toInt() / 20.0;
            if (le == u"qj" && ci.isEmpty())
                alineacion = QStringLiteral("justify");
            else if (le == u"qc" && ci.isEmpty())
                alineacion = QStringLiteral("center");
            else if (le == u"qr" && ci.isEmpty())
                alineacion = QStringLiteral("right");
            else if (le == u"li" && !ci.isEmpty())
                estilo << QStringLiteral("margin-left: %1pt").arg(puntos);
            else if (le == u"ri" && !ci.isEmpty())
                estilo << QStringLiteral("margin-right: %1pt").arg(puntos);
            else if (le == u"fi" && !ci.isEmpty())
                estilo << QStringLiteral("text-indent: %1pt").arg(puntos);
            else if (le == u"cbpat" && !ci.isEmpty())
                estilo << QStringLiteral("background-color: #") + Color(ci.toInt());
            else if (le == u"intbl")
                tabla = true;
            else if (le == u"trowd")
                fila = true;
            else if (le == u"brdrb")
                linea = true;
            else if (le == u"cell" && ci.isEmpty())
                finCelda = true;
            else if (le != u"ql" && le != u"cellx" && le != u"page" && le != u"brdrs" &&
                     le != u"brdrw" && le != u"brsp")
                return std::nullopt;
            return le == u"cell" ? QStringLiteral("</td>") : QString();
        });
        // Character words.
        l = Reescribir(l, [&](QStringView le, QStringView ci) -> std::optional<QString> {
            // \\highlight0 closes the span, and \\highlightN closes any span and opens one in
            // colour N. \\super and \\sub close each other before opening. Any close with nothing
            // open is dropped later by TEquilibrador.
            if (le == u"highlight") {
                const int n = ci.toInt();
                return n > 0 ? QStringLiteral("</span><span style=\"background-color: #") +
                                   Color(n) + QStringLiteral("\">")
                             : QStringLiteral("</span>");
            }
            if (le == u"super" && ci.isEmpty())
                return QStringLiteral("</sub><sup>");
            if (le == u"sub" && ci.isEmpty())
                return QStringLiteral("</sup><sub>");
            if (le == u"nosupersub" && ci.isEmpty())
                return QStringLiteral("</sup></sub>");
            if (le == u"line" && ci.isEmpty())
                return QStringLiteral("<br>");
            if (le == u"row" && ci.isEmpty())
                return QStringLiteral("</tr>");
            return std::nullopt;
        });

        QString antes, inicio, fin;
        // antes closes the previous line's list or table when this line does not continue it. It
        // goes before all of the line's text.
        if (lista != lista_ && !lista_.isEmpty())
            antes += QStringLiteral("</") + lista_ + QLatin1Char('>');
        if (!tabla && tabla_)
            antes += QStringLiteral("</table>");
        // A table opens only once, and \\trowd starts a row. A cell opens at a row start, or when
        // the previous line ended its cell with \\cell. celdaAbierta_ carries a cell that is still
        // open over to the next line.
        if (tabla) {
            if (!tabla_)
                inicio += QStringLiteral("<table border=\"1\">");
            if (fila)
                inicio += QStringLiteral("<tr>");
            if (fila || !celdaAbierta_)
                inicio += QStringLiteral("<td>");
            celdaAbierta_ = !finCelda;
        }
        if (!lista.isEmpty()) {
            // When the kind changes, for example from ul to ol, antes has already closed the old
            // list and the new one opens here.
            if (lista != lista_)
                inicio += QLatin1Char('<') + lista + QLatin1Char('>');
            // the item is its own line: the paragraph's end adds none
            inicio += QStringLiteral("<li>");
            fin = QStringLiteral("</li>");
            // \\par is removed inside a list item, so the item's end is not followed by a "<br>".
            l = Reescribir(l, [](QStringView le, QStringView ci) -> std::optional<QString> {
                if (le == u"par" && ci.isEmpty())
                    return QString();
                return std::nullopt;
            });
        } else if (linea) {
            inicio += QStringLiteral("<hr>");
        } else if (!alineacion.isEmpty() || !estilo.isEmpty()) {
            // The div is not closed here. The next paragraph's \\pard becomes "</div>" in
            // ConvertirLineas, and TEquilibrador drops that "</div>" when no div is open.
            inicio += QStringLiteral("<div");
            if (!alineacion.isEmpty())
                inicio += QStringLiteral(" align=") + alineacion;
            if (!estilo.isEmpty())
                inicio += QStringLiteral(" style=\"") + estilo.join(QStringLiteral("; ")) +
                          QLatin1Char('"');
            inicio += QLatin1Char('>');
        }
        lista_ = lista;
        tabla_ = tabla;
        // What opens the paragraph goes after its \pard, which closes the one before.
        qsizetype p = l.indexOf(QLatin1String("\\pard"));
        // A match followed by a letter is a longer word that only starts with "pard", so the
        // search goes on past it.
        while (p >= 0 && p + 5 < l.size() && EsLetraAscii(l.at(p + 5)))
            p = l.indexOf(QLatin1String("\\pard"), p + 1);
        // With no \\pard, the opening goes at the start of the line. Otherwise it goes right after
        // the five characters of "\\pard", which later becomes "</div>".
        p = p < 0 ? 0 : p + 5;
        return antes + l.left(p) + inicio + l.mid(p) + fin;
    }

    // What is still open at the end of the note.
    QString Cerrar() const {
        return (lista_.isEmpty() ? QString() : QStringLiteral("</") + lista_ + QLatin1Char('>')) +
               (tabla_ ? QStringLiteral("</table>") : QString());
    }

private:
    // An index outside the colour table gives white.
    QString Color(int n) const { return colores_.value(n, QStringLiteral("FFFFFF")); }

    const QStringList& colores_;
    QString lista_;
    bool tabla_ = false;
    bool celdaAbierta_ = false;
};

} // namespace

bool TVDRBSFRTFConvert::ConvertirLineas(const QStringList& rtf, const QDate& hoy, QStringList* html,
                                        QString* error) {
    // The message is written only when error is non-null, and the answer is always false.
    auto falla = [error](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    const QString linea0 = rtf.value(0);
    const QString h = Entre(linea0, QStringLiteral("{"), QStringLiteral("{"));
    int rtfTip = 0, ansi = 0, deff = 0;
    if (!Numero(Entre(h, QStringLiteral("\\rtf"), QStringLiteral("\\")), &rtfTip) ||
        !Numero(Entre(h, QStringLiteral("\\ansicpg"), QStringLiteral("\\")), &ansi) ||
        !Numero(Entre(h, QStringLiteral("\\deff"), QStringLiteral("\\")), &deff))
        return falla(QStringLiteral("La cabecera RTF de la nota no es válida."));
    RtfTip = rtfTip;
    AnsiCPG = ansi;
    FontDef = QStringLiteral("f") + QString::number(deff);

    QStringList out;
    out << QStringLiteral("<html>")
        << QStringLiteral("<!-- Creado el ") + FormatoFecha(DeQDate(hoy)) +
               QStringLiteral(" por el conversor RTF a HTML de Zentilo -->")
        << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
        << QStringLiteral("<title>Nota</title>")
        << QStringLiteral("<meta name=\"generator\" content=\"VELDROM\">")
        << QStringLiteral("<style>");
    // One class per point size from 8 to 40, for the \\fs pass below.
    for (int s = 8; s <= 40; ++s)
        out << QStringLiteral("   font.t%1  { font-size: %1pt; }").arg(s);

    QString t = Entre(linea0, QStringLiteral("{\\fonttbl{"), QStringLiteral("}}"));
    // Fonts are looked up by number from 0 upward, and the first number not found ends the scan. A
    // table with f0, f1 and f3 yields classes for f0 and f1 only.
    for (int i = 0; i <= 256; ++i) {
        const QString marca = QStringLiteral("\\f") + QString::number(i);
        qsizetype p = -1;
        for (qsizetype q = t.indexOf(marca); q >= 0; q = t.indexOf(marca, q + 1)) {
            const qsizetype fin = q + marca.size();
            // A match followed by a digit is skipped, so "\\f1" is not found inside "\\f12".
            if (fin >= t.size() || !EsCifra(t.at(fin))) {
                p = q;
                break;
            }
        }
        if (p < 0)
            break;
        // t is cut at the match, so the next number's search starts within this entry. The name
        // runs from the first blank up to and including the ';', and that ';' ends the CSS
        // declaration. "0\\fnil Arial;" gives "font-family: Arial;".
        t = t.mid(p + 2);
        const qsizetype blanco = t.indexOf(QLatin1Char(' '));
        const qsizetype pc = t.indexOf(QLatin1Char(';'));
        if (blanco >= 0 && pc >= 0 && pc > blanco)
            out << QStringLiteral("   font.f%1 { font-family: %2 }")
                       .arg(i)
                       .arg(Escapar(Caracteres(t.mid(blanco + 1, pc - blanco))));
    }
    out << QStringLiteral("</style>") << QString() << QString() << QStringLiteral("<body>");

    // Index 0 is always this black. The colour table's text before its first ';' is skipped.
    QStringList etiquetas{QStringLiteral("<font color=\"#000000\">")};
    QStringList hexColores{QStringLiteral("000000")};
    QString c = Entre(rtf.value(1), QStringLiteral("{\\colortbl"), QStringLiteral("}"));
    c = c.mid(c.indexOf(QLatin1Char(';')) + 1);
    // The check on the size allows at most 257 entries, indices 0 to 256, which matches the range
    // the \\cf pass accepts.
    while (c.contains(QLatin1Char(';')) && etiquetas.size() <= 256) {
        int rojo = 0, verde = 0, azul = 0;
        // A missing component stays 0. Each component is clamped to 0-255, so
        // "\\red255\\green0\\blue0;" gives "FF0000".
        Numero(Entre(c, QStringLiteral("red"), QStringLiteral("\\")), &rojo);
        Numero(Entre(c, QStringLiteral("green"), QStringLiteral("\\")), &verde);
        Numero(Entre(c, QStringLiteral("blue"), QStringLiteral(";")), &azul);
        const QString hex = QStringLiteral("%1%2%3")
                                .arg(std::clamp(rojo, 0, 255), 2, 16, QLatin1Char('0'))
                                .arg(std::clamp(verde, 0, 255), 2, 16, QLatin1Char('0'))
                                .arg(std::clamp(azul, 0, 255), 2, 16, QLatin1Char('0'))
                                .toUpper();
        etiquetas << QStringLiteral("<font color=\"#") + hex + QStringLiteral("\">");
        hexColores << hex;
        c = c.mid(c.indexOf(QLatin1Char(';')) + 1);
    }

    TEquilibrador equilibrio;
    TBloques bloques(hexColores);
    QString fallo;
    // Body lines run from the third line up to, but not including, the last one.
    for (qsizetype n = 2; n + 1 < rtf.size(); ++n) {
        // Escaping first means a '<' in the note can never form a tag. Only the passes below add
        // real tags.
        QString l = Escapar(rtf.at(n));
        // Runs of blanks keep their width, so "  " becomes " &nbsp;".
        l.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
        if (n == 2) {
            const qsizetype p = Posicion(l, u"cf");
            // On the first body line, everything before the first \\cfN is dropped. A line that
            // starts with \\cfN is kept whole.
            if (p > 0)
                l = l.mid(p);
        }
        // TBloques runs first and removes the alignment, list and table words it turns into its
        // own elements. kEstilos below would otherwise map \\qc and \\qr again.
        l = bloques.Linea(l);
        l = Reescribir(l, [](QStringView le, QStringView ci) -> std::optional<QString> {
            if ((le == u"viewkind" && ci == u"4") || (le == u"uc" && ci == u"1") ||
                (le == u"sb" && ci == u"100") || (le == u"sa" && ci == u"100"))
                return QString();
            return std::nullopt;
        });
        l = Reescribir(
            l,
            [](QStringView le, QStringView ci) -> std::optional<QString> {
                bool ok = false;
                const int v = ci.toInt(&ok);
                // \\fs is in half-points, so \\fs24 becomes class t12. Eating the blank drops the
                // word's delimiter with it.
                if (le == u"fs" && ok && v >= 14 && v <= 144)
                    return QStringLiteral("<font class=t%1>").arg(v / 2);
                return std::nullopt;
            },
            true);
        l = Reescribir(l, [](QStringView le, QStringView ci) -> std::optional<QString> {
            bool ok = false;
            const int v = ci.toInt(&ok);
            if (le == u"f" && ok && v >= 0 && v <= 256 && !ci.startsWith(u'-'))
                return QStringLiteral("<font class=f%1>").arg(v);
            return std::nullopt;
        });
        l = Reescribir(l, [&](QStringView le, QStringView ci) -> std::optional<QString> {
            bool ok = false;
            const int v = ci.toInt(&ok);
            if (le != u"cf" || !ok || v < 0 || v > 256 || ci.startsWith(u'-'))
                return std::nullopt;
            // An index past the colour table records the failure. The whole conversion then fails
            // right after this pass.
            if (v >= etiquetas.size()) {
                fallo =
                    QStringLiteral("El color %1 no está en la tabla de colores de la nota.").arg(v);
                return QString();
            }
            return etiquetas.at(v);
        });
        if (!fallo.isEmpty())
            return falla(fallo);
        l = Reescribir(l, [](QStringView le, QStringView ci) -> std::optional<QString> {
            static const QHash<QString, QString> kEstilos = {
                {QStringLiteral("pard"), QStringLiteral("</div>")},
                {QStringLiteral("qr"), QStringLiteral("<div align=right>")},
                {QStringLiteral("qc"), QStringLiteral("<div align=center>")},
                {QStringLiteral("par"), QStringLiteral("<br>")},
                {QStringLiteral("b0"), QStringLiteral("</b>")},
                {QStringLiteral("b"), QStringLiteral("<b>")},
                {QStringLiteral("i0"), QStringLiteral("</i>")},
                {QStringLiteral("i"), QStringLiteral("<i>")},
                {QStringLiteral("ulnone"), QStringLiteral("</u>")},
                {QStringLiteral("ul"), QStringLiteral("<u>")},
                {QStringLiteral("strike0"), QStringLiteral("</strike>")},
                {QStringLiteral("strike"), QStringLiteral("<strike>")},
                {QStringLiteral("tab"), QStringLiteral("&nbsp;").repeated(8)},
            };
            // The key is the letters plus the number, so \\b and \\b0 are different keys, and \\b1
            // is left for the later passes.
            const auto it = kEstilos.constFind(le.toString() + ci.toString());
            if (it == kEstilos.constEnd())
                return std::nullopt;
            return *it;
        });
        l = Reescribir(l, [](QStringView le, QStringView ci) -> std::optional<QString> {
            if (le == u"lang" && !ci.isEmpty())
                return QStringLiteral(" ");
            return std::nullopt;
        });
        // Caracteres runs after the tag passes and writes decoded characters as entities. A
        // decoded '<' therefore cannot be taken for a tag by TEquilibrador.
        l = Caracteres(l);
        l = equilibrio.Linea(l);
        // Lines that end up empty are left out of the page.
        if (!l.isEmpty())
            out << l;
    }
    if (const QString abiertos = bloques.Cerrar(); !abiertos.isEmpty())
        out << equilibrio.Linea(abiertos);
    out << QString();
    const QString cierre = equilibrio.Cerrar();
    if (!cierre.isEmpty())
        out << cierre;
    out << QStringLiteral("</body>") << QStringLiteral("</html>");
    *html = out;
    return true;
}

bool TVDRBSFRTFConvert::Convertir(QString* error) {
    if (!RTF) {
        if (error)
            *error = QStringLiteral("No hay ningún texto que convertir.");
        return false;
    }
    QStringList html;
    // Each byte becomes one character, read as Latin-1. Bytes escaped as "\\'xx" are decoded as
    // cp1252 later by Caracteres.
    const QStringList lineas = PartirLineas(QString::fromLatin1(RTF->Rtf()));
    if (!ConvertirLineas(lineas, QDate::currentDate(), &html, error))
        return false;
    // The lines are joined with CRLF and end with a final CRLF. The text is written as UTF-8,
    // matching the page's meta charset.
    const QString pagina = html.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return GuardarFicheroAtomico(HTMLFichero, pagina.toUtf8(), error);
}
