/*
 * Formats a number by a mask with Spanish separators. FormatearMascara picks a section of
 * "positive;negative;zero": the negative or zero section when it exists and is non-empty,
 * otherwise the first. FormatearSeccion then takes the span from the first to the last digit
 * character as the pattern, and keeps the text before and after it with quotes removed. It rounds
 * to the allowed decimals, trims optional zeros, pads required digits, groups thousands with "."
 * and writes the decimals after ",".
 */
#include "mascara.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// "," and "." count as pattern characters, so the span from ini to fin also covers the separators
// inside the pattern.
bool EsCifra(QChar c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

QString SinComillas(QString t) {
    t.remove(u'"');
    t.remove(u'\'');
    return t;
}

QString FormatearSeccion(const QString& seccion, double valor, bool conSigno) {
    qsizetype ini = -1, fin = -1;
    for (qsizetype i = 0; i < seccion.size(); ++i) {
        if (EsCifra(seccion[i])) {
            if (ini < 0)
                ini = i;
            fin = i;
        }
    }
    if (ini < 0)
        return SinComillas(seccion);
    const QString prefijo = SinComillas(seccion.left(ini));
    const QString sufijo = SinComillas(seccion.mid(fin + 1));
    const QString patron = seccion.mid(ini, fin - ini + 1);
    const qsizetype punto = patron.indexOf(u'.');
    const QString entera = punto < 0 ? patron : patron.left(punto);
    const QString decimal = punto < 0 ? QString() : patron.mid(punto + 1);
    const bool miles = entera.contains(u',');
    const int minEnteros = int(entera.count(u'0'));
    const int minDecimales = int(decimal.count(u'0'));
    const int maxDecimales = int(decimal.count(u'0') + decimal.count(u'#'));

    // QString::number always writes "." as the decimal point, so splitting on "." below is
    // reliable. With maxDecimales 0 there is no ".", and parteDecimal comes out empty.
    QString cifras = QString::number(std::fabs(valor), 'f', maxDecimales);
    QString parteEntera = cifras.section(u'.', 0, 0);
    QString parteDecimal = cifras.section(u'.', 1);
    while (parteDecimal.size() > minDecimales && parteDecimal.endsWith(u'0'))
        parteDecimal.chop(1);
    // Drops a lone zero when no digit is required. For example, "#.##" with 0.5 gives ",5", and
    // with 0 it falls through to the "0" below.
    if (parteEntera == QLatin1String("0") && minEnteros == 0)
        parteEntera.clear();
    while (parteEntera.size() < minEnteros)
        parteEntera.prepend(u'0');
    // Inserts a dot every three digits, counting from the right. For example, "1234567" becomes
    // "1234.567" at i=4, then "1.234.567" at i=1.
    if (miles)
        for (qsizetype i = parteEntera.size() - 3; i > 0; i -= 3)
            parteEntera.insert(i, u'.');
    QString texto = parteEntera;
    if (!parteDecimal.isEmpty())
        texto += u',' + parteDecimal;
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    // A value that rounds to nothing shows no sign.
    const bool negativo =
        conSigno && valor < 0 &&
        std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return (negativo ? QStringLiteral("-") : QString()) + prefijo + texto + sufijo;
}

} // namespace

QString FormatearMascara(const QString& mascara, double valor) {
    const QStringList secciones = mascara.split(u';');
    // The negative and zero sections get no automatic sign, so the mask itself writes whatever
    // marks a negative value.
    if (valor < 0 && secciones.size() > 1 && !secciones[1].isEmpty())
        return FormatearSeccion(secciones[1], valor, false);
    if (valor == 0 && secciones.size() > 2 && !secciones[2].isEmpty())
        return FormatearSeccion(secciones[2], valor, false);
    return FormatearSeccion(secciones[0], valor, true);
}
