#include "Modulos.h"
#include "ReglasMinimo.h"
#include "UMinimo.h"
#include "UZentilo.h"
#include "aspecto_prueba.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "skin.h"
#include "vdrbsf.h"
#include "vdrdigit.h"
#include "vdrini.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(ReglasMinimo, PosicionDentroDeLaPantalla) {
    const QSize v(147, 444);
    const QRect pantalla(0, 0, 1024, 768);
    const struct {
        QPoint guardada, esperada;
    } casos[] = {
        {{650, 10}, {650, 10}},                  // inside: kept
        {{1800, 1000}, {1024 - 147, 768 - 444}}, // saved on a larger screen
        {{-30, -5}, {0, 0}},
        {{900, 200}, {877, 200}},
        {{100, 400}, {100, 324}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PosicionEnPantalla(c.guardada, v, pantalla), c.esperada) << c.guardada.x();
    // A screen with its origin elsewhere, and one smaller than the window.
    EXPECT_EQ(PosicionEnPantalla({0, 0}, v, QRect(1920, 0, 800, 600)), QPoint(1920, 0));
    EXPECT_EQ(PosicionEnPantalla({50, 50}, v, QRect(0, 0, 100, 300)), QPoint(0, 0));
}

namespace {

QString Texto(QWidget& w, const char* nombre) {
    auto* l = w.findChild<QLabel*>(QLatin1String(nombre));
    return l ? l->text() : QStringLiteral("(falta)");
}

} // namespace

TEST(VentanaMinimo, HechosDelDiaPosicionYCierre) {
    Programa p;
    ConfigUsuario.TXZentilo.MinimoX = 5000;
    ConfigUsuario.TXZentilo.MinimoY = -80;
    ConfigUsuario.TXClima.Lugar = QStringLiteral("Madrid");
    ConfigUsuario.TXClima.Temperatura = QStringLiteral("31º");
    ConfigUsuario.TXClima.Grados = 31;
    TMinimo m(clRed, EncodeDate(2028, 12, 31) + 0.4);
    m.show();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Zentilo "));
    EXPECT_EQ(m.size(), QSize(147, 444));
    EXPECT_EQ(Texto(m, "HoyDia"), QStringLiteral("31"));
    EXPECT_EQ(Texto(m, "HoyDia2"), QStringLiteral("31"));
    EXPECT_EQ(Texto(m, "DiasQueFaltan"), QStringLiteral("366/0")); // a leap year's last day
    EXPECT_TRUE(Texto(m, "Semana").startsWith(QStringLiteral("Sem. ")));
    EXPECT_EQ(Texto(m, "Mes").toLower(), QStringLiteral("diciembre"));
    EXPECT_EQ(Texto(m, "Lugar"), QStringLiteral("Madrid"));
    // The main window's holiday colour on the day number and hot red are drawn (in every skin:
    // VentanaMinimo.LosColoresSeVenYSeLeenEnCadaSkin).
    // Saved outside the screen: pulled back inside it, against its right and top edges with a
    // desktop's frame (a 25-pixel title bar, 4-pixel borders); on top of the others.
    const QRect pantalla = m.screen()->availableGeometry();
    EXPECT_EQ(m.geometry().right(), pantalla.right() - 4);
    EXPECT_EQ(m.geometry().top(), pantalla.top() + 25);
    const QPoint sitio = m.pos();
    EXPECT_TRUE(m.PrimerPlano());
    m.findChild<QToolButton*>(QStringLiteral("BotonPrimerPlano"))->click();
    EXPECT_FALSE(m.PrimerPlano());

    // Back to the normal window: the position is saved in the settings and the ini file.
    const QString ini = DirUsuario + FicheroIni;
    QFile::remove(ini);
    m.findChild<QToolButton*>(QStringLiteral("VDRButton2"))->click();
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(m.CerrarPrograma());
    EXPECT_EQ(ConfigUsuario.TXZentilo.MinimoX, sitio.x());
    EXPECT_EQ(ConfigUsuario.TXZentilo.MinimoY, sitio.y());
    ASSERT_TRUE(QFile::exists(ini));
    TvdrIniFile leido(ini);
    EXPECT_EQ(leido.ReadInteger(QStringLiteral("Zentilo"), QStringLiteral("Minimo X"), -1),
              sitio.x());

    TMinimo otra(clBlack, Date());
    otra.show();
    otra.findChild<QToolButton*>(QStringLiteral("BotonCerrar"))->click();
    EXPECT_TRUE(otra.CerrarPrograma());
}

