/*
 * Converts between TDateTime, a double whose whole part counts days from the day kJulianoBase
 * marks and whose fraction is the time of day, and Qt's QDate and QDateTime. It also formats and
 * parses dates, times and numbers in Spanish form. Every conversion first splits the value with
 * Partir into a day number and the milliseconds of the day, then maps the day through
 * kJulianoBase. FormatDateTime expands a pattern of letter runs, the Leer functions read day-first
 * text, and the number helpers write comma decimals and dot thousands.
 */
#include "vdrfecha.h"

#include <QTimeZone>

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 kJulianoBase = 2415019; // QDate::toJulianDay() of 1899-12-30

const std::array<const char*, 7> kDiasLargos = {"lunes",   "martes", "miércoles", "jueves",
                                                "viernes", "sábado", "domingo"};
const std::array<const char*, 7> kDiasCortos = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
const std::array<const char*, 12> kMesesLargos = {
    "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
const std::array<const char*, 12> kMesesCortos = {"ene", "feb", "mar", "abr", "may", "jun",
                                                  "jul", "ago", "sep", "oct", "nov", "dic"};

// Day number and milliseconds of the day; negative TDateTime values keep the time positive.
void Partir(TDateTime fecha, qint64& dias, int& ms) {
    // Truncation keeps the day toward zero, so the fraction always reads as a positive time: -1.25
    // gives day -1 and fraction 0.25, which is 21600000 ms (06:00).
    double entero = std::trunc(fecha);
    double fraccion = std::fabs(fecha - entero);
    qint64 milis = std::llround(fraccion * 86400000.0);
    // Rounding can reach a whole day: a fraction of 0.9999999999 rounds to 86400000 ms. That
    // amount carries into the next day, away from zero for negative values, so the time stays
    // below 24:00.
    if (milis >= 86400000) {
        milis -= 86400000;
        entero += (fecha < 0 ? -1 : 1);
    }
    dias = static_cast<qint64>(entero);
    ms = static_cast<int>(milis);
}

QString Dos(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool TryEncodeDate(int anyo, int mes, int dia, TDateTime& resultado) {
    // Month and day are left to QDate::isValid, so day 29 of February in a non-leap year fails.
    if (anyo < 1 || anyo > 9999)
        return false;
    QDate d(anyo, mes, dia);
    if (!d.isValid())
        return false;
    // The base day encodes as 0, and the day after it as 1.
    resultado = static_cast<double>(d.toJulianDay() - kJulianoBase);
    return true;
}

TDateTime EncodeDate(int anyo, int mes, int dia) {
    TDateTime r = 0;
    // The throwing form of TryEncodeDate, for callers that treat a bad date as an error.
    if (!TryEncodeDate(anyo, mes, dia, r))
        throw std::invalid_argument("Fecha no válida");
    return r;
}

TDateTime EncodeTime(int hora, int minuto, int segundo, int milisegundo) {
    // The time as a fraction of a day: 12:00:00 gives 43200000 / 86400000 = 0.5. Nothing is
    // range-checked, so 24 hours or more gives 1 or more.
    return (hora * 3600000.0 + minuto * 60000.0 + segundo * 1000.0 + milisegundo) / 86400000.0;
}

void DecodeDate(TDateTime fecha, int& anyo, int& mes, int& dia) {
    qint64 dias;
    int ms;
    Partir(fecha, dias, ms);
    // One calendar conversion for the three parts, not one each.
    QDate::fromJulianDay(dias + kJulianoBase).getDate(&anyo, &mes, &dia);
}

void DecodeTime(TDateTime fecha, int& hora, int& minuto, int& segundo, int& milisegundo) {
    qint64 dias;
    int ms;
    Partir(fecha, dias, ms);
    // Example: 45296789 ms gives 12 h, 34 min, 56 s and 789 ms.
    hora = ms / 3600000;
    minuto = ms / 60000 % 60;
    segundo = ms / 1000 % 60;
    milisegundo = ms % 1000;
}

int YearOf(TDateTime fecha) {
    int a, m, d;
    DecodeDate(fecha, a, m, d);
    return a;
}

TDateTime DateOf(TDateTime fecha) {
    qint64 dias;
    int ms;
    Partir(fecha, dias, ms);
    // Drops the time but keeps the sign of the day, so -1.25 gives -1.
    return static_cast<double>(dias);
}

TDateTime TimeOf(TDateTime fecha) {
    qint64 dias;
    int ms;
    Partir(fecha, dias, ms);
    // Always at least 0 and below 1, even for negative values, because Partir keeps ms in that
    // range.
    return ms / 86400000.0;
}

int DayOfWeek(TDateTime fecha) {
    // Qt numbers Monday as 1 and Sunday as 7; % 7 + 1 shifts this to Sunday 1 through Saturday 7
    // (Sunday: 7 % 7 + 1 = 1, Monday: 2).
    return AQDate(fecha).dayOfWeek() % 7 + 1;
}

int DayOfTheWeek(TDateTime fecha) {
    // Keeps Qt's Monday-1 numbering, which the day-name tables also use.
    return AQDate(fecha).dayOfWeek();
}

TDateTime Now() {
    return DeQDateTime(QDateTime::currentDateTime());
}
TDateTime Date() {
    return DeQDate(QDate::currentDate());
}

QDate AQDate(TDateTime fecha) {
    qint64 dias;
    int ms;
    Partir(fecha, dias, ms);
    return QDate::fromJulianDay(dias + kJulianoBase);
}

QDateTime AQDateTime(TDateTime fecha) {
    qint64 dias;
    int ms;
    Partir(fecha, dias, ms);
    return QDateTime(QDate::fromJulianDay(dias + kJulianoBase),
                     QTime::fromMSecsSinceStartOfDay(ms));
}

TDateTime DeQDate(const QDate& fecha) {
    return static_cast<double>(fecha.toJulianDay() - kJulianoBase);
}

// Maps a wall-clock TDateTime to the instant it stands for in the system zone, choosing explicitly
// in the skipped and repeated hours.
QDateTime InstanteLocal(TDateTime hora) {
    const QDateTime pared = AQDateTime(hora);
    // The wall time read as UTC, and the offsets in force a little before and after it.
    const QDateTime comoUtc(pared.date(), pared.time(), Qt::UTC);
    const QTimeZone zona = QTimeZone::systemTimeZone();
    // Sampling 4 hours on each side gives the offsets before and after any change within that
    // window; away from a change, the two are equal.
    const int antes = zona.offsetFromUtc(comoUtc.addSecs(-4 * 3600));
    const int despues = zona.offsetFromUtc(comoUtc.addSecs(4 * 3600));
    // Each offset gives a candidate; it holds when the zone has that offset at that instant.
    // Two hold in the repeated hour (the later is the time written after the change); none in
    // the skipped hour, which is read with the offset before the change.
    for (const int o : {std::min(antes, despues), std::max(antes, despues)}) {
        // The smaller offset is tried first and gives the later instant: with offsets 3600 and
        // 7200, a wall time of 02:30 is first tried as 01:30 UTC.
        const QDateTime instante = comoUtc.addSecs(-o);
        if (zona.offsetFromUtc(instante) == o)
            return instante;
    }
    return comoUtc.addSecs(-antes);
}

TDateTime DeQDateTime(const QDateTime& fecha) {
    double dias = DeQDate(fecha.date());
    double hora = fecha.time().msecsSinceStartOfDay() / 86400000.0;
    // The inverse of Partir's sign rule: a negative day subtracts the time, so day -1 at 06:00
    // becomes -1.25.
    return dias >= 0 ? dias + hora : dias - hora;
}

QString NombreDiaLargo(int d) {
    // Days follow Qt's dayOfWeek numbering (Monday 1); any number outside 1-7 gives a null
    // QString.
    return (d >= 1 && d <= 7) ? QString::fromUtf8(kDiasLargos[d - 1]) : QString();
}
QString NombreDiaCorto(int d) {
    return (d >= 1 && d <= 7) ? QString::fromUtf8(kDiasCortos[d - 1]) : QString();
}
QString NombreMesLargo(int m) {
    return (m >= 1 && m <= 12) ? QString::fromUtf8(kMesesLargos[m - 1]) : QString();
}
QString NombreMesCorto(int m) {
    return (m >= 1 && m <= 12) ? QString::fromUtf8(kMesesCortos[m - 1]) : QString();
}

QString FormatoFecha(TDateTime fecha) {
    // Written directly: the month's note markers format every note's date at start-up.
    int a, m, d;
    DecodeDate(fecha, a, m, d);
    // Years that cannot be written in four digits go through the general formatter.
    if (a < 0 || a > 9999)
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), fecha);
    // Each character comes from digit arithmetic: day 5 and month 3 write 05 and 03, and year 987
    // writes 0987.
    const char16_t texto[10] = {
        char16_t(u'0' + d / 10),   char16_t(u'0' + d % 10),       u'/',
        char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),       u'/',
        char16_t(u'0' + a / 1000), char16_t(u'0' + a / 100 % 10), char16_t(u'0' + a / 10 % 10),
        char16_t(u'0' + a % 10)};
    return QString(reinterpret_cast<const QChar*>(texto), 10);
}
QString FormatoHora(TDateTime fecha) {
    return FormatDateTime(QStringLiteral("hh:nn:ss"), fecha);
}
QString FormatoFechaHora(TDateTime fecha) {
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), fecha);
}

