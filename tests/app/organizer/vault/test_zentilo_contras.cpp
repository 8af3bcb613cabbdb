// The whole program: the main window's vault button opens the vault; a folder and an entry
// made there are read back after a restart.
#include "Modulos.h"
#include "UContras.h"
#include "UZentilo.h"
#include "boveda_prueba.h"
#include "programa_prueba.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(ZentiloContras, ElBotonAbreLaBovedaYLoGuardadoSigueTrasReiniciar) {
    Programa p;
    // Registers the module openers before the window exists, so the vault button has a module to
    // open; the check on MsgModuloNoDisponible after the click relies on this.
    RegistrarModulos(AbridoresModulos());
    {
        TFZentilo v({});
        // The handler runs when the window named FContras opens, and vista records that it ran.
        // Each new item becomes the tree's current item, so the entry is made with the new folder
        // current, and the restart check finds it under that folder.
        auto vista = prueba::AlAbrirse(QStringLiteral("FContras"), [](QWidget* w) {
            auto* f = static_cast<TFContras*>(w);
            f->NuevaCarpetaClick();
            ASSERT_EQ(Ctl<QTreeWidget>(*f, "Arbol")->currentItem()->text(0),
                      QStringLiteral("Nueva Carpeta"));
            f->NuevoElementoClick();
            ASSERT_EQ(Ctl<QTreeWidget>(*f, "Arbol")->currentItem()->text(0),
                      QStringLiteral("Nuevo Elemento"));
            // Editing is switched on before the user and password fields are written.
            f->EditarClick();
            Ctl<QLineEdit>(*f, "Usuario")->setText(QStringLiteral("usuario-prueba"));
            Ctl<QLineEdit>(*f, "CampoPassword")->setText(QStringLiteral("secreto-prueba"));
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonContrasenas")));
        EXPECT_TRUE(*vista);
        EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));
        // The first window ends inside its own block, so the second window starts from what was
        // stored, as a restart would.
        v.Terminar(false);
    }
    TFZentilo v({});
    QString leido;
    auto vista = prueba::AlAbrirse(QStringLiteral("FContras"), [&leido](QWidget* w) {
        auto* f = static_cast<TFContras*>(w);
        // The entry is found by its shown name alone; its tree parent must still be the folder
        // made before the restart.
        ASSERT_TRUE(f->SeleccionarNombre(QStringLiteral("Nuevo Elemento")));
        EXPECT_EQ(Ctl<QTreeWidget>(*f, "Arbol")->currentItem()->parent()->text(0),
                  QStringLiteral("Nueva Carpeta"));
        leido = Ctl<QLineEdit>(*f, "Usuario")->text() + QLatin1Char('/') +
                Ctl<QLineEdit>(*f, "CampoPassword")->text();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonContrasenas")));
    EXPECT_TRUE(*vista);
    EXPECT_EQ(leido, QStringLiteral("usuario-prueba/secreto-prueba"));
    v.Terminar(false);
}
