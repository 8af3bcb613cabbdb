/*
 * Keeps an adding-machine tape. Each operation computes a new running result in Valor, rounds it
 * through RedondearCuenta so that decimal amounts stay decimal, and appends formatted lines to the
 * list. Operar and Elevar do the arithmetic. Sumar and its siblings read the operand from the
 * XDato display through Desde and then refresh both displays. Operador and OperadorActivo link
 * successive calls: an inactive operator makes the next operation start from zero, and a switch
 * between sums and products first prints the result so far with " =".
 */
#include "vdrcuenta.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Significant decimal digits kept for every tape number; it also caps the decimals Fijo writes.
constexpr int Precision = 18;

// Fixed text with `decimales` decimals, rounded half away from zero on the value's 18
// significant decimal digits, so 1,005 gives 1,01 (binary rounding would give 1,00).
QString Fijo(long double x, int decimales, bool miles) {
    decimales = std::clamp(decimales, 0, Precision);
    const TDecimal d = Descomponer(x, Precision);
    const bool negativo = d.negativo;
    const QString& digitos = d.digitos;
    // More than 18 integer digits cannot be written digit by digit from 18 significant ones, so
    // that case falls back to FloatToStrF.
    const int enteros = d.exponente; // digits before the point
    if (enteros > Precision)
        return FloatToStrF(x, miles ? TFloatFormat::ffNumber : TFloatFormat::ffFixed, Precision,
                           decimales);
    // n: the digits of round(|x| * 10^decimales).
    const int guardar = enteros + decimales;
    QString n;
    // Kept digits beyond the significant ones are zeros: 12 with 3 decimals has digits "12" and
    // guardar 5, so n is "12000" and the text is "12,000".
    if (guardar >= int(digitos.size())) {
        n = digitos + QString(guardar - digitos.size(), QLatin1Char('0'));
    } else if (guardar >= 0) {
        n = digitos.left(guardar);
        if (digitos[guardar] >= QLatin1Char('5')) {
            // Carry: trailing 9s become 0 and the first other digit goes up; all 9s grow a leading
            // 1, so 0,996 to 2 decimals gives n "100" and "1,00".
            qsizetype i = n.size() - 1;
            while (i >= 0 && n[i] == QLatin1Char('9'))
                n[i--] = QLatin1Char('0');
            if (i >= 0)
                n[i] = QChar(n[i].unicode() + 1);
            else
                n.prepend(QLatin1Char('1'));
        }
    }
    // Small values leave n short or empty, and the padding supplies the leading 0: 0,006 with 2
    // decimals has guardar 0, n becomes "1" by the carry, then "001" and "0,01".
    if (n.size() <= decimales)
        n = n.rightJustified(decimales + 1, QLatin1Char('0'));
    QString entero = n.left(n.size() - decimales);
    while (entero.size() > 1 && entero.startsWith(QLatin1Char('0')))
        entero.remove(0, 1);
    // Dots are inserted from the right every three digits: "1234567" becomes "1.234.567".
    if (miles)
        for (qsizetype i = entero.size() - 3; i > 0; i -= 3)
            entero.insert(i, QLatin1Char('.'));
    QString r = entero;
    if (decimales > 0)
        r += QLatin1Char(',') + n.right(decimales);
    // A value that rounds to zero shows no sign.
    if (negativo && n.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        r.prepend(QLatin1Char('-'));
    return r;
}

} // namespace

