/*
 * Turns query results into hashes keyed by column name and writes such hashes back as INSERT or
 * UPDATE statements with bound values, passing every table and column name through
 * IdentificadorSql. Filas feeds the steps their rows and ValorColumna reads them whatever the
 * letter case of a name. EscribirPrimeraFila chooses between InsertarFila and ActualizarFila by
 * whether the table holds any row yet.
 */
#include "FilasTraspaso.h"

#include "vdbmotor.h"

// An exact lookup comes first, so the usual case costs one hash find. Only on a miss does it scan
// every key without regard to case; if two keys differ only by case, the one returned depends on
// QHash iteration order.
QVariant ValorColumna(const QVariantHash& fila, const QString& columna) {
    const auto exacto = fila.constFind(columna);
    if (exacto != fila.cend())
        return exacto.value();
    for (auto it = fila.cbegin(); it != fila.cend(); ++it)
        if (it.key().compare(columna, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

// The column names are read once after Open, and each row becomes a hash from those names to their
// FieldByName values. Two columns of the SELECT with the same name collapse into one key.
QList<QVariantHash> Filas(TVDBDatabase& bd, const QString& sql, const QVariantList& params) {
    QList<QVariantHash> r;
    TVDBQuery q(&bd, sql);
    q.Params = params;
    q.Open();
    const QStringList columnas = q.FieldNames();
    for (; !q.Eof(); q.Next()) {
        QVariantHash fila;
        for (const QString& c : columnas)
            fila.insert(c, q.FieldByName(c).Value());
        r << fila;
    }
    return r;
}

// Names, placeholders and values are appended in the same loop, so they stay aligned whatever
// order the hash yields. An empty hash still inserts one row, made of the table's defaults.
void InsertarFila(TVDBDatabase& bd, const QString& tabla, const QVariantHash& fila) {
    QStringList columnas, marcas;
    QVariantList valores;
    for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
        columnas << IdentificadorSql(it.key());
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    if (columnas.isEmpty()) {
        bd.ExecSQL(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(IdentificadorSql(tabla)));
        return;
    }
    bd.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(IdentificadorSql(tabla), columnas.join(QStringLiteral(", ")),
                        marcas.join(QStringLiteral(", "))),
               valores);
}

// The rowid is appended last so that it binds to the final placeholder of WHERE rowid = ?. An
// empty hash returns at once because SET needs at least one assignment.
void ActualizarFila(TVDBDatabase& bd, const QString& tabla, qint64 rowid,
                    const QVariantHash& valores) {
    if (valores.isEmpty())
        return;
    QStringList asignaciones;
    QVariantList params;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        asignaciones << IdentificadorSql(it.key()) + QStringLiteral(" = ?");
        params << it.value();
    }
    params << rowid;
    bd.ExecSQL(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                   .arg(IdentificadorSql(tabla), asignaciones.join(QStringLiteral(", "))),
               params);
}

// MIN(rowid) is null only when the table has no rows, and then a new row is inserted. Otherwise
// the lowest rowid is updated, and any later rows are left as they are.
void EscribirPrimeraFila(TVDBDatabase& bd, const QString& tabla, const QVariantHash& valores) {
    const QVariant id =
        bd.ValorSQL(QStringLiteral("SELECT MIN(rowid) FROM %1").arg(IdentificadorSql(tabla)));
    if (id.isNull())
        InsertarFila(bd, tabla, valores);
    else
        ActualizarFila(bd, tabla, id.toLongLong(), valores);
}
