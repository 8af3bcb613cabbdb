// TVDBQuery: an SQL command on a TVDBDatabase. ExecSQL() runs it; Open() runs a SELECT and
// offers its rows as a read-only dataset. Values always go in Params (in "?" order) or by
// name (ParamByName for ":nombre"), never into the SQL text.
#pragma once

#include "vdbdatabase.h"
#include "vdbdataset.h"

#include <QHash>
#include <QObject>
#include <QVector>
#include <memory>

class TSentenciaVdr;

class TVDBQuery : public TDataSetVdr {
public:
    TVDBQuery();
    explicit TVDBQuery(TVDBDatabase* bd, const QString& sql = QString());
    ~TVDBQuery() override;

    TVDBDatabase* Database() const { return bd_; }
    void SetDatabase(TVDBDatabase* bd) { bd_ = bd; }
    const QString& SQL() const { return sql_; }
    // Closes the result and forgets the values of the previous text.
    void SetSQL(const QString& sql);
    QVariantList Params;
    // Forward only: rows are read as Next() reaches them, a block at a time, instead of all of
    // them at Open (a long report's source holds one block, not the whole result). RecordCount
    // is a count of the same query; First runs it again; Prior and Last are refused.
    // The rows are always read on the thread that opened the query, the one its connection
    // belongs to: another thread walking it has each block read there, so the opening thread
    // must go on with its events meanwhile (as the window does for a report on a worker).
    bool Unidireccional = false;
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
    int RecordCount() const override { return Unidireccional ? total_ : int(filas_.size()); }
    int RecNo() const override { return base_ + pos_ + 1; }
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
    void Preparar(TSentenciaVdr& st) const;
    [[noreturn]] void SoloLectura() const;
    [[noreturn]] void SoloAvanza() const;
    QVector<QVariant> LeerFila(TSentenciaVdr& st) const;
    void LeerBloque(bool desdeElPrincipio = false);

    TVDBDatabase* bd_ = nullptr;
    QString sql_;
    QVariantHash nombres_;
    bool activa_ = false;
    QVector<TColumnaDef> columnas_;
    // Every row, or the block read last when forward only (base_: the rows before it).
    QVector<QVector<QVariant>> filas_;
    int base_ = 0;
    int total_ = 0;
    bool agotada_ = false;
    int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    // Forward only: the running statement, and an object of the opening thread.
    std::unique_ptr<QObject> hilo_;
    std::unique_ptr<TSentenciaVdr> st_;
};
