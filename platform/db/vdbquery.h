// TVDBQuery: an SQL command on a TVDBDatabase. ExecSQL() runs it; Open() runs a SELECT and
// offers its rows as a read-only dataset. Values always go in Params (in "?" order) or by
// name (ParamByName for ":nombre"), never into the SQL text.
#pragma once

#include "vdbdatabase.h"
#include "vdbdataset.h"

#include <QHash>
#include <QVector>

class TVDBQuery : public TDataSetVdr {
public:
    TVDBQuery() = default;
    explicit TVDBQuery(TVDBDatabase* bd, const QString& sql = QString()) : bd_(bd), sql_(sql) {}
    ~TVDBQuery() override;

    TVDBDatabase* Database() const { return bd_; }
    void SetDatabase(TVDBDatabase* bd) { bd_ = bd; }
    const QString& SQL() const { return sql_; }
    // Closes the result and forgets the values of the previous text.
    void SetSQL(const QString& sql);
    QVariantList Params;
    void ParamByName(const QString& nombre, const QVariant& valor) {
        nombres_.insert(nombre, valor);
    }

    // Runs the command; the number of rows changed.
    int ExecSQL();

    void Open() override;
    void Close() override;
    bool Active() const override { return activa_; }
    TEstadoDataSet State() const override {
        return activa_ ? TEstadoDataSet::dsBrowse : TEstadoDataSet::dsInactive;
    }
    void First() override;
    void Last() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return eof_; }
    bool Bof() const override { return bof_; }
    int RecordCount() const override { return filas_.size(); }
    int RecNo() const override { return pos_ + 1; }
    // A query result cannot be changed: these raise EVDBError.
    void Append() override;
    void Edit() override;
    void Post() override {}
    void Cancel() override {}
    void Delete() override;
    QStringList FieldNames() const override;
    bool HasField(const QString& nombre) const override;
    TTipoCampo FieldType(const QString& nombre) const override;
    QVariant GetValue(const QString& nombre) const override;
    void SetValue(const QString& nombre, const QVariant& valor) override;

private:
    int Columna(const QString& nombre) const;
    void Preparar(class TSentenciaVdr& st) const;
    [[noreturn]] void SoloLectura() const;

    TVDBDatabase* bd_ = nullptr;
    QString sql_;
    QVariantHash nombres_;
    bool activa_ = false;
    QVector<TColumnaDef> columnas_;
    QVector<QVector<QVariant>> filas_;
    int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;
};
