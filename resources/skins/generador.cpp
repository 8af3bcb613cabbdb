// Build-time tool: draws the shipped skins and writes them as ".skn" archives, plus the
// default skin's data and backgrounds for "Zentilo.rcc".
//   ZGenerarSkins <plantilla.qss> <Skins7 folder> <bundle source folder>
#include "UDisposicion.h"
#include "legible.h"
#include "skin.h"
#include "vdrfichero.h"
#include "vdrzip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <cmath>
#include <cstdio>

namespace {

struct TDefinicion {
    const char* nombre;
    QColor arriba, abajo; // background gradient
    // Cards behind the buttons, today's panel with the month, and the notes: light and nearly
    // opaque in every skin, so the month's black days and the holidays stay readable on them.
    QColor tarjeta;
    TColor boton, textoBoton, ventana, texto, titulo, textoTitulo;
    TColor textoTarjeta; // labels of the main window's pages, on the cards
    int32_t colores[ColoresDisposicion];
};

// $00BBGGRR from a QColor.
TColor C(int r, int g, int b) {
    return (b << 16) | (g << 8) | r;
}

// The month's gradient is light and its holidays a dark red (pure red on white is below 4.5:1),
// today's cell a light colour under black or red digits.
const TDefinicion Skins[] = {
    {"Estandar",
     QColor(92, 120, 160),
     QColor(200, 214, 232),
     QColor(255, 255, 255, 200),
     C(216, 222, 232),
     C(0, 0, 0),
     C(240, 243, 248),
     C(0, 0, 0),
     C(42, 74, 112),
     C(255, 255, 255),
     C(0, 0, 0),
     {C(208, 214, 224), C(244, 246, 250), 65535, 16777215, C(176, 0, 0), 16711680, 15658734,
      1118481}},
    {"Oceano",
     QColor(10, 60, 90),
     QColor(60, 160, 180),
     QColor(236, 250, 255, 215),
     C(190, 226, 234),
     C(10, 40, 60),
     C(226, 242, 246),
     C(10, 40, 60),
     C(12, 92, 120),
     C(255, 255, 255),
     C(10, 40, 60),
     {C(196, 226, 236), C(236, 248, 252), C(255, 230, 120), C(255, 255, 255), C(168, 16, 16),
      C(20, 60, 200), C(12, 40, 60), C(120, 240, 255)}},
    {"Grafito",
     QColor(40, 40, 44),
     QColor(110, 110, 118),
     QColor(226, 226, 230, 230),
     C(88, 88, 96),
     C(240, 240, 240),
     C(60, 60, 66),
     C(235, 235, 235),
     C(20, 20, 22),
     C(255, 170, 40),
     C(20, 20, 22),
     {C(196, 196, 204), C(236, 236, 240), C(255, 214, 110), C(255, 255, 255), C(160, 0, 0),
      C(120, 160, 255), C(20, 20, 20), C(255, 170, 40)}},
};

QString Css(TColor c) {
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff).name();
}

QString Apagado(TColor c, const QColor& fondo) {
    return ColorApagado(QColor(Css(c)), fondo).name();
}

TSkinData DatosSkin(const TDefinicion& d, const QString& plantilla) {
    TSkinData s;
    s.Nombre = QString::fromLatin1(d.nombre);
    s.ColorBoton = d.boton;
    s.ColorTextoBoton = d.textoBoton;
    s.ColorVentana = d.ventana;
    s.ColorTexto = d.texto;
    s.ColorTitulo = d.titulo;
    s.ColorTextoTitulo = d.textoTitulo;
    const QColor ventana(Css(d.ventana));
    QString h = plantilla;
    // A pressed-in button that cannot be used: the title colour faded, its text read on it,
    // as the palette gives the chosen row of a disabled list.
    const QPalette paleta = PaletaSkin(s);
    h.replace(QLatin1String("@TITULO_APAGADO@"),
              paleta.color(QPalette::Disabled, QPalette::Highlight).name())
        .replace(QLatin1String("@TEXTO_TITULO_APAGADO@"),
                 paleta.color(QPalette::Disabled, QPalette::HighlightedText).name())
        .replace(QLatin1String("@NOMBRE@"), s.Nombre)
        .replace(QLatin1String("@TEXTO_BOTON_APAGADO@"), Apagado(d.textoBoton, ventana))
        .replace(QLatin1String("@TEXTO_TARJETA_APAGADO@"),
                 Apagado(d.textoTarjeta, d.tarjeta.toRgb()))
        .replace(QLatin1String("@TEXTO_BOTON@"), Css(d.textoBoton))
        .replace(QLatin1String("@TEXTO_TITULO@"), Css(d.textoTitulo))
        .replace(QLatin1String("@TEXTO_TARJETA@"), Css(d.textoTarjeta))
        .replace(QLatin1String("@BOTON_CLARO@"), QColor(Css(d.boton)).lighter(115).name())
        .replace(QLatin1String("@BOTON@"), Css(d.boton))
        .replace(QLatin1String("@VENTANA@"), Css(d.ventana))
        .replace(QLatin1String("@TITULO@"), Css(d.titulo))
        .replace(QLatin1String("@BORDE@"), QColor(Css(d.boton)).darker(140).name());
    s.HojaEstilo = h;
    return s;
}

