// The tasks window on a real Data.db, driven through its controls and menus by name.
#include "UTareas.h"
#include "base_tareas.h"
#include "prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Fixture: "Casa" has 3 pending tasks and 1 completed, "Obra" has 1 of each. An archived project
// "Viejo" is inserted straight into the archive project table with one archived task. The window
// is then built on this database and shown, so it loads all of these rows.
struct VentanaTareas : ::testing::Test, TBaseTareasPrueba {
    VentanaTareas() {
        // "Casa" comes first in the project index: 3 pending, 1 completed.
        almacen.CrearProyecto(QStringLiteral("Casa"));
        almacen.CrearProyecto(QStringLiteral("Obra"));
        for (const char* n : {"Pintar la valla", "Limpiar el patio", "Regar"})
            Tarea(TTablaTareas::Pendientes, QStringLiteral("Casa"), QLatin1String(n));
        Tarea(TTablaTareas::Completadas, QStringLiteral("Casa"), QStringLiteral("Comprar pintura"));
        Tarea(TTablaTareas::Pendientes, QStringLiteral("Obra"), QStringLiteral("Pedir planos"));
        Tarea(TTablaTareas::Completadas, QStringLiteral("Obra"), QStringLiteral("Medir"));
        bd.ExecSQL(QStringLiteral(
            "INSERT INTO TareasArchivoProyecto (PROYECTO, COMPLETADO) VALUES ('Viejo', 0)"));
        Tarea(TTablaTareas::Archivadas, QStringLiteral("Viejo"),
              QStringLiteral("Pintar el garaje"));
        ventana = std::make_unique<TFTareas>(bd);
        ventana->show();
    }
    // C finds a child by object name. A missing one records a non-fatal failure naming it and
    // returns null.
    template <typename T> T* C(const char* nombre) {
        T* c = ventana->findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QAction* Opcion(const char* nombre) { return C<QAction>(nombre); }
    QString Texto(const char* etiqueta) { return C<QLabel>(etiqueta)->text(); }
    // The item is picked by exact text. When no item matches, value(0) gives null, so the current
    // item is cleared.
    void Elegir(const char* lista, const QString& proyecto) {
        QListWidget* l = C<QListWidget>(lista);
        l->setCurrentItem(l->findItems(proyecto, Qt::MatchExactly).value(0));
    }
    int Filas(const char* rejilla) { return C<QTableView>(rejilla)->model()->rowCount(); }

    // The prompter is declared before the window, so it is constructed first and destroyed last.
    // It answers from the queued Textos and Respuestas and records what is shown and offered.
    TPrompterDePrueba prompter;
    std::unique_ptr<TFTareas> ventana;
};

// The count label reads pending / completed. The bar shows the completed share: 1 of 4 in "Casa"
// gives 25, and 1 of 2 in "Obra" gives 50.
TEST_F(VentanaTareas, AlAbrirMuestraElPrimerProyectoConSusCuentas) {
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Tareas"));
    QListWidget* arbol = C<QListWidget>("Arbol");
    ASSERT_EQ(arbol->count(), 3);
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Casa"));
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 3 / 1 Tareas."));
    EXPECT_EQ(C<QProgressBar>("BarraProyecto")->value(), 25);
    EXPECT_TRUE(Opcion("OpcBorrarProyecto")->isEnabled());

    // "_VARIOS": no tasks, 0 per cent, and its project actions are off.
    Elegir("Arbol", ProyectoVarios);
    // "_VARIOS" has no tasks at all, and 0 of 0 shows as 0 per cent.
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 0 / 0 Tareas."));
    EXPECT_EQ(C<QProgressBar>("BarraProyecto")->value(), 0);
    for (const char* n :
         {"OpcBorrarProyecto", "OpcModificarProyecto", "OpcMoverAlHistoricoProyectos"})
        EXPECT_FALSE(Opcion(n)->isEnabled()) << n;

    Elegir("Arbol", QStringLiteral("Obra"));
    EXPECT_EQ(C<QProgressBar>("BarraProyecto")->value(), 50);
}

// Every titled column of the three grids is as wide as its title needs, "Completado " whole.
TEST_F(VentanaTareas, LosTitulosDeLasRejillasSeLeenEnteros) {
    // Processing events first lets the headers finish their layout before they are measured.
    QApplication::processEvents();
    for (const char* nombre : {"T", "TC", "TH"}) {
        QHeaderView* cabecera = C<QTableView>(nombre)->horizontalHeader();
        const auto* modelo = C<QTableView>(nombre)->model();
        // The first and last columns are skipped. The checks cover every other column of each
        // grid.
        for (int c = 1; c < modelo->columnCount() - 1; ++c) {
            const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
            // Each section must be at least its size hint and wider than its trimmed title as
            // drawn in the header's font.
            const int texto = cabecera->fontMetrics().horizontalAdvance(titulo.trimmed());
            EXPECT_GE(cabecera->sectionSize(c), cabecera->sectionSizeHint(c))
                << nombre << " " << titulo.toStdString();
            EXPECT_GT(cabecera->sectionSize(c), texto) << nombre << " " << titulo.toStdString();
        }
    }
}

// However narrow the user drags the left pane, its four tabs stay in sight: the chosen one with
// its caption where there is room for it, the others with their picture and the caption as
// tooltip; in a wide pane all keep their captions.
TEST_F(VentanaTareas, LasPestanasDelPanelSeVenTodasSinFlechas) {
    QTabWidget* tabs = C<QTabWidget>("TABS");
    const QStringList titulos = {QStringLiteral("Proyectos"), QStringLiteral("Buscar"),
                                 QStringLiteral("Informes"),
                                 QStringLiteral("Histórico de Proyectos")};
    ASSERT_EQ(tabs->count(), titulos.size());
    // With the window 1200 px wide, the splitter gives the left pane 250, 400 or 700 px and the
    // rest to the right.
    ventana->resize(1200, 700);
    for (const int panel : {250, 400, 700}) {
        C<QSplitter>("Division")->setSizes({panel, 1200 - panel});
        for (int elegida = 0; elegida < tabs->count(); ++elegida) {
            tabs->setCurrentIndex(elegida);
            QApplication::processEvents();
            // Splitter handles and margins allow a 20 px gap between the requested pane width and
            // the tab widget's width.
            ASSERT_LE(std::abs(tabs->width() - panel), 20) << tabs->width();
            QTabBar* barra = tabs->tabBar();
            // The tab bar's scroll arrows are QToolButton children, and none may be visible.
            for (const QToolButton* flecha : barra->findChildren<QToolButton*>())
                EXPECT_FALSE(flecha->isVisible()) << panel;
            // At 250 px the chosen tab need not show its caption; from 400 px up it must.
            if (panel >= 400) {
                EXPECT_EQ(tabs->tabText(elegida), titulos[elegida]) << panel;
            }
            for (int i = 0; i < tabs->count(); ++i) {
                // Each tab either shows its caption or carries it as tooltip, and lies wholly
                // inside the bar.
                EXPECT_TRUE(tabs->tabText(i) == titulos[i] || tabs->tabToolTip(i) == titulos[i])
                    << panel << " " << i;
                EXPECT_TRUE(barra->rect().contains(barra->tabRect(i))) << panel << " " << i;
                if (panel > 600) {
                    EXPECT_EQ(tabs->tabText(i), titulos[i]) << i;
                }
            }
        }
    }
}

// On the completed tab, the pending-task buttons and actions are off and the completed-task ones
// are on; on the pending tab it is the reverse.
TEST_F(VentanaTareas, LasPestanasDecidenQueAccionesHay) {
    QTabWidget* tareas = C<QTabWidget>("TABTareas");
    const struct {
        const char* pestana;
        bool pendientes, completadas;
    } casos[] = {{"TABTareasCompletadas", false, true}, {"TABTareasPendientes", true, false}};
    for (const auto& c : casos) {
        tareas->setCurrentWidget(C<QWidget>(c.pestana));
        for (const char* n :
             {"BtnNuevaTarea", "BtnBorrarTarea", "BtnEditarTarea", "BtnMarcarCompletada"})
            EXPECT_EQ(C<QWidget>(n)->isEnabled(), c.pendientes) << c.pestana << n;
        EXPECT_EQ(C<QWidget>("BtnBorrarCompletadas")->isEnabled(), c.completadas);
        for (const char* n : {"OpcCrearNuevaTarea", "OpcBorrarTarea", "OpcEditarTarea",
                              "OpcMarcarCompletada", "OpcMoverAOtroProyecto"})
            EXPECT_EQ(Opcion(n)->isEnabled(), c.pendientes) << c.pestana << n;
        for (const char* n : {"OpcDesmarcarCompletada", "OpcBorrarCompletadas"})
            EXPECT_EQ(Opcion(n)->isEnabled(), c.completadas) << c.pestana << n;
    }
    // The history view swaps the task tabs.
    C<QTabWidget>("TABS")->setCurrentWidget(C<QWidget>("TABProyectosHistorial"));
    // Switching the left pane to history shows the history task tab and hides the pending one. The
    // label shows "Viejo" with a single count, since archived tasks have no pending/completed
    // split.
    EXPECT_TRUE(tareas->isTabVisible(tareas->indexOf(C<QWidget>("TABTareasHistorial"))));
    EXPECT_FALSE(tareas->isTabVisible(tareas->indexOf(C<QWidget>("TABTareasPendientes"))));
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Viejo"));
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 1 Tareas."));
    EXPECT_TRUE(C<QWidget>("BtnReactivar")->isEnabled());
    // With "_VARIOS" chosen in the history list, neither reactivating nor deleting is allowed.
    Elegir("ArbolHistorico", ProyectoVarios);
    EXPECT_FALSE(C<QWidget>("BtnReactivar")->isEnabled());
    EXPECT_FALSE(C<QWidget>("BtnBorrarHistorico")->isEnabled());
    C<QTabWidget>("TABS")->setCurrentWidget(C<QWidget>("TABProyectos"));
    // Returning to the projects pane brings the pending tab back and makes it current.
    EXPECT_TRUE(tareas->isTabVisible(tareas->indexOf(C<QWidget>("TABTareasPendientes"))));
    EXPECT_EQ(tareas->currentWidget(), C<QWidget>("TABTareasPendientes"));
}

// The move acts on the selected pending task and offers every project except the shown one, with
// "_VARIOS" last. The prompter's "Obra" answer moves the task, so "Casa" stays shown with one row
// fewer, 3 to 2, and the store records the new project.
TEST_F(VentanaTareas, MoverOfreceTodoProyectoSalvoElMostrado) {
    const qint64 id = ventana->TareaPendiente()->ID;
    prompter->Textos << QStringLiteral("Obra");
    Opcion("OpcMoverAOtroProyecto")->trigger();
    // "Casa", first in the index, is the shown one; every other is offered.
    EXPECT_EQ(prompter->Opciones, (QStringList{QStringLiteral("Obra"), ProyectoVarios}));
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Casa"));
    EXPECT_EQ(Filas("T"), 2);
    EXPECT_EQ(almacen.Tarea(TTablaTareas::Pendientes, id)->PROYECTO, QStringLiteral("Obra"));

    // From "Obra", the offer becomes "Casa" and "_VARIOS".
    Elegir("Arbol", QStringLiteral("Obra"));
    prompter->Textos << QStringLiteral("Casa");
    Opcion("OpcMoverAOtroProyecto")->trigger();
    EXPECT_EQ(prompter->Opciones, (QStringList{QStringLiteral("Casa"), ProyectoVarios}));
}

TEST_F(VentanaTareas, ProyectosDesdeElMenu) {
    // A new one is shown; one that exists only becomes the shown one; a long name is refused.
    prompter->Textos << QStringLiteral("Jardín") << QStringLiteral("Obra") << QString(31, u'x');
    for (int i = 0; i < 3; ++i)
        Opcion("OpcCrearProyecto")->trigger();
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Obra"));
    // The list goes from 3 to 4 with "Jardín"; the repeated "Obra" adds no entry.
    EXPECT_EQ(C<QListWidget>("Arbol")->count(), 4);
    EXPECT_EQ(prompter->Mostrados.last(), MensajeProyecto(TResultadoProyecto::NombreLargo));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM TareasProyecto")), 4);

    // Archiving one with pending tasks asks first; No keeps it.
    prompter->Mostrados.clear();
    // The archive acts on "Obra", which the second creation made the shown project. The No answer
    // leaves its project row in place.
    prompter->Respuestas << TRespuesta::No;
    Opcion("OpcMoverAlHistoricoProyectos")->trigger();
    EXPECT_EQ(prompter->Mostrados,
              QStringList{"El proyecto \"Obra\" contiene tareas pendientes.\r\n\n¿Desea moverlo al "
                          "histórico de todas formas?"});
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM TareasProyecto WHERE PROYECTO='Obra'")),
              1);
    // With Yes, both of "Obra"'s tasks, pending and completed, land in TareasArchivoCompletadas,
    // and the history list grows to 3.
    prompter->Respuestas << TRespuesta::Si;
    Opcion("OpcMoverAlHistoricoProyectos")->trigger();
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM TareasArchivoCompletadas WHERE "
                                    "PROYECTO='Obra'")),
              2);
    EXPECT_EQ(C<QListWidget>("ArbolHistorico")->count(), 3);

    // Renaming carries the tasks along.
    Elegir("Arbol", QStringLiteral("Casa"));
    prompter->Textos << QStringLiteral("Hogar");
    // The prompter's "Hogar" renames "Casa", and the counts stay " 3 / 1", so the tasks follow the
    // new name.
    Opcion("OpcModificarProyecto")->trigger();
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Hogar"));
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 3 / 1 Tareas."));

    // Deleting from the history asks, then goes.
    C<QTabWidget>("TABS")->setCurrentWidget(C<QWidget>("TABProyectosHistorial"));
    Elegir("ArbolHistorico", QStringLiteral("Viejo"));
    prompter->Mostrados.clear();
    prompter->Respuestas << TRespuesta::Si;
    // The Yes answer confirms the delete, which removes every archived task row of "Viejo".
    C<QToolButton>("BtnBorrarHistorico")->click();
    EXPECT_EQ(prompter->Mostrados,
              QStringList{"¿Desea borrar el proyecto \"Viejo\" del\r\nhistórico de proyectos?"});
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM TareasArchivoCompletadas WHERE "
                                    "PROYECTO='Viejo'")),
              0);
}

