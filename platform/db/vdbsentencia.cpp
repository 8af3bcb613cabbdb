/*
 * Wraps one prepared SQLite statement on a TVDBDatabase connection. The constructor prepares
 * exactly one statement, the Enlazar methods bind values mapped from QVariant, Paso steps it, and
 * the readers convert columns of the row the last step stopped on. SQLite errors are handed to the
 * database's Comprobar with a short context text. Reiniciar rewinds the statement and also clears
 * its bindings, so every run after it must bind its values again.
 */
#include "vdbsentencia.h"

#include "vdbdatabase.h"
#include "vdbmoney.h"
#include "vdrfecha.h"

#include <sqlite3.h>

namespace {
// A value is read only from the row the last step stopped on, by a column the query has.
bool ColumnaDeLaFila(sqlite3_stmt* st, int i) {
    // sqlite3_data_count is 0 unless the last step gave a row, so the check also fails before the
    // first step and after the last.
    return i >= 0 && i < sqlite3_data_count(st);
}
} // namespace

TSentenciaVdr::TSentenciaVdr(const TVDBDatabase& bd, const QString& sql) : bd_(bd), sql_(sql) {
    if (!bd.Handle())
        throw EVDBError(QStringLiteral("La base de datos no está abierta."));
    const QByteArray texto = sql.toUtf8();
    const char* resto = nullptr;
    // The size includes the terminating NUL of the UTF-8 text; resto is left pointing just past
    // the first statement.
    bd.Comprobar(sqlite3_prepare_v2(bd.Handle(), texto.constData(), texto.size() + 1, &st_, &resto),
                 QStringLiteral("Preparando consulta"));
    // A text of only blanks or comments prepares without error but gives no statement.
    if (!st_)
        throw EVDBError(QStringLiteral("Consulta vacía."));
    // One statement per command: a second one would run unseen.
    if (resto && !QByteArray(resto).trimmed().isEmpty()) {
        // The statement is finalized here because the destructor does not run for an object whose
        // constructor throws.
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw EVDBError(QStringLiteral("Solo se admite una sentencia por consulta."));
    }
}

TSentenciaVdr::~TSentenciaVdr() {
    sqlite3_finalize(st_);
}

