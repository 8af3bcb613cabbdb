/*
 * Splits one delimited line into fields and turns the first eight fields of an update list into a
 * TListaActualizacion. DividirTextoDelimitado walks the text with one index, which Entrecomillado
 * moves past a quoted field; LeerListaActualizacion then checks the kind and the local name before
 * it fills the struct.
 */
#include "vdrlistaactualizacion.h"

namespace {

// Codes 1 to 32, the space among them, separate fields; code 0 is left out here because it ends
// the text instead.
bool Separa(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Takes a quoted field from position i (on the opening quote); i ends after the closing one.
QString Entrecomillado(const QString& t, qsizetype& i, QChar comillas) {
    QString r;
    ++i;
    // A quote that is never closed makes the rest of the text the field.
    while (i < t.size()) {
        if (t[i] == comillas) {
            // A doubled quote is one literal quote: "a""b" gives a"b.
            if (i + 1 < t.size() && t[i + 1] == comillas) {
                r += comillas;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        r += t[i++];
    }
    return r;
}

} // namespace

QStringList DividirTextoDelimitado(const QString& texto, QChar delimitador, QChar comillas) {
    QStringList campos;
    const QString& t = texto;
    qsizetype i = 0;
    while (i < t.size() && Separa(t[i]))
        ++i;
    // A NUL character ends the text just as its end does.
    while (i < t.size() && t[i] != QChar(0)) {
        if (t[i] == comillas) {
            campos << Entrecomillado(t, i, comillas);
        } else {
            const qsizetype inicio = i;
            while (i < t.size() && !Separa(t[i]) && t[i] != delimitador && t[i] != QChar(0))
                ++i;
            campos << t.mid(inicio, i - inicio);
        }
        while (i < t.size() && Separa(t[i]))
            ++i;
        // Example: "a;;b" gives a, an empty field and b. "a;" gives a and an empty field, but "a;
        // " gives only a, because the trailing blanks are skipped and the end of the text is
        // reached.
        if (i < t.size() && t[i] == delimitador) {
            // A delimiter that ends the text leaves an empty last field.
            if (i + 1 == t.size())
                campos << QString();
            do
                ++i;
            while (i < t.size() && Separa(t[i]));
        }
    }
    return campos;
}

bool LeerListaActualizacion(const QString& texto, TListaActualizacion& lista) {
    const QStringList c = DividirTextoDelimitado(texto);
    // Fields past the eighth are ignored.
    if (c.size() < 8)
        return false;
    static const QStringList tipos = {QStringLiteral("BIN"), QStringLiteral("EXE"),
                                      QStringLiteral("UPD")};
    // The kind is matched case-sensitively.
    if (!tipos.contains(c[0]))
        return false;
    const QString nombre = c[3];
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..") ||
        nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
        nombre.contains(QLatin1Char(':')) || nombre.contains(QChar(0)))
        return false;
    lista = {c[0], c[1], c[2], nombre, c[4], c[5], c[6], c[7]};
    return true;
}
