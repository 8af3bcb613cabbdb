/*
 * The tasks window: a dialog over a task store (almacen_) listing active projects in Arbol with
 * their pending (T) and completed (TC) grids, archived projects in ArbolHistorico with their grid
 * (TH), plus a search list and task reports. The constructor builds the three models and painters,
 * then FormCreate applies the skin, builds menus and images and loads the lists; Conectar runs
 * last, so nothing FormCreate changes triggers a handler, which is why it calls TABTareasChange
 * and OpcInformeProyectoActivoClick itself. Store calls go through Ejecutar, which logs an
 * exception and turns it into false, and each action then reloads lists and grids from the store.
 * The label set by ElegirProyecto is the shared notion of the shown project, whichever list last
 * chose it.
 */
#include "UTareas.h"

#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "PestanasCompactas.h"
#include "RejillaTareas.h"
#include "UBaseDatos.h"
#include "UMenuPrincipal.h"
#include "UPrevisualizar.h"
#include "UTareasPropiedades.h"
#include "UZentilo.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UTareas.h"
#include "vdrlog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

// Set by FormCreate; the destructor clears it only while it still points at that window.
TFTareas* FTareas = nullptr;

namespace {

// Shown by Ejecutar when it is asked to warn.
const QString MsgFalloAccion =
    QStringLiteral("No se pudo completar la operación. Los datos no se han cambiado.");

// The search result's task: its table and ID ride with the line.
constexpr int RolTabla = Qt::UserRole + 1;

// Joins the pieces in order into one string.
QString Trozos(std::initializer_list<QString> partes) {
    QString s;
    for (const QString& p : partes)
        s += p;
    return s;
}

} // namespace

// The models and painters are made before FormCreate because its loads fill these models.
TFTareas::TFTareas(TVDBDatabase& bd, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFTareas>()), almacen_(bd) {
    ui->setupUi(this);
    // The tool bar wraps on a narrow screen instead of widening the window.
    EnvolverFila(ui->BarraTareas);
    modeloT_ = new TModeloTareas(TRejilla::Pendientes, this);
    modeloTC_ = new TModeloTareas(TRejilla::Completadas, this);
    modeloTH_ = new TModeloTareas(TRejilla::Historico, this);
    const struct {
        QTableView* rejilla;
        TModeloTareas* modelo;
    } rejillas[] = {{ui->T, modeloT_}, {ui->TC, modeloTC_}, {ui->TH, modeloTH_}};
    for (const auto& r : rejillas) {
        r.rejilla->setModel(r.modelo);
        // The painter keeps a pointer to IListPrioridad, which is still empty here and filled
        // later by CargarImagenes; the painter is owned by its grid.
        r.rejilla->setItemDelegate(new TPintorTareas(&IListPrioridad, r.rejilla));
        r.rejilla->verticalHeader()->hide();
        // The description takes the spare width, never less than 10 pixels.
        r.rejilla->horizontalHeader()->setMinimumSectionSize(5);
        r.rejilla->horizontalHeader()->setStretchLastSection(true);
        // Column 0 is the ID column in every grid; the 5-pixel minimum section size above is what
        // lets it be this narrow.
        r.rejilla->setColumnWidth(0, 5);
    }
    // FormCreate applies the skin, so the header sizes measured below use the skin's face.
    FormCreate();
    // Never narrower than the column's title in the skin's face ("Completado " is wider than
    // the 84 pixels it had in Arial).
    for (const auto& r : rejillas) {
        QHeaderView* cabecera = r.rejilla->horizontalHeader();
        cabecera->ensurePolished();
        // Skips column 0 (ID) and the last one (description, which stretches). In the pending grid
        // that sizes Fecha, Prioridad, Completado and Estimado: the priority column gets at least
        // 24 pixels, the others at least 84.
        for (int c = 1; c < r.modelo->columnCount() - 1; ++c)
            r.rejilla->setColumnWidth(
                c, std::max(r.modelo->Columna(c) == TColumnaTarea::Prioridad ? 24 : 84,
                            cabecera->sectionSizeHint(c)));
    }
}

TFTareas::~TFTareas() {
    if (FTareas == this)
        FTareas = nullptr;
}