// Invalid and null variants bind SQL NULL; Money binds its Diezmilesimas() integer; dates and
// date-times bind as doubles through DeQDate and DeQDateTime; byte arrays bind as blobs; anything
// else binds as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the bytes, since the local
// QByteArray ends with its case.
void TSentenciaVdr::Enlazar(int i, const QVariant& v) {
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull())
        rc = sqlite3_bind_null(st_, i);
    else if (v.metaType() == QMetaType::fromType<Money>())
        rc = sqlite3_bind_int64(st_, i, v.value<Money>().Diezmilesimas());
    else
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st_, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st_, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st_, i, v.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_double(st_, i, DeQDate(v.toDate()));
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(st_, i, DeQDateTime(v.toDateTime()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(st_, i, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(st_, i, t.constData(), static_cast<sqlite3_uint64>(t.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    // The message is made only on failure: long runs of updates bind values by the thousand.
    if (rc != SQLITE_OK)
        bd_.Comprobar(rc, QStringLiteral("Enlazando el valor %1").arg(i));
}

// The colon is added when missing, so "cliente" and ":cliente" name the same parameter; SQLite
// gives index 0 for an unknown name, which is refused.
void TSentenciaVdr::EnlazarNombre(const QString& nombre, const QVariant& valor) {
    const QByteArray n =
        (nombre.startsWith(QLatin1Char(':')) ? nombre : QLatin1Char(':') + nombre).toUtf8();
    const int i = sqlite3_bind_parameter_index(st_, n.constData());
    if (i == 0)
        throw EVDBError(QStringLiteral("Parámetro desconocido: %1.").arg(nombre));
    Enlazar(i, valor);
}

// The count must match exactly: three "?" and two values throw before anything is bound.
void TSentenciaVdr::EnlazarTodos(const QVariantList& valores) {
    if (valores.size() != Parametros())
        throw EVDBError(QStringLiteral("La consulta espera %1 valores y recibe %2.")
                            .arg(Parametros())
                            .arg(valores.size()));
    for (int i = 0; i < valores.size(); ++i)
        Enlazar(i + 1, valores[i]);
}

int TSentenciaVdr::Parametros() const {
    return sqlite3_bind_parameter_count(st_);
}

// SQLITE_ROW and SQLITE_DONE are the only results taken as success; any other code goes to
// Comprobar with the context text.
bool TSentenciaVdr::Paso() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    bd_.Comprobar(rc, QStringLiteral("Ejecutando consulta"));
    return false;
}

// After this every parameter reads as NULL until it is bound again.
void TSentenciaVdr::Reiniciar() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

int TSentenciaVdr::Columnas() const {
    return sqlite3_column_count(st_);
}

QString TSentenciaVdr::NombreColumna(int i) const {
    Q_ASSERT(i >= 0 && i < Columnas());
    return QString::fromUtf8(sqlite3_column_name(st_, i));
}

// SQLite gives no declared type for an expression, so the result is then an empty string, which
// TVDBQuery uses to tell expressions from table columns.
QString TSentenciaVdr::TipoDeclarado(int i) const {
    Q_ASSERT(i >= 0 && i < Columnas());
    const char* d = sqlite3_column_decltype(st_, i);
    return d ? QString::fromUtf8(d) : QString();
}

qint64 TSentenciaVdr::Entero(int i) const {
    Q_ASSERT(ColumnaDeLaFila(st_, i));
    return sqlite3_column_int64(st_, i);
}

double TSentenciaVdr::Real(int i) const {
    Q_ASSERT(ColumnaDeLaFila(st_, i));
    return sqlite3_column_double(st_, i);
}

// fromRawData does not copy: the bytes belong to SQLite and change with the next step or reset of
// this statement.
QByteArray TSentenciaVdr::TextoSinCopia(int i) const {
    Q_ASSERT(ColumnaDeLaFila(st_, i));
    const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return texto ? QByteArray::fromRawData(texto, sqlite3_column_bytes(st_, i)) : QByteArray();
}

// Integers always come back as qint64, and NULL as an invalid QVariant.
QVariant TSentenciaVdr::ValorCrudo(int i) const {
    Q_ASSERT(ColumnaDeLaFila(st_, i));
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)),
                              sqlite3_column_bytes(st_, i)));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st_, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st_, i)));
    }
    default:
        return QVariant();
    }
}

// NULL is an invalid QVariant whatever the type. Text or bytes in an integer column are returned
// as stored, not turned into a number; a Boolean is true for any nonzero value; Date and DateTime
// come back as the stored double, not as a QDate.
QVariant TSentenciaVdr::Valor(int i, TTipoCampo tipo) const {
    Q_ASSERT(ColumnaDeLaFila(st_, i));
    const int t = sqlite3_column_type(st_, i);
    if (t == SQLITE_NULL)
        return QVariant();
    switch (tipo) {
    case TTipoCampo::Int32:
    case TTipoCampo::Int64:
        if (t == SQLITE_TEXT || t == SQLITE_BLOB)
            return ValorCrudo(i);
        return QVariant(static_cast<qint64>(sqlite3_column_int64(st_, i)));
    case TTipoCampo::Boolean:
        return QVariant(sqlite3_column_int64(st_, i) != 0);
    case TTipoCampo::Date:
    case TTipoCampo::DateTime:
    case TTipoCampo::Double:
        return QVariant(sqlite3_column_double(st_, i));
    case TTipoCampo::Currency:
        // The stored integer is read back into Money, the inverse of what Enlazar binds.
        return QVariant::fromValue(Money::DesdeDiezmilesimas(sqlite3_column_int64(st_, i)));
    case TTipoCampo::VarChar:
    case TTipoCampo::Memo:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)),
                              sqlite3_column_bytes(st_, i)));
    case TTipoCampo::Picture:
        // Text or bytes come back as a byte array; a number in a Picture column is returned as
        // stored.
        if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
            const void* p = sqlite3_column_blob(st_, i);
            return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st_, i)));
        }
        return ValorCrudo(i);
    }
    // A type outside the cases above falls back to the stored value.
    return ValorCrudo(i);
}
