// The wallpaper calendar: how the user's picture fills the screen (a table of geometries), the
// block's darkening, the composed files and the registry values, and the real window applied
// through a real gsettings on a key file of the test's HOME.
#include "ComposicionFondo.h"
#include "Constantes.h"
#include "FicherosFondo.h"
#include "FondoEscritorio.h"
#include "UFondoPantalla.h"
#include "UZentilo.h"
#include "aspecto_prueba.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "vdralarma.h"
#include "vdrregistro.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace {

QImage Liso(int w, int h, QColor c) {
    QImage i(w, h, QImage::Format_RGB888);
    i.fill(c);
    return i;
}

QString Gris(const QImage& i, int x, int y) {
    return i.pixelColor(x, y).name();
}

// The registry in memory for the life of a test.
struct RegistroEnMemoria {
    RegistroEnMemoria() { UsarAlmacenRegistro(std::make_shared<TAlmacenRegistroMemoria>()); }
    ~RegistroEnMemoria() { UsarAlmacenRegistro(nullptr); }
};

QString ValorEscritorio(const char* nombre) {
    return RegGetString(HKEY_CURRENT_USER, ClaveEscritorio, QLatin1String(nombre),
                        QStringLiteral("?"));
}

// GNOME on a key file of the test's HOME (the test main points gsettings at it).
QProcessEnvironment EntornoGnome() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    return e;
}

QString GSettingsGet(const char* clave) {
    QProcess p;
    p.setProcessEnvironment(EntornoGnome());
    p.start(QStringLiteral("gsettings"),
            {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
             QString::fromLatin1(clave)});
    p.waitForFinished(10000);
    return RutaDeValorGVariant(QString::fromUtf8(p.readAllStandardOutput()));
}

QString Identify(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), ruta});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A control of a window by its objectName; fails the test when it is missing.
template <class T> T* C(QWidget* v, const char* nombre) {
    T* c = v->findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

QSize Pantalla() {
    return QGuiApplication::primaryScreen()->size();
}

} // namespace

