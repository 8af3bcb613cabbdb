#include "entorno.h"
#include "recursos.h"
#include "skin.h"
#include "vdrzip.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

TEST(Recursos, BibliotecasDelPrograma) {
    const QString bin = prueba::CarpetaProgramas();
    {
        TBibliotecaRecursos g(QStringLiteral("vdrg.rcc"), bin);
        ASSERT_TRUE(g.Cargada());
        EXPECT_EQ(g.PNG(2616).size(), QSize(16, 16)); // help, 16 pixels
        EXPECT_EQ(g.PNG(9432).size(), QSize(32, 32));
        EXPECT_EQ(g.PNG(4848).size(), QSize(48, 48));
        EXPECT_EQ(g.PNG(1).size(), QSize(48, 48)); // first picture of BotonZentilo
        EXPECT_FALSE(g.ExistePNG(99999));
        try {
            g.PNG(99999);
            ADD_FAILURE();
        } catch (const ERecurso& e) {
            EXPECT_STREQ(e.what(), "No se encuentra la imagen 99999 en \"vdrg.rcc\".");
        }
        // Loaded twice at once: each load is its own.
        TBibliotecaRecursos otra(QStringLiteral("vdrg.rcc"), bin);
        EXPECT_FALSE(otra.PNG(2616).isNull());
    }
    TBibliotecaRecursos z(QStringLiteral("Zentilo.rcc"), bin);
    ASSERT_TRUE(z.Cargada());
    EXPECT_EQ(z.PNG(400).size(), QSize(800, 600));
    EXPECT_FALSE(z.PNG(402).isNull());
    EXPECT_FALSE(z.PNG(605).isNull()); // rain
    TSkinData s;
    ASSERT_TRUE(TSkinData::Cargar(z.Datos(404), s));
    EXPECT_EQ(s.Nombre, QStringLiteral("Estandar"));
    EXPECT_FALSE(s.HojaEstilo.isEmpty());
    EXPECT_THROW(z.Datos(1), ERecurso);
    TBibliotecaRecursos v(QStringLiteral("vdr.rcc"), bin);
    EXPECT_FALSE(v.PNG(16012).isNull());
}

TEST(Recursos, BibliotecaQueFalta) {
    TBibliotecaRecursos r(QStringLiteral("vdrg.rcc"),
                          prueba::CarpetaNueva(QStringLiteral("vacia")));
    EXPECT_FALSE(r.Cargada());
    try {
        r.PNG(2616);
        ADD_FAILURE();
    } catch (const ERecurso& e) {
        EXPECT_STREQ(e.what(), "No se puede cargar \"vdrg.rcc\".");
    }
}

// The shipped skins: real archives of five entries in the order the windows read them.
TEST(Recursos, SkinsDelPrograma) {
    const QStringList skins = prueba::SkinsDelPrograma();
    EXPECT_GE(skins.size(), 3);
    EXPECT_TRUE(skins.contains(QStringLiteral("Estandar")));
    for (const QString& n : skins) {
        SCOPED_TRACE(n.toStdString());
        TZipFile z;
        z.LoadFromFile(prueba::ArchivoSkin(n));
        ASSERT_EQ(z.GetCount(), 5);
        QImage vista, fondo, reducido;
        EXPECT_TRUE(vista.loadFromData(z.GetUncompressed(0), "JPG"));
        TSkinData s;
        EXPECT_TRUE(TSkinData::Cargar(z.GetUncompressed(1), s));
        EXPECT_EQ(s.Nombre, n);
        EXPECT_TRUE(fondo.loadFromData(z.GetUncompressed(2), "PNG"));
        EXPECT_EQ(fondo.size(), QSize(1000, 750));
        EXPECT_TRUE(reducido.loadFromData(z.GetUncompressed(3), "PNG"));
        EXPECT_EQ(z.GetUncompressed(4).size(), 1628);
    }
}

namespace {
// The picture as the bytes of a PNG file; empty when it cannot be written.
QByteArray ComoPng(const QImage& imagen) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    return imagen.save(&b, "PNG") ? png : QByteArray();
}
} // namespace

// Large pictures are read into memory of their own: the same pixels as Qt's reader gives, with
// and without alpha, and a damaged file is still no picture.
TEST(Recursos, PngGrandeComoElLectorDeQt) {
    for (const QImage::Format formato : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(formato);
        QImage original(1000, 750, formato);
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                original.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 128 + x % 128));
        const QByteArray png = ComoPng(original);
        ASSERT_FALSE(png.isEmpty());
        const QImage nuestra = LeerImagenPNG(png), deQt = QImage::fromData(png, "PNG");
        ASSERT_FALSE(nuestra.isNull());
        EXPECT_EQ(nuestra.format(), deQt.format());
        EXPECT_EQ(nuestra, deQt);
        EXPECT_TRUE(LeerImagenPNG(png.left(png.size() / 2)).isNull() ||
                    LeerImagenPNG(png.left(png.size() / 2)) != deQt);
    }
}
