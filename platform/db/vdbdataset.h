// TDataSetVdr: the dataset every table-like object of the program offers (database tables,
// query results, temporary report tables). Navigation as in the original class library:
// First() then "while (!Eof()) { ...; Next(); }"; Append()/Edit(), set fields, Post().
// Moving or closing while editing posts (moving) or cancels (closing) the pending row.
#pragma once

#include "vdbcatalogo.h"
#include "vdbmoney.h"
#include "vdrfecha.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class TEstadoDataSet { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDataSetVdr;

// A field of the current row, by name: read with As...(), write with Set(...).
// Reading null gives 0, false or empty text, as the original did.
class TCampoVdr {
public:
    TCampoVdr(TDataSetVdr& ds, QString nombre) : ds_(ds), nombre_(std::move(nombre)) {}

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    Money AsMoney() const;
    QByteArray AsBytes() const;

    void Set(const QVariant& valor);
    void Set(const QString& valor) { Set(QVariant(valor)); }
    void Set(const char* valor) { Set(QVariant(QString::fromUtf8(valor))); }
    void Set(int valor) { Set(QVariant(valor)); }
    void Set(qint64 valor) { Set(QVariant(valor)); }
    void Set(double valor) { Set(QVariant(valor)); }
    void Set(bool valor) { Set(QVariant(valor)); }
    void Set(Money valor) { Set(QVariant::fromValue(valor)); }
    void Set(const QByteArray& valor) { Set(QVariant(valor)); }
    void Clear() { Set(QVariant()); }

    const QString& Nombre() const { return nombre_; }
    TTipoCampo Tipo() const;

private:
    TDataSetVdr& ds_;
    QString nombre_;
};

class TDataSetVdr {
public:
    virtual ~TDataSetVdr() = default;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;
    virtual TEstadoDataSet State() const = 0;

    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0;
    virtual int RecordCount() const = 0;
    // 1-based position of the current row, 0 with no rows.
    virtual int RecNo() const = 0;
    bool IsEmpty() const { return RecordCount() == 0; }

    virtual void Append() = 0;
    void Insert() { Append(); }
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    // Deletes the current row; the row that followed becomes current (Eof when none did).
    virtual void Delete() = 0;

    virtual QStringList FieldNames() const = 0;
    virtual bool HasField(const QString& nombre) const = 0;
    virtual TTipoCampo FieldType(const QString& nombre) const = 0;
    // Raises EVDBError for an unknown field or a value the column cannot hold.
    virtual QVariant GetValue(const QString& nombre) const = 0;
    virtual void SetValue(const QString& nombre, const QVariant& valor) = 0;

    TCampoVdr FieldByName(const QString& nombre) { return TCampoVdr(*this, nombre); }
};

// Conversions every dataset shares: the value a column of this type stores, from any QVariant
// (raises EVDBError with the field's name when it does not fit). comprobarLongitud off for
// values that are only compared, never stored.
QVariant NormalizarValor(const TColumnaDef& columna, const QVariant& valor,
                         bool comprobarLongitud = true);
