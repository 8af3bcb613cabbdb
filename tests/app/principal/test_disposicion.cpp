#include "UAplicarConfiguracion.h"
#include "UDisposicion.h"
#include "entorno.h"
#include "esqueleto_principal.h"
#include "vdrbsf.h"
#include "vdrdigit.h"
#include "vdrlog.h"
#include "vdrzip.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

TEST(Disposicion, ValoresPorDefectoYPresets) {
    DisposicionPorDefecto();
    const int32_t* b = DisposicionVentana.Bloques[0];
    EXPECT_EQ(b[dvAncho], 800);
    EXPECT_EQ(b[dvAlto], 600);
    EXPECT_EQ(b[dvReloj + 2], 148);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(b[dvBotonZentilo + 2 * n], 222 + 56 * n);
    EXPECT_EQ(b[dvTamanoHoyDia], 72);
    EXPECT_EQ(b[dvPanelNotas + 3], 470);
    EXPECT_EQ(b[dvEtiTemperatura + 1], 100);
    EXPECT_EQ(DisposicionVentana.Colores[dcInicial], 9737364);
    EXPECT_EQ(DisposicionVentana.Colores[dcDigitosReloj], 1118481);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(std::memcmp(DisposicionVentana.Bloques[p], b, 228), 0);

    // The stored form is little-endian, word 0 first; the colours at 1596.
    const QByteArray bytes = DisposicionABytes();
    ASSERT_EQ(bytes.size(), 1628);
    EXPECT_EQ(bytes.left(4), QByteArray("\x20\x03\x00\x00", 4));
    EXPECT_EQ(bytes.mid(1596 + 8, 4), QByteArray("\xff\xff\x00\x00", 4));

    // A short record replaces only the bytes it has.
    QByteArray corto(230, '\0');
    corto[228] = 0x34;
    corto[229] = 0x12;
    LeerDisposicion(corto);
    EXPECT_EQ(DisposicionVentana.Bloques[0][0], 0);
    EXPECT_EQ(DisposicionVentana.Bloques[1][0], 0x1234 | (800 & ~0xffff));
    EXPECT_EQ(DisposicionVentana.Bloques[1][1], 600);
    EXPECT_EQ(DisposicionVentana.Colores[dcDiaActual], 65535);
}

TEST(Disposicion, AltoDeLaVentana) {
    const std::pair<int, int> casos[] = {
        {800, 600}, {850, 638}, {900, 675}, {950, 712}, {1000, 750}};
    for (auto [w, h] : casos)
        EXPECT_EQ(AltoDeAncho(w), h) << w;
    EXPECT_EQ(BloqueDeAncho(900), 3);
    EXPECT_EQ(BloqueDeAncho(1024), 0);
}

namespace {

// A record whose presets differ: preset p has the clock at left 100 p, the first button at
// top 10 p, the month control 300 + p wide; colours of our own.
QByteArray RegistroDePrueba() {
    DisposicionPorDefecto();
    for (int p = 1; p <= 5; ++p) {
        int32_t* b = DisposicionVentana.Bloques[p];
        b[dvAncho] = 750 + 50 * p;
        b[dvReloj] = 100 * p;
        b[dvBotonZentilo + 1] = 10 * p;
        b[dvHoyDia] = 40 + p;
        b[dvMensual + 2] = 300 + p;
        b[dvPanelNotas] = 400 + p;
    }
    DisposicionVentana.Colores[dcDiaActual] = 0x00123456;
    DisposicionVentana.Colores[dcFondoReloj] = 0x00ABCDEF;
    return DisposicionABytes();
}

TSkinData SkinDePrueba() {
    TSkinData s;
    s.Nombre = QStringLiteral("Prueba");
    s.HojaEstilo = QStringLiteral("QPushButton { color: #0a0b0c; }");
    return s;
}

// "Prueba.skn" made by the zip tool, entries in order; the record given as entry 4.
QString SknConZip(const QString& carpeta, const QByteArray& registro,
                  const QColor& color = Qt::darkCyan) {
    QImage fondo(1000, 750, QImage::Format_RGB32);
    fondo.fill(color);
    for (int y = 0; y < 750; y += 50)
        for (int x = 0; x < 1000; ++x)
            fondo.setPixel(x, y, qRgb(255, 255, 255));
    const QString t = prueba::CarpetaNueva(QStringLiteral("fuentes"));
    QImage(80, 60, QImage::Format_RGB32).save(t + QStringLiteral("/0.jpg"), "JPG");
    prueba::EscribirFichero(t + QStringLiteral("/1.skin"), SkinDePrueba().Guardar());
    fondo.save(t + QStringLiteral("/2.png"), "PNG", 100); // little compressed: zip deflates it
    fondo.save(t + QStringLiteral("/3.png"), "PNG", 100);
    prueba::EscribirFichero(t + QStringLiteral("/4.dat"), registro);
    QProcess zip;
    zip.setWorkingDirectory(t);
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("-X"), carpeta + QStringLiteral("Prueba.skn"),
               QStringLiteral("0.jpg"), QStringLiteral("1.skin"), QStringLiteral("2.png"),
               QStringLiteral("3.png"), QStringLiteral("4.dat")});
    zip.waitForFinished(30000);
    EXPECT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
    return carpeta + QStringLiteral("Prueba.skn");
}

