// Appointment classes: up to sixteen names in the ini's numbered list "Clases de citas"; each
// position stands for a fixed colour and an appointment stores only the colour.
#pragma once

#include "vdrcolor.h"

#include <QStringList>

class QIcon;
class TvdrIniFile;

inline constexpr int MaxClasesCitas = 16;
inline const QString SeccionClasesCitas = QStringLiteral("Clases de citas");
inline const QString ClaseSinClasificar = QStringLiteral("Sin clasificar");
// What the settings write when the ini has no classes yet.
extern const QStringList ClasesCitasPorDefecto;

// The colour of a position ($00BBGGRR); white outside 0..15.
TColor ColorClaseCita(int posicion);
// The swatch of a position in the lists of classes: its colour inside a dark frame, so that
// white ("Sin clasificar") shows on a white list too.
QIcon MuestraClaseCita(int posicion);
// The position of a colour; -1 when no class has it.
int PosicionColorCita(TColor color);

// The names in the ini, at most sixteen (the defaults when it has none); an entry that cannot
// be read reads "Sin clasificar".
QStringList LeerClasesCitas(TvdrIniFile& ini);
// Writes the names back as the numbered list and the file to disk; position 0 always keeps
// "Sin clasificar".
void GrabarClasesCitas(TvdrIniFile& ini, QStringList clases);
