// The appointment search without widgets: which rows hold a text, the line each found one
// shows, the start a line stands for, and where a text occurs in a found appointment's text.
#pragma once

#include "AlmacenCitas.h"

#include <QStringList>
#include <functional>
#include <optional>

// "dd-mm-yyyy  hh:nn  <long weekday>".
QString LineaCitaEncontrada(TDateTime comienzo);
// The start (seconds 0) a found line stands for; none for a line of another shape.
std::optional<TDateTime> ComienzoDeLinea(const QString& linea);
// Whether the text holds the search text, both trimmed, without regard to case.
bool CitaContiene(const QString& notas, const QString& buscado);
// One line per row whose text holds buscado, in the table's order; avance runs after each row
// read (for the gauge).
QStringList BuscarTextoEnCitas(TAlmacenCitas& almacen, const QString& buscado,
                               const std::function<void(int fila, int total)>& avance = {});
// The text of the first row (in the table's order) that starts at that minute; none when it
// has gone.
std::optional<QString> NotasDeCita(TAlmacenCitas& almacen, TDateTime comienzo);
// Where each occurrence of buscado starts in texto, without regard to case.
QVector<int> Coincidencias(const QString& texto, const QString& buscado);