using prueba::TVentanaPrueba;

} // namespace

TEST(AplicarConfiguracion, SknDeZipParaCadaAncho) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    SknConZip(skins, RegistroDePrueba());
    {
        TZipFile z;
        z.LoadFromFile(skins + QStringLiteral("Prueba.skn"));
        ASSERT_EQ(z.GetCount(), 5);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(z.Local(i).Method, 8) << i; // deflated, or the archive proves nothing
    }
    for (int ancho = 0; ancho <= 4; ++ancho) {
        SCOPED_TRACE(ancho);
        TVentanaPrueba v;
        TXSkin c;
        c.Nombre = QStringLiteral("Prueba");
        c.Ancho = ancho;
        bool eventos = false, diaMostrado = false;
        TEntornoConfiguracion e;
        e.DirSkins = skins;
        e.Pantalla = QSize(1920, 1080);
        e.EventosNotaActivos = &eventos;
        e.MostrarDia = [&] { diaMostrado = true; };
        const TResultadoConfiguracion r = AplicarConfiguracion(&v.ventana, c, e);
        const int W = 800 + 50 * ancho, p = ancho + 1;
        EXPECT_TRUE(r.SkinDelArchivo);
        EXPECT_EQ(r.Ancho, W);
        EXPECT_EQ(v.ventana.size(), QSize(W, AltoDeAncho(W)));
        EXPECT_EQ(v.ventana.pos(), QPoint((1920 - W) / 2, (1080 - AltoDeAncho(W)) / 2));
        EXPECT_EQ(v.H("NotebookPrincipal")->geometry(), QRect(0, 0, W, AltoDeAncho(W)));
        EXPECT_EQ(v.fondo->pixmap().size(), QSize(W, AltoDeAncho(W)));
        EXPECT_EQ(DisposicionVentana.Bloques[0][dvAncho], 750 + 50 * p);
        EXPECT_EQ(v.reloj->geometry(), QRect(100 * p, 31, 148, 31));
        EXPECT_EQ(v.reloj->SegmentWidth(), W <= 900 ? 2 : 3);
        EXPECT_EQ(v.reloj->Color(), 0x00ABCDEF);
        EXPECT_EQ(v.reloj->FontColor(), 1118481);
        EXPECT_EQ(v.H("BotonZentilo")->pos(), QPoint(222, 10 * p));
        EXPECT_EQ(v.H("BotonAgenda")->pos(), QPoint(278, 30));
        EXPECT_EQ(v.H("HoyDia")->pos(), QPoint(40 + p, 100));
        EXPECT_EQ(v.H("HoyDia2")->pos(), QPoint(43 + p, 103));
        EXPECT_EQ(v.H("HoyDia2")->font().pointSize(), 72);
        EXPECT_EQ(v.mensual->geometry(), QRect(42, 272, 300 + p, 217));
        EXPECT_EQ(v.H("BotonVolverANota")->pos(), QPoint(400 + p - 18, 96));
        EXPECT_EQ(v.H("BtnVolverHerramientas")->pos(), QPoint(400 + p - 18, 121));
        EXPECT_EQ(v.H("IMGAutoguardar")->pos(), QPoint(W - 16, 96));
        EXPECT_EQ(v.H("USBIndicador")->pos(), QPoint(W - 20, AltoDeAncho(W) - 22));
        EXPECT_EQ(v.Mes()->ColorDiaActual, 0x00123456);
        EXPECT_EQ(v.Mes()->ColorInicial, 9737364);
        EXPECT_EQ(v.Mes()->Festivos.ColorFestivos, 255);
        EXPECT_EQ(v.Mes()->BackZent().size(), QSize(300 + p, 217));
        // Tools page: q = (330 - 2 * 60) / 3 = 70.
        EXPECT_EQ(v.H("BotonUSB")->x(), 70);
        EXPECT_EQ(v.H("BotonAyuda")->x(), 2 * 70 + 60);
        EXPECT_EQ(v.ventana.styleSheet(), SkinDePrueba().HojaEstilo);
        EXPECT_TRUE(eventos);
        EXPECT_TRUE(diaMostrado);
    }
}