void TFTareas::CrearMenus() {
    // Each action gets an object name because ArbolClick and TABTareasChange look the actions up
    // by these names with findChild to enable or disable them.
    auto opcion = [this](QMenu* menu, const char* nombre, const char* texto,
                         void (TFTareas::*f)()) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nombre));
        connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
    };
    MenuProyectos = new QMenu(this);
    MenuProyectos->setObjectName(QStringLiteral("MenuProyectos"));
    opcion(MenuProyectos, "OpcCrearProyecto", "Crear proyecto", &TFTareas::OpcCrearProyectoClick);
    opcion(MenuProyectos, "OpcBorrarProyecto", "Borrar proyecto",
           &TFTareas::OpcBorrarProyectoClick);
    opcion(MenuProyectos, "OpcModificarProyecto", "Modificar nombre del proyecto",
           &TFTareas::OpcModificarProyectoClick);
    opcion(MenuProyectos, "OpcMoverAlHistoricoProyectos",
           "Mover el proyecto al Historico de Proyectos",
           &TFTareas::OpcMoverAlHistoricoProyectosClick);
    MenuTareas = new QMenu(this);
    MenuTareas->setObjectName(QStringLiteral("MenuTareas"));
    opcion(MenuTareas, "OpcCrearNuevaTarea", "Crear nueva tarea",
           &TFTareas::OpcCrearNuevaTareaClick);
    opcion(MenuTareas, "OpcBorrarTarea", "Borrar tarea", &TFTareas::OpcBorrarTareaClick);
    opcion(MenuTareas, "OpcEditarTarea", "Editar tarea", &TFTareas::OpcEditarTareaClick);
    opcion(MenuTareas, "OpcMarcarCompletada", "Marcar como completada.",
           &TFTareas::OpcMarcarCompletadaClick);
    opcion(MenuTareas, "OpcDesmarcarCompletada", "Desmarcar completada.",
           &TFTareas::OpcDesmarcarCompletadaClick);
    opcion(MenuTareas, "OpcMoverAOtroProyecto", "Mover a otro proyecto.",
           &TFTareas::OpcMoverAOtroProyectoClick);
    opcion(MenuTareas, "OpcBorrarCompletadas", "Borrar tareas completadas",
           &TFTareas::OpcBorrarCompletadasClick);
    // The project button opens this menu as soon as it is pressed.
    ui->BtnProyecto->setMenu(MenuProyectos);
    ui->BtnProyecto->setPopupMode(QToolButton::InstantPopup);
}

void TFTareas::Conectar() {
    auto boton = [this](QAbstractButton* b, void (TFTareas::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { (this->*f)(); });
    };
    boton(ui->BtnNuevaTarea, &TFTareas::OpcCrearNuevaTareaClick);
    boton(ui->BtnBorrarTarea, &TFTareas::OpcBorrarTareaClick);
    boton(ui->BtnEditarTarea, &TFTareas::OpcEditarTareaClick);
    boton(ui->BtnMarcarCompletada, &TFTareas::OpcMarcarCompletadaClick);
    boton(ui->BtnBorrarCompletadas, &TFTareas::OpcBorrarCompletadasClick);
    boton(ui->BtnAyuda, &TFTareas::BtnAyudaClick);
    boton(ui->BtnReactivar, &TFTareas::BtnReactivarClick);
    boton(ui->BtnBorrarHistorico, &TFTareas::BtnBorrarHistoricoClick);
    boton(ui->BtnBuscar, &TFTareas::BtnBuscarClick);
    boton(ui->BtnImprimir, &TFTareas::BtnImprimirClick);
    // All three report choices share one handler, which only enables or disables
    // IncluirCompletadas.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->OpcInformeProyectoActivo),
                               static_cast<QAbstractButton*>(ui->OpcInformeTodosProyectos),
                               static_cast<QAbstractButton*>(ui->OpcInformeListadoProyectos)})
        boton(b, &TFTareas::OpcInformeProyectoActivoClick);
    connect(ui->Arbol, &QListWidget::currentRowChanged, this, [this] { ArbolClick(); });
    connect(ui->ArbolHistorico, &QListWidget::currentRowChanged, this,
            [this] { ArbolHistoricoClick(); });
    connect(ui->TABS, &QTabWidget::currentChanged, this, [this] { TABSChange(); });
    connect(ui->TABTareas, &QTabWidget::currentChanged, this, [this] { TABTareasChange(); });
    // Only the pending grid opens a task for editing on double-click.
    connect(ui->T, &QTableView::doubleClicked, this, [this] { OpcEditarTareaClick(); });
    // The task menu opens over the pending and completed grids only; TABTareasChange decides which
    // of its actions work.
    for (QWidget* w : {static_cast<QWidget*>(ui->T), static_cast<QWidget*>(ui->TC)})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { MenuTareas->popup(w->mapToGlobal(p)); });
    connect(ui->Arbol, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuProyectos->popup(ui->Arbol->mapToGlobal(p)); });
    connect(ui->Encontrados, &QListWidget::itemClicked, this, [this] { EncontradosClick(); });
    connect(ui->Encontrados, &QListWidget::itemDoubleClicked, this,
            [this] { EncontradosListBoxDblClick(); });
    // Enter in the search box runs the search, as the button does.
    connect(ui->TextoABuscar->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { BtnBuscarClick(); });
}