QString FormatDateTime(const QString& patron, TDateTime fecha) {
    int a, m, d, h, n, s, z;
    DecodeDate(fecha, a, m, d);
    DecodeTime(fecha, h, n, s, z);
    // The day of the week in Qt's Monday-1 numbering, as the name tables expect.
    const int dow = AQDate(fecha).dayOfWeek();
    QString r;
    const int len = patron.size();
    // "m" right after an hour token means minutes, as in the platform's formatter.
    bool trasHora = false;
    for (int i = 0; i < len;) {
        const QChar c = patron[i].toLower();
        int run = 1;
        // A run of one letter is counted regardless of case, so "DD" and "dd" are both one token
        // of length 2, and the run length chooses the output.
        while (i + run < len && patron[i + run].toLower() == c)
            ++run;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is copied without its quotes, up to the next quote of the same kind; an
            // unclosed quote copies the rest of the pattern.
            int fin = patron.indexOf(patron[i], i + 1);
            if (fin < 0)
                fin = len;
            r += patron.mid(i + 1, fin - i - 1);
            i = fin + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'y':
            // One or two y give two digits (1987 gives 87); three or more give the year padded to
            // four digits.
            r += run <= 2 ? Dos(a % 100) : QString::number(a).rightJustified(4, QLatin1Char('0'));
            break;
        case 'd':
            if (run == 1)
                r += QString::number(d);
            else if (run == 2)
                r += Dos(d);
            else if (run == 3)
                r += NombreDiaCorto(dow);
            else
                r += NombreDiaLargo(dow);
            break;
        case 'm':
            // In "hh:mm" the h run sets trasHora, so mm writes minutes; in "dd/mm" it writes the
            // month. Three or more m are month names even after an hour.
            if (trasHora && run <= 2) {
                r += run == 1 ? QString::number(n) : Dos(n);
            } else if (run == 1) {
                r += QString::number(m);
            } else if (run == 2) {
                r += Dos(m);
            } else if (run == 3) {
                r += NombreMesCorto(m);
            } else {
                r += NombreMesLargo(m);
            }
            break;
        case 'h':
            r += run == 1 ? QString::number(h) : Dos(h);
            break;
        case 'n':
            r += run == 1 ? QString::number(n) : Dos(n);
            break;
        case 's':
            r += run == 1 ? QString::number(s) : Dos(s);
            break;
        case 'z':
            r += run == 1 ? QString::number(z)
                          : QString::number(z).rightJustified(3, QLatin1Char('0'));
            break;
        default:
            // Any other run, such as separators or unknown letters, is copied as written, keeping
            // its case.
            r += patron.mid(i, run);
            break;
        }
        // Only letters end the hour context, so the separator between "hh" and "mm" leaves it in
        // force.
        if (c == QLatin1Char('h'))
            trasHora = true;
        else if (c.isLetter())
            trasHora = false;
        i += run;
    }
    return r;
}

