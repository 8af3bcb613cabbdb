/*
 * Builds an Internet mail message as bytes with CRLF line ends, checking every address before
 * anything is written. ConstruirMIME validates the sender and each recipient, then writes the
 * headers, with display names and the subject passed through CodificarCabecera. The body follows
 * as quoted-printable UTF-8. With attachments, the body and each file become parts of a
 * multipart/mixed message with a random boundary, and each file goes in Base64 lines. The address
 * checks refuse line breaks and delimiters, so no address can open a new header or an SMTP
 * command.
 */
#include "mensajemime.h"

#include <QLocale>
#include <QTimeZone>
#include <QUuid>

namespace {

// Space through tilde only; tabs, line breaks, other controls and any non-ASCII character fail. An
// empty string passes.
bool AsciiImprimible(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Base64 with lines of 76 characters.
QByteArray Base64Lineas(const QByteArray& datos) {
    // Example: 100 bytes give 136 Base64 characters, written as a line of 76 and one of 60, each
    // ending in CRLF; empty data gives an empty result.
    const QByteArray b = datos.toBase64();
    QByteArray r;
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// "Sun, 13 Dec 2026 22:30:00 +0100": English names whatever the locale.
QByteArray FechaRFC(const QDateTime& f) {
    // The C locale gives English day and month abbreviations whatever the system locale is.
    const QLocale c = QLocale::c();
    const int seg = f.offsetFromUtc();
    // The offset is taken in whole minutes with the sign kept apart: -5400 seconds gives '-' and
    // 90 minutes, printed as -0130.
    const int min = std::abs(seg) / 60;
    return (c.toString(f, u"ddd, dd MMM yyyy hh:mm:ss ") +
            QString::asprintf("%c%02d%02d", seg < 0 ? '-' : '+', min / 60, min % 60))
        .toLatin1();
}

QByteArray Buzon(const QString& nombre, const QString& direccion) {
    // With no display name, the bare address goes out without angle brackets.
    if (nombre.trimmed().isEmpty())
        return direccion.toUtf8();
    QByteArray n;
    if (AsciiImprimible(nombre)) {
        // Backslashes are escaped before quotes, so the backslashes added for quotes are not
        // doubled: a"b becomes "a\"b".
        QString q = nombre;
        q.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
            .replace(QStringLiteral("\""), QStringLiteral("\\\""));
        n = '"' + q.toLatin1() + '"';
    } else {
        // Other names become encoded-words, which must not sit inside quotes.
        n = CodificarCabecera(nombre);
    }
    return n + " <" + direccion.toUtf8() + ">";
}

} // namespace

bool DireccionCorreoValida(const QString& direccion) {
    if (direccion.count(u'@') != 1 || direccion.size() > 254)
        return false;
    const qsizetype arroba = direccion.indexOf(u'@');
    // Refuses an empty local part or domain: both "@x" and "x@" fail.
    if (arroba == 0 || arroba == direccion.size() - 1)
        return false;
    for (QChar c : direccion) {
        const char16_t u = c.unicode();
        // Refuses blanks, controls, DEL and the specials that could close a bracket, split a list
        // or start a comment. Characters above DEL pass, and DireccionNoAscii finds them
        // afterwards.
        if (u <= 0x20 || u == 0x7f || u == '<' || u == '>' || u == ',' || u == ';' || u == '"' ||
            u == '\\' || u == '(' || u == ')' || u == '[' || u == ']' || u == ':')
            return false;
    }
    return true;
}

bool DireccionNoAscii(const QString& direccion) {
    for (QChar c : direccion)
        if (c.unicode() > 0x7f)
            return true;
    return false;
}

QByteArray CodificarCabecera(const QString& texto) {
    if (AsciiImprimible(texto))
        return texto.toLatin1();
    // Words of at most 39 bytes of UTF-8 (52 in Base64, so a header line stays under 78), never
    // splitting a character.
    QList<QByteArray> palabras;
    QByteArray actual;
    for (qsizetype i = 0; i < texto.size();) {
        // A surrogate pair is taken as one character, so its four UTF-8 bytes are never split
        // between words.
        qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray car = texto.mid(i, n).toUtf8();
        // 39 bytes become 52 Base64 characters, or 64 with the =?UTF-8?B? and ?= wrapping. A
        // 4-byte character that arrives when the word holds 38 bytes starts the next word.
        if (actual.size() + car.size() > 39) {
            palabras << actual;
            actual.clear();
        }
        actual += car;
        i += n;
    }
    palabras << actual;
    QByteArray r;
    for (const QByteArray& p : palabras) {
        // Each later word goes on a folded continuation line: CRLF followed by a space.
        if (!r.isEmpty())
            r += "\r\n ";
        r += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return r;
}

QByteArray QuotedPrintable(const QByteArray& datos) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    int columna = 0;
    auto poner = [&](const QByteArray& trozo) {
        // A soft break (=CRLF) comes first when the piece would pass column 75, so with the = each
        // line stays within 76 characters. Escapes are placed whole, so =XX is never split.
        if (columna + trozo.size() > 75) {
            r += "=\r\n";
            columna = 0;
        }
        r += trozo;
        columna += int(trozo.size());
    };
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(datos[i]);
        // Both LF and CRLF in the input become one CRLF; a lone CR is encoded as =0D.
        if (c == '\n' || (c == '\r' && i + 1 < datos.size() && datos[i + 1] == '\n')) {
            if (c == '\r')
                ++i;
            // A blank before a line end would be lost in transit.
            if (!r.isEmpty() && (r.endsWith(' ') || r.endsWith('\t')) && columna > 0) {
                const char b = r.back();
                r.chop(1);
                --columna;
                poner(QByteArray("=") + hex[b >> 4] + hex[b & 15]);
            }
            r += "\r\n";
            columna = 0;
        } else if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            // A line starting with "." or "From " is safe in transit when its dot is encoded.
            if (c == '.' && columna == 0)
                poner("=2E");
            else
                poner(QByteArray(1, char(c)));
        } else {
            // Every other byte, = and the bytes of non-ASCII UTF-8 included, becomes =XX in
            // upper-case hex: é (C3 A9) gives =C3=A9.
            poner(QByteArray("=") + hex[c >> 4] + hex[c & 15]);
        }
    }
    return r;
}