long double RedondearCuenta(long double x, long double escala) {
    if (!std::isfinite(x) || x == 0 || !std::isfinite(escala))
        return x;
    // Exponents of the decimal forms, so no log10 rounding can shift a digit.
    const int ex = Descomponer(x, Precision).exponente;
    const int ee = escala == 0 ? ex : std::max(ex, Descomponer(escala, Precision).exponente);
    // cifras is how many of x's digits fall within the 18 counted from the scale's first digit.
    // With escala 1000 and x 0,5 it is 14; a residue of 1E-20 against 0,4 gives -1, and the
    // residue becomes 0.
    const int cifras = Precision - (ee - ex);
    if (cifras < 0)
        return 0;
    const auto leer = [](const std::string& texto) {
        long double r = 0;
        std::from_chars(texto.data(), texto.data() + texto.size(), r);
        return r;
    };
    if (cifras == 0) {
        // Below the last digit shown: one unit of that digit, or nothing.
        const long double unidad = leer("1e" + std::to_string(ee - Precision));
        // Half a unit or more becomes one whole unit with x's sign.
        return std::fabs(x) * 2 >= unidad ? std::copysign(unidad, x) : 0;
    }
    const TDecimal d = Descomponer(x, cifras);
    // The digits read as 0.ddd times ten to exponente give the rounded value: digits "123" with
    // exponente 2 are read as 0.123e2, that is 12.3.
    return leer((d.negativo ? "-0." : "0.") + d.digitos.toStdString() + "e" +
                std::to_string(d.exponente));
}

long double SumaCuenta(long double a, long double b) {
    return RedondearCuenta(a + b, std::max(std::fabs(a), std::fabs(b)));
}

TVDRCuenta::TVDRCuenta(QWidget* padre) : QListWidget(padre) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setCursor(Qt::ForbiddenCursor);
}

TVDRCuenta::~TVDRCuenta() = default;

QStringList TVDRCuenta::Lineas() const {
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << item(i)->text();
    return r;
}

QString TVDRCuenta::F(long double x) const {
    QString t;
    if (FormatoGeneral || !std::isfinite(x))
        t = FloatToStrF(x, TFloatFormat::ffGeneral, Precision, 0);
    else
        t = Fijo(x, Decimales, SeparadorMiles);
    return t.rightJustified(CaracteresLinea, QLatin1Char(' '));
}

long double TVDRCuenta::ConvertirANumero(const QString& texto) {
    return TVDRLabelNumber::_ConvertirANumero(texto);
}

QString TVDRCuenta::FS(const QString& texto) const {
    return F(ConvertirANumero(texto));
}

void TVDRCuenta::AddCadena(const QString& texto) {
    addItem(texto);
    scrollToBottom();
}

void TVDRCuenta::AddComoCadena(const QString& texto, const QString& sufijo) {
    AddCadena(FS(texto) + sufijo);
}

void TVDRCuenta::AddComoNumero(long double x, const QString& sufijo) {
    AddCadena(F(x) + sufijo);
}

void TVDRCuenta::AddLineasEnBlanco(int cuantas) {
    for (int i = 0; i < cuantas; ++i)
        AddCadena(QString());
}

void TVDRCuenta::AddSeparador() {
    AddCadena(QLatin1Char(' ') + QString(std::max(CaracteresLinea - 1, 0), QLatin1Char('-')));
}

// Re-showing XDato's own value ends its entry, so the next digit typed starts a new number.
void TVDRCuenta::MostrarDisplays() {
    if (xDato_)
        xDato_->PonerNumero(xDato_->Valor());
    if (xTotal_)
        xTotal_->PonerNumero(Valor);
}

// After the total line and two blank lines the operator is cleared, so the next Operar starts
// again from zero; both displays show Valor, not x.
void TVDRCuenta::AddTotal(long double x) {
    AddSeparador();
    AddComoNumero(x, QStringLiteral(" T"));
    AddLineasEnBlanco(2);
    OperadorActivo = false;
    Operador = QStringLiteral(" ");
    if (xDato_)
        xDato_->PonerNumero(Valor);
    if (xTotal_)
        xTotal_->PonerNumero(Valor);
}

// With no pending operator the total key adds the entry display, as Sumar does.
void TVDRCuenta::Total() {
    if (OperadorActivo)
        AddTotal(Valor);
    else
        Sumar();
}