void TFTareas::CargarImagenes() {
    const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
    // On a failed image the list keeps the ones loaded before it, so it may come back short; the
    // loops below stop at the shorter of the two lists.
    auto cargar = [&](std::initializer_list<int> numeros, const QString& contexto) {
        QList<QPixmap> lista;
        try {
            for (int n : numeros)
                lista << QPixmap::fromImage(vdrg.PNG(n));
        } catch (const std::exception& e) {
            Registrar(e, contexto);
        }
        return lista;
    };
    const QList<QPixmap> IList16 =
        cargar({316, 416, 6916, 216, 4716, 2616, 10716, 10516, 10616, 10816},
               QStringLiteral("Cargando imágenes de Tareas 16."));
    // The button order must follow the image order above: the i-th image goes to the i-th button.
    const QList<QAbstractButton*> botones = {
        ui->BtnNuevaTarea, ui->BtnBorrarTarea,       ui->BtnBorrarHistorico,
        ui->BtnReactivar,  ui->BtnBorrarCompletadas, ui->BtnAyuda,
        ui->BtnProyecto,   ui->BtnMarcarCompletada,  ui->BtnBuscar,
        ui->BtnEditarTarea};
    for (int i = 0; i < IList16.size() && i < botones.size(); ++i)
        botones[i]->setIcon(IList16[i]);
    // The painter indexes this list by task priority, so its order is the priority order.
    IListPrioridad = cargar({1216, 1116, 1916, 1316, 1416},
                            QStringLiteral("Cargando imágenes prioridad en Tareas."));
    const QList<QPixmap> IList24 =
        cargar({10524, 2924, 4724, 10824}, QStringLiteral("Cargando imágenes en Tareas 24."));
    for (int i = 0; i < IList24.size() && i < ui->TABS->count(); ++i)
        ui->TABS->setTabIcon(i, IconoSkin(IList24[i]));
    // Runs after the tab icons are set.
    CompactarPestanas(ui->TABS);
}

void TFTareas::FormCreate() {
    // Set before anything else so the global already points at this window during the loads that
    // follow.
    FTareas = this;
    AplicarSkin(this);
    CrearMenus();
    CargarImagenes();
    ui->TABS->setCurrentWidget(ui->TABProyectos);
    // The window opens on the active projects, so the history grid's tab starts hidden.
    ui->TABTareas->setTabVisible(ui->TABTareas->indexOf(ui->TABTareasHistorial), false);
    ui->TABTareas->setCurrentWidget(ui->TABTareasPendientes);
    // Asked not to warn: a failure here is only logged and the window opens with empty lists.
    Ejecutar(
        QStringLiteral("Al abrir tareas"),
        [this] {
            CargarProyectos(QString());
            CargarHistorico(QString());
            ui->TextoABuscar->addItems(almacen_.Busquedas());
            ui->TextoABuscar->setCurrentText(QString());
        },
        false);
    TABTareasChange();
    OpcInformeProyectoActivoClick();
    Conectar();
}

void TFTareas::showEvent(QShowEvent* e) {
    // Each time it is shown the dialog takes the size of its parent's window.
    if (parentWidget())
        resize(parentWidget()->window()->size());
    QDialog::showEvent(e);
}

QString TFTareas::ProyectoMostrado() const {
    // The label holds whichever project ElegirProyecto last chose, active or archived.
    return ui->EtiTareaProyecto->text();
}

namespace {
const TTarea* Actual(const QTableView* rejilla) {
    // The grid's model is assumed to be a TModeloTareas; with no current row the row is -1 and the
    // result nullptr.
    const auto* m = static_cast<const TModeloTareas*>(rejilla->model());
    return m->Tarea(rejilla->currentIndex().row());
}
} // namespace

const TTarea* TFTareas::TareaPendiente() const {
    return Actual(ui->T);
}
const TTarea* TFTareas::TareaCompletada() const {
    return Actual(ui->TC);
}
const TTarea* TFTareas::TareaArchivada() const {
    return Actual(ui->TH);
}

bool TFTareas::Ejecutar(const QString& contexto, const std::function<void()>& f, bool avisar) {
    // Only std::exception is caught; any other exception leaves this function.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        if (avisar)
            Prompter().MostrarError(MsgFalloAccion, this);
        return false;
    }
}

bool TFTareas::Aceptado(TResultadoProyecto r) {
    // The store's result is shown as a notice when it has a message; a project that already exists
    // also counts as accepted, so the caller goes on to select it.
    const QString m = MensajeProyecto(r);
    if (!m.isEmpty())
        Prompter().Avisar(m, this);
    return r == TResultadoProyecto::Hecho || r == TResultadoProyecto::Existente;
}

