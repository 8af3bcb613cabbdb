// Colours with a meaning (a holiday, a temperature, an amount owed) drawn as they are under
// every skin, and readable on what lies behind them.
#pragma once

#include <QColor>

class QImage;
class QRect;
class QWidget;

// The contrast ratio of two colours by their relative luminance, from 1 to 21: 4.5 is the
// least that small text needs to be read.
double Contraste(const QColor& a, const QColor& b);
inline constexpr double ContrasteLegible = 4.5;
// The colour with its hue kept, darkened or lightened until it reads on fondo.
QColor ColorLegible(const QColor& color, const QColor& fondo);
// Halfway from a colour to the ground it lies on: the faded look of what cannot be used, still
// seen but plainly not in use.
QColor ColorApagado(const QColor& color, const QColor& fondo);
// The average colour of a rectangle of a picture (the picture's own when it misses it).
QColor ColorMedio(const QImage& imagen, const QRect& r);
// The text colour of a control that tells something: in its own style sheet, which the
// skin's sheet cannot paint over, and in its palette, where code reads it back.
void PonerColorTexto(QWidget* w, const QColor& color);
