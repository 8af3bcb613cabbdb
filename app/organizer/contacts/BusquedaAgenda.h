// The search of the contacts window: which columns each choice of "Busqueda por:" compares,
// the walk over a whole book, the result lines and the remembered search texts (AGMruPer,
// AGMruEmp).
#pragma once

#include "AlmacenAgenda.h"

#include <QStringList>

// The choices of "Busqueda por:", in radio order.
QStringList OpcionesBusqueda(TLibro libro);

struct TBusquedaAgenda {
    TLibro Libro = TLibro::Personal;
    int Columna = 0; // radio index
    QString Texto;   // as typed
    bool Detener = false;
};

// Whether a search with that text runs at all (the personal page trims it first).
bool BusquedaValida(TLibro libro, const QString& texto);

// The line of a hit: display name + "   (" + group + ")".
QString LineaEncontrada(const QString& nombre, const QString& grupo);
// Name and group read back from a result line.
void LeerLineaEncontrada(const QString& linea, QString& nombre, QString& grupo);

// Walks every contact of the book in table order; the result lines (unsorted), at most one
// when Detener is set. A contact hits when the needle (as typed; for phones its digits) is in
// the text it offers, upper-cased: the choice's columns joined as each book joins them
// (phones: digits only). avance (may be empty) gets each contact's position from 1.
QStringList BuscarContactos(TVDBDatabase& bd, const TBusquedaAgenda& b,
                            const std::function<void(int, int)>& avance = {});

// The remembered texts of a book, oldest first.
QStringList BusquedasAgenda(TVDBDatabase& bd, TLibro libro);
// Stores the trimmed text unless a stored text begins with it (case-insensitive); whether it
// was stored.
bool RecordarBusquedaAgenda(TVDBDatabase& bd, TLibro libro, const QString& texto);
