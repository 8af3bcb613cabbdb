/*
 * Turns the cards of a vCard file into address-book entries made of tagged property values and
 * serves them through TWinAddressBook. TFuenteVCard::Abrir reads the whole file with LeerVCard,
 * and DeTarjeta turns each card into a TEntradaLibreta. That entry holds its properties gathered
 * in a TEntrada, where the first value per identifier wins, plus its e-mails and telephones by
 * kind, its photo and the reasons any value was left out. TWinAddressBook::loadFile clears its
 * lists and hands the source's entries to loadItems, which keeps only mail users, with entradas_
 * and contacts at the same positions. getPropertiesOf or LeerPropiedadesEn then fill properties,
 * Datos, Foto and PropiedadesOmitidas for one contact, so loadFile must run first.
 */
#include "WindowsAddressBook.h"

#include "VCard.h"
#include "vdrfecha.h"
#include "vdrregistro.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtEndian>

namespace {

// Property identifiers of an entry. Each is stored through PropTag together with a type, and later
// found again by comparing PropId of the stored tag.
enum : quint16 {
    ID_ENTRYID = 0x0FFF,
    ID_OBJECT_TYPE = 0x0FFE,
    ID_DISPLAY_NAME = 0x3001,
    ID_ADDRTYPE = 0x3002,
    ID_EMAIL_ADDRESS = 0x3003,
    ID_COMMENT = 0x3004,
    ID_GENERATION = 0x3A05,
    ID_GIVEN_NAME = 0x3A06,
    ID_BUSINESS_TELEPHONE = 0x3A08,
    ID_HOME_TELEPHONE = 0x3A09,
    ID_SURNAME = 0x3A11,
    ID_COMPANY_NAME = 0x3A16,
    ID_TITLE = 0x3A17,
    ID_DEPARTMENT_NAME = 0x3A18,
    ID_BUSINESS2_TELEPHONE = 0x3A1B,
    ID_MOBILE_TELEPHONE = 0x3A1C,
    ID_OTHER_TELEPHONE = 0x3A1F,
    ID_PAGER_TELEPHONE = 0x3A21,
    ID_BUSINESS_FAX = 0x3A24,
    ID_HOME_FAX = 0x3A25,
    ID_COUNTRY = 0x3A26,
    ID_LOCALITY = 0x3A27,
    ID_STATE_OR_PROVINCE = 0x3A28,
    ID_STREET_ADDRESS = 0x3A29,
    ID_POSTAL_CODE = 0x3A2A,
    ID_POST_OFFICE_BOX = 0x3A2B,
    ID_HOME2_TELEPHONE = 0x3A2F,
    ID_BIRTHDAY = 0x3A42,
    ID_MIDDLE_NAME = 0x3A44,
    ID_DISPLAY_NAME_PREFIX = 0x3A45,
    ID_NICKNAME = 0x3A4F,
    ID_PERSONAL_HOME_PAGE = 0x3A50,
    ID_BUSINESS_HOME_PAGE = 0x3A51,
    ID_HOME_ADDRESS_CITY = 0x3A59,
    ID_HOME_ADDRESS_COUNTRY = 0x3A5A,
    ID_HOME_ADDRESS_POSTAL_CODE = 0x3A5B,
    ID_HOME_ADDRESS_STATE = 0x3A5C,
    ID_HOME_ADDRESS_STREET = 0x3A5D,
    ID_HOME_ADDRESS_POST_OFFICE_BOX = 0x3A5E,
};
// Values written under ID_OBJECT_TYPE at the end of DeTarjeta: a card of KIND group gets
// MAPI_DISTLIST, and any other card gets MAPI_MAILUSER.
constexpr int MAPI_MAILUSER = 6;
constexpr int MAPI_DISTLIST = 8;

// The properties of one entry, each identifier once: the first value given wins.
class TEntrada {
public:
    // Linear search over props. Since Poner stores each identifier at most once, the list never
    // holds more values than there are distinct identifiers.
    bool Tiene(quint16 id) const {
        for (const TSPropValue& p : props)
            if (PropId(p.ulPropTag) == id)
                return true;
        return false;
    }
    // A value is refused when its identifier is already taken, so a later FN, TITLE or URL never
    // overwrites an earlier one. An empty string is refused too, which leaves the identifier free
    // for a later non-empty value. Non-string values are stored even when empty.
    void Poner(quint16 id, quint16 tipo, const QVariant& v) {
        if (!Tiene(id) && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            props.append({PropTag(id, tipo), v});
    }
    // All text goes in as PT_STRING8 through Poner, so the duplicate and empty-string rules apply
    // to it.
    void Texto(quint16 id, const QString& v) { Poner(id, PT_STRING8, v); }
    // The first identifier of the list still free.
    void TextoEnLibre(std::initializer_list<quint16> ids, const QString& v) {
        // Example: when HOME_TELEPHONE is already set, {HOME_TELEPHONE, HOME2_TELEPHONE,
        // OTHER_TELEPHONE} stores v as HOME2_TELEPHONE. When all three are taken, v is dropped
        // without notice.
        for (quint16 id : ids)
            if (!Tiene(id)) {
                Texto(id, v);
                return;
            }
    }
    // Values in insertion order: ENTRYID first, then the card's properties in card order, then
    // what DeTarjeta adds after its loop.
    QList<TSPropValue> props;
};

// A date of a card. With its year: 1980-05-17 or 19800517, or a date and time, which is the
// day it was where the user lives when it names its zone (1980-05-16T22:00:00Z is 17 May in
// Spain) and its own date part when it names none. Without one: --0517, --05-17, the year 0000
// or the year X-APPLE-OMIT-YEAR names.
struct TFechaTarjeta {
    // Stays false when the text matches neither pattern, when the day or month is out of range, or
    // when a zoned time is not a valid time.
    bool Valida = false;
    // True only when Fecha carries the card's real year.
    bool ConAnio = false;
    QDate Fecha; // without its year: day and month in 2000, a leap year
};

// The yearless pattern is tried first, then the one with a year. anioOmitido is compared as text
// with the four year digits. Example: "1604-03-15" with anioOmitido "1604" gives 2000-03-15 with
// ConAnio false, while the same text with an empty anioOmitido keeps the year 1604.
TFechaTarjeta LeerFechaTarjeta(const QString& texto, const QString& anioOmitido) {
    // Matches "--MMDD" and "--MM-DD"; captures 1 and 2 are month and day.
    static const QRegularExpression sinAnio(QStringLiteral("^--(\\d{2})-?(\\d{2})$"));
    // Year, month and day with optional dashes, then an optional time "Thh[:]mm[[:]ss]" with an
    // optional fraction and an optional zone, either Z or ±hh with optional minutes. Captures 4 to
    // 7 are hour, minute, second and zone.
    static const QRegularExpression conAnio(QStringLiteral(
        "^(\\d{4})-?(\\d{2})-?(\\d{2})(?:T(\\d{2}):?(\\d{2})(?::?(\\d{2}))?(?:[.,]\\d+)?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
    TFechaTarjeta r;
    // Trimmed because both patterns are anchored at both ends.
    const QString t = texto.trimmed();
    QRegularExpressionMatch m = sinAnio.match(t);
    if (m.hasMatch()) {
        // An impossible day such as --1332 gives an invalid QDate, so Valida stays false.
        r.Fecha = QDate(2000, m.captured(1).toInt(), m.captured(2).toInt());
        r.Valida = r.Fecha.isValid();
        return r;
    }
    m = conAnio.match(t);
    if (!m.hasMatch())
        return r;
    const int anio = m.captured(1).toInt();
    if (anio == 0 || (!anioOmitido.isEmpty() && m.captured(1) == anioOmitido.trimmed())) {
        r.Fecha = QDate(2000, m.captured(2).toInt(), m.captured(3).toInt());
        r.Valida = r.Fecha.isValid();
        return r;
    }
    // Without a zone the time part is ignored and the written date is kept as it is.
    r.Fecha = QDate(anio, m.captured(2).toInt(), m.captured(3).toInt());
    const QString zona = m.captured(7);
    if (r.Fecha.isValid() && !zona.isEmpty()) {
        const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // For a time such as 25:00 the function returns with Valida still false.
        if (!hora.isValid())
            return r;
        int desfase = 0;
        if (zona != QLatin1String("Z")) {
            // Example: "+0530" leaves "0530", which gives 5·3600 + 30·60 = 19800 seconds. "-03"
            // leaves "03": mid(2) is empty and reads as 0, so the result is 10800, negated to
            // -10800.
            const QString cifras = zona.mid(1).remove(QLatin1Char(':'));
            desfase = (cifras.left(2).toInt() * 3600 + cifras.mid(2).toInt() * 60) *
                      (zona.startsWith(QLatin1Char('-')) ? -1 : 1);
        }
        // Builds the instant at that fixed offset and takes its local calendar date. Example:
        // "2000-01-01T01:00:00+02:00" is 23:00 UTC on 31 Dec 1999, so a user at UTC-5 gets
        // 1999-12-31.
        r.Fecha = QDateTime(r.Fecha, hora, QTimeZone(desfase)).toLocalTime().date();
    }
    r.Valida = r.Fecha.isValid();
    r.ConAnio = true;
    return r;
}

// A date as the note shows it: dd/mm/yyyy, or dd/mm without its year.
QString TextoFechaTarjeta(const TFechaTarjeta& f) {
    // Example: 17 May without a year gives "17/05"; with 1980 it gives "17/05/1980".
    return f.Fecha.toString(f.ConAnio ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM"));
}

// The caption of an Apple label ("_$!<Anniversary>!$_") or a label of the user's own.
QString Etiqueta(const QString& etiqueta) {
    // Capture 1 is the text between the "_$!<" and ">!$_" markers.
    static const QRegularExpression apple(QStringLiteral("^_\\$!<(.*)>!\\$_$"));
    const QRegularExpressionMatch m = apple.match(etiqueta);
    if (!m.hasMatch())
        return etiqueta;
    const QString e = m.captured(1);
    // Only two captions are translated. Any other marked caption is returned bare, so
    // "_$!<Wedding>!$_" gives "Wedding".
    if (e.compare(QLatin1String("Anniversary"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Aniversario");
    if (e.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Otra fecha");
    return e;
}

// The bytes of a PHOTO: base64 (2.1 and 3.0) or a "data:" address (4.0). False for a photo
// given by a link, or whose base64 is broken.
bool LeerFoto(const TPropiedadVCard& p, QByteArray& foto) {
    QByteArray base64;
    // For a property parsed as binary, Valor is the base64 text itself.
    if (p.Binario) {
        base64 = p.Valor.toLatin1();
    } else {
        const QString v = p.Texto();
        const int coma = v.indexOf(QLatin1Char(','));
        // Requires a "data:" prefix, a comma, and ";base64" right before that comma, so
        // "data:image/jpeg;base64,..." passes and a data address without ";base64" fails.
        if (!v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || coma < 0 ||
            !v.left(coma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return false;
        base64 = v.mid(coma + 1).toLatin1();
    }
    // simplified() turns line breaks and runs of whitespace into single spaces, and those spaces
    // are then removed, so base64 spread over folded lines decodes as one block.
    base64 = base64.simplified().replace(' ', QByteArray());
    // With AbortOnBase64DecodingErrors, any stray character yields no result rather than partial
    // bytes.
    const auto r = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    foto = r ? *r : QByteArray();
    // A payload that decodes to nothing also counts as failure.
    return !foto.isEmpty();
}

// The kind of a TEL by its types, in every form they come in (2.1 bare, repeated TYPE=, lists).
TClaseDato ClaseTelefono(const TPropiedadVCard& p) {
    // FAX and PAGER are checked before the mobile types, so a TEL typed both CELL and FAX is a
    // fax. WORK only picks the work variant: TYPE=WORK,CELL gives MovilTrabajo.
    const bool trabajo = p.EsTipo("WORK");
    if (p.EsTipo("FAX"))
        return trabajo ? TClaseDato::FaxTrabajo : TClaseDato::Fax;
    if (p.EsTipo("PAGER"))
        return trabajo ? TClaseDato::BuscaTrabajo : TClaseDato::Busca;
    if (p.EsTipo("CELL") || p.EsTipo("MOBILE") || p.EsTipo("IPHONE"))
        return trabajo ? TClaseDato::MovilTrabajo : TClaseDato::Movil;
    return trabajo ? TClaseDato::TelefonoTrabajo : TClaseDato::Telefono;
}

// numero is the card's 1-based position from Abrir and becomes a four-byte little-endian ENTRYID,
// so card 3 gets bytes 03 00 00 00. Properties are read in card order, and TEntrada keeps the
// first value per identifier. After the loop the function applies the preferred e-mail, then adds
// ADDRTYPE, the comment, a fallback display name and the object type.
TEntradaLibreta DeTarjeta(const TTarjetaVCard& t, int numero) {
    TEntrada e;
    QByteArray id(4, '\0');
    qToLittleEndian<quint32>(quint32(numero), id.data());
    e.Poner(ID_ENTRYID, PT_BINARY, id);
    bool lista = false;
    QString correoPreferido;
    QList<TDatoLibreta> datos;
    int preferidos = 0; // how many of datos are preferred ones, which come first
    // Preferred values go to the front block in the order they appear; the rest are appended.
    // Example: TEL A, TEL B;PREF, TEL C;PREF gives [A], then [B, A], then [B, C, A].
    const auto Anadir = [&](const TPropiedadVCard& p, TClaseDato clase, const QString& v) {
        if (v.isEmpty())
            return;
        if (p.EsTipo("PREF"))
            datos.insert(preferidos++, {clase, v});
        else
            datos.append({clase, v});
    };
    QStringList nota;
    // Starts from the omissions the parser recorded for the card, then adds the ones found per
    // property.
    QStringList omitidos = t.Omitidas;
    QByteArray foto;
    int lineaFoto = 0;
    for (const TPropiedadVCard& p : t.Propiedades) {
        const QString& n = p.Nombre;
        // The first PHOTO that decodes is kept. A failed one leaves foto empty, so a later PHOTO
        // is still tried, and lineaFoto ends on the last one tried.
        if (n == QLatin1String("PHOTO") && foto.isEmpty()) {
            // A photo on the internet is not fetched: an import reads only its file.
            const bool enlace =
                !p.Binario &&
                p.Texto().contains(QRegularExpression(QStringLiteral("^(https?|ftp)://"),
                                                      QRegularExpression::CaseInsensitiveOption));
            if (!LeerFoto(p, foto))
                omitidos << (enlace ? QStringLiteral("Línea %1: la foto es un enlace a internet y "
                                                     "no se ha importado.")
                                    : QStringLiteral("Línea %1: la foto no se puede leer."))
                                .arg(p.Linea);
            lineaFoto = p.Linea;
            continue;
        }
        // Apart from PHOTO, binary properties are skipped.
        if (p.Binario)
            continue;
        if (n == QLatin1String("KIND") || n == QLatin1String("X-ADDRESSBOOKSERVER-KIND")) {
            // The last KIND line decides. Any value other than "group" makes the card a mail user.
            lista = p.Texto().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0;
        } else if (n == QLatin1String("FN")) {
            e.Texto(ID_DISPLAY_NAME, p.Texto());
        } else if (n == QLatin1String("N")) {
            // Components follow the N order of family, given, additional, prefix and suffix.
            // c.value() gives an empty string for a missing component, and Texto drops it.
            const QStringList c = p.Componentes();
            e.Texto(ID_SURNAME, c.value(0));
            e.Texto(ID_GIVEN_NAME, c.value(1));
            e.Texto(ID_MIDDLE_NAME, c.value(2));
            e.Texto(ID_DISPLAY_NAME_PREFIX, c.value(3));
            e.Texto(ID_GENERATION, c.value(4));
        } else if (n == QLatin1String("NICKNAME")) {
            // Only the first nickname of a comma list is kept. A comma escaped as "\," does not
            // split and is unescaped afterwards, so "Pepe\, el rápido,Jo" gives "Pepe, el rápido".
            e.Texto(ID_NICKNAME, p.Valor.split(QRegularExpression(QStringLiteral("(?<!\\\\),")))
                                     .value(0)
                                     .replace(QStringLiteral("\\,"), QStringLiteral(","))
                                     .trimmed());
        } else if (n == QLatin1String("EMAIL")) {
            QString v = p.Texto();
            // "mailto:" is 7 characters long.
            if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                v = v.mid(7);
            // The first EMAIL of any kind takes ID_EMAIL_ADDRESS, so the first PREF address is
            // remembered here and written over that value after the loop.
            if (p.EsTipo("PREF") && correoPreferido.isEmpty())
                correoPreferido = v;
            e.Texto(ID_EMAIL_ADDRESS, v);
            Anadir(p, p.EsTipo("WORK") ? TClaseDato::CorreoTrabajo : TClaseDato::Correo, v);
        } else if (n == QLatin1String("TEL")) {
            // vCard 4.0 may give the number as a "tel:" address.
            QString v = p.Texto();
            // "tel:" is 4 characters long.
            if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                v = v.mid(4);
            Anadir(p, ClaseTelefono(p), v);
            // The column choice checks only CELL, while ClaseTelefono also counts MOBILE and
            // IPHONE. A fax with its fax column already taken is kept only in datos.
            if (p.EsTipo("CELL"))
                e.TextoEnLibre({ID_MOBILE_TELEPHONE, ID_OTHER_TELEPHONE}, v);
            else if (p.EsTipo("PAGER"))
                e.TextoEnLibre({ID_PAGER_TELEPHONE, ID_OTHER_TELEPHONE}, v);
            else if (p.EsTipo("FAX"))
                e.TextoEnLibre({p.EsTipo("WORK") ? ID_BUSINESS_FAX : ID_HOME_FAX}, v);
            else if (p.EsTipo("WORK"))
                e.TextoEnLibre({ID_BUSINESS_TELEPHONE, ID_BUSINESS2_TELEPHONE, ID_OTHER_TELEPHONE},
                               v);
            else
                e.TextoEnLibre({ID_HOME_TELEPHONE, ID_HOME2_TELEPHONE, ID_OTHER_TELEPHONE}, v);
        } else if (n == QLatin1String("ORG")) {
            const QStringList c = p.Componentes();
            e.Texto(ID_COMPANY_NAME, c.value(0));
            e.Texto(ID_DEPARTMENT_NAME, c.value(1));
        } else if (n == QLatin1String("TITLE")) {
            e.Texto(ID_TITLE, p.Texto());
        } else if (n == QLatin1String("ADR")) {
            const QStringList c = p.Componentes();
            const bool trabajo = p.EsTipo("WORK");
            // Only the first address of each kind (work or home) is used. Once that kind's street
            // or city is set, later ADRs of the kind are skipped whole, so the parts of two
            // addresses never mix.
            if (e.Tiene(trabajo ? ID_STREET_ADDRESS : ID_HOME_ADDRESS_STREET) ||
                e.Tiene(trabajo ? ID_LOCALITY : ID_HOME_ADDRESS_CITY))
                continue;
            // ADR components are PO box, extended, street, locality, region, code and country. The
            // street line is "street, extended" without empty parts, so {"", "Piso 2", "Calle
            // Mayor 1"} gives "Calle Mayor 1, Piso 2".
            QStringList calle{c.value(2), c.value(1)};
            calle.removeAll(QString());
            e.Texto(trabajo ? ID_POST_OFFICE_BOX : ID_HOME_ADDRESS_POST_OFFICE_BOX, c.value(0));
            e.Texto(trabajo ? ID_STREET_ADDRESS : ID_HOME_ADDRESS_STREET,
                    calle.join(QStringLiteral(", ")));
            e.Texto(trabajo ? ID_LOCALITY : ID_HOME_ADDRESS_CITY, c.value(3));
            e.Texto(trabajo ? ID_STATE_OR_PROVINCE : ID_HOME_ADDRESS_STATE, c.value(4));
            e.Texto(trabajo ? ID_POSTAL_CODE : ID_HOME_ADDRESS_POSTAL_CODE, c.value(5));
            e.Texto(trabajo ? ID_COUNTRY : ID_HOME_ADDRESS_COUNTRY, c.value(6));
        } else if (n == QLatin1String("URL")) {
            e.Texto(p.EsTipo("WORK") ? ID_BUSINESS_HOME_PAGE : ID_PERSONAL_HOME_PAGE, p.Texto());
        } else if (n == QLatin1String("NOTE")) {
            if (nota.isEmpty() && !p.Texto().isEmpty())
                nota << p.Texto();
        } else if (n == QLatin1String("BDAY") && !e.Tiene(ID_BIRTHDAY)) {
            const QString v = p.Texto();
            // A VALUE=text birthday is never parsed: the default TFechaTarjeta is invalid, so it
            // lands in omitidos with its text.
            const TFechaTarjeta f = p.TipoValor == QLatin1String("TEXT")
                                        ? TFechaTarjeta()
                                        : LeerFechaTarjeta(v, p.OmitirAnio);
            if (f.Valida && !f.ConAnio)
                // No year, no age: the day and month go to the note.
                nota << QStringLiteral("Cumpleaños: %1 (año desconocido).")
                            .arg(TextoFechaTarjeta(f));
            else if (f.Valida && f.Fecha > QDate::currentDate())
                omitidos << QStringLiteral("Línea %1: fecha de nacimiento en el futuro: %2")
                                .arg(p.Linea)
                                .arg(v.left(40));
            else if (f.Valida)
                e.Poner(ID_BIRTHDAY, PT_SYSTIME,
                        EncodeDate(f.Fecha.year(), f.Fecha.month(), f.Fecha.day()));
            else
                omitidos << QStringLiteral("Línea %1: fecha de nacimiento no válida: %2")
                                .arg(p.Linea)
                                .arg(v.left(40));
        } else if (n == QLatin1String("ROLE")) {
            if (!p.Texto().isEmpty())
                nota << QStringLiteral("Función: %1").arg(p.Texto());
        } else if (n == QLatin1String("ANNIVERSARY") || n == QLatin1String("X-ANNIVERSARY") ||
                   n == QLatin1String("X-EVOLUTION-ANNIVERSARY") ||
                   n == QLatin1String("X-MS-ANNIVERSARY") || n == QLatin1String("X-ABDATE")) {
            // Dates without a column of their own go to the note, with their label.
            QString etiqueta = QStringLiteral("Aniversario");
            // The label is looked up among the properties of the same group, such as
            // item1.X-ABDATE and item1.X-ABLABEL, and the last non-empty label wins. An ungrouped
            // X-ABDATE keeps "Fecha".
            if (n == QLatin1String("X-ABDATE")) {
                etiqueta = QStringLiteral("Fecha");
                for (const TPropiedadVCard& l : t.Propiedades)
                    if (!p.Grupo.isEmpty() && l.Grupo == p.Grupo &&
                        l.Nombre == QLatin1String("X-ABLABEL") && !l.Texto().isEmpty())
                        etiqueta = Etiqueta(l.Texto());
            }
            // An unreadable date is shown in the note as its raw text.
            const TFechaTarjeta f = LeerFechaTarjeta(p.Texto(), p.OmitirAnio);
            if (!p.Texto().isEmpty())
                nota << QStringLiteral("%1: %2").arg(etiqueta,
                                                     f.Valida ? TextoFechaTarjeta(f) : p.Texto());
        }
    }
    // The preferred address, when one is marked, is the entry's address.
    if (!correoPreferido.isEmpty())
        for (TSPropValue& v : e.props)
            if (PropId(v.ulPropTag) == ID_EMAIL_ADDRESS)
                v.Value = correoPreferido;
    // SMTP is stored only when an e-mail exists.
    if (e.Tiene(ID_EMAIL_ADDRESS))
        e.Texto(ID_ADDRTYPE, QStringLiteral("SMTP"));
    // The note lines are joined with line breaks. An empty note stores nothing, because Texto
    // drops empty strings.
    e.Texto(ID_COMMENT, nota.join(QLatin1Char('\n')));
    // A card without FN is named as a mail program would show it.
    if (!e.Tiene(ID_DISPLAY_NAME)) {
        QStringList partes;
        // Order is given, middle, surname, each present at most once, so "Ana", "María", "Pérez"
        // gives "Ana María Pérez".
        for (quint16 id : {ID_GIVEN_NAME, ID_MIDDLE_NAME, ID_SURNAME})
            for (const TSPropValue& v : e.props)
                if (PropId(v.ulPropTag) == id)
                    partes << v.Value.toString();
        QString nombre = partes.join(QLatin1Char(' '));
        // Falls back to the entry's address. With neither a name nor an address, the empty result
        // is dropped and NombreEntrada later returns empty.
        if (nombre.isEmpty())
            for (const TSPropValue& v : e.props)
                if (PropId(v.ulPropTag) == ID_EMAIL_ADDRESS)
                    nombre = v.Value.toString();
        e.Texto(ID_DISPLAY_NAME, nombre);
    }
    e.Poner(ID_OBJECT_TYPE, PT_LONG, lista ? MAPI_DISTLIST : MAPI_MAILUSER);
    // UsuarioCorreo is the opposite of lista, so loadItems later turns group cards into omissions.
    return {!lista, e.props, omitidos, datos, foto, lineaFoto};
}

} // namespace

// An empty name or a file that fails to open raises EAddressBook. The whole file is read at once,
// and anything LeerVCard raises passes through. The parser's omissions become the source's lists,
// and cards are numbered from 1 for their ENTRYIDs.
QList<TEntradaLibreta> TFuenteVCard::Abrir(const QString& fichero) {
    QFile f(fichero);
    if (fichero.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EAddressBook(QStringLiteral("No se puede abrir la libreta de direcciones %1.")
                               .arg(fichero)
                               .toStdString());
    TOmisionesVCard omisiones;
    const QList<TTarjetaVCard> tarjetas = LeerVCard(f.readAll(), &omisiones);
    EntradasOmitidas = omisiones.Tarjetas;
    LineasOmitidas = omisiones.Lineas;
    QList<TEntradaLibreta> r;
    for (int i = 0; i < tarjetas.size(); ++i)
        r.append(DeTarjeta(tarjetas.at(i), i + 1));
    return r;
}

// Returns the first display-name value, converted by SPropValueToStr.
QString NombreEntrada(const QList<TSPropValue>& propiedades) {
    for (const TSPropValue& v : propiedades)
        if (PropId(v.ulPropTag) == ID_DISPLAY_NAME)
            return SPropValueToStr(v);
    return {};
}

// A null source falls back to a vCard reader. fuente_ is set only here, so connect() is true for
// every book built this way.
TWinAddressBook::TWinAddressBook(std::unique_ptr<TFuenteLibreta> fuente)
    : fuente_(fuente ? std::move(fuente) : std::make_unique<TFuenteVCard>()) {}

// fileName is cleared first and any exception from the registry read is swallowed, so a failure
// leaves it empty and the next loadFile raises.
void TWinAddressBook::setToDefaultAddressBook() {
    fileName.clear();
    try {
        fileName = RegGetString(HKEY_CURRENT_USER,
                                QStringLiteral("\\Software\\Microsoft\\Windows\\WAB\\WAB4"),
                                QStringLiteral("Wab File Name"), QString());
    } catch (...) {
    }
}

// Both the book's and the source's lists are cleared before reading, so a second load does not
// pile up results. If Abrir raises, contacts stays empty.
void TWinAddressBook::loadFile() {
    contacts.clear();
    entradas_.clear();
    EntradasOmitidas.clear();
    LineasOmitidas.clear();
    fuente_->EntradasOmitidas.clear();
    fuente_->LineasOmitidas.clear();
    loadItems(fuente_->Abrir(fileName));
}

// Copies the source's omissions, then adds each distribution list as an omission. entradas_ and
// contacts grow together, so index i names the same contact in both.
void TWinAddressBook::loadItems(const QList<TEntradaLibreta>& entradas) {
    EntradasOmitidas = fuente_->EntradasOmitidas;
    LineasOmitidas = fuente_->LineasOmitidas;
    for (const TEntradaLibreta& e : entradas) {
        if (!e.UsuarioCorreo) {
            EntradasOmitidas << QStringLiteral("«%1»: es una lista de distribución.")
                                    .arg(NombreEntrada(e.Propiedades));
            continue;
        }
        entradas_.append(e);
        contacts.append(NombreEntrada(e.Propiedades));
    }
}

// The first case-insensitive match wins. With no match, the same per-contact results as in
// LeerPropiedadesEn are cleared.
void TWinAddressBook::getPropertiesOf(const QString& Name) {
    for (int i = 0; i < contacts.size(); ++i)
        if (contacts.at(i).compare(Name, Qt::CaseInsensitive) == 0) {
            LeerPropiedadesEn(i);
            return;
        }
    properties.clear();
    PropiedadesOmitidas.clear();
    Datos.clear();
    Foto.clear();
    LineaFoto = 0;
}

// Everything is cleared first, so an out-of-range position leaves empty results. Each line is the
// type text, "=", then the value text.
void TWinAddressBook::LeerPropiedadesEn(int posicion) {
    properties.clear();
    PropiedadesOmitidas.clear();
    Datos.clear();
    Foto.clear();
    LineaFoto = 0;
    if (posicion < 0 || posicion >= entradas_.size())
        return;
    for (const TSPropValue& v : entradas_.at(posicion).Propiedades)
        properties << SPropValueToTypeStr(v) + QLatin1Char('=') + SPropValueToStr(v);
    PropiedadesOmitidas = entradas_.at(posicion).Omitidos;
    Datos = entradas_.at(posicion).Datos;
    Foto = entradas_.at(posicion).Foto;
    LineaFoto = entradas_.at(posicion).LineaFoto;
}
