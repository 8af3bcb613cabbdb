/*
 * Turns loosely typed QVariant values into the one form each column type stores, and reads a field
 * of the current row back in whatever form a caller asks for. NormalizarValor is the strict
 * direction: a value that cannot fit raises EVDBError through NoValido, while null or invalid
 * input always becomes a null QVariant. TCampoVdr keeps only a dataset reference and a field name,
 * so every As...() call fetches the value again through GetValue and Set goes through SetValue.
 * The readers are lenient: null or unparsable text reads as 0, false, empty text or a zero Money
 * instead of raising.
 */
#include "vdbdataset.h"

#include "vdberror.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

// True only when the variant holds the registered Money metatype; a double or a text holding an
// amount does not count.
bool EsMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>();
}

// Never returns; the message shows at most the first 40 characters of the value's text, so a
// 100-character string appears as 40 characters followed by "...".
[[noreturn]] void NoValido(const TColumnaDef& c, const QVariant& v) {
    QString texto = v.toString();
    if (texto.size() > 40)
        texto = texto.left(40) + QStringLiteral("...");
    throw EVDBError(
        QStringLiteral("Valor no válido para el campo %1: \"%2\".").arg(c.nombre, texto));
}

// Integer for Int32, Int64 and Boolean columns. Money drops its fraction by integer division,
// which truncates toward zero: 123456 ten-thousandths (12,3456) gives 12, and -123456 gives -12.
// Text is trimmed first, so " 42 " parses, while "4.2" fails toLongLong and is rejected.
qint64 EnteroDe(const TColumnaDef& c, const QVariant& v) {
    if (EsMoney(v))
        return v.value<Money>().Diezmilesimas() / 10000;
    bool ok = false;
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 9.2e18 stays just below qint64's maximum of about 9.22e18, so the cast below cannot
        // overflow; NaN and infinities are rejected as well.
        if (!std::isfinite(d) || std::abs(d) > 9.2e18)
            NoValido(c, v);
        return static_cast<qint64>(std::trunc(d));
    }
    case QMetaType::QString:
        n = v.toString().trimmed().toLongLong(&ok);
        break;
    default:
        n = v.toLongLong(&ok);
    }
    if (!ok)
        NoValido(c, v);
    return n;
}

// Day number with a fraction (TDateTime as a double). Text is tried as a date-time first and then
// as a date alone; any other type must convert to a finite double.
double FechaDe(const TColumnaDef& c, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return DeQDate(v.toDate());
    case QMetaType::QDateTime:
        return DeQDateTime(v.toDateTime());
    case QMetaType::QString: {
        TDateTime f = 0;
        if (LeerFechaHora(v.toString(), f) || LeerFecha(v.toString(), f))
            return f;
        // NoValido does not return, so control never falls into the numeric case below.
        NoValido(c, v);
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            NoValido(c, v);
        return d;
    }
    }
}

} // namespace

QVariant NormalizarValor(const TColumnaDef& c, const QVariant& v, bool comprobarLongitud) {
    // Null and invalid both become an invalid QVariant before the column type is looked at, so no
    // column type rejects a missing value here.
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (c.tipo) {
    case TTipoCampo::Int32: {
        const qint64 n = EnteroDe(c, v);
        // The range is checked on the 64-bit result, so 3000000000 is rejected instead of
        // wrapping; the value is still returned as a qint64.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            NoValido(c, v);
        return QVariant(n);
    }
    case TTipoCampo::Int64:
        return QVariant(EnteroDe(c, v));
    case TTipoCampo::Boolean:
        // Text accepts only true, false, 1 or 0 in any case, and blank means false; "yes" raises.
        // Other types go through EnteroDe, so 2.7 becomes true and 0.4 becomes false, because it
        // truncates to 0.
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1"))
                return QVariant(true);
            if (t == QLatin1String("false") || t == QLatin1String("0") || t.isEmpty())
                return QVariant(false);
            NoValido(c, v);
        }
        return QVariant(EnteroDe(c, v) != 0);
    case TTipoCampo::Date:
        // Date columns drop the time of day: 45000.75 is stored as 45000.0.
        return QVariant(std::floor(FechaDe(c, v)));
    case TTipoCampo::DateTime:
        return QVariant(FechaDe(c, v));
    case TTipoCampo::Currency: {
        // A Money passes unchanged. Text goes through the Spanish parser, so "1.234,5" is accepted
        // but "1234.5" is not. Doubles round to the nearest ten-thousandth, and integers or
        // booleans count whole units: 7 becomes 70000 ten-thousandths.
        if (EsMoney(v))
            return v;
        Money m;
        if (v.typeId() == QMetaType::QString) {
            if (!Money::Leer(v.toString(), m))
                NoValido(c, v);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            m = Money::DesdeDouble(v.toDouble());
        } else {
            m = Money::DesdeUnidades(EnteroDe(c, v));
        }
        return QVariant::fromValue(m);
    }
    case TTipoCampo::Double: {
        if (EsMoney(v))
            return QVariant(v.value<Money>().AsDouble());
        if (v.typeId() == QMetaType::QString) {
            double d = 0;
            if (!LeerNumero(v.toString(), d))
                NoValido(c, v);
            return QVariant(d);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            NoValido(c, v);
        return QVariant(d);
    }
    case TTipoCampo::VarChar: {
        // Money becomes text with four decimals and no thousands dots, for example "1234,5000", so
        // no precision is lost. The limit counts QString characters and is skipped when
        // comprobarLongitud is off or longitud is 0 or less.
        const QString t = EsMoney(v) ? v.value<Money>().Texto(4, false) : v.toString();
        if (comprobarLongitud && c.longitud > 0 && t.size() > c.longitud)
            throw EVDBError(QStringLiteral("El texto del campo %1 supera los %2 caracteres.")
                                .arg(c.nombre)
                                .arg(c.longitud));
        return QVariant(t);
    }
    case TTipoCampo::Memo:
        return QVariant(v.toString());
    case TTipoCampo::Picture:
        // A picture given as text is stored as its UTF-8 bytes.
        return QVariant(v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray());
    }
    // Reached only for a tipo outside the cases above; the value then goes back unconverted.
    return v;
}

