// Picture helpers on QImage: darken and lighten, two-colour gradients, thumbnails and smooth
// resizing. "24 bits" means QImage::Format_RGB888.
#pragma once

#include "vdrcolor.h"

#include <QImage>
#include <QPainter>
#include <stdexcept>

// Raised by the PNG resize for a palette or grey picture.
class EImagenNoSoportada : public std::runtime_error {
public:
    EImagenNoSoportada();
};

// Converts to 24 bits; every channel v becomes v - amount * v / 255.
void Darkness(QImage& bitmap, int amount);
// Converts to 24 bits; every channel v becomes v + amount * (255 - v) / 255.
void Lightness(QImage& bitmap, int amount);

// Gradient from one colour to the other in bands of (height div 128 + 1) rows (DegradarColor)
// or columns (DegradarColorH); both edges of the rectangle inclusive.
void DegradarColor(QPainter& canvas, TColor colorFrom, TColor colorTo, int left, int top, int right,
                   int bottom);
void DegradarColorH(QPainter& canvas, TColor colorFrom, TColor colorTo, int left, int top,
                    int right, int bottom);

// The size a width x height picture takes inside a box, shrunk only, keeping its aspect.
QSize TamanyoProporcional(QSize origen, int width, int height);

// Box-filtered reduction into a 24-bit target, then a light sharpening pass.
void MakeThumbNailBMP(const QImage& source, QImage& target, int width, int height, bool keepAspect);
// The same on any picture (transparency is flattened onto white). False, and the picture
// unchanged, when it cannot be reduced.
bool MakeThumbNail(QImage& picture, int width, int height, bool keepAspect);

// Bilinear resize of source into target's size; the target becomes 24 bits.
void SmoothResize(const QImage& source, QImage& target);
// Bilinear resize of an RGB or RGBA picture, alpha included. Palette and grey pictures raise
// EImagenNoSoportada.
void SmoothResize(QImage& png, int width, int height, bool keepAspect);
