// The vault's printouts: the card of one entry, and the list of a folder's rows or of every
// entry, laid out for the report preview. The rows are handed over in memory, never through a
// file, since they hold the passwords in clear.
#pragma once

#include "AlmacenContras.h"
#include "informe.h"

// "Ficha activa.": name, user, password, web, the two dates and the note.
TInformePreparado PrepararFichaContras(const TFilaContras& fila, const QString& pie);
// carpeta empty: every entry ("Todas las fichas."); else the folder's entries and sub-folders.
// Rows in name order. Raises EContrasError for a row whose fields fail their check.
TInformePreparado PrepararListadoContras(TAlmacenContras& almacen, const QString& carpeta,
                                         const QString& titulo, const QString& pie);
