/*
 * Builds the wallpaper in three steps that must run in order. GeometriaFondo decides where and at
 * what size the user's picture lands, and ComponerFondo paints it on a white screen-sized 24-bit
 * picture, with a gradient behind it unless it is stretched. FondoBloque cuts out and tints the
 * area under the calendar block, and PegarBloque lays the block's captured picture back at the
 * same mi, ms place.
 */
#include "ComposicionFondo.h"

#include "Constantes.h"
#include "vdrbitmap.h"
#include "vdrlog.h"

#include <QPainter>
#include <algorithm>

TAjusteFondo AjusteFondo(bool ajustar, bool proporcional) {
    // Without fitting, the picture is centred whatever proporcional says.
    if (!ajustar)
        return TAjusteFondo::Centrado;
    return proporcional ? TAjusteFondo::Proporcional : TAjusteFondo::Estirado;
}

TGeometriaFondo GeometriaFondo(QSize pantalla, QSize imagen, const TOpcionesFondo& o) {
    TGeometriaFondo g;
    g.Ajuste = AjusteFondo(o.Ajustar, o.Proporcional);
    const int w = pantalla.width(), h = pantalla.height();
    const int pw = imagen.width(), ph = imagen.height();
    switch (g.Ajuste) {
    case TAjusteFondo::Estirado:
        g.Imagen = QRect(0, 0, w, h);
        break;
    case TAjusteFondo::Centrado:
        // Integer division truncates toward zero, as the picture larger than the screen needs.
        g.Imagen = QRect((w - pw) / 2, (h - ph) / 2, pw, ph);
        break;
    case TAjusteFondo::Proporcional: {
        // 64-bit values keep w * q and h * p from overflowing. For example, a 1920x1080 screen and
        // an 800x600 picture: the width is matched first, giving q = 1920*600/800 = 1440; 1440
        // exceeds 1080, so p = 1080*1920/1440 = 1440 and q = 1080, leaving MaxPMI 480 and MaxPMS
        // 0.
        qint64 p = pw, q = ph;
        if (p > 0 && q > 0) {
            if (w != p) {
                q = w * q / p;
                p = w;
            }
            // Fitting the height second makes the result fit both ways; the q > 0 test keeps the
            // division defined.
            if (q > 0 && h < q) {
                p = h * p / q;
                q = h;
            }
        }
        // Floored at 0 so that std::clamp below always gets a low bound no greater than its high
        // bound.
        g.MaxPMI = std::max<int>(0, w - int(p));
        g.MaxPMS = std::max<int>(0, h - int(q));
        g.Imagen =
            QRect(std::clamp(o.PMI, 0, g.MaxPMI), std::clamp(o.PMS, 0, g.MaxPMS), int(p), int(q));
        break;
    }
    }
    return g;
}

QImage ComponerFondo(const QImage& imagen, QSize pantalla, const TOpcionesFondo& o) {
    QImage compuesto(pantalla, QImage::Format_RGB888);
    // White is the base wherever neither the gradient nor the picture paints.
    compuesto.fill(Qt::white);
    const TGeometriaFondo g = GeometriaFondo(pantalla, imagen.size(), o);
    QPainter p(&compuesto);
    if (g.Degradado())
        DegradarColor(p, o.ColorInicial, o.ColorFinal, 0, 0, pantalla.width() - 1,
                      pantalla.height() - 1);
    // Unscaled drawing when the picture is centred or already at its landing size.
    if (g.Ajuste == TAjusteFondo::Centrado || g.Imagen.size() == imagen.size()) {
        p.drawImage(g.Imagen.topLeft(), imagen);
        return compuesto;
    }
    try {
        QImage ajustada(g.Imagen.size(), QImage::Format_RGB888);
        // A smooth resize into a buffer of the landing size; if it throws, the fallback below lets
        // QPainter scale the picture into the same rectangle.
        SmoothResize(imagen, ajustada);
        p.drawImage(g.Imagen.topLeft(), ajustada);
    } catch (const std::exception& e) {
        Registrar(e, g.Ajuste == TAjusteFondo::Proporcional ? MsgFondoCreandoProporcional
                                                            : MsgFondoCreandoNoProporcional);
        p.drawImage(g.Imagen, imagen);
    }
    return compuesto;
}

QRect LugarBloque(int mi, int ms) {
    return QRect(mi, ms, AnchoBloqueFondo, AltoBloqueFondo);
}

QImage FondoBloque(const QImage& compuesto, int mi, int ms, int transparencia) {
    // The cut-out has the block's fixed size at (mi, ms) and is converted to 24 bits before it is
    // tinted.
    QImage bloque = compuesto.copy(LugarBloque(mi, ms)).convertToFormat(QImage::Format_RGB888);
    // The tint is capped at 255: a transparency of 300 darkens by 255, and one of -40 lightens by
    // 40.
    if (transparencia > 0)
        Darkness(bloque, std::min(transparencia, 255));
    else if (transparencia < 0)
        Lightness(bloque, std::min(-transparencia, 255));
    return bloque;
}

void PegarBloque(QImage& compuesto, const QImage& bloque, int mi, int ms) {
    QPainter p(&compuesto);
    p.drawImage(QPoint(mi, ms), bloque);
}

std::optional<TColor> ColorTextoTrasTransparencia(int transparencia, TColor colorTexto) {
    // The colour flips only past 100 either way and only from the opposite extreme: -150 with
    // white text gives black, while -50 keeps the current text colour.
    if (transparencia < -100 && colorTexto == clWhite)
        return clBlack;
    if (transparencia > 100 && colorTexto == clBlack)
        return clWhite;
    return std::nullopt;
}
