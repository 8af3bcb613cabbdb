/*
 * Converts, parses, rounds and formats Money, always working on the integer count of
 * ten-thousandths.
 */
#include "vdbmoney.h"

#include <QStringList>
#include <cmath>

Money Money::DesdeDouble(double valor) {
    return Money(static_cast<int64_t>(std::llround(valor * 10000.0)));
}

// " -1.234,5 " loses its sign, the groups check leaves "1234", and "5" pads to "5000", which gives
// -12345000. "1234,56789" fails on its five decimals, "1.23" fails on a group not three digits
// long, and ",5" gives 5000.
bool Money::Leer(const QString& texto, Money& resultado) {
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    const int coma = t.indexOf(QLatin1Char(','));
    QString entera = coma < 0 ? t : t.left(coma);
    const QString decimales = coma < 0 ? QString() : t.mid(coma + 1);
    if (entera.contains(QLatin1Char('.'))) {
        // Thousands groups must be whole: "1.234.567".
        const QStringList grupos = entera.split(QLatin1Char('.'));
        for (int i = 1; i < grupos.size(); ++i)
            if (grupos[i].size() != 3)
                return false;
        if (grupos[0].isEmpty() || grupos[0].size() > 3)
            return false;
        entera = grupos.join(QString());
    }
    // The 14-digit limit keeps entera times 10000 inside int64.
    if ((entera.isEmpty() && decimales.isEmpty()) || decimales.size() > 4 || entera.size() > 14)
        return false;
    for (const QChar c : entera + decimales)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    int64_t v = entera.isEmpty() ? 0 : entera.toLongLong() * 10000;
    if (!decimales.isEmpty())
        v += decimales.leftJustified(4, QLatin1Char('0')).toLongLong();
    resultado = Money(negativo ? -v : v);
    return true;
}

// paso is one unit at the last kept decimal, so 2 decimals gives 100. For 123456, resto is 56 and
// 112 is at least 100, so the result is 123500 (12,35). For -123456, % gives -56, which leads to
// -123500.
Money Money::Redondeado(int decimales) const {
    decimales = std::clamp(decimales, 0, 4);
    int64_t paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    const int64_t resto = v_ % paso;
    int64_t base = v_ - resto;
    if (2 * std::abs(resto) >= paso)
        base += v_ < 0 ? -paso : paso;
    return Money(base);
}

Money Money::Por(double factor) const {
    return Money(static_cast<int64_t>(std::llround(static_cast<long double>(v_) * factor)));
}

QString Money::Texto(int decimales, bool miles) const {
    decimales = std::clamp(decimales, 0, 4);
    const int64_t r = Redondeado(decimales).v_;
    // The magnitude is taken in unsigned arithmetic, so negating the most negative int64 cannot
    // overflow.
    const uint64_t a = r < 0 ? static_cast<uint64_t>(-(r + 1)) + 1 : static_cast<uint64_t>(r);
    QString entera = QString::number(a / 10000);
    if (miles)
        for (int i = entera.size() - 3; i > 0; i -= 3)
            entera.insert(i, QLatin1Char('.'));
    QString s = (r < 0 ? QStringLiteral("-") : QString()) + entera;
    if (decimales > 0)
        s += QLatin1Char(',') +
             QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0')).left(decimales);
    return s;
}
