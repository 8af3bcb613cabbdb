/*
 * Turns vCard bytes into cards in four passes. The byte-order mark is removed, and UTF-16 is
 * converted to UTF-8. The text is cut into physical lines and unfolded into logical lines. Each
 * logical line is parsed into a property, and LeerVCard groups the properties between BEGIN:VCARD
 * and END:VCARD. A property that fails to parse raises EVCard, which LeerVCard catches and records
 * against the card or the loose lines. Escapes stay in Valor until Componentes or Texto removes
 * them.
 */
#include "VCard.h"

#include "vdrcodif.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cctype>

// Motivo is kept apart from the formatted message so LeerVCard can put it under its own "Línea N:"
// text.
EVCard::EVCard(int linea, const QString& motivo)
    : std::runtime_error(
          QStringLiteral("Línea %1: %2").arg(linea).arg(motivo).toUtf8().toStdString()),
      Linea(linea), Motivo(motivo) {}

namespace {

// One logical line: the unfolded bytes and the physical line it starts on.
struct TLineaLogica {
    int Linea;
    QByteArray Texto;
};

bool EsQuotedPrintable(const QByteArray& linea) {
    // Only the head before the first colon is searched, upper-cased; a colon at position 0 or none
    // gives false.
    const int dosPuntos = linea.indexOf(':');
    return dosPuntos > 0 && linea.left(dosPuntos).toUpper().contains("QUOTED-PRINTABLE");
}

// The file's bytes as UTF-8 or 8-bit text: a UTF-16 file (told by its byte-order mark) becomes
// UTF-8 and `unicode` is set; a UTF-8 byte-order mark goes.
QByteArray SinMarcaOrden(const QByteArray& datos, bool& unicode) {
    unicode = false;
    // Resets the caller's flag first, so a file without a UTF-16 mark always reports false.
    if (datos.startsWith("\xEF\xBB\xBF"))
        return datos.mid(3);
    const bool le = datos.startsWith("\xFF\xFE");
    if (!le && !datos.startsWith("\xFE\xFF"))
        return datos;
    unicode = true;
    QStringDecoder d(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(d.decode(datos.mid(2))).toUtf8();
}

// Physical lines end in CR LF, LF or CR alone.
QList<QByteArray> LineasFisicas(const QByteArray& datos) {
    QList<QByteArray> r;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const char c = datos.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // CR LF counts as one break: "a\r\nb" gives "a","b", while "a\n\rb" gives "a","","b".
        r.append(datos.mid(inicio, i - inicio));
        if (c == '\r' && i + 1 < datos.size() && datos.at(i + 1) == '\n')
            ++i;
        inicio = i + 1;
    }
    // The tail is always appended, so a final newline leaves an empty last piece, which Desplegar
    // drops as blank.
    r.append(datos.mid(inicio));
    return r;
}

QList<TLineaLogica> Desplegar(const QByteArray& datos) {
    QList<TLineaLogica> r;
    const QList<QByteArray> fisicas = LineasFisicas(datos);
    bool continuaQp = false;
    for (int n = 0; n < fisicas.size(); ++n) {
        const QByteArray& l = fisicas.at(n);
        // This test comes before the blank-line test, so a soft break joins the next physical line
        // even when that line is empty.
        if (continuaQp && !r.isEmpty()) {
            // A soft line break of quoted-printable: the "=" goes, the next line joins.
            r.last().Texto.chop(1);
            r.last().Texto += l;
        } else if (!l.isEmpty() && (l.at(0) == ' ' || l.at(0) == '\t') && !r.isEmpty()) {
            // Only the first space or tab of a folded line is dropped. Before any logical line
            // exists, such a line starts a line of its own.
            r.last().Texto += l.mid(1);
        } else if (l.trimmed().isEmpty()) {
            continuaQp = false;
            continue;
        } else {
            // Physical lines are numbered from 1.
            r.append({n + 1, l});
        }
        // Example: "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" becomes one line ending
        // "abcd".
        continuaQp = EsQuotedPrintable(r.last().Texto) && r.last().Texto.endsWith('=');
    }
    return r;
}

// Splits on sep outside double quotes.
QList<QByteArray> Partir(const QByteArray& texto, char sep) {
    // Starts with one empty part, so n unquoted separators give n+1 parts. Quote characters stay
    // in the parts, and an unmatched quote swallows every later separator.
    QList<QByteArray> r{QByteArray()};
    bool comillas = false;
    for (char c : texto) {
        if (c == '"')
            comillas = !comillas;
        if (c == sep && !comillas)
            r.append(QByteArray());
        else
            r.last() += c;
    }
    return r;
}

QByteArray DecodificarQp(const QByteArray& texto, int linea) {
    QByteArray r;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto.at(i) != '=') {
            r += texto.at(i);
            continue;
        }
        const QByteArray hex = texto.mid(i + 1, 2);
        // Each "=" needs two hex digits: "=C3=A9" gives bytes C3 A9, while a trailing "=" or "=G1"
        // throws.
        if (hex.size() != 2 || !std::isxdigit(uchar(hex[0])) || !std::isxdigit(uchar(hex[1])))
            throw EVCard(linea, QStringLiteral("valor quoted-printable no válido."));
        r += QByteArray::fromHex(hex);
        i += 2;
    }
    return r;
}

