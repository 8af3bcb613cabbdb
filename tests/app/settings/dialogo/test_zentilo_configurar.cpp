// The whole program: the main window's settings button opens the dialog, a start-up password
// set there is the one the next start asks for, a rule reaches the month control, and a skin
// chosen there changes the whole window.
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UConfigurar.h"
#include "UPasswordUsuario.h"
#include "UZentilo.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrbsf.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

namespace {

TEST(ProgramaConfigurar, ElPasswordNuevoSePideAlVolverAArrancar) {
    Programa p;
    RegistrarModulos(AbridoresModulos());
    {
        TFZentilo v({});
        ASSERT_NE(v.BasesDatos(), nullptr);
        const TVDRMes* mes = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
        const bool malla = mes->DibujarLineas;
        const auto abierta = prueba::AlAbrirse(QStringLiteral("FConfigurar"), [&](QWidget* w) {
            EXPECT_EQ(w, FConfigurar);
            w->findChild<QCheckBox*>(QStringLiteral("DibujarMalla"))->click();
            EXPECT_NE(mes->DibujarLineas, malla);
            p.prompter->Textos << QStringLiteral("Clave#2026") << QStringLiteral("Clave#2026");
            w->findChild<QAbstractButton*>(QStringLiteral("BotonPonerPassGeneral"))->click();
            w->findChild<QAbstractButton*>(QStringLiteral("BotonCerrar"))->click();
        });
        prueba::ConstruirPaginas(&v);
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonConfiguracion")));
        EXPECT_TRUE(*abierta);
        EXPECT_EQ(FConfigurar, nullptr);
        EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));
        EXPECT_EQ(ConfigUsuario.TXZentilo.Malla, !malla);
        v.Terminar(false);
    }
    // The next start asks for the new password: the old empty one lets nobody in.
    for (const auto& [escrito, sigue] : {std::pair{QStringLiteral("otra"), false},
                                         std::pair{QStringLiteral("Clave#2026"), true}}) {
        SCOPED_TRACE(escrito.toStdString());
        Terminando = false;
        p.prompter->Textos << escrito;
        TFZentilo v({});
        EXPECT_EQ(Terminando, !sigue);
        EXPECT_EQ(v.CierrePedido(), !sigue);
    }
    Terminando = false;
}

// A skin chosen while the program runs changes the window's background at once, whether it is
// applied with its button or the dialog is closed with the choice made.
TEST(ProgramaConfigurar, OtraSkinCambiaElFondoEnseguida) {
    Programa p(true);
    RegistrarModulos(AbridoresModulos());
    QDir().mkpath(DirSkins);
    for (const QString& s : prueba::SkinsDelPrograma())
        ASSERT_TRUE(QFile::copy(prueba::ArchivoSkin(s), DirSkins + s + ".skn"));
    ConfigUsuario.TXSkin.Nombre = QStringLiteral("Estandar");
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    v.show();
    prueba::ConstruirPaginas(&v);
    auto* fondo = v.findChild<QLabel*>(QStringLiteral("ImagenFondo"));
    ASSERT_NE(fondo, nullptr);
    for (const auto& [skin, boton] :
         {std::pair{"Oceano", "SkinAplicar"}, std::pair{"Grafito", "BotonCerrar"}}) {
        SCOPED_TRACE(skin);
        const QImage antes = fondo->pixmap().toImage();
        const auto abierta = prueba::AlAbrirse(QStringLiteral("FConfigurar"), [&](QWidget* w) {
            auto* lista = w->findChild<QListWidget*>(QStringLiteral("ListaSkins"));
            const auto elegida = lista->findItems(QLatin1String(skin), Qt::MatchFixedString);
            ASSERT_EQ(elegida.size(), 1);
            lista->setCurrentItem(elegida.first());
            w->findChild<QAbstractButton*>(QLatin1String(boton))->click();
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonConfiguracion")));
        EXPECT_TRUE(*abierta);
        EXPECT_EQ(ConfigUsuario.TXSkin.Nombre, QLatin1String(skin));
        EXPECT_NE(fondo->pixmap().toImage(), antes);
    }
    v.Terminar(false);
}

} // namespace