void TFTareas::Progreso(int maximo) {
    // A maximum of at least 1 keeps the first value in range: Progreso(0) still gives a 1-step bar
    // showing 1.
    ui->B->setMaximum(std::max(1, maximo));
    ui->B->setValue(1);
}

void TFTareas::ProgresoFin() {
    ui->B->setValue(ui->B->maximum());
}

// ---- lists

namespace {
void Llenar(QListWidget* lista, const QStringList& nombres, const QString& elegir, int fila) {
    // Signals are blocked so the refill does not fire currentRowChanged; callers run the selection
    // handler themselves.
    const QSignalBlocker bloqueo(lista);
    lista->clear();
    lista->addItems(nombres);
    // The row to select is the exact name when present, else the given row clamped to the list:
    // row 3 of a list now holding 3 names becomes row 2. An empty list selects nothing.
    const int i = int(nombres.indexOf(elegir));
    if (!nombres.isEmpty())
        lista->setCurrentRow(i >= 0 ? i : qBound(0, fila, int(nombres.size()) - 1));
}
} // namespace

void TFTareas::CargarProyectos(const QString& elegir, int fila) {
    Llenar(ui->Arbol, almacen_.Proyectos(), elegir.trimmed(), fila);
    // Always called because Llenar blocked the signal that would have run it.
    ArbolClick();
}

void TFTareas::CargarHistorico(const QString& elegir, int fila) {
    Llenar(ui->ArbolHistorico, almacen_.ProyectosHistorico(), elegir.trimmed(), fila);
    // The history grid is reloaded only while its tab is shown, so the label and gauge of an
    // active project are not overwritten.
    if (ui->TABS->currentWidget() == ui->TABProyectosHistorial)
        ArbolHistoricoClick();
}

void TFTareas::EtiquetaContador() {
    // Reads like " 5 / 3 Tareas.": pending rows, then completed rows.
    ui->EtiNumTareas->setText(
        Trozos({QStringLiteral(" "), QString::number(modeloT_->rowCount()), QStringLiteral(" / "),
                QString::number(modeloTC_->rowCount()), QStringLiteral(" Tareas.")}));
}

void TFTareas::IrATarea(QTableView* rejilla, qint64 id) {
    const auto* m = static_cast<const TModeloTareas*>(rejilla->model());
    // An ID not in the grid, such as 0, falls back to the first row. Column 1 is chosen because
    // column 0 is the 5-pixel ID column.
    const int fila = std::max(0, m->FilaDe(id));
    if (m->rowCount() > 0)
        rejilla->setCurrentIndex(m->index(fila, 1));
}

void TFTareas::ElegirProyecto(QListWidget* lista,
                              const std::function<void(bool, const QString&)>& mostrar) {
    // The flag stops a reentrant call while a project loads; it is cleared after the catch, so an
    // exception in the loading does not leave it set.
    if (enArbol_)
        return;
    enArbol_ = true;
    try {
        const QListWidgetItem* item = lista->currentItem();
        // With no row selected the project name is empty and the project counts as not changeable.
        const QString p = item ? item->text().trimmed() : QString();
        ui->EtiTareaProyecto->setText(p);
        // Only a project that exists and is not "_VARIOS" can change.
        mostrar(item && !ProyectoProtegido(p), p);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Seleccionando proyecto del arbol de tareas."));
    }
    enArbol_ = false;
}

void TFTareas::ArbolClick() {
    ElegirProyecto(ui->Arbol, [this](bool cambiable, const QString& p) {
        // The current pending task's ID is kept so the same task is selected again after the
        // reload; the completed grid always goes back to its first row.
        const qint64 antes = TareaPendiente() ? TareaPendiente()->ID : 0;
        modeloT_->Cargar(almacen_.Tareas(TTablaTareas::Pendientes, p));
        modeloTC_->Cargar(almacen_.Tareas(TTablaTareas::Completadas, p));
        IrATarea(ui->T, antes);
        IrATarea(ui->TC, 0);
        EtiquetaContador();
        ui->T->setEnabled(false);
        ui->BarraProyecto->setValue(
            PorcentajeCompletado(modeloT_->rowCount(), modeloTC_->rowCount()));
        ui->T->setEnabled(true);
        // These three project actions follow whether the project may change.
        for (const char* n :
             {"OpcBorrarProyecto", "OpcModificarProyecto", "OpcMoverAlHistoricoProyectos"})
            MenuProyectos->findChild<QAction*>(QLatin1String(n))->setEnabled(cambiable);
    });
}