TEST(ComposicionFondo, GeometriaDeCadaAjuste) {
    const QSize p1024(1024, 768);
    struct {
        const char* caso;
        QSize imagen;
        bool ajustar, proporcional;
        int pmi, pms;
        QRect esperado;
        int maxPmi, maxPms;
        bool posicion;
    } casos[] = {
        {"4:3 mayor, proporcional: sin margen",
         {1600, 1200},
         true,
         true,
         0,
         0,
         {0, 0, 1024, 768},
         0,
         0,
         false},
        {"16:9 proporcional: franja de 192",
         {1600, 900},
         true,
         true,
         0,
         100,
         {0, 100, 1024, 576},
         0,
         192,
         true},
        {"PMS más allá del margen se queda en él",
         {1600, 900},
         true,
         true,
         50,
         500,
         {0, 192, 1024, 576},
         0,
         192,
         true},
        {"vertical proporcional: el alto manda",
         {768, 1024},
         true,
         true,
         448,
         0,
         {448, 0, 576, 768},
         448,
         0,
         true},
        {"del tamaño de la pantalla",
         {1024, 768},
         true,
         true,
         0,
         0,
         {0, 0, 1024, 768},
         0,
         0,
         false},
        {"menor, proporcional: crece",
         {640, 480},
         true,
         true,
         0,
         0,
         {0, 0, 1024, 768},
         0,
         0,
         false},
        {"margen de 1 píxel: la página no vale la pena",
         {1023, 768},
         true,
         true,
         0,
         0,
         {0, 0, 1024, 768},
         0,
         0,
         false},
        {"estirada", {1600, 900}, true, false, 10, 10, {0, 0, 1024, 768}, 0, 0, false},
        {"centrada sin escalar", {800, 600}, false, true, 0, 0, {112, 84, 800, 600}, 0, 0, false},
        {"centrada mayor que la pantalla",
         {1600, 1200},
         false,
         false,
         0,
         0,
         {-288, -216, 1600, 1200},
         0,
         0,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TOpcionesFondo o;
        o.Ajustar = c.ajustar;
        o.Proporcional = c.proporcional;
        o.PMI = c.pmi;
        o.PMS = c.pms;
        const TGeometriaFondo g = GeometriaFondo(p1024, c.imagen, o);
        EXPECT_EQ(g.Imagen, c.esperado);
        EXPECT_EQ(g.MaxPMI, c.maxPmi);
        EXPECT_EQ(g.MaxPMS, c.maxPms);
        EXPECT_EQ(g.MostrarPosicion(), c.posicion);
        EXPECT_EQ(g.Degradado(), !(c.ajustar && !c.proporcional));
    }
}

TEST(ComposicionFondo, PintaImagenYDegradado) {
    const QSize pantalla(200, 100);
    TOpcionesFondo o;
    o.ColorInicial = o.ColorFinal = clBlue;
    // Centred: the gradient around an unscaled picture.
    QImage c = ComponerFondo(Liso(100, 50, Qt::red), pantalla, o);
    EXPECT_EQ(c.size(), pantalla);
    EXPECT_EQ(c.format(), QImage::Format_RGB888);
    EXPECT_EQ(Gris(c, 0, 0), "#0000ff");
    EXPECT_EQ(Gris(c, 100, 50), "#ff0000");
    EXPECT_EQ(Gris(c, 49, 24), "#0000ff");
    // Proportional: a 2:1 strip of 200 x 100 ... on 200 x 100 fills it; a 4:1 one leaves bands.
    o.Ajustar = o.Proporcional = true;
    o.PMS = 30;
    c = ComponerFondo(Liso(400, 100, Qt::red), pantalla, o);
    EXPECT_EQ(Gris(c, 100, 10), "#0000ff");
    EXPECT_EQ(Gris(c, 100, 55), "#ff0000");
    EXPECT_EQ(Gris(c, 100, 90), "#0000ff");
    // Stretched: nothing of the gradient.
    o.Proporcional = false;
    c = ComponerFondo(Liso(40, 10, Qt::green), pantalla, o);
    EXPECT_EQ(Gris(c, 0, 0), "#00ff00");
    EXPECT_EQ(Gris(c, 199, 99), "#00ff00");
}

TEST(ComposicionFondo, BloqueOscurecidoOAclarado) {
    const QImage base = Liso(400, 600, QColor(200, 100, 50));
    struct {
        int transparencia;
        QColor esperado;
    } casos[] = {
        {0, QColor(200, 100, 50)}, {255, Qt::black},
        {-255, Qt::white},         {300, Qt::black}, // beyond the slider: as its end
        {51, QColor(160, 80, 40)}, {-51, QColor(211, 131, 91)},
    };
    for (const auto& c : casos) {
        const QImage b = FondoBloque(base, 10, 20, c.transparencia);
        EXPECT_EQ(b.size(), QSize(AnchoBloqueFondo, AltoBloqueFondo));
        EXPECT_EQ(b.pixelColor(5, 5), c.esperado) << c.transparencia;
    }
    QImage compuesto = base;
    PegarBloque(compuesto, Liso(AnchoBloqueFondo, AltoBloqueFondo, Qt::black), 10, 20);
    EXPECT_EQ(compuesto.pixelColor(10, 20), QColor(Qt::black));
    EXPECT_EQ(compuesto.pixelColor(234, 484), QColor(Qt::black));
    EXPECT_EQ(compuesto.pixelColor(235, 484), QColor(200, 100, 50));
    EXPECT_EQ(compuesto.pixelColor(9, 20), QColor(200, 100, 50));
}

TEST(ComposicionFondo, ColorDelTextoSegunTransparencia) {
    struct {
        int valor;
        TColor texto;
        std::optional<TColor> nuevo;
    } casos[] = {
        {-255, clWhite, clBlack},      {-101, clWhite, clBlack},   {-100, clWhite, std::nullopt},
        {-255, clBlack, std::nullopt}, {0, clWhite, std::nullopt}, {100, clBlack, std::nullopt},
        {101, clBlack, clWhite},       {255, clBlack, clWhite},    {255, clRed, std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColorTextoTrasTransparencia(c.valor, c.texto), c.nuevo)
            << c.valor << " " << c.texto;
}

TEST(FicherosFondo, SoloNuestrosFicherosCuentanComoCompuestos) {
    const QString dir = prueba::CarpetaNueva(QStringLiteral("usuario")) + "/";
    const QString a = dir + "Zentilo.bmp", b = dir + "Zentilo2.bmp";
    struct {
        QString ruta;
        bool nuestro;
    } casos[] = {
        {a, true},
        {b, true},
        {dir + "./Zentilo.bmp", true},
        {dir + "Zentilo 7/mar.png", false}, // the data folder's name is not enough
        {"/home/ana/Fotos/Zentilo.bmp", false},
        {dir + "zentilo.bmp", false},
        {QString(), false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EsFondoCompuesto(c.ruta, dir), c.nuestro) << c.ruta.toStdString();
        EXPECT_EQ(FondoDefinido(c.ruta, "/propio.png", dir), c.nuestro ? "/propio.png" : c.ruta);
    }
    EXPECT_EQ(SiguienteFondoCompuesto(a, dir), b);
    EXPECT_EQ(SiguienteFondoCompuesto(b, dir), a);
    EXPECT_EQ(SiguienteFondoCompuesto("/h/mar.png", dir), a);
    EXPECT_EQ(UltimoFondoCompuesto(dir), QString());

    // Written whole as a 24-bit bitmap that an outside tool reads at its size.
    ASSERT_TRUE(GuardarFondoCompuesto(Liso(320, 200, Qt::red), a));
    EXPECT_EQ(Identify(a), QStringLiteral("320x200"));
    const QByteArray bmp = prueba::LeerFichero(a);
    ASSERT_GT(bmp.size(), 30);
    EXPECT_EQ(quint8(bmp[28]), 24); // bits a pixel
    EXPECT_EQ(UltimoFondoCompuesto(dir), a);
    EXPECT_FALSE(GuardarFondoCompuesto(Liso(4, 4, Qt::red), dir + "no/existe/Zentilo.bmp"));
}

namespace {

// A gsettings that knows the background's picture-uri, holds actual as its value and answers
// a set with codigoPoner; a set it takes becomes actual and is added to puestas.
TEjecutorOrdenes GnomeSimulado(QString& actual, int codigoPoner = 0,
                               QStringList* puestas = nullptr) {
    return [&actual, codigoPoner, puestas](const QString&, const QStringList& a) {
        TResultadoOrden r{true, 0, QString()};
        if (a.value(0) == "list-schemas")
            r.Salida = "org.gnome.desktop.background\n";
        else if (a.value(0) == "list-keys")
            r.Salida = "picture-uri\n";
        else if (a.value(0) == "get")
            r.Salida = actual;
        else if (a.value(0) == "set") {
            r.Codigo = codigoPoner;
            if (codigoPoner == 0) {
                actual = a.value(3);
                if (puestas)
                    *puestas << a.value(3);
            }
        }
        return r;
    };
}

// An environment that names GNOME and nothing else.
QProcessEnvironment SoloGnome() {
    QProcessEnvironment e;
    e.insert("XDG_CURRENT_DESKTOP", "GNOME");
    return e;
}

} // namespace

TEST(FicherosFondo, ElFondoAnteriorSeLeeAntesDeCambiarlo) {
    RegistroEnMemoria registro;
    QString actual = QStringLiteral("'file:///h/mar.png'");
    QStringList puestas;
    const TEjecutorOrdenes ejecutor = GnomeSimulado(actual, 0, &puestas);
    const TFondoEscritorio escritorio(SoloGnome(), ejecutor);
    ASSERT_TRUE(InstalarFondo("/u/Zentilo.bmp", escritorio));
    EXPECT_EQ(puestas, QStringList{"'file:///u/Zentilo.bmp'"});
    EXPECT_EQ(ValorEscritorio("PrevWallpaper"), "/h/mar.png");
    EXPECT_EQ(ValorEscritorio("Wallpaper"), "/u/Zentilo.bmp");
    EXPECT_EQ(ValorEscritorio("WallpaperStyle"), "2");
    EXPECT_EQ(ValorEscritorio("TileWallpaper"), "0");

    // A desktop that cannot be asked: the last picture we set stands for its answer.
    const TFondoEscritorio ninguno{QProcessEnvironment(), ejecutor};
    EXPECT_EQ(FondoEscritorioActual(ninguno), "/u/Zentilo.bmp");
    EXPECT_FALSE(InstalarFondo("/h/otra.png", ninguno));
    EXPECT_EQ(ValorEscritorio("PrevWallpaper"), "/u/Zentilo.bmp");
    EXPECT_EQ(ValorEscritorio("Wallpaper"), "/h/otra.png");
}

namespace {

// The lines of the program's log file that tell of a picture the desktop refused.
QStringList RechazosEnElLog() {
    const QString log = DirUsuario + FicheroLog;
    if (!QFile::exists(log))
        return {};
    return QString::fromUtf8(prueba::LeerFichero(log))
        .split(QStringLiteral("\r\n"))
        .filter("El escritorio no ha aceptado el fondo de pantalla: ");
}

// A real window over a picture the desktop (gsettings on the key file) shows.
struct Escena {
    Programa programa;
    RegistroEnMemoria registro;
    QString foto;

    explicit Escena(QSize tamano = QSize(1600, 900)) {
        foto = prueba::CarpetaNueva(QStringLiteral("fotos")) + "/mar azul.png";
        Liso(tamano.width(), tamano.height(), QColor(40, 120, 200)).save(foto);
        for (const QString& f : FicherosFondoCompuesto(DirUsuario))
            QFile::remove(f);
        EXPECT_TRUE(TFondoEscritorio(EntornoGnome()).Poner(foto));
    }
    // What a test left behind does not reach the next one.
    ~Escena() {
        for (const QString& f : FicherosFondoCompuesto(DirUsuario))
            QFile::remove(f);
        ConfigUsuario.TXFondo = TXFondo();
    }
    std::unique_ptr<TFFondoPantalla> Abrir() {
        auto v =
            std::make_unique<TFFondoPantalla>(nullptr, nullptr, TFondoEscritorio(EntornoGnome()));
        v->show();
        return v;
    }
};

} // namespace

TEST(FFondoPantalla, AplicarPoneNuestraImagenEnElEscritorio) {
    Escena escena;
    auto v = escena.Abrir();
    ASSERT_TRUE(v->Valido());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Fondo de Escritorio."));
    EXPECT_EQ(v->FondoDefinido(), escena.foto);
    for (const char* nombre : {"TRX",
                               "HoyDia",
                               "HoyDia2",
                               "Luna",
                               "HoyDiaSemana",
                               "HoyHoroscopo",
                               "DiasQueFaltan",
                               "Semana",
                               "Mes",
                               "SantoDia",
                               "F",
                               "FX",
                               "Activar",
                               "MI",
                               "MS",
                               "CTexto",
                               "CFestivos",
                               "CDiaActual",
                               "STransparencia",
                               "ResolucionPantalla",
                               "ResolucionFondo",
                               "AjustarPantalla",
                               "CheckProporcional",
                               "CI",
                               "CF",
                               "PMI",
                               "PMS",
                               "BotonAplicar"})
        EXPECT_NE(v->findChild<QWidget*>(QLatin1String(nombre)), nullptr) << nombre;
    const QString pantalla =
        QString::number(Pantalla().width()) + "x" + QString::number(Pantalla().height());
    EXPECT_EQ(C<QLabel>(v.get(), "ResolucionPantalla")->text(), pantalla);
    EXPECT_EQ(C<QLabel>(v.get(), "ResolucionFondo")->text(), QStringLiteral("1600x900"));
    EXPECT_EQ(C<QLabel>(v.get(), "HoyDia")->text(), QString::number(QDate::currentDate().day()));

    C<QCheckBox>(v.get(), "Activar")->setChecked(true);
    C<QPushButton>(v.get(), "BotonAplicar")->click();
    const QString primero = DirUsuario + "Zentilo.bmp";
    EXPECT_EQ(v->FicheroCompuesto(), QDir::cleanPath(primero));
    EXPECT_EQ(GSettingsGet("picture-uri"), QDir::cleanPath(primero));
    EXPECT_EQ(GSettingsGet("picture-uri-dark"), QDir::cleanPath(primero));
    EXPECT_EQ(Identify(primero), pantalla);
    EXPECT_EQ(ValorEscritorio("PrevWallpaper"), escena.foto);
    EXPECT_TRUE(ConfigUsuario.TXFondo.Activado);
    EXPECT_EQ(ConfigUsuario.TXFondo.Ubicacion, escena.foto);
    EXPECT_TRUE(QFile::exists(DirUsuario + FicheroIni));

    // Reopened, it starts from the user's picture, not ours; the next apply takes the other
    // name, so the desktop sees a new address, and the first file goes.
    v = escena.Abrir();
    EXPECT_EQ(v->FondoDefinido(), escena.foto);
    C<QPushButton>(v.get(), "BotonAplicar")->click();
    const QString segundo = QDir::cleanPath(DirUsuario + "Zentilo2.bmp");
    EXPECT_EQ(GSettingsGet("picture-uri"), segundo);
    EXPECT_FALSE(QFile::exists(primero));
    EXPECT_EQ(ValorEscritorio("PrevWallpaper"), QDir::cleanPath(primero));

    // Switched off: the user's own picture goes back.
    v = escena.Abrir();
    C<QCheckBox>(v.get(), "Activar")->setChecked(false);
    C<QPushButton>(v.get(), "BotonAplicar")->click();
    EXPECT_EQ(GSettingsGet("picture-uri"), escena.foto);
    EXPECT_FALSE(ConfigUsuario.TXFondo.Activado);
}

TEST(FFondoPantalla, ElBloqueOscurecidoEnSuSitio) {
    Escena escena(Pantalla());
    auto v = escena.Abrir();
    ASSERT_TRUE(v->Valido());
    // A picture of the screen's size needs no fitting: that page stays hidden.
    EXPECT_FALSE(
        C<QTabWidget>(v.get(), "Paginas")
            ->isTabVisible(
                C<QTabWidget>(v.get(), "Paginas")->indexOf(C<QWidget>(v.get(), "PaginaAjustes"))));
    C<QSpinBox>(v.get(), "MI")->setValue(100);
    C<QSpinBox>(v.get(), "MS")->setValue(50);
    // Darkest with black text: the text turns white and the block's background is black.
    C<QAction>(v.get(), "AccionMasOscuro")->trigger();
    EXPECT_EQ(C<QSlider>(v.get(), "STransparencia")->value(), 255);
    EXPECT_EQ(C<QComboBox>(v.get(), "CTexto")->currentData().toInt(), clWhite);
    const QImage& c = v->Compuesto();
    ASSERT_EQ(c.size(), Pantalla());
    EXPECT_EQ(c.pixelColor(101, 51), QColor(Qt::black));
    EXPECT_EQ(c.pixelColor(99, 51), QColor(40, 120, 200));
    EXPECT_EQ(c.pixelColor(101, 50 + AltoBloqueFondo), QColor(40, 120, 200));
    EXPECT_EQ(C<QLabel>(v.get(), "TRX")->pixmap().toImage().pixelColor(1, 1), QColor(Qt::black));

    // Lightest with white text: back to black text on white.
    C<QAction>(v.get(), "AccionMasClaro")->trigger();
    EXPECT_EQ(C<QComboBox>(v.get(), "CTexto")->currentData().toInt(), clBlack);
    EXPECT_EQ(v->Compuesto().pixelColor(101, 51), QColor(Qt::white));
    // A key or a click on the groove moves it too: back to the picture itself.
    C<QSlider>(v.get(), "STransparencia")->setValue(0);
    EXPECT_EQ(ConfigUsuario.TXFondo.Transparencia, 0);
    EXPECT_EQ(v->Compuesto().pixelColor(101, 51), QColor(40, 120, 200));
}

// The day number stands on its grey shadow, in the window and on the wallpaper made from it.
TEST(FFondoPantalla, ElNumeroDelDiaSobreSuSombraGris) {
    Escena escena;
    auto v = escena.Abrir();
    ASSERT_TRUE(v->Valido());
    QApplication::processEvents();
    const prueba::TTinta sombra = prueba::TintaTexto(C<QLabel>(v.get(), "HoyDia2"));
    EXPECT_GT(sombra.contraste, 1);
    // Grey (#808080), give or take the edges it shares with the number.
    EXPECT_EQ(sombra.color.hslSaturation(), 0) << sombra.color.name().toStdString();
    EXPECT_NEAR(sombra.color.lightness(), 128, 16) << sombra.color.name().toStdString();
}

TEST(FFondoPantalla, SinImagenUtilizableSeDiceYNoSeAbre) {
    Programa programa;
    RegistroEnMemoria registro;
    const QString roto = prueba::CarpetaNueva(QStringLiteral("roto")) + "/roto.png";
    struct {
        QString escritorio;
        QString mensaje;
    } casos[] = {
        {prueba::Home() + "/no-existe.png", MsgSinFondo},
        {roto, MsgFondoNoValido},
    };
    prueba::EscribirFichero(roto, "esto no es una imagen");
    for (const auto& c : casos) {
        ASSERT_TRUE(TFondoEscritorio(EntornoGnome()).Poner(c.escritorio));
        programa.prompter->Mostrados.clear();
        TFFondoPantalla v(nullptr, nullptr, TFondoEscritorio(EntornoGnome()));
        EXPECT_FALSE(v.Valido());
        EXPECT_EQ(programa.prompter->Mostrados, QStringList{c.mensaje});
    }
}

TEST(FFondoPantalla, LaVentanaPrincipalLoAplicaAlArrancar) {
    Escena escena;
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    const TAbridorModulos antes = AbridoresModulos();
    RegistrarFondoPantalla(AbridoresModulos());
    ConfigUsuario.TXFondo.Activado = true;
    {
        TFZentilo v({});
        EXPECT_EQ(GSettingsGet("picture-uri"), QDir::cleanPath(DirUsuario + "Zentilo.bmp"));
        EXPECT_EQ(Identify(DirUsuario + "Zentilo.bmp"),
                  QString::number(Pantalla().width()) + "x" + QString::number(Pantalla().height()));
        // At midnight it follows the day: the other name.
        ASSERT_NE(v.AlarmaDayChange, nullptr);
        v.AlarmaDayChange->OnDayChange(nullptr);
        EXPECT_EQ(GSettingsGet("picture-uri"), QDir::cleanPath(DirUsuario + "Zentilo2.bmp"));
    }
    // Not on a restart.
    ASSERT_TRUE(TFondoEscritorio(EntornoGnome()).Poner(escena.foto));
    {
        TFZentilo v({ArgumentoReinicio});
        EXPECT_EQ(GSettingsGet("picture-uri"), escena.foto);
    }
    AbridoresModulos() = antes;
    qunsetenv("XDG_CURRENT_DESKTOP");
}

TEST(FFondoPantalla, SiNoSePuedeGuardarSeDiceYElEscritorioSigueIgual) {
    Escena escena;
    // A folder where the composed picture should go: the file cannot be written.
    QDir().mkpath(DirUsuario + "Zentilo.bmp");
    auto v = escena.Abrir();
    C<QCheckBox>(v.get(), "Activar")->setChecked(true);
    C<QPushButton>(v.get(), "BotonAplicar")->click();
    EXPECT_EQ(escena.programa.prompter->Mostrados,
              QStringList{"No se ha podido guardar la imagen del fondo de escritorio."});
    EXPECT_EQ(GSettingsGet("picture-uri"), escena.foto);
    QDir(DirUsuario + "Zentilo.bmp").removeRecursively();
}

// A desktop that refuses the picture: the user who pressed "Aplicar" is told; at start-up
// (silent) only the log hears of it. Both times Zentilo.log gets one line.
TEST(FFondoPantalla, SiElEscritorioRechazaElFondoSeDice) {
    Escena escena;
    QString valorFoto = "'file://" + escena.foto + "'";
    const TEjecutorOrdenes ejecutor = GnomeSimulado(valorFoto, 1);
    for (const bool silencioso : {false, true}) {
        SCOPED_TRACE(silencioso);
        escena.programa.prompter->Mostrados.clear();
        const QStringList antes = RechazosEnElLog();
        TFFondoPantalla v(nullptr, nullptr, TFondoEscritorio(SoloGnome(), ejecutor));
        ASSERT_TRUE(v.Valido());
        v.Silencioso = silencioso;
        v.show();
        C<QCheckBox>(&v, "Activar")->setChecked(true);
        C<QPushButton>(&v, "BotonAplicar")->click();
        const QStringList rechazos = RechazosEnElLog();
        ASSERT_EQ(rechazos.size(), antes.size() + 1);
        EXPECT_TRUE(rechazos.last().endsWith(".bmp\"")) << rechazos.last().toStdString();
        const QStringList avisos = escena.programa.prompter->Mostrados;
        if (silencioso) {
            EXPECT_TRUE(avisos.isEmpty());
        } else {
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_TRUE(
                avisos.first().startsWith("El escritorio no ha aceptado el fondo de pantalla: "))
                << avisos.first().toStdString();
            EXPECT_TRUE(avisos.first().endsWith(".bmp")) << avisos.first().toStdString();
        }
    }
}