namespace {

// "dd/mm/yyyy" (any of the separators), the form every stored date is written in: read without
// the pattern, as the month's markers read thousands of them at start-up. False for any other
// text, which the pattern then reads.
bool LeerFechaFija(const QString& texto, TDateTime& fecha, bool& valida) {
    // Only exactly ten characters can have the fixed form; a day or month written with one digit
    // falls through to the pattern.
    if (texto.size() != 10)
        return false;
    const auto separador = [&](int i) {
        const char16_t c = texto[i].unicode();
        return c == u'/' || c == u'-' || c == u'.';
    };
    int cifras[8];
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        // Positions 2 and 5 must be separators; the other eight characters must be the digits of
        // dd, mm and yyyy, in that order.
        if (i == 2 || i == 5) {
            if (!separador(i))
                return false;
            continue;
        }
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        cifras[n++] = c - u'0';
    }
    const int dia = cifras[0] * 10 + cifras[1];
    const int mes = cifras[2] * 10 + cifras[3];
    const int anyo = cifras[4] * 1000 + cifras[5] * 100 + cifras[6] * 10 + cifras[7];
    // True here means only that the text had the fixed shape; valida tells whether the date is
    // real. Day 31 of month 02 returns true with valida false, so the pattern is not tried.
    valida = TryEncodeDate(anyo, mes, dia, fecha);
    return true;
}

} // namespace

