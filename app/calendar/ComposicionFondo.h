// The wallpaper calendar's picture: the user's picture fitted to the screen (centred, stretched
// or proportional over a gradient), the region under the calendar block darkened or lightened,
// and the block's captured picture laid on top. No widgets: the window feeds it.
#pragma once

#include "vdrcolor.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>

// The calendar block: the window's panel, captured as a picture.
inline constexpr int AnchoBloqueFondo = 225;
inline constexpr int AltoBloqueFondo = 465;

enum class TAjusteFondo {
    Centrado,     // unscaled in the middle, over the gradient
    Estirado,     // over the whole screen
    Proporcional, // as large as fits, placed at (PMI, PMS), over the gradient
};

struct TOpcionesFondo {
    bool Ajustar = false;
    bool Proporcional = false;
    int PMI = 0;
    int PMS = 0;
    TColor ColorInicial = clWhite;
    TColor ColorFinal = clWhite;
};

struct TGeometriaFondo {
    TAjusteFondo Ajuste = TAjusteFondo::Centrado;
    QRect Imagen; // where the picture lands, at its landing size
    // The largest PMI and PMS (proportional only; 0 otherwise).
    int MaxPMI = 0;
    int MaxPMS = 0;
    bool Degradado() const { return Ajuste != TAjusteFondo::Estirado; }
    // The position page is worth showing only when the picture can move.
    bool MostrarPosicion() const { return MaxPMI > 1 || MaxPMS > 1; }
};

TAjusteFondo AjusteFondo(bool ajustar, bool proporcional);
// PMI and PMS are kept inside their ranges.
TGeometriaFondo GeometriaFondo(QSize pantalla, QSize imagen, const TOpcionesFondo& opciones);

// The user's picture on a screen-sized 24-bit picture. A resize that fails is logged and the
// picture stretched instead.
QImage ComponerFondo(const QImage& imagen, QSize pantalla, const TOpcionesFondo& opciones);

// The block's place on the screen.
QRect LugarBloque(int mi, int ms);
// The composed picture under the block, darkened by a positive transparency or lightened by a
// negative one (255: black, -255: white).
QImage FondoBloque(const QImage& compuesto, int mi, int ms, int transparencia);
// Lays the block's picture at its place.
void PegarBloque(QImage& compuesto, const QImage& bloque, int mi, int ms);

// After the transparency moves: the text colour that keeps the block readable (black on a
// strongly lightened block, white on a strongly darkened one), or nothing when the text
// colour stays and the picture is just recomposed.
std::optional<TColor> ColorTextoTrasTransparencia(int transparencia, TColor colorTexto);