// Marking the selected pending task turns 3 / 1 into 2 / 2 and the bar into 50. Undoing it on the
// completed tab restores 3 / 1, and deleting the completed tasks leaves 3 / 0.
TEST_F(VentanaTareas, CompletarYDeshacerDesdeLaRejilla) {
    Opcion("OpcMarcarCompletada")->trigger();
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 2 / 2 Tareas."));
    EXPECT_EQ(C<QProgressBar>("BarraProyecto")->value(), 50);
    C<QTabWidget>("TABTareas")->setCurrentWidget(C<QWidget>("TABTareasCompletadas"));
    Opcion("OpcDesmarcarCompletada")->trigger();
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 3 / 1 Tareas."));
    C<QToolButton>("BtnBorrarCompletadas")->click();
    EXPECT_EQ(Texto("EtiNumTareas"), QStringLiteral(" 3 / 0 Tareas."));
}

// "pi" is too short: nothing is found and it is not added to the search history.
TEST_F(VentanaTareas, BuscarYIrALaTareaEncontrada) {
    QComboBox* texto = C<QComboBox>("TextoABuscar");
    texto->setCurrentText(QStringLiteral("pi"));
    C<QToolButton>("BtnBuscar")->click();
    EXPECT_EQ(C<QListWidget>("Encontrados")->count(), 0);
    EXPECT_EQ(texto->count(), 0) << "too short to be searched or kept";

    // "pint" with completed and history included finds three tasks regardless of case: "Pintar la
    // valla", "Comprar pintura" and "Pintar el garaje". The term is kept first in the combo and
    // saved in the store.
    texto->setCurrentText(QStringLiteral("pint"));
    C<QWidget>("BuscarCompletadas")->setProperty("checked", true);
    C<QWidget>("BuscarHistorico")->setProperty("checked", true);
    C<QToolButton>("BtnBuscar")->click();
    QListWidget* encontrados = C<QListWidget>("Encontrados");
    ASSERT_EQ(encontrados->count(), 3);
    EXPECT_EQ(Texto("Panel"), QStringLiteral(" 3 Tareas encontradas."));
    EXPECT_EQ(texto->itemText(0), QStringLiteral("pint"));
    EXPECT_EQ(almacen.Busquedas(), QStringList{QStringLiteral("pint")});

    // The completed one: its note, then the window goes to it.
    QListWidgetItem* comp = encontrados->findItems(QStringLiteral("[COMP]"), Qt::MatchContains)[0];
    encontrados->setCurrentItem(comp);
    ventana->EncontradosClick();
    EXPECT_EQ(Texto("Nota"), QStringLiteral("Comprar pintura"));
    ventana->EncontradosListBoxDblClick();
    EXPECT_EQ(C<QTabWidget>("TABS")->currentWidget(), C<QWidget>("TABProyectos"));
    EXPECT_EQ(C<QTabWidget>("TABTareas")->currentWidget(), C<QWidget>("TABTareasCompletadas"));
    EXPECT_EQ(ventana->TareaCompletada()->NOTAS, QStringLiteral("Comprar pintura"));

    QListWidgetItem* hist = encontrados->findItems(QStringLiteral("[HIST]"), Qt::MatchContains)[0];
    encontrados->setCurrentItem(hist);
    ventana->EncontradosListBoxDblClick();
    EXPECT_EQ(C<QTabWidget>("TABS")->currentWidget(), C<QWidget>("TABProyectosHistorial"));
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Viejo"));
    EXPECT_EQ(ventana->TareaArchivada()->NOTAS, QStringLiteral("Pintar el garaje"));
}