TEST(AplicarConfiguracion, PantallaPequenaYColoresDelUsuario) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    SknConZip(skins, RegistroDePrueba());
    TVentanaPrueba v;
    TXSkin c;
    c.Nombre = QStringLiteral("Prueba");
    c.Ancho = 4;
    c.ColorUsuario = true;
    c.ColorInicial = clGreen;
    TEntornoConfiguracion e;
    e.DirSkins = skins;
    e.Pantalla = QSize(800, 600);
    const TResultadoConfiguracion r = AplicarConfiguracion(&v.ventana, c, e);
    EXPECT_EQ(r.Ancho, 800);
    EXPECT_EQ(r.Alto, 600);
    EXPECT_EQ(v.ventana.size(), QSize(800, 600));
    EXPECT_EQ(v.reloj->x(), 100); // preset 800
    EXPECT_EQ(v.Mes()->ColorInicial, clGreen);
    EXPECT_EQ(v.Mes()->ColorFinal, 0x00E7E3E7); // the user's colours, all four
    EXPECT_EQ(v.Mes()->ColorDiaActual, 0x00123456);
}

TEST(AplicarConfiguracion, SinArchivoOConRegistroCorto) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    TErrorLog log;
    TVentanaPrueba v;
    TXSkin c;
    c.Nombre = QStringLiteral("NoExiste");
    c.Ancho = 2;
    TEntornoConfiguracion e;
    e.DirSkins = skins;
    e.DirPrograma = prueba::CarpetaNueva(QStringLiteral("sinrecursos"));
    e.Pantalla = QSize(1920, 1080);
    e.Log = &log;
    TResultadoConfiguracion r = AplicarConfiguracion(&v.ventana, c, e);
    EXPECT_FALSE(r.ArchivoLeido);
    EXPECT_EQ(v.reloj->pos(), QPoint(32, 31)); // the defaults
    EXPECT_EQ(v.ventana.size(), QSize(900, 675));
    EXPECT_TRUE(log.Lineas().join(QLatin1Char('\n')).contains(QStringLiteral("Zentilo.rcc")));

    // Entry 4 with 300 bytes: block 1 is cut after word 17, the rest stays at its default.
    QByteArray corto = RegistroDePrueba().left(300);
    SknConZip(skins, corto);
    c.Nombre = QStringLiteral("Prueba");
    c.Ancho = 0;
    TVentanaPrueba w;
    r = AplicarConfiguracion(&w.ventana, c, e);
    EXPECT_TRUE(r.ArchivoLeido);
    EXPECT_EQ(w.reloj->x(), 100);       // word 2 of block 1: read
    EXPECT_EQ(w.mensual->width(), 320); // word 45 of block 1: default
    EXPECT_EQ(w.Mes()->ColorDiaActual, 65535);
}