QString Decodificar(const QByteArray& bytes, const QString& juego, int linea) {
    const QString j = juego.toLower();
    // Latin-1 and ASCII names are read as cp1252. Any other name goes to QStringDecoder, and a
    // name it does not know throws with the name as written.
    if (j.isEmpty() || j == QLatin1String("utf-16") || j == QLatin1String("unicode"))
        return DecodificarTexto(bytes);
    if (j == QLatin1String("utf-8") || j == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    if (j == QLatin1String("windows-1252") || j == QLatin1String("cp1252") ||
        j == QLatin1String("iso-8859-1") || j == QLatin1String("latin1") ||
        j == QLatin1String("us-ascii"))
        return DesdeCp1252(bytes);
    QStringDecoder d(j.toLatin1().constData());
    if (!d.isValid())
        throw EVCard(linea, QStringLiteral("juego de caracteres desconocido: %1").arg(juego));
    return d.decode(bytes);
}

QString Quitar(QByteArray v) {
    // Trims, then removes one pair of enclosing double quotes: "\"WORK\"" gives WORK.
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return QString::fromUtf8(v);
}

// Raises EVCard for a line that is no property or whose value cannot be decoded.
TPropiedadVCard LeerPropiedad(const TLineaLogica& l, bool unicode) {
    // The quote-aware split keeps a quoted colon in a parameter inside the head.
    const QList<QByteArray> partes = Partir(l.Texto, ':');
    if (partes.size() < 2)
        throw EVCard(l.Linea, QStringLiteral("falta \":\" tras el nombre de la propiedad."));
    const QByteArray cabeza = partes.first();
    // The value is cut from the whole text after the head, so colons inside the value survive.
    const QByteArray valor = l.Texto.mid(cabeza.size() + 1);
    const QList<QByteArray> params = Partir(cabeza, ';');
    TPropiedadVCard p;
    p.Linea = l.Linea;
    QString nombre = QString::fromUtf8(params.first()).trimmed().toUpper();
    // The name is upper-cased before the group is split off, so "item1.EMAIL" gives group ITEM1.
    // The last dot is used, so "a.b.TEL" gives group A.B.
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0) {
        p.Grupo = nombre.left(punto);
        nombre = nombre.mid(punto + 1);
    }
    // Some exporters write "_" in their own names: such a property is one more unknown one.
    static const QRegularExpression valido(QStringLiteral("^[A-Z0-9_-]+$"));
    // An empty name, as on a line ":x", fails this test and throws.
    if (!valido.match(nombre).hasMatch())
        throw EVCard(l.Linea, QStringLiteral("nombre de propiedad no válido."));
    p.Nombre = nombre;
    QString codificacion;
    QString juego;
    for (int i = 1; i < params.size(); ++i) {
        const QByteArray& par = params.at(i);
        const int igual = par.indexOf('=');
        const QString clave =
            QString::fromUtf8(igual < 0 ? par : par.left(igual)).trimmed().toUpper();
        const QString v = igual < 0 ? QString() : Quitar(par.mid(igual + 1));
        if (igual < 0) {
            // 2.1 writes bare types and encodings.
            if (clave == QLatin1String("QUOTED-PRINTABLE") || clave == QLatin1String("BASE64"))
                codificacion = clave;
            else
                p.Tipos << clave;
        } else if (clave == QLatin1String("TYPE")) {
            // "TYPE=work,home" adds WORK and HOME.
            for (const QString& t : v.split(QLatin1Char(',')))
                p.Tipos << Quitar(t.toUtf8()).toUpper();
        } else if (clave == QLatin1String("ENCODING")) {
            codificacion = v.toUpper();
        } else if (clave == QLatin1String("CHARSET")) {
            juego = v;
        } else if (clave == QLatin1String("PREF")) {
            // PREF with any value becomes the type PREF.
            p.Tipos << QStringLiteral("PREF");
        } else if (clave == QLatin1String("VALUE")) {
            p.TipoValor = v.toUpper();
        } else if (clave == QLatin1String("X-APPLE-OMIT-YEAR")) {
            p.OmitirAnio = v;
        }
    }
    if (codificacion == QLatin1String("QUOTED-PRINTABLE")) {
        // Unlike the plain branch below, this one applies CHARSET even in a UTF-16 file.
        p.Valor = Decodificar(DecodificarQp(valor, l.Linea), juego, l.Linea);
    } else if (codificacion == QLatin1String("B") || codificacion == QLatin1String("BASE64")) {
        // Kept as written: only a picture is decoded, by whoever takes it.
        p.Binario = true;
        // Binario marks Valor as undecoded base64 text.
        p.Valor = QString::fromLatin1(valor);
    } else {
        // The text of a UTF-16 file is UTF-8 by now, whatever CHARSET says.
        p.Valor = Decodificar(valor, unicode ? QString() : juego, l.Linea);
    }
    return p;
}