// The project listing has no task rows, so it disables IncluirCompletadas. Each option sets the
// request type, and the request keeps the shown project, "Casa".
TEST_F(VentanaTareas, InformeSegunLaOpcionElegida) {
    C<QTabWidget>("TABS")->setCurrentWidget(C<QWidget>("TABInformes"));
    EXPECT_TRUE(C<QWidget>("IncluirCompletadas")->isEnabled());
    qobject_cast<QAbstractButton*>(C<QWidget>("OpcInformeListadoProyectos"))->click();
    EXPECT_FALSE(C<QWidget>("IncluirCompletadas")->isEnabled());
    EXPECT_EQ(ventana->PeticionInforme().Tipo, TTipoInformeTareas::ListadoProyectos);
    qobject_cast<QAbstractButton*>(C<QWidget>("OpcInformeTodosProyectos"))->click();
    EXPECT_TRUE(C<QWidget>("IncluirCompletadas")->isEnabled());
    EXPECT_EQ(ventana->PeticionInforme().Tipo, TTipoInformeTareas::TodosProyectos);
    EXPECT_EQ(ventana->PeticionInforme().Proyecto, QStringLiteral("Casa"));
}

} // namespace

// Projects in Spanish order, the program's "_VARIOS" after the user's names.
TEST_F(VentanaTareas, ProyectosEnOrdenEspanol) {
    // These projects are created after the fixture's window has loaded its list, so a new window
    // is built to read them. The order puts "Ábaco" with A, ignores case, puts "Ñandú" after
    // "Nube", and puts "_VARIOS" last. The item text is trimmed before it is compared.
    for (const char* p : {"zapato", "Ñandú", "Ábaco", "Nube"})
        almacen.CrearProyecto(QString::fromUtf8(p));
    ventana = std::make_unique<TFTareas>(bd);
    ventana->show();
    QStringList proyectos;
    for (int i = 0; i < C<QListWidget>("Arbol")->count(); ++i)
        proyectos << C<QListWidget>("Arbol")->item(i)->text().trimmed();
    EXPECT_EQ(proyectos,
              QStringList({"Ábaco", "Casa", "Nube", "Ñandú", "Obra", "zapato", ProyectoVarios}));
}