QByteArray ConstruirMIME(const TMensajeMIME& m, QString* error) {
    auto fallo = [&](const QString& e) {
        if (error)
            *error = e;
        return QByteArray();
    };
    if (!DireccionCorreoValida(m.DireccionRemitente))
        return fallo(QStringLiteral("La dirección del remitente no es válida."));
    if (m.Para.isEmpty())
        return fallo(QStringLiteral("El mensaje no tiene destinatario."));
    for (const QString& d : m.Para)
        if (!DireccionCorreoValida(d))
            return fallo(QStringLiteral("La dirección de correo no es válida: ") + d.trimmed());

    // An invalid Fecha means unset, so the time of building is used.
    const QDateTime fecha = m.Fecha.isValid() ? m.Fecha : QDateTime::currentDateTime();
    // The sender's domain after its @, which validation has already shown is nonempty.
    const QString dominio = m.Dominio.isEmpty() ? m.DireccionRemitente.section(u'@', 1) : m.Dominio;
    QByteArray r;
    r += "Date: " + FechaRFC(fecha) + "\r\n";
    r += "From: " + Buzon(m.NombreRemitente, m.DireccionRemitente) + "\r\n";
    QByteArrayList para;
    // NombresPara.value returns an empty string past the list's end, so missing names give bare
    // addresses.
    for (qsizetype i = 0; i < m.Para.size(); ++i)
        para << Buzon(m.NombresPara.value(i), m.Para[i]);
    r += "To: " + para.join(",\r\n ") + "\r\n";
    // Text of a line break in a subject would start a header of its own.
    QString asunto = m.Asunto;
    asunto.replace(u'\r', u' ').replace(u'\n', u' ');
    r += "Subject: " + CodificarCabecera(asunto) + "\r\n";
    r += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" +
         dominio.toLatin1() + ">\r\n";
    r += "MIME-Version: 1.0\r\n";
    r += "X-Mailer: Zentilo\r\n";

    const QByteArray texto =
        QByteArray("Content-Type: text/") + (m.Html ? "html" : "plain") +
        "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
        QuotedPrintable(m.Cuerpo.toUtf8()) + "\r\n";
    if (m.Adjuntos.isEmpty())
        return r + texto;

    // A leading "=_" cannot appear in quoted-printable or Base64 output, so the boundary never
    // occurs inside a part.
    const QByteArray limite = "=_zentilo_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    r += "Content-Type: multipart/mixed;\r\n boundary=\"" + limite + "\"\r\n\r\n";
    r += "--" + limite + "\r\n" + texto;
    for (const TAdjuntoCorreo& a : m.Adjuntos) {
        QString nombre = a.Nombre;
        // The name sits inside a quoted parameter, so quotes and line breaks in it become
        // underscores.
        nombre.replace(u'"', u'_').replace(u'\r', u'_').replace(u'\n', u'_');
        const QByteArray n = CodificarCabecera(nombre);
        r += "--" + limite + "\r\n";
        r += "Content-Type: " + a.Tipo + "; name=\"" + n + "\"\r\n";
        r += "Content-Transfer-Encoding: base64\r\n";
        r += "Content-Disposition: attachment; filename=\"" + n + "\"\r\n\r\n";
        r += Base64Lineas(a.Datos);
    }
    // The closing delimiter ends with "--".
    r += "--" + limite + "--\r\n";
    return r;
}