QVariant TCampoVdr::Value() const {
    // Read through the dataset on every call, so the result follows the dataset's current row and
    // is not a snapshot.
    return ds_.GetValue(nombre_);
}

bool TCampoVdr::IsNull() const {
    return Value().isNull();
}

TTipoCampo TCampoVdr::Tipo() const {
    return ds_.FieldType(nombre_);
}

// Display text: null gives empty text, Money shows two rounded decimals without thousands dots, a
// DateTime with no time part prints as a plain date, and Boolean prints "True" or "False".
QString TCampoVdr::AsString() const {
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    if (EsMoney(v))
        return v.value<Money>().Texto(2, false);
    switch (Tipo()) {
    case TTipoCampo::Date:
        return FormatoFecha(v.toDouble());
    case TTipoCampo::DateTime:
        return TimeOf(v.toDouble()) == 0 ? FormatoFecha(v.toDouble())
                                         : FormatoFechaHora(v.toDouble());
    case TTipoCampo::Double:
        return FormatoFloat(v.toDouble());
    case TTipoCampo::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TTipoCampo::Picture:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Null and unparsable text both give 0, because the result of a failed toLongLong is kept; doubles
// and Money truncate toward zero.
qint64 TCampoVdr::AsInt64() const {
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (EsMoney(v))
        return v.value<Money>().Diezmilesimas() / 10000;
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(v.toDouble());
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

int TCampoVdr::AsInteger() const {
    return static_cast<int>(AsInt64());
}

double TCampoVdr::AsFloat() const {
    const QVariant v = Value();
    if (EsMoney(v))
        return v.value<Money>().AsDouble();
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        return LeerNumero(v.toString(), d) ? d : 0.0;
    }
    return v.toDouble();
}

// Text counts as true only for "true" in any case or "1"; every other string, including "yes", is
// false.
bool TCampoVdr::AsBoolean() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               v.toString().trimmed() == QLatin1String("1");
    return v.toBool();
}

TDateTime TCampoVdr::AsDateTime() const {
    // Dates are stored as doubles, so this returns the raw day number; null reads as 0.
    return Value().toDouble();
}

// Null or unparsable text gives a zero Money. Doubles round to ten-thousandths, and any other type
// counts whole units through toLongLong.
Money TCampoVdr::AsMoney() const {
    const QVariant v = Value();
    if (v.isNull())
        return Money();
    if (EsMoney(v))
        return v.value<Money>();
    if (v.typeId() == QMetaType::QString) {
        Money m;
        return Money::Leer(v.toString(), m) ? m : Money();
    }
    if (v.typeId() == QMetaType::Double)
        return Money::DesdeDouble(v.toDouble());
    return Money::DesdeUnidades(v.toLongLong());
}

QByteArray TCampoVdr::AsBytes() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void TCampoVdr::Set(const QVariant& valor) {
    // Passes the raw value on, leaving any conversion to the dataset's SetValue.
    ds_.SetValue(nombre_, valor);
}