void TFTareas::ArbolHistoricoClick() {
    ElegirProyecto(ui->ArbolHistorico, [this](bool cambiable, const QString& p) {
        modeloTH_->Cargar(almacen_.Tareas(TTablaTareas::Archivadas, p));
        IrATarea(ui->TH, 0);
        // The gauge speaks of the project shown: the archived one, not the last active one.
        const auto& archivadas = modeloTH_->Tareas();
        // Example: 4 archived tasks with 3 finished give PorcentajeCompletado(1, 3).
        const auto hechas = std::count_if(archivadas.begin(), archivadas.end(),
                                          [](const TTarea& t) { return t.TERMINADO; });
        ui->BarraProyecto->setValue(
            PorcentajeCompletado(int(archivadas.size() - hechas), int(hechas)));
        ui->EtiNumTareas->setText(
            Trozos({QStringLiteral(" "), QString::number(modeloTH_->rowCount()),
                    QStringLiteral(" Tareas.")}));
        // Reactivating and deleting from the history follow whether the project may change.
        ui->BtnReactivar->setEnabled(cambiable);
        ui->BtnBorrarHistorico->setEnabled(cambiable);
    });
}

void TFTareas::TABSChange() {
    const bool activos = ui->TABS->currentWidget() == ui->TABProyectos;
    // Any other tab leaves the task tabs as they are.
    if (!activos && ui->TABS->currentWidget() != ui->TABProyectosHistorial)
        return;
    // Active projects show their pending and completed tasks, the history its own.
    QTabWidget* t = ui->TABTareas;
    // Blocked so the tab change below does not run TABTareasChange; it is called once at the end.
    const QSignalBlocker bloqueo(t);
    t->setTabVisible(t->indexOf(ui->TABTareasPendientes), activos);
    t->setTabVisible(t->indexOf(ui->TABTareasCompletadas), activos);
    t->setTabVisible(t->indexOf(ui->TABTareasHistorial), !activos);
    t->setCurrentWidget(activos ? ui->TABTareasPendientes : ui->TABTareasHistorial);
    if (activos)
        ArbolClick();
    else
        ArbolHistoricoClick();
    TABTareasChange();
}

void TFTareas::TABTareasChange() {
    // On the history tab both are false, so every task button and menu action is disabled.
    const bool pendientes = ui->TABTareas->currentWidget() == ui->TABTareasPendientes;
    const bool completadas = ui->TABTareas->currentWidget() == ui->TABTareasCompletadas;
    for (QWidget* w :
         {static_cast<QWidget*>(ui->BtnNuevaTarea), static_cast<QWidget*>(ui->BtnBorrarTarea),
          static_cast<QWidget*>(ui->BtnEditarTarea),
          static_cast<QWidget*>(ui->BtnMarcarCompletada)})
        w->setEnabled(pendientes);
    ui->BtnBorrarCompletadas->setEnabled(completadas);
    for (const char* n : {"OpcCrearNuevaTarea", "OpcBorrarTarea", "OpcEditarTarea",
                          "OpcMarcarCompletada", "OpcMoverAOtroProyecto"})
        MenuTareas->findChild<QAction*>(QLatin1String(n))->setEnabled(pendientes);
    for (const char* n : {"OpcDesmarcarCompletada", "OpcBorrarCompletadas"})
        MenuTareas->findChild<QAction*>(QLatin1String(n))->setEnabled(completadas);
}

// ---- task actions

void TFTareas::OpcCrearNuevaTareaClick() {
    // Without a shown project there is nowhere to create the task.
    if (ProyectoMostrado().isEmpty())
        return;
    // A window closed meanwhile (the session's end wrote the task) is not read again.
    if (NuevaTarea(almacen_, ProyectoMostrado(), this) && isVisible())
        ArbolClick();
    // The counter is refreshed even when the window was not reloaded.
    EtiquetaContador();
}

void TFTareas::OpcEditarTareaClick() {
    const TTarea* t = TareaPendiente();
    // Only pending tasks are edited; on success the grid is reloaded and the edited task stays
    // selected.
    if (t && EditarTarea(almacen_, t, this) && isVisible())
        ArbolClick();
}

void TFTareas::AccionTarea(const TTarea* t, const QString& contexto,
                           const std::function<void(qint64)>& accion) {
    if (!t)
        return;
    // The task points into the model's vector, which ArbolClick replaces; only the copied ID is
    // used from here on.
    const qint64 id = t->ID;
    // The store refuses what it cannot do; a failure leaves the task where it was.
    Ejecutar(
        contexto, [&] { accion(id); }, false);
    // The grids are reloaded even after a failure, so they show what the store holds.
    ArbolClick();
}

