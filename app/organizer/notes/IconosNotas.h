// Pictures of the notes manager that the resource bundle does not hold: the four tree images
// and small glyph icons for the bar commands without a picture, drawn here at 16 pixels.
#pragma once

#include <QIcon>
#include <QString>

// 0 the root, 1 a folder (open when selected), 3 a document; 2 is the open folder alone.
QIcon IconoArbolNotas(int imagen);
// A glyph (one or two characters) drawn as a 16-pixel icon.
QIcon IconoGlifo(const QString& glifo, bool tachado = false);