// A damaged record (skin archives come from anywhere) places the elements where it says, but
// the window keeps its size and the month control holds no more background than the window's.
TEST(AplicarConfiguracion, RegistroDanado) {
    struct TCaso {
        const char* que;
        int palabra;
        int32_t valor;
    };
    const TCaso casos[] = {
        {"mes muy ancho", dvMensual + 2, 100000},
        {"mes muy alto", dvMensual + 3, 100000},
        {"día de hoy en el mayor número", dvHoyDia, INT32_MAX},
        {"notas en el menor número", dvPanelNotas, INT32_MIN},
        {"reloj en el mayor ancho", dvReloj + 2, INT32_MAX},
    };
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.que);
        RegistroDePrueba();
        DisposicionVentana.Bloques[1][caso.palabra] = caso.valor;
        SknConZip(skins, DisposicionABytes());
        TVentanaPrueba v;
        TXSkin c;
        c.Nombre = QStringLiteral("Prueba");
        TEntornoConfiguracion e;
        e.DirSkins = skins;
        e.Pantalla = QSize(1920, 1080);
        const TResultadoConfiguracion r = AplicarConfiguracion(&v.ventana, c, e);
        EXPECT_TRUE(r.SkinDelArchivo);
        EXPECT_EQ(v.ventana.size(), QSize(800, 600));
        EXPECT_LE(v.Mes()->BackZent().width(), 800);
        EXPECT_LE(v.Mes()->BackZent().height(), 600);
        // The elements placed beside others keep their distance from them.
        EXPECT_GT(v.H("HoyDia2")->x(), v.H("HoyDia")->x());
        EXPECT_EQ(v.H("HoyDia2")->pos(), v.H("HoyDia")->pos() + QPoint(3, 3));
        EXPECT_LT(v.H("BotonVolverANota")->x(), v.panelNotas->x());
        EXPECT_EQ(v.H("BotonVolverANota")->pos(), v.panelNotas->pos() + QPoint(-18, 0));
        EXPECT_EQ(v.reloj->x(), 100);
    }
}

// A background decoded ahead on another thread draws the same window, and is only taken by the
// skin it was decoded for.
TEST(AplicarConfiguracion, FondoAdelantadoSoloParaSuSkin) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    SknConZip(skins, RegistroDePrueba());
    TXSkin c;
    c.Nombre = QStringLiteral("Prueba");
    c.Ancho = 1;
    TXSkin otra = c;
    otra.Nombre = QStringLiteral("Otra");
    // The worker scales for the primary screen: its picture is used there, and scaled again
    // on a screen of another size.
    for (const QSize pantalla : {QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)}) {
        SCOPED_TRACE(pantalla.width());
        TEntornoConfiguracion e;
        e.DirSkins = skins;
        e.Pantalla = pantalla;
        TVentanaPrueba sin;
        const QImage esperado = AplicarConfiguracion(&sin.ventana, c, e).Fondo;
        ASSERT_FALSE(esperado.isNull());
        for (const TXSkin* adelantada : {&c, &otra}) {
            SCOPED_TRACE(adelantada->Nombre.toStdString());
            AdelantarFondo(skins, QString(), *adelantada);
            TVentanaPrueba v;
            const TResultadoConfiguracion r = AplicarConfiguracion(&v.ventana, c, e);
            EXPECT_TRUE(r.SkinDelArchivo);
            EXPECT_EQ(r.Fondo, esperado);
            EXPECT_EQ(v.fondo->pixmap().toImage(), sin.fondo->pixmap().toImage());
        }
    }
}

