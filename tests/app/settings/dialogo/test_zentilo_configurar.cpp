// The whole program: the main window's settings button opens the dialog, a start-up password
// set there is the one the next start asks for, and a rule reaches the month control.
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

} // namespace
