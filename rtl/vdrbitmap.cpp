/*
 * Reads and writes QImage pixels through scan lines, usually after converting to RGB888 so that a
 * pixel is three bytes. Per-byte tone changes clamp to 0..255, gradients are painted as flat
 * bands, and thumbnails average boxes of source pixels and then sharpen. Smooth resizing
 * interpolates bilinearly in 15-bit fixed point.
 */
#include "vdrbitmap.h"

#include "vdrcadenas.h"

#include <cmath>

namespace {

void A24Bits(QImage& imagen) {
    if (imagen.format() != QImage::Format_RGB888)
        imagen = imagen.convertToFormat(QImage::Format_RGB888);
}

// Only width * 3 bytes of each row are touched, leaving any padding at the end of a scan line
// alone.
template <typename F> void PorCanal(QImage& imagen, F cambio) {
    A24Bits(imagen);
    const int bytes = imagen.width() * 3;
    for (int y = 0; y < imagen.height(); ++y) {
        uchar* fila = imagen.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            fila[i] = IntToByte(cambio(static_cast<int>(fila[i])));
    }
}

// Rounds half to the even neighbour, as the platform's Round did.
int RedondeoBanquero(double v) {
    // std::nearbyint follows the current rounding mode, which by default rounds half to even: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

void Degradado(QPainter& canvas, TColor colorFrom, TColor colorTo, int left, int top, int right,
               int bottom, bool vertical) {
    const int largo = vertical ? bottom - top : right - left;
    if (largo <= 0)
        return;
    const QColor de = ColorAQColor(colorFrom);
    const QColor a = ColorAQColor(colorTo);
    // A 300-pixel run gives bands of 300 / 128 + 1 = 3, so 100 fills start at e = 0, 3, ..., 297.
    const int banda = largo / 128 + 1;
    canvas.save();
    canvas.setPen(Qt::NoPen);
    for (int e = 0; e < largo; e += banda) {
        // Each band takes the colour at its start offset, interpolated per channel with integer
        // division over the whole length.
        const QColor c(de.red() + e * (a.red() - de.red()) / largo,
                       de.green() + e * (a.green() - de.green()) / largo,
                       de.blue() + e * (a.blue() - de.blue()) / largo);
        if (vertical)
            canvas.fillRect(QRect(QPoint(left, top + e), QPoint(right, top + e + banda)), c);
        else
            canvas.fillRect(QRect(QPoint(left + e, top), QPoint(left + e + banda, bottom)), c);
    }
    canvas.restore();
}

// Start of the n-th of `partes` runs that share `total` items as evenly as integers allow.
int Reparto(int n, int total, int partes) {
    // Widened to 64 bits so n * total cannot overflow; for total 10 and 3 parts the starts are 0,
    // 3, 6 and 10.
    return static_cast<int>(static_cast<int64_t>(n) * total / partes);
}

// Bilinear sampling in 15-bit fixed point; `canales` bytes per pixel.
void Bilineal(const QImage& origen, QImage& destino, int canales) {
    const int sw = origen.width(), sh = origen.height();
    const int tw = destino.width(), th = destino.height();
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
        return;
    // Both images in the one format of `canales` bytes a pixel that the rows are read in.
    Q_ASSERT(origen.format() == destino.format() && origen.depth() == 8 * canales);
    // Step per target pixel in 1/32768 source pixels: 101 source columns into 50 give (100 << 15)
    // / 50 = 65536, exactly two columns a step.
    const int64_t pasoX = (static_cast<int64_t>(sw - 1) << 15) / tw;
    const int64_t pasoY = (static_cast<int64_t>(sh - 1) << 15) / th;
    for (int y = 0; y < th; ++y) {
        const int64_t fy = pasoY * y;
        const int oy = static_cast<int>(fy >> 15);
        const int wy = static_cast<int>(fy & 0x7FFF);
        const uchar* f0 = origen.constScanLine(oy);
        // On the last row or column the neighbour is the pixel itself, so no read goes past the
        // image.
        const uchar* f1 = oy + 1 < sh ? origen.constScanLine(oy + 1) : f0;
        uchar* d = destino.scanLine(y);
        for (int x = 0; x < tw; ++x) {
            const int64_t fx = pasoX * x;
            const int ox = static_cast<int>(fx >> 15);
            const int wx = static_cast<int>(fx & 0x7FFF);
            const int ox1 = ox + 1 < sw ? ox + 1 : ox;
            for (int c = 0; c < canales; ++c) {
                const int64_t arriba =
                    f0[ox * canales + c] * (0x8000 - wx) + f0[ox1 * canales + c] * wx;
                const int64_t abajo =
                    f1[ox * canales + c] * (0x8000 - wx) + f1[ox1 * canales + c] * wx;
                // Each term is a byte times two weights of up to 2^15, so >> 30 brings the blend
                // back to a byte.
                d[x * canales + c] =
                    static_cast<uchar>((arriba * (0x8000 - wy) + abajo * wy) >> 30);
            }
        }
    }
}

} // namespace

EImagenNoSoportada::EImagenNoSoportada()
    : std::runtime_error("Solo COLOR_RGBALPHA y COLOR_RGB son soportados") {}

void Darkness(QImage& bitmap, int amount) {
    // Each byte moves towards black: amount 64 turns 200 into 200 - 12800 / 255 = 150.
    PorCanal(bitmap, [amount](int v) { return v - amount * v / 255; });
}

void Lightness(QImage& bitmap, int amount) {
    // Each byte moves towards white: amount 64 turns 100 into 100 + 9920 / 255 = 138.
    PorCanal(bitmap, [amount](int v) { return v + amount * (255 - v) / 255; });
}

void DegradarColor(QPainter& canvas, TColor colorFrom, TColor colorTo, int left, int top, int right,
                   int bottom) {
    Degradado(canvas, colorFrom, colorTo, left, top, right, bottom, true);
}

void DegradarColorH(QPainter& canvas, TColor colorFrom, TColor colorTo, int left, int top,
                    int right, int bottom) {
    Degradado(canvas, colorFrom, colorTo, left, top, right, bottom, false);
}

QSize TamanyoProporcional(QSize origen, int width, int height) {
    int w = origen.width(), h = origen.height();
    // The width is checked first, then the height: 400x300 in a 200x200 box becomes 200 by
    // Round(300 * 200 / 400) = 150.
    if (w > width && w > 0) {
        h = RedondeoBanquero(static_cast<double>(h) * width / w);
        w = width;
    }
    if (h > height && h > 0) {
        w = RedondeoBanquero(static_cast<double>(w) * height / h);
        h = height;
    }
    return {std::max(w, 1), std::max(h, 1)};
}

void MakeThumbNailBMP(const QImage& source, QImage& target, int width, int height,
                      bool keepAspect) {
    QImage origen = source;
    A24Bits(origen);
    const int sw = origen.width(), sh = origen.height();
    // With keepAspect, a picture strictly inside the box is copied as it is; without it, a picture
    // smaller on either side is copied.
    const bool copiar = keepAspect ? (sw < width && sh < height) : (sw < width || sh < height);
    if (copiar || sw <= 0 || sh <= 0 || width <= 0 || height <= 0) {
        target = origen;
        return;
    }
    const QSize t =
        keepAspect ? TamanyoProporcional(origen.size(), width, height) : QSize(width, height);
    target = QImage(t, QImage::Format_RGB888);
    const int tw = t.width(), th = t.height();
    for (int y = 0; y < th; ++y) {
        // Reparto splits the source rows and columns into one run per target pixel; the max keeps
        // a run from being empty.
        const int y0 = Reparto(y, sh, th), y1 = std::max(Reparto(y + 1, sh, th), y0 + 1);
        uchar* d = target.scanLine(y);
        for (int x = 0; x < tw; ++x) {
            const int x0 = Reparto(x, sw, tw), x1 = std::max(Reparto(x + 1, sw, tw), x0 + 1);
            uint64_t suma[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uchar* s = origen.constScanLine(sy);
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        suma[c] += s[sx * 3 + c];
            }
            const uint64_t pixeles = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            // This is the box mean in 16-bit fixed point, truncated, so it never exceeds the true
            // mean.
            for (int c = 0; c < 3; ++c)
                d[x * 3 + c] = static_cast<uchar>((suma[c] * 65535 / pixeles) >> 16);
        }
    }
    // The first and last rows and columns are left unsharpened, so two rows or fewer need no pass.
    if (th <= 2)
        return;
    // Sharpening in place, row by row: the row above is already sharpened.
    for (int y = 1; y < th - 1; ++y) {
        const uchar* arriba = target.constScanLine(y - 1);
        const uchar* abajo = target.constScanLine(y + 1);
        uchar* fila = target.scanLine(y);
        for (int x = 1; x < tw - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                const int diagonales = arriba[(x - 1) * 3 + c] + arriba[(x + 1) * 3 + c] +
                                       abajo[(x - 1) * 3 + c] + abajo[(x + 1) * 3 + c];
                // Centre weight 12 less the four diagonals, over 8: a flat area keeps v, since
                // (12v - 4v) / 8 = v, while a centre of 100 among diagonals of 80 becomes 110.
                fila[x * 3 + c] = IntToByte((12 * fila[x * 3 + c] - diagonales) / 8);
            }
    }
}

bool MakeThumbNail(QImage& picture, int width, int height, bool keepAspect) {
    if (picture.isNull() || width <= 0 || height <= 0)
        return false;
    // Painting onto white RGB888 composites any alpha onto white and gives the reduction the
    // format it reads.
    QImage plano(picture.size(), QImage::Format_RGB888);
    plano.fill(Qt::white);
    {
        QPainter p(&plano);
        p.drawImage(0, 0, picture);
    }
    QImage reducido;
    MakeThumbNailBMP(plano, reducido, width, height, keepAspect);
    if (reducido.isNull())
        return false;
    picture = reducido;
    return true;
}

void SmoothResize(const QImage& source, QImage& target) {
    QImage origen = source;
    A24Bits(origen);
    const QSize t = target.size();
    // Only the incoming target's size is used; its pixels are replaced by a fresh RGB888 image.
    target = QImage(t, QImage::Format_RGB888);
    Bilineal(origen, target, 3);
}

void SmoothResize(QImage& png, int width, int height, bool keepAspect) {
    switch (png.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        throw EImagenNoSoportada();
    default:
        break;
    }
    const QSize t =
        keepAspect ? TamanyoProporcional(png.size(), width, height) : QSize(width, height);
    if (t.width() <= 0 || t.height() <= 0)
        return;
    // RGBA8888 stores R, G, B and A as four bytes, so Bilineal treats alpha as one more channel.
    if (png.hasAlphaChannel()) {
        // Straight (not premultiplied) alpha, as a PNG stores it.
        const QImage origen = png.convertToFormat(QImage::Format_RGBA8888);
        QImage destino(t, QImage::Format_RGBA8888);
        Bilineal(origen, destino, 4);
        png = destino.convertToFormat(QImage::Format_ARGB32);
    } else {
        const QImage origen = png.convertToFormat(QImage::Format_RGB888);
        QImage destino(t, QImage::Format_RGB888);
        Bilineal(origen, destino, 3);
        png = destino.convertToFormat(QImage::Format_RGB32);
    }
}
