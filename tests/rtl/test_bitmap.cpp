/*
 * Tests for image helpers and the exact pixels each one yields: darkening and lightening, banded
 * gradients, thumbnails with block averaging and sharpening, proportional sizing, and smooth
 * resizing. PorPng sends an image through Qt's PNG writer and reader, so the resize tests see the
 * formats a loaded file has. Several results land one below the plain value (199, 254, 139)
 * because averages are scaled by 65535 and then shifted right by 16 bits.
 */
#include "vdrbitmap.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

QImage Uniforme(int w, int h, QColor c, QImage::Format f = QImage::Format_ARGB32) {
    QImage i(w, h, f);
    i.fill(c);
    return i;
}

// A picture as it comes back from a PNG file written by Qt.
QImage PorPng(const QImage& imagen) {
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    // A failed save is recorded, but the function goes on and returns a null image.
    EXPECT_TRUE(imagen.save(&b, "PNG"));
    return QImage::fromData(datos, "PNG");
}

} // namespace

TEST(Mapas, OscurecerYAclararA24Bits) {
    for (bool aclarar : {false, true}) {
        QImage i(2, 1, QImage::Format_ARGB32);
        i.setPixelColor(0, 0, QColor(200, 100, 0));
        i.setPixelColor(1, 0, QColor(255, 255, 255));
        if (aclarar)
            Lightness(i, 100);
        else
            Darkness(i, 100);
        // Both operations convert their result to RGB888, whatever the input format was.
        EXPECT_EQ(i.format(), QImage::Format_RGB888) << aclarar;
        if (aclarar) {
            EXPECT_EQ(i.pixelColor(0, 0), QColor(221, 160, 100));
            EXPECT_EQ(i.pixelColor(1, 0), QColor(255, 255, 255));
        } else {
            // Darkening by 100 out of 255 takes white down to 155 and (200,100,0) to (122,61,0);
            // lightening leaves white unchanged.
            EXPECT_EQ(i.pixelColor(0, 0), QColor(122, 61, 0));
            EXPECT_EQ(i.pixelColor(1, 0), QColor(155, 155, 155));
        }
    }
    QImage negro = Uniforme(3, 3, QColor(10, 128, 250));
    // An amount of 255 saturates to pure black or pure white; an amount of 0 leaves every pixel as
    // it was.
    Darkness(negro, 255);
    QImage blanco = Uniforme(3, 3, QColor(10, 128, 250));
    Lightness(blanco, 255);
    QImage igual = Uniforme(3, 3, QColor(10, 128, 250));
    Darkness(igual, 0);
    Lightness(igual, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(negro.pixelColor(x, y), QColor(0, 0, 0));
            EXPECT_EQ(blanco.pixelColor(x, y), QColor(255, 255, 255));
            EXPECT_EQ(igual.pixelColor(x, y), QColor(10, 128, 250));
        }
}