// A name read from a file, fit to be shown in a message.
QString TextoTarjeta(const QString& texto) {
    QString r;
    // At most 60 characters; each one that cannot be printed becomes '?'.
    for (QChar c : texto.left(60))
        r += c.isPrint() ? c : QChar(u'?');
    return r;
}

QString Desescapar(const QString& texto) {
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A backslash at the very end is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == texto.size()) {
            r += c;
            continue;
        }
        const QChar s = texto.at(++i);
        // "\n" and "\N" become a newline; any other escaped character stands for itself: "\,"
        // gives "," and "\\" gives "\".
        r += s == QLatin1Char('n') || s == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : s;
    }
    return r;
}

} // namespace

QStringList TPropiedadVCard::Componentes() const {
    QStringList r{QString()};
    for (int i = 0; i < Valor.size(); ++i) {
        const QChar c = Valor.at(i);
        // Escaped pairs are copied raw so "\;" does not split. Example: "Doe;John\;Jr;" gives
        // "Doe", "John;Jr" and "".
        if (c == QLatin1Char('\\') && i + 1 < Valor.size()) {
            r.last() += c;
            r.last() += Valor.at(++i);
        } else if (c == QLatin1Char(';')) {
            r.append(QString());
        } else {
            r.last() += c;
        }
    }
    for (QString& s : r)
        s = Desescapar(s).trimmed();
    return r;
}

QString TPropiedadVCard::Texto() const {
    return Desescapar(Valor).trimmed();
}

const TPropiedadVCard* TTarjetaVCard::Propiedad(const char* nombre) const {
    // Exact match against the upper-cased name. The pointer stays valid only while Propiedades is
    // unchanged.
    for (const TPropiedadVCard& p : Propiedades)
        if (p.Nombre == QLatin1String(nombre))
            return &p;
    return nullptr;
}

