/*
 * Draws text as segmented digits and builds calculator displays on that drawing. Segment maps each
 * drawable character to twelve on/off segments. TVDRDigit pads its text to the digit count, and on
 * each paint Dibujar lays the characters out in equal cells while DrawDigit fills their lit
 * segments. TVDRLabelNumber keeps a long double value, renders it through FloatToStrF, accepts
 * typed digits and applies math functions through Aplicar, showing ERROR for results that are not
 * finite or do not fit. TVDRClock resets its text from the clock on a timer, and the tape also
 * uses Descomponer and FloatToStrF.
 */
#include "vdrdigit.h"

#include "vdrfecha.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

const char* const SErrorCalculo = "ERROR";

// clang-format off
const TDato Segment[NumSegmentos] = {
    //      a  b  c  d  e  f  g  |^ |v :^ :v  .
    {'0', {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {'1', {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {'2', {1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
    {'3', {1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
    {'4', {0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
    {'5', {1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0}},
    {'6', {1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'7', {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {'8', {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'9', {1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0}},
    {':', {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
    {'.', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    {',', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    {'+', {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0}},
    {'-', {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {'A', {1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'B', {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'C', {1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {'D', {0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
    {'E', {1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'F', {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'I', {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {'H', {0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'L', {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {'O', {0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
    {'P', {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'R', {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}},
    {'S', {1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0}},
    {'T', {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {'U', {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
};
// clang-format on

const TDato* BuscarSegmento(QChar c) {
    // Linear search. A character not in the table, such as a space, gives null, and DrawDigit
    // leaves that cell empty.
    for (const TDato& d : Segment)
        if (QLatin1Char(d.Caracter) == c)
            return &d;
    return nullptr;
}

// ---------------------------------------------------------------- float to text

namespace {

// "1.23e+04" or "1.23" of to_chars: never the locale's decimal comma.
QString TextoC(long double v, std::chars_format formato, int decimales) {
    // to_chars writes '.' and 'e' whatever the locale, and Descomponer relies on that to split the
    // text.
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, formato, decimales);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString Cientifico(const TDecimal& d, int digitosExponente, bool conMas) {
    QString r = d.negativo ? QStringLiteral("-") : QString();
    r += d.digitos.left(1);
    if (d.digitos.size() > 1)
        r += QLatin1Char(',') + d.digitos.mid(1);
    // exponente counts digits before the point, so the printed power is one less: digits "123"
    // with exponente 3 and three exponent digits give "1,23E+002".
    const int e = d.exponente - 1;
    r += QLatin1Char('E');
    if (e < 0)
        r += QLatin1Char('-');
    else if (conMas)
        r += QLatin1Char('+');
    r += QString::number(std::abs(e)).rightJustified(digitosExponente, QLatin1Char('0'));
    return r;
}

QString AgruparMiles(const QString& entero) {
    QString r;
    for (qsizetype i = 0; i < entero.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits after it: "1234567"
        // becomes "1.234.567".
        if (i > 0 && (entero.size() - i) % 3 == 0)
            r += QLatin1Char('.');
        r += entero[i];
    }
    return r;
}

} // namespace

TDecimal Descomponer(long double v, int precision) {
    TDecimal d;
    // precision - 1 decimals in scientific form give precision significant digits, rounded by
    // to_chars. 1234,5 becomes "1.23450000000000000e+03", then digits "12345" and exponente 4 once
    // the trailing zeros are dropped.
    QString t = TextoC(v, std::chars_format::scientific, precision - 1);
    if (t.startsWith(QLatin1Char('-'))) {
        d.negativo = true;
        t.remove(0, 1);
    }
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    d.digitos = t.left(e).remove(QLatin1Char('.'));
    d.exponente = t.mid(e + 1).toInt() + 1;
    while (d.digitos.size() > 1 && d.digitos.endsWith(QLatin1Char('0')))
        d.digitos.chop(1);
    // Zero, including -0, becomes digits "0" with exponent 0 and no sign.
    if (d.digitos == QLatin1String("0")) {
        d.negativo = false;
        d.exponente = 0;
    }
    return d;
}

QString FloatToStrF(long double valor, TFloatFormat formato, int precision, int digitos) {
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // The clamp keeps the precision - 1 decimals passed to to_chars between 0 and 17.
    precision = std::clamp(precision, 1, 18);
    const TDecimal d = Descomponer(valor, precision);
    switch (formato) {
    case TFloatFormat::ffExponent:
        return Cientifico(d, std::clamp(digitos, 0, 4), true);
    case TFloatFormat::ffGeneral: {
        if (d.digitos == QLatin1String("0"))
            return QStringLiteral("0");
        // Plain text runs from exponente -4 up to precision integer digits. 0,00123 has exponente
        // -2 and prints "0,", two zeros and "123".
        if (d.exponente > precision || d.exponente < -4)
            return Cientifico(d, std::clamp(digitos, 0, 4), false);
        QString r = d.negativo ? QStringLiteral("-") : QString();
        if (d.exponente <= 0)
            return r + QStringLiteral("0,") + QString(-d.exponente, QLatin1Char('0')) + d.digitos;
        // Integer places beyond the significant digits are zeros: digits "12" with exponente 4
        // give "1200".
        const QString entero =
            d.digitos.left(d.exponente).leftJustified(d.exponente, QLatin1Char('0'));
        r += entero;
        if (d.digitos.size() > d.exponente)
            r += QLatin1Char(',') + d.digitos.mid(d.exponente);
        return r;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        // Too many integer digits for the precision fall back to scientific form with an unpadded
        // exponent.
        if (d.exponente > precision)
            return Cientifico(d, 0, false);
        // Rounded to `precision` significant digits first, then to `digitos` decimals.
        const std::string texto =
            "0." + d.digitos.toStdString() + "e" + std::to_string(d.exponente);
        long double redondo = 0;
        std::from_chars(texto.data(), texto.data() + texto.size(), redondo);
        // Printed with `digitos` decimals, then rewritten with a comma and, for ffNumber, dot
        // groups: 1234,5 with 2 decimals gives "1.234,50".
        QString t = TextoC(redondo, std::chars_format::fixed, std::clamp(digitos, 0, 18));
        const qsizetype punto = t.indexOf(QLatin1Char('.'));
        QString entero = punto < 0 ? t : t.left(punto);
        const QString decimales = punto < 0 ? QString() : t.mid(punto + 1);
        if (formato == TFloatFormat::ffNumber)
            entero = AgruparMiles(entero);
        QString r = d.negativo ? QStringLiteral("-") : QString();
        r += entero;
        if (!decimales.isEmpty())
            r += QLatin1Char(',') + decimales;
        // "-0,00" is shown as "0,00".
        if (d.negativo && !r.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            r.remove(0, 1);
        return r;
    }
    }
    return {};
}

// ---------------------------------------------------------------- TVDRDigit

TVDRDigit::TVDRDigit(QWidget* padre) : QWidget(padre) {
    resize(125, 25);
    SetText(QStringLiteral("9AF+-:.,"));
}

void TVDRDigit::Normalizar() {
    QString t = base_;
    // Right alignment pads on the left to the digit count, and centring pads half the shortage:
    // "12" in 5 digits becomes "   12" or " 12". Left alignment and texts longer than the count
    // are left as they are.
    const int falta = numDigitos_ - int(t.size());
    if (falta > 0) {
        if (alineacion_ == TAlignment::taRightJustify)
            t.prepend(QString(falta, QLatin1Char(' ')));
        else if (alineacion_ == TAlignment::taCenter)
            t.prepend(QString(falta / 2, QLatin1Char(' ')));
    }
    // Repaints only when the displayed text changes.
    if (t != texto_) {
        texto_ = t;
        update();
    }
}

void TVDRDigit::SetText(const QString& valor) {
    // Uppercasing lets lowercase letters find their glyphs in the table; trimming leaves all
    // padding to Normalizar.
    base_ = valor.toUpper().trimmed();
    Normalizar();
}

void TVDRDigit::SetAlineacion(TAlignment valor) {
    if (valor == alineacion_)
        return;
    alineacion_ = valor;
    Normalizar();
    update();
}

void TVDRDigit::SetNumDigits(int valor) {
    // Kept between 1 and 32; a count of at least 1 keeps Dibujar's division by the digit count
    // defined.
    valor = std::clamp(valor, 1, 32);
    if (valor == numDigitos_)
        return;
    numDigitos_ = valor;
    Normalizar();
    update();
}

namespace {
template <class T> bool Cambiar(T& campo, T valor) {
    // Reports whether the field changed, so each setter repaints only on a real change.
    if (campo == valor)
        return false;
    campo = valor;
    return true;
}
} // namespace

void TVDRDigit::SetBorder(bool valor) {
    if (Cambiar(borde_, valor))
        update();
}
void TVDRDigit::SetColor(TColor valor) {
    if (Cambiar(color_, valor))
        update();
}
void TVDRDigit::SetFontColor(TColor valor) {
    if (Cambiar(colorFuente_, valor))
        update();
}
void TVDRDigit::SetSegmentWidth(int valor) {
    // Segments are at least one pixel thick, and the spaces are never negative.
    if (Cambiar(anchoSegmento_, std::max(1, valor)))
        update();
}
void TVDRDigit::SetTopSpace(int valor) {
    if (Cambiar(espacioArriba_, std::max(0, valor)))
        update();
}
void TVDRDigit::SetLeftSpace(int valor) {
    if (Cambiar(espacioIzquierda_, std::max(0, valor)))
        update();
}
void TVDRDigit::SetInterSpace(int valor) {
    if (Cambiar(espacioEntre_, std::max(0, valor)))
        update();
}

namespace {
// Lines as a pen draws them: from the first point up to, not including, the last.
void LineaH(QPainter& p, int y, int x1, int x2) {
    // A range with x2 <= x1 draws nothing, so thick layers in narrow cells disappear instead of
    // drawing backwards.
    if (x2 > x1)
        p.fillRect(x1, y, x2 - x1, 1, p.brush());
}
void LineaV(QPainter& p, int x, int y1, int y2) {
    if (y2 > y1)
        p.fillRect(x, y1, 1, y2 - y1, p.brush());
}
} // namespace

void TVDRDigit::DrawDigit(QPainter& p, int X, int Y, int w, int h, QChar caracter, int S) {
    // A character without a table row draws nothing.
    const TDato* d = BuscarSegmento(caracter);
    if (!d)
        return;
    // s follows the table's columns: 0 top, 1 and 2 upper and lower right, 3 bottom, 4 and 5 lower
    // and upper left, 6 middle, 7 and 8 the halves of the vertical bar, 9 and 10 the colon dots,
    // 11 the point.
    const bool* s = d->Seg;
    // M is the middle row when Y is 0, which is what Dibujar passes.
    const int B = Y + h, M = B / 2;
    // Each segment is S one-pixel lines, each inner layer one pixel shorter at both ends, so the
    // ends are bevelled where segments meet.
    if (s[0])
        for (int i = 0; i < S; ++i)
            LineaH(p, Y + i, X + i + 1, X + w - i - 1);
    if (s[3])
        for (int i = 1; i <= S; ++i)
            LineaH(p, B - i, X + i, X + w - i);
    for (int i = 0; i < S; ++i) {
        if (s[1])
            LineaV(p, X + w - i - 1, Y + i + 2, M - i - 1);
        if (s[2])
            LineaV(p, X + w - i - 1, M + i + 2, B - i - 2);
        if (s[5])
            LineaV(p, X + i, Y + i + 2, M - i - 1);
        if (s[4])
            LineaV(p, X + i, M + i + 2, B - i - 2);
    }
    // Middle bar: row M plus S/2 rows above and as many below, one fewer when S is even, so it is
    // exactly S thick; S=4 gives rows M-2 to M+1.
    if (s[6]) {
        LineaH(p, M, X + 1, X + w - 1);
        for (int i = 1; i <= S / 2; ++i) {
            LineaH(p, M - i, X + i + 1, X + w - i - 1);
            if (i < S / 2 || S % 2 == 1)
                LineaH(p, M + i, X + i + 1, X + w - i - 1);
        }
    }
    // The vertical bar of '+' is 2*(S/2)+1 columns wide around the cell's centre and reaches w/2
    // above and below the middle row.
    for (int j = -(S / 2); j <= S / 2; ++j) {
        if (s[7])
            LineaV(p, X + w / 2 + j, M - w / 2, M);
        if (s[8])
            LineaV(p, X + w / 2 + j, M, M + w / 2);
    }
    // Dots are placed in eighths of the cell: the colon dots at a quarter and three quarters of
    // the height, and the point at three eighths of the width on the bottom rows.
    const int octavoW = w / 8, octavoH = h / 8;
    if (s[9])
        p.fillRect(X + 4 * octavoW, Y + 2 * octavoH, S, S, p.brush());
    if (s[10])
        p.fillRect(X + 4 * octavoW, Y + 6 * octavoH, S, S, p.brush());
    if (s[11]) {
        p.fillRect(X + 3 * octavoW, B - S, S, S, p.brush());
        // A comma shares the point's segment and adds a tail S wide and 2S tall, to the right of
        // the dot and above it.
        if (caracter == QLatin1Char(','))
            p.fillRect(X + 3 * octavoW + S, B - 3 * S, S, 2 * S, p.brush());
    }
}

QImage TVDRDigit::Dibujar() const {
    // The digits go into a separate image the size of the area inside the margins, so no segment
    // spills into them.
    QImage imagen(size(), QImage::Format_RGB32);
    const QColor fondo = ColorAQColor(color_);
    imagen.fill(fondo);
    const int pw = width() - 2 * espacioIzquierda_, ph = height() - 2 * espacioArriba_;
    if (pw > 0 && ph > 0) {
        QImage celdas(pw, ph, QImage::Format_RGB32);
        celdas.fill(fondo);
        QPainter p(&celdas);
        p.setPen(ColorAQColor(colorFuente_));
        p.setBrush(ColorAQColor(colorFuente_));
        // Equal cells after the gaps: an area 100 wide with 4 digits and gaps of 4 gives cells 22
        // wide starting at 0, 26, 52 and 78. Characters beyond the digit count are not drawn.
        const int w = (pw - (numDigitos_ - 1) * espacioEntre_) / numDigitos_;
        for (int i = 0; i < std::min<int>(numDigitos_, int(texto_.size())); ++i)
            DrawDigit(p, i * (w + espacioEntre_), 0, w, ph, texto_[i], anchoSegmento_);
        p.end();
        QPainter q(&imagen);
        q.drawImage(espacioIzquierda_, espacioArriba_, celdas);
    }
    // Two one-pixel rings: the outer one gray above and left and white below and right, the inner
    // one black and silver.
    if (borde_) {
        QPainter q(&imagen);
        const int r = width() - 1, b = height() - 1;
        auto Marco = [&](int o, const QColor& arribaIzq, const QColor& abajoDer) {
            q.fillRect(o, o, r - 2 * o + 1, 1, arribaIzq);
            q.fillRect(o, o, 1, b - 2 * o + 1, arribaIzq);
            q.fillRect(o, b - o, r - 2 * o + 1, 1, abajoDer);
            q.fillRect(r - o, o, 1, b - 2 * o + 1, abajoDer);
        };
        Marco(0, ColorAQColor(clGray), ColorAQColor(clWhite));
        Marco(1, ColorAQColor(clBlack), ColorAQColor(clSilver));
    }
    return imagen;
}

void TVDRDigit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole image is rebuilt on every paint.
    p.drawImage(0, 0, Dibujar());
}

// ---------------------------------------------------------------- TVDRLabelNumber

TVDRLabelNumber::TVDRLabelNumber(QWidget* padre) : TVDRDigit(padre) {
    // Ten right-aligned digits, then the text of the stored value.
    SetNumDigits(10);
    SetAlineacion(TAlignment::taRightJustify);
    SetText(_ConvertirACadena(valor_));
}

QString TVDRLabelNumber::_ConvertirACadena(long double x) const {
    const int n = NumDigits();
    // With 10 digits, 1/3 needs 12 characters at 10 significant digits, so p drops to 8 and
    // "0,33333333" fits.
    if (FormatoGeneral) {
        // Fewer significant digits until it fits; a magnitude that never fits is an error.
        for (int p = std::min(n, 18); p >= 1; --p) {
            const QString t = FloatToStrF(x, TFloatFormat::ffGeneral, p, 0);
            if (t.size() <= n)
                return t;
        }
        return QString::fromLatin1(SErrorCalculo);
    }
    // Fixed formats get a single try: anything longer than the digit count shows ERROR.
    const QString t =
        FloatToStrF(x, SeparadorMiles ? TFloatFormat::ffNumber : TFloatFormat::ffFixed,
                    std::min(n, 18), Decimales);
    return t.size() <= n ? t : QString::fromLatin1(SErrorCalculo);
}

long double TVDRLabelNumber::_ConvertirANumero(const QString& texto) {
    // Starting from "0" gives 0 for text without digits and reads ",5" as 0.5.
    std::string s = "0";
    bool negativo = false, coma = false;
    // Only ASCII digits, the first comma and a minus before any digit count; dots, spaces and
    // other characters are skipped, so "-1.234,5" reads as -1234.5.
    for (QChar c : texto) {
        if (c.isDigit() && c.unicode() < 128)
            s += char(c.unicode());
        else if (c == QLatin1Char(',') && !coma) {
            s += '.';
            coma = true;
        } else if (c == QLatin1Char('-') && s == "0")
            negativo = true;
    }
    long double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return negativo ? -v : v;
}

// Ends entry: the next digit clears the display before it is added, and a comma may be typed
// again.
void TVDRLabelNumber::_Desactivar() {
    entrada_ = false;
    comaPuesta_ = false;
    posicionDecimal_ = 1;
}

void TVDRLabelNumber::SetValor(long double x) {
    // An equal value leaves the text as it is.
    if (x == valor_)
        return;
    valor_ = x;
    SetText(_ConvertirACadena(x));
}

void TVDRLabelNumber::PonerNumero(long double x) {
    // Always rewrites the text and ends entry, unlike SetValor.
    valor_ = x;
    SetText(_ConvertirACadena(x));
    _Desactivar();
}

void TVDRLabelNumber::Borrar() {
    PonerNumero(0);
}

void TVDRLabelNumber::AddDigito(int digito) {
    if (digito < 0 || digito > 9)
        return;
    if (!entrada_)
        Borrar();
    // The trimmed text length caps entry: with 10 digits in general format a positive number stops
    // at 8 characters and a negative one at 9.
    const int largo = int(Text().trimmed().size());
    const int n = NumDigits();
    const bool negativo = valor_ < 0;
    const int tope = FormatoGeneral ? (negativo ? n - 1 : n - 2) : (negativo ? n : n - 1);
    if (largo >= tope)
        return;
    if (!comaPuesta_) {
        // Before the comma each digit shifts the value one place: 12, then 3, gives 123.
        SetValor(valor_ * 10 + digito);
    } else if (FormatoGeneral) {
        // In general format the typed text itself is extended and read again, so trailing zeros
        // such as "1,50" stay visible.
        const QString tecleado = Text().trimmed() + QChar(u'0' + digito);
        valor_ = _ConvertirANumero(tecleado);
        SetText(tecleado); // the typed text stays, trailing zeros included
    } else {
        // In fixed format each digit adds its place value up to Decimales places; later digits are
        // ignored while the position still advances, so with 2 decimals, typing 1 , 5 7 9 gives
        // 1,57.
        if (posicionDecimal_ <= Decimales)
            SetValor(valor_ + digito / std::pow(10.0L, posicionDecimal_));
        ++posicionDecimal_;
    }
    entrada_ = true;
}

void TVDRLabelNumber::ActivarDecimal() {
    if (comaPuesta_)
        return;
    if (!entrada_)
        Borrar();
    // Only general format shows the comma at once; fixed format shows it with the value's
    // decimals.
    if (FormatoGeneral)
        SetText(Text().trimmed() + QLatin1Char(','));
    comaPuesta_ = true;
    entrada_ = true;
}

template <class F> void TVDRLabelNumber::Aplicar(F f) {
    // The functions report invalid input as NaN. A non-finite result shows ERROR and leaves the
    // stored value as it was.
    const long double r = f(valor_);
    if (!std::isfinite(r)) {
        SetText(QString::fromLatin1(SErrorCalculo));
        _Desactivar();
        return;
    }
    PonerNumero(r);
}

namespace {
constexpr long double Nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Pi = std::numbers::pi_v<long double>;
} // namespace

long double TVDRLabelNumber::ARadianes(long double x) const {
    switch (ConversionAngular) {
    case TAngularConversion::acDEG:
        // 180 degrees or 200 grads make pi radians.
        return x * Pi / 180;
    case TAngularConversion::acGRAD:
        return x * Pi / 200;
    case TAngularConversion::acRAD:
        break;
    }
    return x;
}

long double TVDRLabelNumber::DeRadianes(long double x) const {
    switch (ConversionAngular) {
    case TAngularConversion::acDEG:
        return x * 180 / Pi;
    case TAngularConversion::acGRAD:
        return x * 200 / Pi;
    case TAngularConversion::acRAD:
        break;
    }
    return x;
}

void TVDRLabelNumber::CambiarSigno() {
    Aplicar([](long double x) { return -x; });
}
void TVDRLabelNumber::Inversa() {
    Aplicar([](long double x) { return x == 0 ? Nan : 1 / x; });
}
void TVDRLabelNumber::Raiz() {
    Aplicar([](long double x) { return x < 0 ? Nan : std::sqrt(x); });
}
void TVDRLabelNumber::Cuadrado() {
    Aplicar([](long double x) { return x * x; });
}
void TVDRLabelNumber::Cubo() {
    Aplicar([](long double x) { return x * x * x; });
}
void TVDRLabelNumber::ElevadoA(long double e) {
    Aplicar([e](long double x) {
        if (x == 0 && e < 0)
            return Nan;
        return std::pow(x, e);
    });
}
void TVDRLabelNumber::Factorial() {
    Aplicar([](long double x) {
        // Uses the integer part: below 2 it gives 1, above 16 it gives ERROR, and 16! is
        // 20922789888000.
        const long double n = std::trunc(x);
        if (n > 16)
            return Nan;
        long double r = 1;
        for (int i = 2; i <= int(n); ++i)
            r *= i;
        return r;
    });
}
void TVDRLabelNumber::LogB10() {
    Aplicar([](long double x) { return x <= 0 ? Nan : std::log10(x); });
}
void TVDRLabelNumber::LogB2() {
    Aplicar([](long double x) { return x <= 0 ? Nan : std::log2(x); });
}
void TVDRLabelNumber::LogNatural() {
    Aplicar([](long double x) { return x <= 0 ? Nan : std::log(x); });
}
void TVDRLabelNumber::Aleatorio() {
    Aplicar([](long double x) -> long double {
        // Gives a whole number from 0 to n - 1 drawn by Qt's global generator; n of 0 or less
        // gives 0, and n above 9.2e18 gives ERROR.
        const long double n = std::trunc(x);
        if (n <= 0)
            return 0;
        if (n > 9.2e18L)
            return Nan;
        return static_cast<long double>(
            QRandomGenerator::global()->bounded(static_cast<quint64>(n)));
    });
}
void TVDRLabelNumber::Seno() {
    Aplicar([this](long double x) { return std::sin(ARadianes(x)); });
}
void TVDRLabelNumber::Coseno() {
    Aplicar([this](long double x) { return std::cos(ARadianes(x)); });
}
void TVDRLabelNumber::Tangente() {
    Aplicar([this](long double x) { return std::tan(ARadianes(x)); });
}
void TVDRLabelNumber::Cotangente() {
    Aplicar([this](long double x) {
        const long double t = std::tan(ARadianes(x));
        // A zero tangent has no cotangent, so it shows ERROR.
        return t == 0 ? Nan : 1 / t;
    });
}
// Inverse functions give an angle: it is shown in the chosen unit.
void TVDRLabelNumber::ArcoSeno() {
    // Inputs outside -1..1 show ERROR.
    Aplicar([this](long double x) { return std::abs(x) > 1 ? Nan : DeRadianes(std::asin(x)); });
}
void TVDRLabelNumber::ArcoCoseno() {
    Aplicar([this](long double x) { return std::abs(x) > 1 ? Nan : DeRadianes(std::acos(x)); });
}
void TVDRLabelNumber::ArcoTangente() {
    Aplicar([this](long double x) { return DeRadianes(std::atan(x)); });
}
// Hyperbolic functions take and give plain numbers, not angles.
void TVDRLabelNumber::SenoHyperbolico() {
    Aplicar([](long double x) { return std::sinh(x); });
}
void TVDRLabelNumber::CosenoHyperbolico() {
    Aplicar([](long double x) { return std::cosh(x); });
}
void TVDRLabelNumber::TangenteHyperbolica() {
    Aplicar([](long double x) { return std::tanh(x); });
}
void TVDRLabelNumber::ArcoSenoHyperbolico() {
    Aplicar([](long double x) { return std::asinh(x); });
}
void TVDRLabelNumber::ArcoCosenoHyperbolico() {
    // acosh needs x of at least 1, and atanh needs x strictly inside -1..1.
    Aplicar([](long double x) { return x < 1 ? Nan : std::acosh(x); });
}
void TVDRLabelNumber::ArcoTangenteHyperbolica() {
    Aplicar([](long double x) { return std::abs(x) >= 1 ? Nan : std::atanh(x); });
}

// ---------------------------------------------------------------- TVDRClock

TVDRClock::TVDRClock(QWidget* padre) : TVDRDigit(padre), temporizador_(new QTimer(this)) {
    // A tick every 0,9 s means no whole second passes without one, so each second's value is
    // shown; the timer runs only after SetActive(true).
    temporizador_->setInterval(900);
    connect(temporizador_, &QTimer::timeout, this, &TVDRClock::MostrarHora);
    // Eight digits hold the eight characters of "hh:nn:ss"; the time is shown once at
    // construction.
    SetNumDigits(8);
    MostrarHora();
}

void TVDRClock::SetActive(bool valor) {
    if (valor == activo_)
        return;
    activo_ = valor;
    if (activo_)
        temporizador_->start();
    else
        temporizador_->stop();
}

void TVDRClock::MostrarHora() {
    SetText(FormatDateTime(QStringLiteral("hh:nn:ss"), Now()));
}