TEST(VentanaMinimo, PrimerPlanoNoCierraLaVentanaModal) {
    Programa p;
    TMinimo m(clBlack, Date());
    bool seguiaAbierta = false;
    QTimer::singleShot(0, &m, [&] {
        m.findChild<QToolButton*>(QStringLiteral("BotonPrimerPlano"))->click();
        QTimer::singleShot(50, &m, [&] {
            seguiaAbierta = m.isVisible() && QApplication::activeModalWidget() == &m;
            m.findChild<QToolButton*>(QStringLiteral("VDRButton2"))->click();
        });
    });
    m.exec();
    EXPECT_TRUE(seguiaAbierta);
    EXPECT_FALSE(m.PrimerPlano());
}

TEST(ProgramaMinimo, ArrancaReducidoYVuelveALaVentanaNormal) {
    Programa p;
    RegistrarModulos(AbridoresModulos());
    ConfigUsuario.TXInicio.Reducido = true;
    QString dia;
    auto abierta = prueba::AlAbrirse(QStringLiteral("Minimo"), [&](QWidget* w) {
        dia = Texto(*w, "HoyDia");
        w->findChild<QToolButton*>(QStringLiteral("VDRButton2"))->click();
    });
    TFZentilo v({});
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(dia, QString::number(QDate::currentDate().day()));
    EXPECT_FALSE(v.CierrePedido());

    // From the main window's button the main window is hidden while the reduced one stands in
    // for it (no corner of it left on the screen), and comes back on the screen.
    ConfigUsuario.TXInicio.Reducido = false;
    v.show();
    bool principalVisible = true;
    abierta = prueba::AlAbrirse(QStringLiteral("Minimo"), [&](QWidget* w) {
        principalVisible = v.isVisible();
        w->findChild<QToolButton*>(QStringLiteral("VDRButton2"))->click();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonMinimo")));
    EXPECT_TRUE(*abierta);
    EXPECT_FALSE(principalVisible);
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(v.geometry()));
    EXPECT_FALSE(v.CierrePedido());

    // Closing the program from it ends the program.
    abierta = prueba::AlAbrirse(QStringLiteral("Minimo"), [](QWidget* w) {
        w->findChild<QToolButton*>(QStringLiteral("BotonCerrar"))->click();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonMinimo")));
    EXPECT_TRUE(*abierta);
    EXPECT_TRUE(v.CierrePedido());
}

namespace {

bool EsTono(const QColor& c, int tono) {
    const int h = c.hslHue(), d = std::min(std::abs(h - tono), 360 - std::abs(h - tono));
    return h >= 0 && c.hslSaturation() > 100 && d <= 25;
}

} // namespace

// Under every shipped skin the window's texts read on its picture, its buttons' pictures show
// (the sun button, pressed in while the window stays on top, lies on the title colour), a
// holiday's number is red, cold is blue and heat is red, and the small month's numbers and day
// names keep apart.
TEST(VentanaMinimo, LosColoresSeVenYSeLeenEnCadaSkin) {
    const QStringList skins = prueba::SkinsDelPrograma();
    ASSERT_GE(skins.size(), 3);
    for (const QString& nombre : skins) {
        const QString fichero = nombre + QStringLiteral(".skn");
        for (const auto& [grados, tono] : {std::pair{31, 0}, {2, 240}}) {
            SCOPED_TRACE((fichero + " " + QString::number(grados)).toStdString());
            Programa p;
            prueba::CopiarDelPrograma({"vdrg.rcc"}, DirPrograma);
            QDir().mkpath(DirSkins);
            ASSERT_TRUE(QFile::copy(prueba::ArchivoSkin(nombre), DirSkins + fichero));
            ConfigUsuario.TXSkin.Nombre = nombre;
            TSkinData skin;
            ASSERT_TRUE(CargarSkin(DirSkins + fichero, DirPrograma, skin));
            EstablecerSkin(skin);
            ConfigUsuario.TXClima.Temperatura = QString::number(grados) + "º";
            ConfigUsuario.TXClima.Grados = grados;
            ConfigUsuario.TXClima.Lugar = QStringLiteral("Madrid");
            // The main window hands its sheet down, as it is the window's parent.
            QWidget principal;
            AplicarSkin(&principal);
            // ...and its clock, whose colours the reduced one takes (the settings' defaults).
            auto* reloj = new TVDRClock(&principal);
            reloj->setObjectName(QStringLiteral("Reloj"));
            reloj->SetColor(ConfigUsuario.TXReloj.ColorFondo);
            reloj->SetFontColor(ConfigUsuario.TXReloj.ColorDigitos);
            TMinimo m(QColorAColor(QColor(176, 0, 0)), EncodeDate(2026, 12, 20), &principal);
            m.show();

            EXPECT_EQ(prueba::FallosAspecto(&m), QStringList());
            auto* sol = m.findChild<QToolButton*>(QStringLiteral("BotonPrimerPlano"));
            ASSERT_TRUE(sol->isChecked());
            EXPECT_GE(prueba::TintaImagenPulsada(sol).contraste, prueba::ContrasteImagen);
            auto* numero = m.findChild<QLabel*>(QStringLiteral("HoyDia"));
            m.findChild<QLabel*>(QStringLiteral("HoyDia2"))->hide();
            const prueba::TTinta dia = prueba::TintaTexto(numero);
            EXPECT_TRUE(EsTono(dia.color, 0)) << dia.color.name().toStdString();
            EXPECT_GE(dia.contraste, ContrasteLegible);
            const prueba::TTinta t =
                prueba::TintaTexto(m.findChild<QLabel*>(QStringLiteral("Temperatura")));
            EXPECT_TRUE(EsTono(t.color, tono)) << t.color.name().toStdString();
            EXPECT_GE(t.contraste, ContrasteLegible);

            // The month's texts, drawn again in a colour of their own: no column border of the
            // grid is crossed by a number or a day name (a stroke through it and both sides;
            // the grid's own lines run along whole rows or down the border alone).
            auto* mes = m.findChild<TVDRMes*>(QStringLiteral("MM"));
            const QImage con = mes->Imagen();
            const TColor fuente = mes->ColorFuente, festivos = mes->Festivos.ColorFestivos;
            mes->ColorFuente = QColorAColor(QColor(1, 254, 3));
            mes->Festivos.ColorFestivos = QColorAColor(QColor(254, 3, 250));
            mes->Refrescar();
            const QImage sin = mes->Imagen();
            mes->ColorFuente = fuente;
            mes->Festivos.ColorFestivos = festivos;
            mes->Refrescar();
            const TGeometriaMes& g = mes->Geometria();
            const auto distinto = [&](int x, int y) { return con.pixel(x, y) != sin.pixel(x, y); };
            int cruces = 0;
            for (int y = g.AltoTitulo; y < con.height(); ++y) {
                int fila = 0;
                for (int x = 0; x < con.width(); ++x)
                    fila += distinto(x, y);
                if (fila > con.width() * 8 / 10)
                    continue;
                for (int x = g.AnchoCelda; x < con.width() - 1; x += g.AnchoCelda)
                    cruces += distinto(x - 1, y) && distinto(x, y) && distinto(x + 1, y);
            }
            EXPECT_EQ(cruces, 0);
        }
    }
}
