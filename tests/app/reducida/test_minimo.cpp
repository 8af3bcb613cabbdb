#include "Modulos.h"
#include "ReglasMinimo.h"
#include "UMinimo.h"
#include "UZentilo.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "vdrini.h"

#include <QApplication>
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
    // The main window's holiday colour on the day number; hot is red.
    EXPECT_EQ(m.findChild<QLabel*>(QStringLiteral("HoyDia"))->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    EXPECT_EQ(
        m.findChild<QLabel*>(QStringLiteral("Temperatura"))->palette().color(QPalette::WindowText),
        QColor(Qt::red));
    // Saved outside the screen: pulled back inside it; on top of the others.
    const QRect pantalla = m.screen()->geometry();
    EXPECT_EQ(m.x(), pantalla.right() + 1 - 147);
    EXPECT_EQ(m.y(), pantalla.top());
    EXPECT_TRUE(m.PrimerPlano());
    m.findChild<QToolButton*>(QStringLiteral("BotonPrimerPlano"))->click();
    EXPECT_FALSE(m.PrimerPlano());

    // Back to the normal window: the position is saved in the settings and the ini file.
    const QString ini = DirUsuario + FicheroIni;
    QFile::remove(ini);
    m.findChild<QToolButton*>(QStringLiteral("VDRButton2"))->click();
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(m.CerrarPrograma());
    EXPECT_EQ(ConfigUsuario.TXZentilo.MinimoX, pantalla.right() + 1 - 147);
    EXPECT_EQ(ConfigUsuario.TXZentilo.MinimoY, pantalla.top());
    ASSERT_TRUE(QFile::exists(ini));
    TvdrIniFile leido(ini);
    EXPECT_EQ(leido.ReadInteger(QStringLiteral("Zentilo"), QStringLiteral("Minimo X"), -1),
              pantalla.right() + 1 - 147);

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

    // From the main window's button, and back; closing the program from it ends the program.
    ConfigUsuario.TXInicio.Reducido = false;
    abierta = prueba::AlAbrirse(QStringLiteral("Minimo"), [](QWidget* w) {
        w->findChild<QToolButton*>(QStringLiteral("BotonCerrar"))->click();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonMinimo")));
    EXPECT_TRUE(*abierta);
    EXPECT_TRUE(v.CierrePedido());
}