void TFTareas::OpcBorrarTareaClick() {
    AccionTarea(TareaPendiente(), QStringLiteral("Borrando tarea."),
                [this](qint64 id) { almacen_.BorrarTarea(id); });
}

void TFTareas::OpcMarcarCompletadaClick() {
    AccionTarea(TareaPendiente(), QStringLiteral("Marcando tarea como completada."),
                [this](qint64 id) { almacen_.MarcarCompletada(id, Date()); });
}

void TFTareas::OpcDesmarcarCompletadaClick() {
    AccionTarea(TareaCompletada(), QStringLiteral("Desmarcando tarea completada."),
                [this](qint64 id) { almacen_.DesmarcarCompletada(id, Date()); });
}

void TFTareas::OpcMoverAOtroProyectoClick() {
    const QString mostrado = ProyectoMostrado();
    const TTarea* t = TareaPendiente();
    if (mostrado.isEmpty() || !t)
        return;
    const qint64 id = t->ID;
    // The chooser starts on the task's current project.
    QString destino = t->PROYECTO.trimmed();
    QStringList destinos;
    // A failure to read the destinations leaves the task untouched and asks nothing.
    if (!Ejecutar(QStringLiteral("Moviendo tarea a otro proyecto."),
                  [&] { destinos = almacen_.DestinosMover(mostrado); }))
        return;
    if (!Prompter().Elegir(QStringLiteral("Tareas"), QStringLiteral("Nuevo proyecto de la tarea:"),
                           destinos, destino, this) ||
        destino.trimmed().isEmpty())
        return;
    Ejecutar(QStringLiteral("Moviendo tarea a otro proyecto."),
             [&] { almacen_.MoverTarea(id, mostrado, destino); });
    // Reloads the list with the same project selected, so the moved task disappears from its
    // grids.
    CargarProyectos(mostrado);
}

void TFTareas::OpcBorrarCompletadasClick() {
    const QString p = ProyectoMostrado();
    // Nothing is done for a protected project or when the completed grid is empty.
    if (ProyectoProtegido(p) || modeloTC_->rowCount() == 0)
        return;
    Ejecutar(QStringLiteral("Borrando tareas completadas."),
             [&] { almacen_.BorrarCompletadas(p); });
    ArbolClick();
}

// ---- project actions

void TFTareas::OpcCrearProyectoClick() {
    QString nombre;
    if (!Prompter().PedirTexto(QStringLiteral("Tareas"), QStringLiteral("Nombre del Proyecto:"),
                               nombre, false, this))
        return;
    TResultadoProyecto r = TResultadoProyecto::NombreVacio;
    // r starts as NombreVacio, so a store call that throws leaves a rejected result; Aceptado
    // reports the store's message, and only an accepted name reloads the list.
    if (!Ejecutar(QStringLiteral("Creando proyecto."),
                  [&] { r = almacen_.CrearProyecto(nombre); }) ||
        !Aceptado(r))
        return;
    // The untrimmed name is passed; CargarProyectos trims it before looking for it.
    CargarProyectos(nombre);
}

QString TFTareas::ProyectoCambiable() const {
    const QString p = ProyectoMostrado();
    // An empty result means nothing may be done to the shown project.
    return ProyectoProtegido(p) ? QString() : p;
}

bool TFTareas::ConfirmarPendientes(const QString& p, const QString& pregunta) {
    // The question is asked only when the pending grid of the shown project has rows.
    return modeloT_->rowCount() == 0 ||
           Prompter().Preguntar(Trozos({QStringLiteral("El proyecto \""), p,
                                        QStringLiteral("\" contiene tareas pendientes."),
                                        QStringLiteral("\r\n\n"), pregunta}),
                                false, this);
}

void TFTareas::OpcBorrarProyectoClick() {
    const QString p = ProyectoCambiable();
    if (p.isEmpty() || !ConfirmarPendientes(p, QStringLiteral("¿Desea borrarlo de todas formas?")))
        return;
    // The row is kept so that, with the project gone, the list selects whatever now sits in its
    // place.
    const int fila = ui->Arbol->currentRow();
    Ejecutar(QStringLiteral("Borrando proyecto."), [&] { almacen_.BorrarProyecto(p); });
    CargarProyectos(QString(), fila);
}

