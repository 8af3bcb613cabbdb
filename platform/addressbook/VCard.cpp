#include "VCard.h"

#include "vdrcodif.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cctype>

EVCard::EVCard(int linea, const QString& motivo)
    : std::runtime_error(
          QStringLiteral("Línea %1: %2").arg(linea).arg(motivo).toUtf8().toStdString()),
      Linea(linea) {}

namespace {

// One logical line: the unfolded bytes and the physical line it starts on.
struct TLineaLogica {
    int Linea;
    QByteArray Texto;
};

bool EsQuotedPrintable(const QByteArray& linea) {
    const int dosPuntos = linea.indexOf(':');
    return dosPuntos > 0 && linea.left(dosPuntos).toUpper().contains("QUOTED-PRINTABLE");
}

QList<TLineaLogica> Desplegar(const QByteArray& datos) {
    QList<TLineaLogica> r;
    const QList<QByteArray> fisicas = datos.split('\n');
    bool continuaQp = false;
    for (int n = 0; n < fisicas.size(); ++n) {
        QByteArray l = fisicas.at(n);
        if (l.endsWith('\r'))
            l.chop(1);
        if (continuaQp && !r.isEmpty()) {
            // A soft line break of quoted-printable: the "=" goes, the next line joins.
            r.last().Texto.chop(1);
            r.last().Texto += l;
        } else if (!l.isEmpty() && (l.at(0) == ' ' || l.at(0) == '\t') && !r.isEmpty()) {
            r.last().Texto += l.mid(1);
        } else if (l.trimmed().isEmpty()) {
            continuaQp = false;
            continue;
        } else {
            r.append({n + 1, l});
        }
        continuaQp = EsQuotedPrintable(r.last().Texto) && r.last().Texto.endsWith('=');
    }
    return r;
}

// Splits on sep outside double quotes.
QList<QByteArray> Partir(const QByteArray& texto, char sep) {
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
        if (hex.size() != 2 || !std::isxdigit(uchar(hex[0])) || !std::isxdigit(uchar(hex[1])))
            throw EVCard(linea, QStringLiteral("valor quoted-printable no válido."));
        r += QByteArray::fromHex(hex);
        i += 2;
    }
    return r;
}

QString Decodificar(const QByteArray& bytes, const QString& juego, int linea) {
    const QString j = juego.toLower();
    if (j.isEmpty())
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
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return QString::fromUtf8(v);
}

TPropiedadVCard LeerPropiedad(const TLineaLogica& l) {
    const QList<QByteArray> partes = Partir(l.Texto, ':');
    if (partes.size() < 2)
        throw EVCard(l.Linea, QStringLiteral("falta \":\" tras el nombre de la propiedad."));
    const QByteArray cabeza = partes.first();
    const QByteArray valor = l.Texto.mid(cabeza.size() + 1);
    const QList<QByteArray> params = Partir(cabeza, ';');
    TPropiedadVCard p;
    p.Linea = l.Linea;
    QString nombre = QString::fromUtf8(params.first()).trimmed().toUpper();
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0) {
        p.Grupo = nombre.left(punto);
        nombre = nombre.mid(punto + 1);
    }
    static const QRegularExpression valido(QStringLiteral("^[A-Z0-9-]+$"));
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
            for (const QString& t : v.split(QLatin1Char(',')))
                p.Tipos << Quitar(t.toUtf8()).toUpper();
        } else if (clave == QLatin1String("ENCODING")) {
            codificacion = v.toUpper();
        } else if (clave == QLatin1String("CHARSET")) {
            juego = v;
        } else if (clave == QLatin1String("PREF")) {
            p.Tipos << QStringLiteral("PREF");
        }
    }
    if (codificacion == QLatin1String("QUOTED-PRINTABLE")) {
        p.Valor = Decodificar(DecodificarQp(valor, l.Linea), juego, l.Linea);
    } else if (codificacion == QLatin1String("B") || codificacion == QLatin1String("BASE64")) {
        p.Binario = true;
    } else {
        p.Valor = Decodificar(valor, juego, l.Linea);
    }
    return p;
}

QString Desescapar(const QString& texto) {
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\\') || i + 1 == texto.size()) {
            r += c;
            continue;
        }
        const QChar s = texto.at(++i);
        r += s == QLatin1Char('n') || s == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : s;
    }
    return r;
}

} // namespace

QStringList TPropiedadVCard::Componentes() const {
    QStringList r{QString()};
    for (int i = 0; i < Valor.size(); ++i) {
        const QChar c = Valor.at(i);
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
    for (const TPropiedadVCard& p : Propiedades)
        if (p.Nombre == QLatin1String(nombre))
            return &p;
    return nullptr;
}

QList<TTarjetaVCard> LeerVCard(const QByteArray& datos) {
    QList<TTarjetaVCard> r;
    bool dentro = false;
    for (const TLineaLogica& l : Desplegar(datos)) {
        const TPropiedadVCard p = LeerPropiedad(l);
        const QString valor = p.Texto().toUpper();
        if (p.Nombre == QLatin1String("BEGIN")) {
            if (valor != QLatin1String("VCARD"))
                throw EVCard(l.Linea, QStringLiteral("se esperaba BEGIN:VCARD."));
            if (dentro)
                throw EVCard(l.Linea, QStringLiteral("BEGIN:VCARD sin END:VCARD anterior."));
            dentro = true;
            r.append(TTarjetaVCard{l.Linea, QString(), {}});
            continue;
        }
        if (!dentro)
            throw EVCard(l.Linea, QStringLiteral("propiedad fuera de BEGIN:VCARD."));
        if (p.Nombre == QLatin1String("END")) {
            if (valor != QLatin1String("VCARD"))
                throw EVCard(l.Linea, QStringLiteral("se esperaba END:VCARD."));
            dentro = false;
            continue;
        }
        if (p.Nombre == QLatin1String("VERSION")) {
            if (valor != QLatin1String("2.1") && valor != QLatin1String("3.0") &&
                valor != QLatin1String("4.0"))
                throw EVCard(l.Linea,
                             QStringLiteral("versión de vCard no admitida: %1").arg(valor));
            r.last().Version = valor;
        }
        r.last().Propiedades.append(p);
    }
    if (dentro)
        throw EVCard(r.last().Linea, QStringLiteral("falta END:VCARD."));
    return r;
}