bool LeerFecha(const QString& texto, TDateTime& fecha) {
    bool valida = false;
    // A text of fixed shape is answered here, valid or not; the pattern would accept the same
    // digits and reach the same result.
    if (LeerFechaFija(texto, fecha, valida))
        return valida;
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})[/\\-.](\\d{1,2})[/\\-.](\\d{2}|\\d{4})\\s*$"));
    auto mm = re.match(texto);
    if (!mm.hasMatch())
        return false;
    int anyo = mm.captured(3).toInt();
    if (mm.captured(3).size() == 2)
        anyo += anyo < 50 ? 2000 : 1900;
    // Day first, then month: "3/4/21" is the 3rd of April 2021.
    return TryEncodeDate(anyo, mm.captured(2).toInt(), mm.captured(1).toInt(), fecha);
}

bool LeerHora(const QString& texto, TDateTime& hora) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    auto mm = re.match(texto);
    if (!mm.hasMatch())
        return false;
    int h = mm.captured(1).toInt(), n = mm.captured(2).toInt();
    int s = mm.captured(3).isEmpty() ? 0 : mm.captured(3).toInt();
    // Seconds are optional, and each part is checked only against its upper bound, so "7:5" reads
    // as 07:05:00.
    if (h > 23 || n > 59 || s > 59)
        return false;
    hora = EncodeTime(h, n, s);
    return true;
}

bool LeerFechaHora(const QString& texto, TDateTime& fechaHora) {
    const QString t = texto.trimmed();
    const int blanco = t.indexOf(QLatin1Char(' '));
    TDateTime f = 0, h = 0;
    if (blanco < 0) {
        if (!LeerFecha(t, f))
            return false;
        fechaHora = f;
        return true;
    }
    if (!LeerFecha(t.left(blanco), f) || !LeerHora(t.mid(blanco + 1), h))
        return false;
    // The same sign rule as DeQDateTime: on a negative day the time is subtracted, so Partir reads
    // it back as a positive time.
    fechaHora = f >= 0 ? f + h : f - h;
    return true;
}

QString FormatoNumero(double valor, int decimales, bool miles) {
    // Works on the magnitude so the sign is added once at the end; the 'f' format always writes a
    // dot, which is split off below.
    QString t = QString::number(std::fabs(valor), 'f', decimales);
    QString entero = t.section(QLatin1Char('.'), 0, 0);
    QString frac = t.section(QLatin1Char('.'), 1);
    if (miles) {
        // A dot goes in every three digits counted from the right: 1234567 becomes 1.234.567.
        for (int i = entero.size() - 3; i > 0; i -= 3)
            entero.insert(i, QLatin1Char('.'));
    }
    QString r = entero;
    if (decimales > 0)
        r += QLatin1Char(',') + frac;
    // A value that rounds to all zeros, such as -0.001 with 2 decimals, is written "0,00" with no
    // minus sign.
    bool cero = true;
    for (QChar c : r)
        if (c.isDigit() && c != QLatin1Char('0'))
            cero = false;
    if (valor < 0 && !cero)
        r.prepend(QLatin1Char('-'));
    return r;
}

QString FormatoFloat(double valor) {
    // Fifteen significant digits are tried first, so 0.1 stays short; seventeen are used only when
    // fifteen do not read back to the same double.
    QString t = QString::number(valor, 'g', 15);
    if (t.toDouble() != valor)
        t = QString::number(valor, 'g', 17);
    if (t.contains(QLatin1Char('e'))) {
        t.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    // The decimal point becomes a comma, and the exponent letter stays upper case: 1e+20 is
    // written 1E+20.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

bool LeerNumero(const QString& texto, double& valor) {
    QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    // "1.234,5": the dots group thousands; "1234,5" and "1234.5" read as they look.
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = t.toDouble(&ok);
    // Infinities and NaN are refused, and valor is left unchanged on any failure.
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}
