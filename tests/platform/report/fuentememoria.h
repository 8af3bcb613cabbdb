// A data source held in memory, one map of field values per row.
#pragma once

#include "fuenteinforme.h"

#include <QList>
#include <QVariantMap>

class TFuenteMemoria : public IFuenteInforme {
public:
    QList<QVariantMap> Filas;

    void First() override { fila_ = 0; }
    void Next() override { ++fila_; }
    bool Eof() const override { return fila_ >= Filas.size(); }
    int RecordCount() const override { return int(Filas.size()); }
    QVariant ValorCampo(const QString& nombre) const override {
        return Eof() ? QVariant() : Filas[fila_].value(nombre);
    }

private:
    qsizetype fila_ = 0;
};