// The background drawn at one start is kept decoded for the next; another archive or a kept
// copy that is damaged never shows: the archive's own background does.
TEST(AplicarConfiguracion, FondoGuardadoDeUnArranqueAlSiguiente) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    const QString guardado = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                             QStringLiteral("/Fondo.cache");
    QFile::remove(guardado);
    const auto Estropear = [&guardado](const QByteArray& contenido, bool cortar) {
        QFile f(guardado);
        ASSERT_TRUE(f.exists());
        ASSERT_TRUE(cortar ? f.resize(f.size() / 2) : f.open(QIODevice::ReadWrite));
        if (!cortar)
            f.write(contenido);
    };
    struct TPaso {
        const char* que;
        QColor color;
        std::function<void()> antes;
    };
    const TPaso pasos[] = {
        {"primer arranque", Qt::darkCyan, {}},
        {"segundo arranque", Qt::darkCyan, {}},
        {"otro fondo en el archivo", Qt::darkRed, {}},
        {"guardado cortado", Qt::darkRed, [&] { Estropear({}, true); }},
        {"guardado con basura", Qt::darkRed, [&] { Estropear(QByteArray(64, 'x'), false); }},
    };
    TEntornoConfiguracion e;
    e.DirSkins = skins;
    // The worker scales for the primary screen.
    e.Pantalla = QGuiApplication::primaryScreen()->size();
    for (const TPaso& p : pasos) {
        SCOPED_TRACE(p.que);
        SknConZip(skins, RegistroDePrueba(), p.color);
        if (p.antes)
            p.antes();
        TXSkin c;
        c.Nombre = QStringLiteral("Prueba");
        TVentanaPrueba sin, con;
        AplicarConfiguracion(&sin.ventana, c, e);
        AdelantarFondo(skins, QString(), c);
        AplicarConfiguracion(&con.ventana, c, e);
        // The kept copy is written on a worker; the program waits for it at its end.
        DescartarFondoAdelantado();
        const QImage dibujado = con.fondo->pixmap().toImage();
        EXPECT_EQ(dibujado, sin.fondo->pixmap().toImage());
        EXPECT_EQ(dibujado.pixel(20, 20), p.color.rgb());
        EXPECT_TRUE(QFile::exists(guardado));
    }
}

// A skin's background larger than Qt's image reader allows (whatever its PNG header claims) is
// not decoded: the window keeps a plain background. Here the limit is lowered under the test's
// 3 MB picture; with the usual limit the same archive shows its background.
TEST(AplicarConfiguracion, FondoMayorQueElLimiteDelLectorNoSeDecodifica) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    SknConZip(skins, RegistroDePrueba(), Qt::darkCyan);
    TXSkin c;
    c.Nombre = QStringLiteral("Prueba");
    TEntornoConfiguracion e;
    e.DirSkins = skins;
    e.Pantalla = QGuiApplication::primaryScreen()->size();
    const int limite = QImageReader::allocationLimit();
    TVentanaPrueba limitada, normal;
    QImageReader::setAllocationLimit(2); // MB
    AplicarConfiguracion(&limitada.ventana, c, e);
    QImageReader::setAllocationLimit(limite);
    AplicarConfiguracion(&normal.ventana, c, e);
    EXPECT_NE(limitada.fondo->pixmap().toImage().pixel(20, 20), QColor(Qt::darkCyan).rgb());
    EXPECT_EQ(normal.fondo->pixmap().toImage().pixel(20, 20), QColor(Qt::darkCyan).rgb());
}

// The start-up puts the archive's style sheet on ahead; the configuration then leaves the
// window as it would have made it. An archive that cannot be read puts nothing on.
TEST(AplicarConfiguracion, HojaDeEstiloAdelantada) {
    const QString skins = prueba::CarpetaNueva(QStringLiteral("Skins7")) + QStringLiteral("/");
    SknConZip(skins, RegistroDePrueba());
    QFile roto(skins + QStringLiteral("Roto.skn"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write("no es un zip");
    roto.close();
    TXSkin c;
    c.Nombre = QStringLiteral("Prueba");
    c.Ancho = 2;
    TEntornoConfiguracion e;
    e.DirSkins = skins;
    e.Pantalla = QSize(1920, 1080);
    TVentanaPrueba sin, con;
    AplicarConfiguracion(&sin.ventana, c, e);
    AdelantarSkin(&con.ventana, skins, QString(), c);
    EXPECT_EQ(con.ventana.styleSheet(), SkinDePrueba().HojaEstilo);
    AplicarConfiguracion(&con.ventana, c, e);
    EXPECT_EQ(con.ventana.styleSheet(), sin.ventana.styleSheet());
    EXPECT_EQ(con.ventana.geometry(), sin.ventana.geometry());
    EXPECT_EQ(con.fondo->pixmap().toImage(), sin.fondo->pixmap().toImage());
    for (const char* nombre : {"Roto", "NoEsta"}) {
        SCOPED_TRACE(nombre);
        TXSkin otra = c;
        otra.Nombre = QLatin1String(nombre);
        TVentanaPrueba v;
        AdelantarSkin(&v.ventana, skins, QString(), otra);
        EXPECT_TRUE(v.ventana.styleSheet().isEmpty());
    }
}
