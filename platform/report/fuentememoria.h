// A read-only dataset held in memory, one map of field values per row.
#pragma once

#include "vdbdataset.h"

#include <QList>
#include <QVariantMap>

// Serves the rows of Filas by position. fila_ is the current index, moved by First, Next, Prior
// and Last, and Eof holds once it passes the last row. Editing calls do nothing and every field
// reports VarChar.
class TFuenteMemoria : public TDataSetVdr {
public:
    QList<QVariantMap> Filas;

    void Open() override {}
    void Close() override {}
    bool Active() const override { return true; }
    TEstadoDataSet State() const override { return TEstadoDataSet::dsBrowse; }
    void First() override { fila_ = 0; }
    void Last() override { fila_ = Filas.size() - 1; }
    void Next() override { ++fila_; }
    void Prior() override { --fila_; }
    bool Eof() const override { return fila_ >= Filas.size(); }
    bool Bof() const override { return fila_ <= 0; }
    int RecordCount() const override { return int(Filas.size()); }
    int RecNo() const override { return int(fila_ + 1); }
    void Append() override {}
    void Edit() override {}
    void Post() override {}
    void Cancel() override {}
    void Delete() override {}
    // Field names come from the first row only. With no rows, value(0) gives an empty map, so
    // there are no fields.
    QStringList FieldNames() const override { return Filas.value(0).keys(); }
    bool HasField(const QString& nombre) const override { return Filas.value(0).contains(nombre); }
    TTipoCampo FieldType(const QString&) const override { return TTipoCampo::VarChar; }
    // Indexes the current row with no bound check, so callers test Eof first, as the report's
    // value reader does.
    QVariant GetValue(const QString& nombre) const override { return Filas[fila_].value(nombre); }
    void SetValue(const QString&, const QVariant&) override {}

private:
    qsizetype fila_ = 0;
};