TEST(Mapas, DegradadosPorBandas) {
    const TColor de = 0x000000, a = 0xC86400; // to: red 0, green 100, blue 200
    QImage v = Uniforme(12, 310, Qt::magenta, QImage::Format_RGB32);
    {
        QPainter p(&v);
        DegradarColor(p, de, a, 0, 0, 10, 300); // H 300: bands of 3 rows
    }
    // The gradient starts exactly at the first color, but its last band reaches only (0,99,198).
    // Column 11 and the rows past 299 stay magenta, so the painted area is columns 0 to 10 and
    // rows 0 to 299.
    EXPECT_EQ(v.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(v.pixelColor(10, 151), QColor(0, 50, 100)); // band e = 150, right edge included
    EXPECT_EQ(v.pixelColor(5, 299), QColor(0, 99, 198));  // last band e = 297
    EXPECT_EQ(v.pixelColor(11, 5), QColor(Qt::magenta));
    EXPECT_EQ(v.pixelColor(3, 305), QColor(Qt::magenta));

    QImage h = Uniforme(20, 4, Qt::magenta, QImage::Format_RGB32);
    {
        QPainter p(&h);
        DegradarColorH(p, a, de, 0, 0, 10, 2); // W 10: bands of 1 column
        DegradarColor(p, de, a, 0, 3, 19, 3);  // H 0: nothing
    }
    // The horizontal gradient starts from a on the left and is halfway, at (0,50,100), by column 5
    // of 10; row 3 stays untouched because a height of 0 draws nothing.
    EXPECT_EQ(h.pixelColor(0, 0), QColor(0, 100, 200));
    EXPECT_EQ(h.pixelColor(5, 2), QColor(0, 50, 100));
    EXPECT_EQ(h.pixelColor(5, 3), QColor(Qt::magenta));
}

TEST(Mapas, MiniaturasMedidasYPromedios) {
    QImage t;
    MakeThumbNailBMP(Uniforme(1000, 500, Qt::white), t, 100, 100, true);
    // Keeping proportions fits 1000x500 into 100x100 as 100x50; without them the result is
    // stretched to exactly 100x100.
    EXPECT_EQ(t.size(), QSize(100, 50));
    EXPECT_EQ(t.format(), QImage::Format_RGB888);
    MakeThumbNailBMP(Uniforme(1000, 500, Qt::white), t, 100, 100, false);
    EXPECT_EQ(t.size(), QSize(100, 100));
    MakeThumbNailBMP(Uniforme(50, 60, Qt::red), t, 100, 100, true);
    EXPECT_EQ(t.size(), QSize(50, 60)); // smaller in both directions: copied
    MakeThumbNailBMP(Uniforme(150, 60, Qt::red), t, 100, 100, false);
    EXPECT_EQ(t.size(), QSize(150, 60)); // smaller in one direction: copied
    EXPECT_EQ(t.pixelColor(7, 7), QColor(Qt::red));

    // Block averages: sum x 65535 / pixels, shifted right 16 bits.
    QImage dos(4, 2, QImage::Format_RGB32);
    dos.fill(QColor(0, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            dos.setPixelColor(x, y, QColor(200, 200, 200));
    MakeThumbNailBMP(dos, t, 2, 1, false);
    ASSERT_EQ(t.size(), QSize(2, 1));
    EXPECT_EQ(t.pixelColor(0, 0), QColor(0, 0, 0));
    // Each 2x2 block of 200 sums to 800; 800 x 65535 / 4 = 13107000, and shifted right 16 bits
    // that gives 199.
    EXPECT_EQ(t.pixelColor(1, 0), QColor(199, 199, 199));

    // Sharpening of the interior: (12 x centre - four diagonals) / 8.
    QImage tres = Uniforme(3, 3, QColor(20, 20, 20), QImage::Format_RGB32);
    tres.setPixelColor(1, 1, QColor(100, 100, 100));
    MakeThumbNailBMP(tres, t, 3, 3, true);
    // Averaging first turns 100 into 99 and 20 into 19; then (12 x 99 - 4 x 19) / 8 = 1112 / 8 =
    // 139. The corner is not sharpened and keeps 19.
    EXPECT_EQ(t.pixelColor(1, 1), QColor(139, 139, 139));
    EXPECT_EQ(t.pixelColor(0, 0), QColor(19, 19, 19));

    // Halves round to the even neighbour.
    EXPECT_EQ(TamanyoProporcional(QSize(4, 3), 2, 100), QSize(2, 2));
    EXPECT_EQ(TamanyoProporcional(QSize(4, 5), 2, 100), QSize(2, 2));
    EXPECT_EQ(TamanyoProporcional(QSize(4, 7), 2, 100), QSize(2, 4));
    // 300x900 is limited by height 300, a factor of a third, so the width becomes 100.
    EXPECT_EQ(TamanyoProporcional(QSize(300, 900), 200, 300), QSize(100, 300));
}

TEST(Mapas, MiniaturaDeUnaImagenConTransparencia) {
    QImage png = Uniforme(40, 40, QColor(0, 0, 0, 0));
    ASSERT_TRUE(MakeThumbNail(png, 10, 10, true));
    EXPECT_EQ(png.size(), QSize(10, 10));
    // A fully transparent image is laid on white, and the averaging gives 255 x 65535 >> 16 = 254.
    EXPECT_EQ(png.pixelColor(0, 0), QColor(254, 254, 254)); // flattened onto white
    QImage nula;
    // A null image is rejected, and the result stays null.
    EXPECT_FALSE(MakeThumbNail(nula, 10, 10, true));
    EXPECT_TRUE(nula.isNull());
}

TEST(Mapas, RedimensionSuave) {
    QImage o(2, 1, QImage::Format_RGB32);
    o.setPixelColor(0, 0, QColor(0, 0, 0));
    o.setPixelColor(1, 0, QColor(255, 255, 255));
    QImage d(4, 1, QImage::Format_RGB32);
    SmoothResize(o, d);
    EXPECT_EQ(d.format(), QImage::Format_RGB888);
    // Two pixels stretched to four are interpolated as x x 255 / 4, with the fraction dropped; the
    // last pixel stops at 191, not 255.
    const int esperado[] = {0, 63, 127, 191};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(d.pixelColor(x, 0).red(), esperado[x]) << x;

    QImage rgba = PorPng(Uniforme(8, 4, QColor(10, 20, 30, 128)));
    SmoothResize(rgba, 6, 6, true);
    // 8x4 fitted into 6x6 with proportions gives 6x3, and both the alpha channel and the color
    // survive.
    EXPECT_EQ(rgba.size(), QSize(6, 3));
    EXPECT_TRUE(rgba.hasAlphaChannel());
    EXPECT_EQ(rgba.pixelColor(2, 1), QColor(10, 20, 30, 128));

    QImage rgb = PorPng(Uniforme(8, 4, QColor(10, 20, 30), QImage::Format_RGB32));
    SmoothResize(rgb, 3, 5, false);
    // Without proportions the size is exactly 3x5, and no alpha channel is added.
    EXPECT_EQ(rgb.size(), QSize(3, 5));
    EXPECT_FALSE(rgb.hasAlphaChannel());
    EXPECT_EQ(rgb.pixelColor(1, 4), QColor(10, 20, 30));
}

TEST(Mapas, RedimensionDePngDePaletaOGrisRechazada) {
    QImage paleta(4, 4, QImage::Format_Indexed8);
    paleta.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    paleta.fill(1);
    const QImage gris = Uniforme(4, 4, QColor(90, 90, 90), QImage::Format_Grayscale8);
    for (const QImage& origen : {paleta, gris}) {
        QImage png = PorPng(origen);
        ASSERT_FALSE(png.isNull());
        try {
            SmoothResize(png, 2, 2, false);
            ADD_FAILURE() << "format " << png.format();
        } catch (const EImagenNoSoportada& e) {
            EXPECT_STREQ(e.what(), "Solo COLOR_RGBALPHA y COLOR_RGB son soportados");
        }
        // The exception leaves the image at its original size.
        EXPECT_EQ(png.size(), QSize(4, 4));
    }
}