// In the history the gauge speaks of the archived project shown, not the last active one.
TEST_F(VentanaTareas, ElIndicadorDelHistoricoEsDelProyectoArchivado) {
    // The second archived task of "Viejo" is marked finished by rowid, so 1 of its 2 tasks is
    // done. The window is rebuilt so that it reads this change.
    const qint64 id =
        Tarea(TTablaTareas::Archivadas, QStringLiteral("Viejo"), QStringLiteral("Vallar"));
    bd.ExecSQL(QStringLiteral("UPDATE ") + NombreTablaTareas(TTablaTareas::Archivadas) +
                   QStringLiteral(" SET TERMINADO = 1 WHERE rowid = ?"),
               {id});
    ventana = std::make_unique<TFTareas>(bd);
    ventana->show();
    auto* barra = C<QProgressBar>("BarraProyecto");
    // The active project "Casa" shows 25 (1 of 4). The history pane shows 50 for "Viejo", and
    // going back restores 25.
    EXPECT_EQ(barra->value(), 25);
    C<QTabWidget>("TABS")->setCurrentWidget(C<QWidget>("TABProyectosHistorial"));
    EXPECT_EQ(Texto("EtiTareaProyecto"), QStringLiteral("Viejo"));
    EXPECT_EQ(barra->value(), 50);
    C<QTabWidget>("TABS")->setCurrentWidget(C<QWidget>("TABProyectos"));
    EXPECT_EQ(barra->value(), 25);
}