QList<TTarjetaVCard> LeerVCard(const QByteArray& datos, TOmisionesVCard* omisiones) {
    TOmisionesVCard propias;
    // Omissions go to a local list when the caller passes none.
    TOmisionesVCard& om = omisiones ? *omisiones : propias;
    const auto texto = [](int linea, const QString& motivo) {
        return QStringLiteral("Línea %1: %2").arg(linea).arg(motivo);
    };
    QList<TTarjetaVCard> r;
    bool dentro = false;
    QString fallo; // why the open card cannot be read
    // First loose line, reported if the file yields no card at all.
    int primeraSuelta = 0;
    // The card begun last is dropped and named.
    const auto omitirTarjeta = [&](const QString& motivo) {
        // Called only while a card is open, so r is never empty here.
        const TTarjetaVCard t = r.takeLast();
        const TPropiedadVCard* fn = t.Propiedad("FN");
        const QString nombre = fn ? TextoTarjeta(fn->Texto()) : QString();
        om.Tarjetas << texto(
            t.Linea, nombre.isEmpty() ? motivo : QStringLiteral("«%1»: %2").arg(nombre, motivo));
    };
    bool unicode = false;
    for (const TLineaLogica& l : Desplegar(SinMarcaOrden(datos, unicode))) {
        TPropiedadVCard p;
        try {
            p = LeerPropiedad(l, unicode);
        } catch (const EVCard& e) {
            const QString& motivo = e.Motivo;
            // A bad property inside a card is noted in that card's Omitidas, and the card is kept.
            if (dentro) {
                r.last().Omitidas << texto(l.Linea, motivo);
            } else {
                om.Lineas << texto(l.Linea, motivo);
                primeraSuelta = primeraSuelta ? primeraSuelta : l.Linea;
            }
            continue;
        }
        // The value is unescaped, trimmed and upper-cased before comparing, so "begin:vcard" also
        // opens a card.
        const QString valor = p.Texto().toUpper();
        const bool tarjeta = valor == QLatin1String("VCARD");
        if (p.Nombre == QLatin1String("BEGIN") && tarjeta) {
            // A second BEGIN before END drops the card that was open.
            if (dentro)
                omitirTarjeta(QStringLiteral("falta END:VCARD."));
            dentro = true;
            fallo.clear();
            r.append(TTarjetaVCard{l.Linea, QString(), {}, {}});
            continue;
        }
        if (!dentro) {
            om.Lineas << texto(l.Linea, QStringLiteral("fuera de BEGIN:VCARD ... END:VCARD."));
            primeraSuelta = primeraSuelta ? primeraSuelta : l.Linea;
            continue;
        }
        if (p.Nombre == QLatin1String("END") && tarjeta) {
            dentro = false;
            // A card with an unsupported VERSION is read to its END and then dropped.
            if (!fallo.isEmpty())
                omitirTarjeta(fallo);
            continue;
        }
        // Other BEGIN or END values, such as a nested calendar, are noted as omitted.
        if (p.Nombre == QLatin1String("BEGIN") || p.Nombre == QLatin1String("END")) {
            r.last().Omitidas << texto(l.Linea, QStringLiteral("%1 no esperado.").arg(p.Nombre));
            continue;
        }
        if (p.Nombre == QLatin1String("VERSION")) {
            if (valor != QLatin1String("2.1") && valor != QLatin1String("3.0") &&
                valor != QLatin1String("4.0"))
                fallo = QStringLiteral("versión de vCard no admitida: %1").arg(valor);
            // VERSION is stored on the card and also kept among its properties.
            r.last().Version = valor;
        }
        r.last().Propiedades.append(p);
    }
    if (dentro)
        omitirTarjeta(QStringLiteral("falta END:VCARD."));
    // Throws only when no card was read, none was dropped and some loose line exists. An empty or
    // all-blank file returns an empty list without throwing.
    if (r.isEmpty() && om.Tarjetas.isEmpty() && primeraSuelta > 0)
        throw EVCard(primeraSuelta,
                     QStringLiteral("el fichero no contiene ninguna tarjeta vCard."));
    return r;
}