void TFTareas::OpcModificarProyectoClick() {
    const QString p = ProyectoCambiable();
    if (p.isEmpty())
        return;
    QString nuevo = p;
    if (!Prompter().PedirTexto(QStringLiteral("Tareas"),
                               QStringLiteral("Nuevo nombre del proyecto:"), nuevo, false, this))
        return;
    // A blank name or a protected name ends the rename without touching the store.
    if (nuevo.trimmed().isEmpty() || ProyectoProtegido(nuevo))
        return;
    // The bar spans every pending and completed task plus one step.
    Progreso(modeloT_->rowCount() + modeloTC_->rowCount() + 1);
    TResultadoProyecto r = TResultadoProyecto::NombreVacio;
    const bool hecho = Ejecutar(QStringLiteral("Modificando nombre del proyecto."),
                                [&] { r = almacen_.RenombrarProyecto(p, nuevo); });
    ProgresoFin();
    // The list is reloaded only after a rename the store accepted, selecting the new name.
    if (hecho && Aceptado(r))
        CargarProyectos(nuevo);
}

void TFTareas::OpcMoverAlHistoricoProyectosClick() {
    const QString p = ProyectoCambiable();
    if (p.isEmpty() ||
        !ConfirmarPendientes(p, QStringLiteral("¿Desea moverlo al histórico de todas formas?")))
        return;
    Progreso(modeloT_->rowCount() + modeloTC_->rowCount() + 1);
    Ejecutar(QStringLiteral("Moviendo proyecto al histórico."),
             [&] { almacen_.ArchivarProyecto(p); });
    ProgresoFin();
    // The history list is refreshed first, then the active list, which no longer holds the
    // project.
    CargarHistorico(QString());
    CargarProyectos(QString());
}

void TFTareas::BtnReactivarClick() {
    const QListWidgetItem* item = ui->ArbolHistorico->currentItem();
    const QString p = item ? item->text().trimmed() : QString();
    // An archived project with no tasks in the grid is not reactivated.
    if (p.isEmpty() || ProyectoProtegido(p) || modeloTH_->rowCount() == 0)
        return;
    Progreso(modeloTH_->rowCount() + 1);
    Ejecutar(QStringLiteral("Reactivando proyecto."), [&] { almacen_.ReactivarProyecto(p); });
    ProgresoFin();
    // The label still names the reactivated project, chosen from the history list, so the active
    // list selects it.
    CargarProyectos(ProyectoMostrado());
    CargarHistorico(QString());
    ArbolHistoricoClick();
}

void TFTareas::BtnBorrarHistoricoClick() {
    const QListWidgetItem* item = ui->ArbolHistorico->currentItem();
    const QString p = item ? item->text().trimmed() : QString();
    if (p.isEmpty() || ProyectoProtegido(p))
        return;
    // Deleting from the history always asks first.
    if (!Prompter().Preguntar(
            Trozos({QStringLiteral("¿Desea borrar el proyecto \""), p, QStringLiteral("\" del"),
                    QStringLiteral("\r\n"), QStringLiteral("histórico de proyectos?")}),
            false, this))
        return;
    Ejecutar(QStringLiteral("Borrando proyecto del histórico."),
             [&] { almacen_.BorrarDelHistorico(p); });
    CargarHistorico(QString());
    ArbolHistoricoClick();
}

// ---- search

void TFTareas::BtnBuscarClick() {
    TBusquedaTareas b;
    b.Texto = ui->TextoABuscar->currentText();
    // Fewer than three characters are not searched: "ab" is ignored, "abc" is searched.
    if (b.Texto.toUpper().size() <= 2)
        return;
    b.Completadas = ui->BuscarCompletadas->isChecked();
    b.Historico = ui->BuscarHistorico->isChecked();
    b.Detener = ui->DetenerBusqueda->isChecked();
    ui->Encontrados->clear();
    ui->Nota->clear();
    QVector<TEncontrada> encontradas;
    Progreso(1);
    Ejecutar(
        QStringLiteral("Buscando tareas."), [&] { encontradas = almacen_.Buscar(b); }, false);
    ProgresoFin();
    // Each result line carries the task's ID under UserRole and its table under RolTabla, so a
    // click can read the task again.
    for (const TEncontrada& e : encontradas) {
        auto* item = new QListWidgetItem(e.Texto, ui->Encontrados);
        item->setData(Qt::UserRole, e.ID);
        item->setData(RolTabla, int(e.Tabla));
    }
    // The last result is selected and the list takes the focus.
    if (ui->Encontrados->count() > 0) {
        ui->Encontrados->setCurrentRow(ui->Encontrados->count() - 1);
        ui->Encontrados->setFocus();
    }
    ui->Panel->setText(Trozos({QStringLiteral(" "), QString::number(ui->Encontrados->count()),
                               QStringLiteral(" Tareas encontradas.")}));
    const QString texto = b.Texto.trimmed();
    // Remembering the search may fail without a warning; the combo below is rebuilt from its own
    // items either way.
    Ejecutar(
        QStringLiteral("Buscando tareas."), [&] { almacen_.RecordarBusqueda(texto); }, false);
    QStringList items;
    for (int i = 0; i < ui->TextoABuscar->count(); ++i)
        items << ui->TextoABuscar->itemText(i);
    // Blocked so rebuilding the combo fires no change handlers; BusquedasConPrimera gives the list
    // whose first item is then selected.
    const QSignalBlocker bloqueo(ui->TextoABuscar);
    ui->TextoABuscar->clear();
    ui->TextoABuscar->addItems(BusquedasConPrimera(items, texto));
    ui->TextoABuscar->setCurrentIndex(0);
}

