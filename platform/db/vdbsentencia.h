// Prepared statement with bound values: the engine's own, and the row RecorrerSQL hands out.
#pragma once

#include "vdbcatalogo.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
class TVDBDatabase;

class TSentenciaVdr {
public:
    TSentenciaVdr(const TVDBDatabase& bd, const QString& sql);
    ~TSentenciaVdr();
    TSentenciaVdr(const TSentenciaVdr&) = delete;
    TSentenciaVdr& operator=(const TSentenciaVdr&) = delete;

    // 1-based, as SQLite numbers parameters.
    void Enlazar(int indice, const QVariant& valor);
    void EnlazarNombre(const QString& nombre, const QVariant& valor);
    void EnlazarTodos(const QVariantList& valores);
    int Parametros() const;
    // true: a row is ready; false: done. Raises EVDBError.
    bool Paso();
    void Reiniciar();

    int Columnas() const;
    QString NombreColumna(int i) const;
    // The declared type of a result column, when it comes straight from a table column.
    QString TipoDeclarado(int i) const;
    // A value read as the column type says (Money for CURRENCY, bool for BOOLEAN ...).
    QVariant Valor(int i, TTipoCampo tipo) const;
    // A value as SQLite holds it (integers, doubles, text, bytes).
    QVariant ValorCrudo(int i) const;
    qint64 Entero(int i) const;
    double Real(int i) const;
    // A text value's UTF-8 bytes without a copy, valid until the next step; empty for NULL.
    QByteArray TextoSinCopia(int i) const;

private:
    const TVDBDatabase& bd_;
    sqlite3_stmt* st_ = nullptr;
    QString sql_;
};