void TVDRCuenta::Operar(QChar operador, long double x) {
    if (!OperadorActivo)
        BorrarResultado();
    // A zero operand is ignored by every operator: nothing is printed and a division by zero never
    // happens.
    if (x == 0)
        return;
    long double r = Valor;
    switch (operador.unicode()) {
    case u'+':
        r += x;
        break;
    case u'-':
        r -= x;
        break;
    case u'*':
        r *= x;
        break;
    default:
        r /= x;
        break;
    }
    // An overflow would leave a result no later line could use: the operation is refused.
    if (!std::isfinite(r))
        return;
    const bool sumas = operador == u'+' || operador == u'-';
    // Sums are rounded against the larger operand; products and quotients keep 18 digits of the
    // result itself.
    r = RedondearCuenta(r, sumas ? std::max(std::fabs(Valor), std::fabs(x)) : r);
    const QString otros = sumas ? QStringLiteral("*/2") : QStringLiteral("+-2");
    // A switch of kind prints the result so far: after 5 + and 3 +, Multiplica(2) prints "8 ="
    // before "2 *" and leaves 16. " " and other one-letter operators belong to neither set.
    if (Operador.size() == 1 && otros.contains(Operador))
        AddComoNumero(Valor, QStringLiteral(" ="));
    Valor = r;
    AddComoNumero(x, QStringLiteral(" ") + operador);
    Operador = operador;
    OperadorActivo = true;
}

void TVDRCuenta::Suma(long double x) {
    Operar(u'+', x);
}
void TVDRCuenta::Resta(long double x) {
    Operar(u'-', x);
}
void TVDRCuenta::Multiplica(long double x) {
    Operar(u'*', x);
}
void TVDRCuenta::Divide(long double x) {
    Operar(u'/', x);
}

// Without XDato nothing is computed, but the total display is still refreshed.
void TVDRCuenta::Desde(void (TVDRCuenta::*operacion)(long double)) {
    if (xDato_) {
        const long double dato = xDato_->Valor();
        (this->*operacion)(dato);
        xDato_->PonerNumero(dato);
    }
    if (xTotal_)
        xTotal_->PonerNumero(Valor);
}

void TVDRCuenta::Sumar() {
    Desde(&TVDRCuenta::Suma);
}
void TVDRCuenta::Restar() {
    Desde(&TVDRCuenta::Resta);
}
void TVDRCuenta::Multiplicar() {
    Desde(&TVDRCuenta::Multiplica);
}
void TVDRCuenta::Dividir() {
    Desde(&TVDRCuenta::Divide);
}

void TVDRCuenta::Elevar(QChar operador, long double exponente) {
    if (!OperadorActivo)
        BorrarResultado();
    if (Valor == 0 || exponente == 0)
        return;
    long double r = std::pow(Valor, exponente);
    // A power with no real value (a root of a negative number) or out of range is refused.
    if (!std::isfinite(r))
        return;
    r = RedondearCuenta(r, r);
    // A general power prints the result first whenever any operator is pending. A square or cube
    // does so only when the pending operator differs, so squaring twice in a row prints no "=".
    const bool igual = operador == u'^' ? Operador != QLatin1String(" ")
                                        : Operador != QLatin1String(" ") && Operador != operador;
    if (igual)
        AddComoNumero(Valor, QStringLiteral(" ="));
    Valor = r;
    AddComoNumero(exponente, QStringLiteral(" ^"));
    Operador = operador;
    MostrarDisplays();
}

void TVDRCuenta::ElevarAlCuadrado() {
    Elevar(u'2', 2);
}
void TVDRCuenta::ElevarAlCubo() {
    Elevar(u'3', 3);
}
void TVDRCuenta::ElevarAN(long double exponente) {
    Elevar(u'^', exponente);
}

void TVDRCuenta::BorrarResultado() {
    Valor = 0;
    DecimalActivo = false;
}

void TVDRCuenta::BorrarCuenta() {
    // Clears the lines and the result; Operador and OperadorActivo keep their values.
    clear();
    BorrarResultado();
}
