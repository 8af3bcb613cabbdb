// Catalogue of a database: tables, typed columns and named indexes. Table and column names
// reach SQL text only from here, never from outside input.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

enum class TTipoCampo {
    Int32,
    Int64,
    VarChar,
    Boolean,
    Date,
    DateTime,
    Currency,
    Double,
    Memo,
    Picture
};

struct TColumnaDef {
    QString nombre;
    TTipoCampo tipo = TTipoCampo::Int32;
    int longitud = 0;       // declared characters of a VARCHAR, enforced on post
    bool identidad = false; // filled by the engine with 1, 2, 3 ... (never reused)
    bool cifrado = false;   // the whole file is enciphered; kept for the database panel
    bool comprimido = false;
};

struct TIndiceDef {
    QString nombre;
    QStringList columnas;
};

struct TTablaDef {
    QString nombre;
    QVector<TColumnaDef> columnas;
    QVector<TIndiceDef> indices;

    // Case-insensitive, as SQL names are; -1 / nullptr when unknown.
    int PosColumna(const QString& nombreColumna) const;
    const TColumnaDef* Columna(const QString& nombreColumna) const;
    const TIndiceDef* Indice(const QString& nombreIndice) const;
};

// Letters, digits and "_" only, starting with a letter or "_".
bool NombreSqlValido(const QString& nombre);
// The name quoted as an SQL identifier; raises EVDBError when it is not a valid name.
QString IdentificadorSql(const QString& nombre);

// Column type as declared in the file, so the catalogue can be read back from any file:
// "INT32", "INT64", "VARCHAR(n)", "BOOLEAN", "DATE", "DATETIME", "CURRENCY", "DOUBLE",
// "TEXT" (memo), "BLOB" (picture); an identity column is "INTEGER PRIMARY KEY AUTOINCREMENT".
QString DeclaracionTipo(const TColumnaDef& columna);
// A type by its name ("INT32", "VARCHAR(n)" with its length, "MEMO", "PICTURE", "TEXT",
// "BLOB" ...); false for a name no column type has.
bool TipoCampoDesdeNombre(const QString& nombre, TTipoCampo& tipo, int& longitud);
// Reads a declared type back; unknown declarations become memo text.
TColumnaDef ColumnaDesdeDeclaracion(const QString& nombre, const QString& declaracion,
                                    bool clavePrimaria);

QString SentenciaCrearTabla(const TTablaDef& tabla);
QString SentenciaCrearIndice(const TTablaDef& tabla, const TIndiceDef& indice);
