// Row helpers the steps share: every row of a query by column name, an insert and the
// update of a one-row table, all with bound values and names checked as SQL names.
#pragma once

#include <QList>
#include <QString>
#include <QVariantHash>
#include <QVariantList>

class TVDBDatabase;

// A value by column name in any letter case (legacy names vary); null when the row lacks it.
QVariant ValorColumna(const QVariantHash& fila, const QString& columna);
QList<QVariantHash> Filas(TVDBDatabase& bd, const QString& sql, const QVariantList& params = {});
void InsertarFila(TVDBDatabase& bd, const QString& tabla, const QVariantHash& fila);
// Writes the columns given of the row with that rowid.
void ActualizarFila(TVDBDatabase& bd, const QString& tabla, qint64 rowid,
                    const QVariantHash& valores);
// Writes the first row of a table (a new row when it is empty).
void EscribirPrimeraFila(TVDBDatabase& bd, const QString& tabla, const QVariantHash& valores);
