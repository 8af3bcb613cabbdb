// What the database panel reads and does on Data.db: the record counts of each module, the
// size of the file, and the emptying and re-seeding of chosen module tables.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TVDBDatabase;

struct TRecuento {
    QString Control;       // objectName of the count label
    QString Titulo;        // its caption
    qint64 Registros = -1; // -1 when the table could not be read
};
// In the panel's order; the vault's and the notes manager's root rows are not counted.
QList<TRecuento> ContarRegistros(TVDBDatabase& bd);
// bytes as megabytes with two decimals and the system's decimal separator: "1,50 MB".
QString TextoTamanoBD(qint64 bytes);

// Shown when emptying failed; every table is as it was.
extern const QString MsgTablasNoBorradas;

// The items of ListaTablas, in order.
const QStringList& TablasBorrables();
// Empties the items at the given positions of TablasBorrables in one transaction, re-seeding
// what each module needs (a contact row and the two pseudo-groups, the notes' root row).
// antesDeItem runs before each item with its text. Raises, leaving every table as it was.
void VaciarTablas(TVDBDatabase& bd, const QList<int>& posiciones,
                  const std::function<void(const QString&)>& antesDeItem = {});