// Layout presets: the default layout scaled to each width.
void Disposicion(const TDefinicion& d) {
    DisposicionPorDefecto();
    // The weather picture right of the day number, under no other element: at the default's
    // place it covers the number's first digit.
    DisposicionVentana.Bloques[0][dvEtiTemperatura] = 196;
    DisposicionVentana.Bloques[0][dvEtiTemperatura + 1] = 100;
    for (int p = 1; p <= 5; ++p) {
        const int W = 750 + 50 * p, H = AltoDeAncho(W);
        const double f = W / 800.0;
        int32_t* b = DisposicionVentana.Bloques[p];
        for (int i = 2; i < PalabrasBloque; ++i)
            b[i] = int32_t(std::lround(DisposicionVentana.Bloques[0][i] * f));
        b[dvAncho] = W;
        b[dvAlto] = H;
        // The window buttons stay in the top right corner.
        b[dvBotonSalir] = W - 32;
        b[dvBotonMinimizar] = W - 48;
        b[dvBotonSalir + 1] = b[dvBotonMinimizar + 1] = 1;
    }
    std::copy(std::begin(d.colores), std::end(d.colores), DisposicionVentana.Colores);
    UsarDisposicion800();
}

QImage Fondo(const TDefinicion& d, int W, int H, bool conPaneles) {
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, W * 0.3, H);
    g.setColorAt(0, d.arriba);
    g.setColorAt(1, d.abajo);
    p.fillRect(img.rect(), g);
    // Soft waves across the window.
    for (int k = 0; k < 4; ++k) {
        QPainterPath ola;
        const double y0 = H * (0.55 + 0.1 * k);
        ola.moveTo(0, y0);
        for (int x = 0; x <= W; x += 10)
            ola.lineTo(x, y0 + std::sin(x / (70.0 + 20 * k) + k) * H * 0.03);
        ola.lineTo(W, H);
        ola.lineTo(0, H);
        ola.closeSubpath();
        p.fillPath(ola, QColor(255, 255, 255, 14 + 6 * k));
    }
    if (conPaneles) {
        const double f = W / 800.0;
        const int32_t* b = DisposicionVentana.Bloques[0];
        p.setPen(Qt::NoPen);
        p.setBrush(d.tarjeta);
        p.drawRoundedRect(QRectF(20 * f, 20 * f, (W - 40 * f), 54 * f), 10 * f, 10 * f);
        p.drawRoundedRect(
            QRectF((b[dvMensual] - 12) * f, (b[dvHoyDia + 1] - 10) * f, (b[dvMensual + 2] + 24) * f,
                   (b[dvSantoDia + 1] + b[dvSantoDia + 3] - b[dvHoyDia + 1] + 20) * f),
            12 * f, 12 * f);
        p.drawRoundedRect(QRectF((b[dvPanelNotas] - 10) * f, (b[dvPanelNotas + 1] - 10) * f,
                                 (b[dvPanelNotas + 2] + 20) * f, (b[dvPanelNotas + 3] + 20) * f),
                          12 * f, 12 * f);
    }
    return img;
}

// The reduced window (147 x 444): the button face, whose text colour its labels wear, a little
// lighter at the top, with a light card under its small month like the main window's.
QImage FondoReducido(const TDefinicion& d) {
    constexpr int W = 147, H = 444;
    const QColor boton(Css(d.boton));
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, boton.lighter(112));
    g.setColorAt(1, boton);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(d.tarjeta);
    p.drawRoundedRect(QRectF(5, 146, 137, 137), 8, 8);
    return img;
}

QByteArray Codificar(const QImage& img, const char* formato) {
    QByteArray datos;
    QBuffer buf(&datos);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato, formato[0] == 'J' ? 85 : -1);
    return datos;
}

bool Escribir(const QString& ruta, const QByteArray& datos) {
    QString error;
    if (!GuardarFicheroAtomico(ruta, datos, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ruta), qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: ZGenerarSkins plantilla.qss carpetaSkins carpetaRecursos\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QString plantilla = QString::fromUtf8(f.readAll());
    const QString skins = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    const QString recursos = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');
    QDir().mkpath(skins);
    QDir().mkpath(recursos + QStringLiteral("png"));
    QDir().mkpath(recursos + QStringLiteral("datos"));

    for (const TDefinicion& d : Skins) {
        Disposicion(d);
        const QImage fondo = Fondo(d, 1000, 750, true);
        TZipFile z;
        const QByteArray entradas[5] = {
            Codificar(fondo.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                      "JPG"),
            DatosSkin(d, plantilla).Guardar(), Codificar(fondo, "PNG"),
            Codificar(FondoReducido(d), "PNG"), DisposicionABytes()};
        const char* nombres[5] = {"Vista.jpg", "Skin.dat", "Fondo.png", "Reducido.png",
                                  "Disposicion.dat"};
        for (int i = 0; i < 5; ++i) {
            z.AddFile(QString::fromLatin1(nombres[i]), 0x20);
            z.SetUncompressed(i, entradas[i]);
        }
        QByteArray archivo = z.SaveToBytes();
        if (!Escribir(skins + QString::fromLatin1(d.nombre) + QStringLiteral(".skn"), archivo))
            return 1;
    }

    // The built-in default skin: data 404, backgrounds 400 (main), 402 (reduced), 403.
    const TDefinicion& e = Skins[0];
    Disposicion(e);
    DisposicionPorDefecto();
    bool ok = Escribir(recursos + QStringLiteral("datos/404"), DatosSkin(e, plantilla).Guardar());
    ok = ok && Escribir(recursos + QStringLiteral("png/400.png"),
                        Codificar(Fondo(e, 800, 600, true), "PNG"));
    ok = ok &&
         Escribir(recursos + QStringLiteral("png/402.png"), Codificar(FondoReducido(e), "PNG"));
    ok = ok && Escribir(recursos + QStringLiteral("png/403.png"),
                        Codificar(Fondo(e, 800, 600, false), "PNG"));
    return ok ? 0 : 1;
}
