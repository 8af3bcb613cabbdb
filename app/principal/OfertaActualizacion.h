// The update offer: the support site's update list, the question, and how the updater
// Actualizacion is started.
#pragma once

#include <QString>
#include <QStringList>

// The warning when the updater is not in the program folder.
QString MsgActualizacionAusente(const QString& webSoporte);
// The updater's arguments: mode "0", the program, the update list's address, the program
// folder.
QStringList ArgumentosActualizacion(const QString& webSoporte, const QString& dirPrograma);
// Whether the text of the update list offers an update (its first item BIN, EXE or UPD).
bool ListaOfreceActualizacion(const QString& texto);
