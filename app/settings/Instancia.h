// The name of the main program's single-instance marker: the program takes it at start-up, the
// support tool looks for it before compacting the database.
#pragma once

#include <QString>

inline const QString NombreInstancia = QStringLiteral("Zentilo");
