#include "CalculoPrestamo.h"

#include "vdrfecha.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Beyond this many units an amount no longer fits Money with room for the sums.
constexpr long double LimiteImporte = 1e13L;

// Rounded to cents, halves away from zero; false when it does not fit.
bool ACentimos(long double valor, Money& importe) {
    if (!std::isfinite(valor) || std::fabs(valor) >= LimiteImporte)
        return false;
    importe = Money::DesdeDiezmilesimas(static_cast<int64_t>(std::llroundl(valor * 100.0L)) * 100);
    return true;
}

long double Unidades(Money importe) {
    return static_cast<long double>(importe.Diezmilesimas()) / 10000.0L;
}

QString Linea(const char* formato, auto... valores) {
    return QString::asprintf(formato, valores...);
}

QString Derecha(const QString& texto, int ancho) {
    return texto.rightJustified(ancho, QLatin1Char(' '));
}

} // namespace

bool CalcularPrestamo(Money capital, long double interesAnual, int mensualidades,
                      TPrestamo& resultado) {
    const long double i = interesAnual / 1200.0L;
    if (mensualidades < 1 || mensualidades > MaxMensualidades || !std::isfinite(i) || i <= -1.0L)
        return false;
    const long double c = Unidades(capital);
    if (std::fabs(c) >= LimiteImporte)
        return false;
    // s = ((1 + i)^n - 1) / i and the payment C / a = C (1 + i)^n / s, through expm1/log1p so
    // that tiny rates keep their digits; without interest s is n.
    const long double ln = std::log1pl(i);
    const long double s = i != 0.0L ? std::expm1l(mensualidades * ln) / i : mensualidades;
    const long double cuota = c * std::exp(mensualidades * ln) / s;
    TPrestamo p;
    p.Capital = capital;
    p.InteresAnual = interesAnual;
    p.Mensualidades = mensualidades;
    if (!ACentimos(cuota, p.Cuota))
        return false;
    // Each line in cents, as a bank charges it: the month's interest on what is pending,
    // rounded; the rest of the payment repays capital; the last line repays whatever is left,
    // and its payment adjusts. The columns then add up to the capital exactly.
    const auto centimos = [](Money m) { return m.Diezmilesimas() / 100; };
    Money capitalCentimos;
    if (!ACentimos(c, capitalCentimos))
        return false;
    const int64_t cuotaCentimos = centimos(p.Cuota);
    int64_t pendiente = centimos(capitalCentimos), intereses = 0;
    p.Tabla.reserve(mensualidades);
    for (int k = 1; k <= mensualidades; ++k) {
        const long double interesMes = static_cast<long double>(pendiente) * i;
        if (!std::isfinite(interesMes) || std::fabs(interesMes) >= LimiteImporte * 100)
            return false;
        const int64_t interes = std::llroundl(interesMes);
        int64_t amortizacion = cuotaCentimos - interes;
        // The last line, or one that would repay more than is pending (a payment rounded up
        // over a long interest-free loan), takes what is left.
        if (k == mensualidades ||
            (pendiente >= 0 ? amortizacion > pendiente : amortizacion < pendiente))
            amortizacion = pendiente;
        pendiente -= amortizacion;
        intereses += interes;
        // The interest paid must fit Money with room for the sums, as every figure does.
        if (std::llabs(intereses) >= static_cast<int64_t>(LimiteImporte) * 100)
            return false;
        TLineaAmortizacion l;
        l.Periodo = k;
        l.Amortizacion = Money::DesdeDiezmilesimas(amortizacion * 100);
        l.Intereses = Money::DesdeDiezmilesimas(interes * 100);
        l.Pendiente = Money::DesdeDiezmilesimas(pendiente * 100);
        p.Tabla.append(l);
    }
    p.InteresesPagados = Money::DesdeDiezmilesimas(intereses * 100);
    resultado = std::move(p);
    return true;
}

QString FormatoMoneda(Money importe) {
    return importe.Texto(2) + QStringLiteral(" €");
}

QStringList LineasInformePrestamo(const TPrestamo& prestamo, const QString& textoCuota) {
    const QString raya(62, QLatin1Char('-'));
    QStringList l;
    l << QStringLiteral("CALCULO DE PRÉSTAMOS.") << raya
      << QStringLiteral("Capital:       ") + FormatoMoneda(prestamo.Capital)
      << QStringLiteral("Interés anual: ") +
             FormatoNumero(static_cast<double>(prestamo.InteresAnual), 2) + QStringLiteral(" %")
      << QStringLiteral("Mensualidades: ") + QString::number(prestamo.Mensualidades)
      << QStringLiteral(" ") << QStringLiteral("Cuota Mensual: ") + textoCuota.trimmed() << raya
      << QStringLiteral(" ")
      << QStringLiteral("Periodo    Amortización         Intereses    Capital Pendiente")
      << QStringLiteral("-------    ------------         ---------    -----------------");
    for (const TLineaAmortizacion& f : prestamo.Tabla)
        l << Linea(" %3d    ", f.Periodo) + Derecha(FormatoMoneda(f.Amortizacion), 15) +
                 QStringLiteral("    ") + Derecha(FormatoMoneda(f.Intereses), 14) +
                 QStringLiteral("      ") + Derecha(FormatoMoneda(f.Pendiente), 15);
    l << raya
      << QStringLiteral("Intereses pagados:         ") +
             Derecha(FormatoMoneda(prestamo.InteresesPagados), 14);
    return l;
}

bool LeerFlotante(const QString& texto, long double& valor) {
    const QString t = texto.trimmed();
    int pos = 0;
    const int n = int(t.size());
    auto digitos = [&] {
        const int desde = pos;
        while (pos < n && t[pos] >= u'0' && t[pos] <= u'9')
            ++pos;
        return pos - desde;
    };
    if (pos < n && (t[pos] == u'+' || t[pos] == u'-'))
        ++pos;
    int cifras = digitos();
    if (pos < n && t[pos] == u',') {
        ++pos;
        cifras += digitos();
    }
    if (cifras == 0)
        return false;
    if (pos < n && (t[pos] == u'e' || t[pos] == u'E')) {
        ++pos;
        if (pos < n && (t[pos] == u'+' || t[pos] == u'-'))
            ++pos;
        if (digitos() == 0)
            return false;
    }
    if (pos != n)
        return false;
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    // from_chars ignores the process locale, which Qt sets from the environment.
    QByteArray bytes = c.toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    long double v = 0;
    const auto r = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (r.ec != std::errc() || r.ptr != bytes.constData() + bytes.size() || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

QString PuntosEnNumero(const QString& texto) {
    const auto cifra = [](QChar c) { return c >= u'0' && c <= u'9'; };
    QString r;
    r.reserve(texto.size());
    const qsizetype n = texto.size();
    bool enEntero = true;   // neither comma nor decimal point yet
    qsizetype primera = -1; // first digit of the integer part
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (primera < 0 && cifra(c))
            primera = i;
        if (c != u'.') {
            if (c == u',')
                enEntero = false;
            r += c;
            continue;
        }
        qsizetype cifras = 0;
        while (i + 1 + cifras < n && cifra(texto.at(i + 1 + cifras)))
            ++cifras;
        // "0.125" and ".125" have no thousands before the point
        const bool miles = enEntero && cifras == 3 && primera >= 0 && texto.at(primera) != u'0';
        if (!miles) {
            r += u',';
            enEntero = false;
        }
    }
    return r;
}