std::optional<TEncontradaLeida> TFTareas::TareaEncontrada() {
    const QListWidgetItem* item = ui->Encontrados->currentItem();
    if (!item)
        return std::nullopt;
    // The task is read again from its table, so the note shows what the store holds now rather
    // than what the search found.
    const auto tabla = TTablaTareas(item->data(RolTabla).toInt());
    std::optional<TTarea> t;
    Ejecutar(
        QStringLiteral("Buscando tareas."),
        [&] { t = almacen_.Tarea(tabla, item->data(Qt::UserRole).toLongLong()); }, false);
    // No task comes back when nothing is selected or the read failed.
    if (!t)
        return std::nullopt;
    return TEncontradaLeida{tabla, *t};
}

void TFTareas::EncontradosClick() {
    const std::optional<TEncontradaLeida> e = TareaEncontrada();
    ui->Nota->setText(e ? e->Tarea.NOTAS : QString());
}

void TFTareas::EncontradosListBoxDblClick() {
    const std::optional<TEncontradaLeida> e = TareaEncontrada();
    ui->Nota->setText(e ? e->Tarea.NOTAS : QString());
    if (!e)
        return;
    const TTarea& t = e->Tarea;
    // An archived task switches to the history tab, selects its project there and then the task in
    // the history grid.
    if (e->Tabla == TTablaTareas::Archivadas) {
        ui->TABS->setCurrentWidget(ui->TABProyectosHistorial);
        CargarHistorico(t.PROYECTO);
        ArbolHistoricoClick();
        IrATarea(ui->TH, t.ID);
        return;
    }
    ui->TABS->setCurrentWidget(ui->TABProyectos);
    CargarProyectos(t.PROYECTO);
    // Otherwise the project is selected in the active list and the pending or completed tab is
    // chosen by the task's table before the task is selected.
    const bool completada = e->Tabla == TTablaTareas::Completadas;
    ui->TABTareas->setCurrentWidget(completada ? ui->TABTareasCompletadas
                                               : ui->TABTareasPendientes);
    IrATarea(completada ? ui->TC : ui->T, t.ID);
}

// ---- reports

void TFTareas::OpcInformeProyectoActivoClick() {
    // The project listing has no tasks, so the option to include completed ones is disabled for
    // it.
    ui->IncluirCompletadas->setEnabled(!ui->OpcInformeListadoProyectos->isChecked());
}

TPeticionInformeTareas TFTareas::PeticionInforme() const {
    TPeticionInformeTareas p;
    // The projects listing wins over all projects, which wins over the shown project.
    p.Tipo = ui->OpcInformeListadoProyectos->isChecked() ? TTipoInformeTareas::ListadoProyectos
             : ui->OpcInformeTodosProyectos->isChecked() ? TTipoInformeTareas::TodosProyectos
                                                         : TTipoInformeTareas::ProyectoActivo;
    p.Proyecto = ProyectoMostrado();
    p.IncluirCompletadas = ui->IncluirCompletadas->isChecked();
    return p;
}

void TFTareas::BtnImprimirClick() {
    TInformePreparado informe;
    // The report is built in the data folder; the preview opens only when preparing it did not
    // fail.
    if (Ejecutar(QStringLiteral("Imprimiendo tareas."),
                 [&] { informe = PrepararInformeTareas(almacen_, PeticionInforme(), DirDatos); }))
        PrevisualizarInforme(informe, this);
}

void TFTareas::BtnAyudaClick() {
    MostrarAyuda(QStringLiteral("Tareas.htm"));
}

// ---- opening

void AbrirTareas(QWidget* padre) {
    // Without a database the failure is only logged and no window opens.
    TBasesDatos* bd = FZentilo ? FZentilo->BasesDatos() : nullptr;
    if (!bd) {
        if (LogErrores)
            LogErrores->X(QStringLiteral("Al abrir tareas"));
        return;
    }
    // The window lives on the stack and exec blocks until it is closed; FTareas points at it for
    // that time.
    TFTareas ventana(bd->BDUS, padre);
    ventana.exec();
}

void RegistrarTareas(TAbridorModulos& abridores) {
    // The module opener only forwards the parent to AbrirTareas.
    abridores.Tareas = [](QWidget* padre) { AbrirTareas(padre); };
}
