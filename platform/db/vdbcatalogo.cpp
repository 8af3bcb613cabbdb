#include "vdbcatalogo.h"

#include "vdberror.h"

#include <QRegularExpression>

int TTablaDef::PosColumna(const QString& nombreColumna) const {
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].nombre.compare(nombreColumna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TColumnaDef* TTablaDef::Columna(const QString& nombreColumna) const {
    const int i = PosColumna(nombreColumna);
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
    return nombre.size() <= 128 && patron.match(nombre).hasMatch();
}

QString IdentificadorSql(const QString& nombre) {
    if (!NombreSqlValido(nombre))
        throw EVDBError(
            QStringLiteral("Nombre no válido en la base de datos: \"%1\".").arg(nombre));
    return QLatin1Char('"') + nombre + QLatin1Char('"');
}

QString DeclaracionTipo(const TColumnaDef& c) {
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
    return QStringLiteral("TEXT");
}

TColumnaDef ColumnaDesdeDeclaracion(const QString& nombre, const QString& declaracion,
                                    bool clavePrimaria) {
    TColumnaDef c;
    c.nombre = nombre;
    const QString d = declaracion.trimmed().toUpper();
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    if (clavePrimaria && d.startsWith(QLatin1String("INTEGER"))) {
        c.tipo = TTipoCampo::Int64;
        c.identidad = true;
    } else if (const auto m = varchar.match(d); m.hasMatch()) {
        c.tipo = TTipoCampo::VarChar;
        c.longitud = m.captured(1).toInt();
    } else if (d == QLatin1String("INT32"))
        c.tipo = TTipoCampo::Int32;
    else if (d == QLatin1String("INT64") || d == QLatin1String("INTEGER"))
        c.tipo = TTipoCampo::Int64;
    else if (d == QLatin1String("BOOLEAN"))
        c.tipo = TTipoCampo::Boolean;
    else if (d == QLatin1String("DATE"))
        c.tipo = TTipoCampo::Date;
    else if (d == QLatin1String("DATETIME"))
        c.tipo = TTipoCampo::DateTime;
    else if (d == QLatin1String("CURRENCY"))
        c.tipo = TTipoCampo::Currency;
    else if (d == QLatin1String("DOUBLE") || d == QLatin1String("REAL"))
        c.tipo = TTipoCampo::Double;
    else if (d == QLatin1String("BLOB"))
        c.tipo = TTipoCampo::Picture;
    else
        c.tipo = TTipoCampo::Memo;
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
