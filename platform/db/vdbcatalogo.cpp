/*
 * Maps table and index definitions to SQL text and back. Column and index names are looked up
 * case-insensitively, checked against a plain identifier pattern and always quoted when written.
 * Field types are written as declared type names and parsed back from the declarations found in a
 * table. CREATE TABLE and CREATE INDEX statements are built from the definitions. An invalid name,
 * or an index column its table lacks, throws EVDBError.
 */
#include "vdbcatalogo.h"

#include "vdberror.h"

#include <QHash>
#include <QRegularExpression>

int TTablaDef::PosColumna(const QString& nombreColumna) const {
    // A linear scan where the first column whose name matches regardless of case wins; -1 when
    // none matches.
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].nombre.compare(nombreColumna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TColumnaDef* TTablaDef::Columna(const QString& nombreColumna) const {
    const int i = PosColumna(nombreColumna);
    // Points into columnas, so it stays valid only while that vector is unchanged.
    return i < 0 ? nullptr : &columnas[i];
}

const TIndiceDef* TTablaDef::Indice(const QString& nombreIndice) const {
    for (const TIndiceDef& ind : indices)
        if (ind.nombre.compare(nombreIndice, Qt::CaseInsensitive) == 0)
            return &ind;
    return nullptr;
}

bool NombreSqlValido(const QString& nombre) {
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Letters, digits and underscores, starting with no digit, up to 128 characters; an empty name
    // fails. "Cliente_2" passes, while "2x" and "a-b" fail.
    return nombre.size() <= 128 && patron.match(nombre).hasMatch();
}

QString IdentificadorSql(const QString& nombre) {
    if (!NombreSqlValido(nombre))
        throw EVDBError(
            QStringLiteral("Nombre no válido en la base de datos: \"%1\".").arg(nombre));
    // A valid name has no double quote in it, so the quotes need no escaping.
    return QLatin1Char('"') + nombre + QLatin1Char('"');
}

QString DeclaracionTipo(const TColumnaDef& c) {
    // An identity column is always declared this way, whatever its tipo.
    if (c.identidad)
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (c.tipo) {
    case TTipoCampo::Int32:
        return QStringLiteral("INT32");
    case TTipoCampo::Int64:
        return QStringLiteral("INT64");
    case TTipoCampo::VarChar:
        return QStringLiteral("VARCHAR(%1)").arg(c.longitud);
    case TTipoCampo::Boolean:
        return QStringLiteral("BOOLEAN");
    case TTipoCampo::Date:
        return QStringLiteral("DATE");
    case TTipoCampo::DateTime:
        return QStringLiteral("DATETIME");
    case TTipoCampo::Currency:
        return QStringLiteral("CURRENCY");
    case TTipoCampo::Double:
        return QStringLiteral("DOUBLE");
    case TTipoCampo::Memo:
        return QStringLiteral("TEXT");
    case TTipoCampo::Picture:
        return QStringLiteral("BLOB");
    }
    // A value outside the listed enumerators falls through the switch and is declared TEXT.
    return QStringLiteral("TEXT");
}

bool TipoCampoDesdeNombre(const QString& nombre, TTipoCampo& tipo, int& longitud) {
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    static const QHash<QString, TTipoCampo> tipos = {
        {QStringLiteral("INT32"), TTipoCampo::Int32},
        {QStringLiteral("INT64"), TTipoCampo::Int64},
        {QStringLiteral("INTEGER"), TTipoCampo::Int64},
        {QStringLiteral("BOOLEAN"), TTipoCampo::Boolean},
        {QStringLiteral("DATE"), TTipoCampo::Date},
        {QStringLiteral("DATETIME"), TTipoCampo::DateTime},
        {QStringLiteral("CURRENCY"), TTipoCampo::Currency},
        {QStringLiteral("DOUBLE"), TTipoCampo::Double},
        {QStringLiteral("REAL"), TTipoCampo::Double},
        {QStringLiteral("MEMO"), TTipoCampo::Memo},
        {QStringLiteral("TEXT"), TTipoCampo::Memo},
        {QStringLiteral("PICTURE"), TTipoCampo::Picture},
        {QStringLiteral("BLOB"), TTipoCampo::Picture}};
    // Trimmed and upper-cased before matching, so " varchar ( 40 )" gives VarChar of length 40 and
    // "Integer" gives Int64.
    const QString n = nombre.trimmed().toUpper();
    longitud = 0;
    if (const auto m = varchar.match(n); m.hasMatch()) {
        tipo = TTipoCampo::VarChar;
        // QString::toInt gives 0 for digits too many for an int, so such a length reads as 0.
        longitud = m.captured(1).toInt();
        return true;
    }
    const auto it = tipos.constFind(n);
    if (it == tipos.constEnd())
        return false;
    tipo = *it;
    return true;
}

TColumnaDef ColumnaDesdeDeclaracion(const QString& nombre, const QString& declaracion,
                                    bool clavePrimaria) {
    TColumnaDef c;
    c.nombre = nombre;
    // This matches what DeclaracionTipo writes for an identity column, so a table read back keeps
    // its identity.
    if (clavePrimaria && declaracion.trimmed().toUpper().startsWith(QLatin1String("INTEGER"))) {
        c.tipo = TTipoCampo::Int64;
        c.identidad = true;
    } else if (!TipoCampoDesdeNombre(declaracion, c.tipo, c.longitud)) {
        // An unknown type name becomes Memo, and the column is still read rather than rejected.
        c.tipo = TTipoCampo::Memo;
    }
    return c;
}

QString SentenciaCrearTabla(const TTablaDef& tabla) {
    QStringList columnas;
    for (const TColumnaDef& c : tabla.columnas)
        columnas << IdentificadorSql(c.nombre) + QLatin1Char(' ') + DeclaracionTipo(c);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(IdentificadorSql(tabla.nombre), columnas.join(QStringLiteral(", ")));
}

QString SentenciaCrearIndice(const TTablaDef& tabla, const TIndiceDef& indice) {
    QStringList columnas;
    for (const QString& c : indice.columnas) {
        // The column is resolved through the table, so the statement uses the table's spelling of
        // the name, not the index's.
        const TColumnaDef* col = tabla.Columna(c);
        if (!col)
            throw EVDBError(QStringLiteral("El índice %1 nombra la columna desconocida %2.")
                                .arg(indice.nombre, c));
        columnas << IdentificadorSql(col->nombre);
    }
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(IdentificadorSql(indice.nombre), IdentificadorSql(tabla.nombre),
             columnas.join(QStringLiteral(", ")));
}
