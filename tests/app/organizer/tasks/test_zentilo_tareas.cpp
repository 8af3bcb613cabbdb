// The whole program: the main window's tasks button opens the tasks window, where a project
// and a task are created, the task completed and the project archived.
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UTareas.h"
#include "UZentilo.h"
#include "entorno.h"
#include "programa_prueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

TEST(ProgramaTareas, DesdeLaVentanaPrincipalSeCreaCompletaYArchivaUnaTarea) {
    Programa p;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    // The scripted text answers the new project's name prompt.
    p.prompter->Textos << QStringLiteral("Mudanza");

    // A pointer to a pointer, so the inner watcher's flag can be stored inside the outer callback
    // and checked after it returns; it stays null if the tasks window never opens.
    auto dialogo = std::make_shared<std::shared_ptr<bool>>();
    // Runs the whole flow while the tasks window is open: create a project, add a task, complete
    // it, archive the project.
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FTareas"), [&](QWidget* w) {
        EXPECT_EQ(w, FTareas);
        w->findChild<QAction*>(QStringLiteral("OpcCrearProyecto"))->trigger();
        *dialogo = prueba::AlAbrirse(QStringLiteral("FTareasPropiedades"), [](QWidget* d) {
            auto* texto = d->findChild<QPlainTextEdit*>(QStringLiteral("Texto"));
            texto->setFocus();
            prueba::Teclear(texto, QStringLiteral("Contratar el camión"));
            d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        w->findChild<QToolButton*>(QStringLiteral("BtnNuevaTarea"))->click();
        w->findChild<QToolButton*>(QStringLiteral("BtnMarcarCompletada"))->click();
        w->findChild<QAction*>(QStringLiteral("OpcMoverAlHistoricoProyectos"))->trigger();
    });
    // Pressing the tasks button opens the window; once the call returns, the window is gone and
    // FTareas is null again.
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonTareas")));
    EXPECT_TRUE(*abierta);
    ASSERT_TRUE(*dialogo && **dialogo);
    EXPECT_EQ(FTareas, nullptr);

    TVDBDatabase& bd = v.BasesDatos()->BDUS;
    TVDBQuery q(&bd, QStringLiteral("SELECT NOTAS, TERMINADO, FECHACOMPLETA FROM "
                                    "TareasArchivoCompletadas WHERE PROYECTO = 'Mudanza'"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOTAS")).AsString(),
              QStringLiteral("Contratar el camión"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("TERMINADO")).AsBoolean());
    // Its completion date was left as the estimated one: it was done today.
    EXPECT_EQ(q.FieldByName(QStringLiteral("FECHACOMPLETA")).AsDateTime(), Date());
    // Archiving also removed the project's own row.
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM TareasProyecto WHERE PROYECTO = "
                                         "'Mudanza'"))
                  .toInt(),
              0);
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));
}

} // namespace
