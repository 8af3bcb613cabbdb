/*
 * Runs the appointments dialog. Three planners (day, month, year) share one TSPPlannerSource,
 * which loads rows from the store on request and writes saves and deletions back through
 * callbacks. The constructor wires actions, menus and buttons, purges old rows, loads the days
 * around today and restores the saved view and dates. Only one planner is visible at a time:
 * CambiarVisor switches it, and AccionesActualizar recomputes the enabled actions from its
 * selection. Editing, search and printing dialogs go through EditorCitas hooks filled by
 * RegistrarCitas; without them the window falls back or reports the module as unavailable.
 */
#include "UCitas.h"

#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "UBaseDatos.h"
#include "UCitasBuscar.h"
#include "UCitasInformes.h"
#include "UCitasPropiedades.h"
#include "UZentilo.h"
#include "prompter.h"
#include "recursos.h"
#include "ui_UCitas.h"
#include "vdrbsf.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolButton>

// Kept within 0..5 by CambiarVisor, which every change of view passes through.
int TipoVisorActual = 0;

const QString MsgBorrarVariasCitas = QStringLiteral("¿Desea borrar las %1 citas seleccionadas?");

// Function-local static: one set of hooks for the whole program, built on first use.
TEditorCitas& EditorCitas() {
    static TEditorCitas editor;
    return editor;
}

namespace {

// The property under which each action keeps its tag number.
const char* const kTag = "Tag";

struct TDefAccion {
    const char* Nombre;
    const char* Titulo;
    // Tags drive AccionesEjecutar: the scale actions use 4..9 (scale = tag - 4) and the view
    // actions 10..15 (view = tag - 10).
    int Tag;
};

// The actions of Acciones: name, caption, tag.
const TDefAccion kAcciones[] = {
    {"NuevaCita", "Nueva cita", 2},
    {"BorrarCita", "Borrar cita", 1},
    {"CitasBorrarRecurrentes", "Borrar citas recurrentes", 12},
    {"CitaEditar", "Editar cita", 3},
    {"CitasEscalaTiempo", "Escala de tiempo", 17},
    {"M5", "5 Minutos", 4},
    {"M10", "10 Minutos", 5},
    {"M15", "15 Minutos", 6},
    {"M20", "20 Minutos", 7},
    {"M30", "30 Minutos", 8},
    {"H1", "1 Hora", 9},
    {"CitasImprimir", "Imprimir listado de citas", 10},
    {"CitasBuscar", "Buscar citas.", 11},
    {"CitasSalir", "Salir de citas", 13},
    {"CitasDiaActual", "Ir a día actual", 14},
    {"CitasAnterior", "Anterior", 15},
    {"CitasSiguiente", "Siguiente", 16},
    {"MostrarToasLasCitas", "Mostrar todas las Citas", 0},
};
// The six scale actions, in the order of the TEscalaTiempo values 0..5.
const char* const kEscalas[] = {"M5", "M10", "M15", "M20", "M30", "H1"};

// Icons of "vdrg" by resource number, in the order of IList16.
const int kIconos[] = {316, 416,   6916, 4716, 5616,  2916,  216,   4216,  6916,  516,
                       616, 16216, 2716, 2616, 15616, 15716, 15816, 15916, 16016, 16116};
// The view icons start at index 14 of IList16, one per view type.
constexpr int kPrimerIconoVista = 14;

// A failure of a user's action is logged and shown, and the window goes on.
template <typename F> void Proteger(QWidget* ventana, const QString& contexto, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        Prompter().MostrarError(QString::fromUtf8(e.what()), ventana);
    }
}

struct TCursorEspera {
    // A scoped wait cursor: the destructor restores it on every exit, exceptions included.
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFCitas::TFCitas(TVDBDatabase& bd, const TInicioCitas& inicio, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFCitas>()), bd_(bd), almacen_(bd), inicio_(inicio) {
    ui->setupUi(this);
    // The tool bar wraps onto a second row on a narrow screen instead of widening the window.
    EnvolverFila(ui->BarraBotones);
    setObjectName(QStringLiteral("FCitas"));
    PlannerDia = ui->PlannerDia;
    PlannerMes = ui->PlannerMes;
    PlannerAnual = ui->PlannerAnual;
    // Delete, only while a planner has focus, runs the same deletion as the action.
    for (QWidget* planner : {static_cast<QWidget*>(PlannerDia), static_cast<QWidget*>(PlannerMes),
                             static_cast<QWidget*>(PlannerAnual)})
        new QShortcut(
            QKeySequence::Delete, planner, this, [this] { BorrarCitaClick(); }, Qt::WidgetShortcut);
    CitasSource = new TSPPlannerSource(this);
    CitasSource->setObjectName(QStringLiteral("CitasSource"));
    // The source forwards requests, saves and deletions to these handlers, which reach the
    // database through almacen_.
    CitasSource->OnRequestItems = [this](TSPPlannerSource& f, TDateTime a, TDateTime b) {
        CitasSourceRequestItems(f, a, b);
    };
    CitasSource->OnItemSave = [this](TSPPlannerSource& f, TItemPlanificador& item) {
        CitasSourceItemSave(f, item);
    };
    CitasSource->OnItemDelete = [this](TSPPlannerSource& f, TItemPlanificador& item) {
        CitasSourceItemDelete(f, item);
    };
    // Only the day planner creates items in place; its handler resets the item and allows its
    // first save to insert.
    PlannerDia->OnInsertItem = [this](TItemPlanificador& item) { PlannerDiaInsertItem(item); };
    for (TPlanificadorBase* p :
         {static_cast<TPlanificadorBase*>(PlannerDia), static_cast<TPlanificadorBase*>(PlannerMes),
          static_cast<TPlanificadorBase*>(PlannerAnual)}) {
        // All planners start hidden; CambiarVisor shows the chosen one.
        p->hide();
        connect(p, &TPlanificadorBase::SeleccionCambiada, this, &TFCitas::AccionesActualizar);
        // A double click goes through the edit action, whose handler checks the selection again.
        connect(p, &TPlanificadorBase::DobleClic, this,
                [this] { Accion("CitaEditar")->trigger(); });
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(p, &QWidget::customContextMenuRequested, this,
                [this, p](const QPoint& punto) { MenuCitas->popup(p->mapToGlobal(punto)); });
    }
    // The actions must exist before the view is set up below: CambiarVisor and AccionesActualizar
    // look them up by name and dereference them.
    CrearAcciones();

    // Set until setup ends, so filling the date box does not navigate.
    cargando_ = true;
    const TXCitas& ajustes = ConfigUsuario.TXCitas;
    if (inicio_.Tamano.isValid())
        resize(inicio_.Tamano);
    // A Hoy of 0 means the real current date is used.
    const TDateTime hoy = inicio_.Hoy != 0 ? inicio_.Hoy : Date();
    // Purged before anything is read: a purged appointment is neither drawn nor counted, and
    // an edit to it cannot be lost on a row that is gone.
    Purgar();
    try {
        // Loads 50 days on either side of today; a failure is only logged and the window still
        // opens.
        CitasSource->RequestItems(DateOf(hoy) - 50, DateOf(hoy) + 50);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando Citas."));
    }
    // A saved view outside 0..5 is clamped.
    TipoVisorActual = std::clamp(ajustes.TipoVisor, 0, NumTiposVisor - 1);
    CambiarVisor(TipoVisorActual);
    // Only a scale index in 0..5 is applied; otherwise the planner keeps its own scale.
    if (ajustes.DivisionHora >= 0 && ajustes.DivisionHora <= 5)
        PlannerDia->SetEscala(static_cast<TEscalaTiempo>(ajustes.DivisionHora));
    PlannerDia->SetHorasLaborales(ajustes.LaboralDesde, ajustes.LaboralHasta);
    const TDateTime fechaMes = inicio_.FechaMes != 0 ? inicio_.FechaMes : hoy;
    // Runs after CambiarVisor, so Modo() already reflects the restored view.
    PlannerDia->SetFecha(FechaPlannerDia(fechaMes, PlannerDia->Modo() == TModoVista::vmOneDay));
    for (TPlanificadorBase* p :
         {static_cast<TPlanificadorBase*>(PlannerDia), static_cast<TPlanificadorBase*>(PlannerMes),
          static_cast<TPlanificadorBase*>(PlannerAnual)})
        p->SetColores(inicio_.ColorInicial, inicio_.ColorInicial);
    PlannerMes->SetFecha(fechaMes);
    PlannerAnual->SetAnyo(YearOf(fechaMes));
    // Starting filters; MostrarTodasClick later only adds or removes flNormal on these two
    // planners.
    PlannerMes->SetFiltro(flAllDay | flPrivate);
    PlannerAnual->SetFiltro(flTodos);
    ActualizarNumCitas();
    ui->EtiFechaCita->setText(QLatin1Char(' ') +
                              FormatDateTime(QStringLiteral("dd \"de\" mmmm \"de\" yyyy"), hoy));
    ui->SelFecha->setDate(AQDate(hoy));
    CargarIconos();
    cargando_ = false;
    // Runs once cargando_ is cleared, on the finished state of the window.
    AccionesActualizar();
}

TFCitas::~TFCitas() = default;

QAction* TFCitas::Accion(const QString& nombre) const {
    // Returns null for an unknown name, and callers dereference it, so names must match kAcciones
    // or the view table.
    return acciones_.value(nombre);
}

void TFCitas::CrearAcciones() {
    for (const TDefAccion& d : kAcciones) {
        // Each action is parented to the window and registered by its objectName.
        auto* a = new QAction(QString::fromUtf8(d.Titulo), this);
        a->setObjectName(QLatin1String(d.Nombre));
        a->setProperty(kTag, d.Tag);
        acciones_.insert(a->objectName(), a);
    }
    MenuEscala = new QMenu(this);
    MenuEscala->setObjectName(QStringLiteral("MenuEscala"));
    for (const char* nombre : kEscalas) {
        // The scale actions go through AccionesEjecutar, which picks the scale from the tag.
        QAction* a = Accion(QLatin1String(nombre));
        MenuEscala->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { AccionesEjecutar(a); });
    }
    MenuTipoVisor = new QMenu(this);
    MenuTipoVisor->setObjectName(QStringLiteral("MenuTipoVisor"));
    for (int tipo = 0; tipo < NumTiposVisor; ++tipo) {
        auto* a = new QAction(VistaCitas(tipo).Titulo, this);
        a->setObjectName(VistaCitas(tipo).Accion);
        // View tags 10..15 let AccionesEjecutar recover the type as tag - 10.
        a->setProperty(kTag, tipo + 10);
        acciones_.insert(a->objectName(), a);
        MenuTipoVisor->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { AccionesEjecutar(a); });
    }
    connect(Accion("NuevaCita"), &QAction::triggered, this, &TFCitas::NuevaCitaClick);
    connect(Accion("BorrarCita"), &QAction::triggered, this, &TFCitas::BorrarCitaClick);
    connect(Accion("CitasBorrarRecurrentes"), &QAction::triggered, this,
            &TFCitas::CitasBorrarRecurrentesClick);
    connect(Accion("CitaEditar"), &QAction::triggered, this, &TFCitas::CitaEditarClick);
    connect(Accion("CitasEscalaTiempo"), &QAction::triggered, this,
            [this] { MenuEscala->popup(QCursor::pos()); });
    connect(Accion("CitasImprimir"), &QAction::triggered, this, [this] {
        // Printing needs its hook; without it the user gets the not-available notice, as with
        // search below.
        if (EditorCitas().AbrirInformesCitas)
            EditorCitas().AbrirInformesCitas(*this);
        else
            MostrarNoDisponible();
    });
    connect(Accion("CitasBuscar"), &QAction::triggered, this, [this] {
        if (EditorCitas().BuscarCitas)
            EditorCitas().BuscarCitas(*this);
        else
            MostrarNoDisponible();
    });
    connect(Accion("CitasSalir"), &QAction::triggered, this, &QDialog::close);
    connect(Accion("CitasDiaActual"), &QAction::triggered, this, &TFCitas::CitasDiaActualClick);
    connect(Accion("CitasAnterior"), &QAction::triggered, this, [this] { Navegar(-1); });
    connect(Accion("CitasSiguiente"), &QAction::triggered, this, [this] { Navegar(1); });
    QAction* todas = Accion("MostrarToasLasCitas");
    // Checkable, so MostrarTodasClick can read its state.
    todas->setCheckable(true);
    connect(todas, &QAction::triggered, this, &TFCitas::MostrarTodasClick);

    // The tool bar's buttons carry the actions.
    const QList<QPair<QToolButton*, const char*>> botones = {
        {ui->BotonNuevaCita, "NuevaCita"},
        {ui->BotonCitaEditar, "CitaEditar"},
        {ui->BotonBorrarCita, "BorrarCita"},
        {ui->BotonBorrarRecurrentes, "CitasBorrarRecurrentes"},
        {ui->BotonAnterior, "CitasAnterior"},
        {ui->BotonDiaActual, "CitasDiaActual"},
        {ui->BotonSiguiente, "CitasSiguiente"},
        {ui->BotonMostrarTodas, "MostrarToasLasCitas"},
        {ui->BotonBuscar, "CitasBuscar"},
        {ui->BotonImprimir, "CitasImprimir"},
        {ui->BotonSalir, "CitasSalir"},
    };
    for (const auto& b : botones)
        b.first->setDefaultAction(Accion(QLatin1String(b.second)));
    ui->TipoVisor->setMenu(MenuTipoVisor);
    ui->BotonEscala->setMenu(MenuEscala);
    ui->BotonEscala->setText(Accion("CitasEscalaTiempo")->text());
    ui->BotonEscala->setToolTip(Accion("CitasEscalaTiempo")->text());
    connect(ui->BotonAyuda, &QToolButton::clicked, this, [] { MostrarAyuda(TemasAyuda::Citas); });
    connect(ui->SelFecha, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // Ignored during construction; afterwards a date the user picks moves the views.
        if (!cargando_)
            IrAFecha(DeQDate(d));
    });

    MenuCitas = new QMenu(this);
    MenuCitas->setObjectName(QStringLiteral("MenuCitas"));
    MenuCitas->addAction(Accion("NuevaCita"));
    MenuCitas->addAction(Accion("CitaEditar"));
    MenuCitas->addAction(Accion("BorrarCita"));
    MenuCitas->addAction(Accion("CitasBorrarRecurrentes"));
    MenuCitas->addSeparator();
    // The context menu reuses the same action objects, so enabling an action enables it everywhere
    // it appears.
    QMenu* escala = MenuCitas->addMenu(Accion("CitasEscalaTiempo")->text());
    escala->addActions(MenuEscala->actions());
    QMenu* vista = MenuCitas->addMenu(QStringLiteral("Vista"));
    vista->addActions(MenuTipoVisor->actions());
    MenuCitas->addSeparator();
    MenuCitas->addAction(Accion("CitasDiaActual"));
    MenuCitas->addAction(Accion("CitasAnterior"));
    MenuCitas->addAction(Accion("CitasSiguiente"));
    MenuCitas->addAction(todas);
    MenuCitas->addSeparator();
    MenuCitas->addAction(Accion("CitasBuscar"));
    MenuCitas->addAction(Accion("CitasImprimir"));
    MenuCitas->addSeparator();
    MenuCitas->addAction(Accion("CitasSalir"));
}

void TFCitas::CargarIconos() {
    try {
        // The icons come from vdrg.rcc in the program folder; a failure is logged and the window
        // goes on without them.
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        for (int numero : kIconos)
            IList16.append(QIcon(QPixmap::fromImage(vdrg.PNG(numero))));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de Citas 16."));
    }
    // Each index is checked against IList16's size, since a failed load leaves it short or empty.
    for (int tipo = 0; tipo < NumTiposVisor; ++tipo)
        if (kPrimerIconoVista + tipo < IList16.size())
            Accion(VistaCitas(tipo).Accion)->setIcon(IList16[kPrimerIconoVista + tipo]);
    if (kPrimerIconoVista + TipoVisorActual < IList16.size())
        ui->TipoVisor->setIcon(IList16[kPrimerIconoVista + TipoVisorActual]);
}

void TFCitas::Purgar() {
    const TDateTime hoy = inicio_.Hoy != 0 ? inicio_.Hoy : Date();
    // The purge by age runs only when the settings enable it; expired rows are purged regardless.
    if (ConfigUsuario.TXCitas.Borrar) {
        try {
            almacen_.PurgarAntiguas(hoy, ConfigUsuario.TXCitas.BorrarDias);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Borrando Citas."));
        }
    }
    try {
        almacen_.PurgarCaducadas(hoy);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando Citas caducadas."));
    }
}

void TFCitas::CitasSourceRequestItems(TSPPlannerSource& fuente, TDateTime desde, TDateTime hasta) {
    const TCursorEspera espera;
    // BeginUpdate and EndUpdate bracket the load; EndUpdate still runs after a failure because the
    // catch does not return.
    fuente.BeginUpdate();
    try {
        // An all-day appointment read with a later range it covers is not read twice.
        QSet<qint64> cargadas;
        for (int i = 0; i < fuente.Count(); ++i)
            cargadas.insert(fuente.Item(i)->Tag);
        for (const TItemPlanificador& item : almacen_.LeerRango(desde, hasta))
            if (!cargadas.contains(item.Tag))
                fuente.AddItem(item);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando Citas."));
    }
    fuente.EndUpdate();
}

void TFCitas::CitasSourceItemSave(TSPPlannerSource&, TItemPlanificador& item) {
    // A new item (Tag 0) is saved only if PlannerDiaInsertItem allowed it. The allowance is used
    // up, so the same new item cannot be inserted twice.
    if (item.Tag == 0 && !NuevaCitaPermitida)
        return;
    // Read before it is cleared, so Guardar still learns that this save may insert.
    const bool permitida = NuevaCitaPermitida;
    if (item.Tag == 0)
        NuevaCitaPermitida = false;
    Proteger(this, QStringLiteral("Grabando Cita."),
             [&] { almacen_.Guardar(item, permitida, ExtrasDialogo); });
    ActualizarNumCitas();
}

void TFCitas::CitasSourceItemDelete(TSPPlannerSource&, TItemPlanificador& item) {
    // A failed deletion is reported, and the count is refreshed either way.
    Proteger(this, QStringLiteral("Borrando Cita."), [&] { almacen_.Borrar(item.Tag); });
    ActualizarNumCitas();
}

void TFCitas::PlannerDiaInsertItem(TItemPlanificador& item) {
    item.Texto.clear();
    item.Recurso.clear();
    item.DiaCompleto = false;
    item.Privado = false;
    item.Estado = EstadoPorDefecto;
    item.Color = ColorCitaPorDefecto;
    // Allows the single insertion that CitasSourceItemSave will accept for a new item.
    NuevaCitaPermitida = true;
}

void TFCitas::AccionesEjecutar(QAction* accion) {
    const int tag = accion->property(kTag).toInt();
    const QString nombre = accion->objectName();
    for (int i = 0; i < 6; ++i)
        if (nombre == QLatin1String(kEscalas[i])) {
            // e.g. M15 has tag 6, which gives scale 2.
            PlannerDia->SetEscala(static_cast<TEscalaTiempo>(tag - 4));
            return;
        }
    // Any other action that reaches here is a view action: tags 10..15 give types 0..5.
    TipoVisorActual = tag - 10;
    CambiarVisor(tag - 10);
}

void TFCitas::CambiarVisor(int tipo) {
    tipo = std::clamp(tipo, 0, NumTiposVisor - 1);
    TipoVisorActual = tipo;
    const TVistaCitas& vista = VistaCitas(tipo);
    TPlanificadorBase* nuevo = EsVistaDia(tipo)    ? static_cast<TPlanificadorBase*>(PlannerDia)
                               : tipo == tvMensual ? static_cast<TPlanificadorBase*>(PlannerMes)
                                                   : static_cast<TPlanificadorBase*>(PlannerAnual);
    // Closes the old planner's editor with true before the switch, keeping the text typed there.
    if (PlannerActivo && PlannerActivo != nuevo)
        PlannerActivo->CerrarEditor(true);
    // The shared source is attached to whichever planner is shown.
    nuevo->SetSource(CitasSource);
    if (EsVistaDia(tipo))
        PlannerDia->SetModo(vista.Modo);
    for (TPlanificadorBase* p :
         {static_cast<TPlanificadorBase*>(PlannerDia), static_cast<TPlanificadorBase*>(PlannerMes),
          static_cast<TPlanificadorBase*>(PlannerAnual)})
        p->setVisible(p == nuevo);
    PlannerActivo = nuevo;
    nuevo->PedirVisible();
    ui->TipoVisor->setText(vista.Titulo);
    FormatoFecha = vista.Formato;
    ActualizarEtiFecha();
    // IList16 can still be empty here, because the constructor calls CargarIconos after its first
    // CambiarVisor.
    if (kPrimerIconoVista + tipo < IList16.size())
        ui->TipoVisor->setIcon(IList16[kPrimerIconoVista + tipo]);
    AccionesActualizar();
}

void TFCitas::ActualizarEtiFecha() {
    // The month view labels the first day of its month; the other views, the year view included,
    // label the day planner's date.
    const TDateTime fecha = TipoVisorActual == tvMensual
                                ? EncodeDate(PlannerMes->Anyo(), PlannerMes->Mes(), 1)
                                : PlannerDia->Fecha();
    ui->EtiFechaCita->setText(FormatDateTime(FormatoFecha, fecha));
}

void TFCitas::MostrarFechaSelector(TDateTime fecha) {
    // The date box follows the views, without sending them back to it.
    const QSignalBlocker bloqueo(ui->SelFecha);
    ui->SelFecha->setDate(AQDate(fecha));
}

void TFCitas::ActualizarNumCitas() {
    try {
        ui->EtiNumCitas->setText(TextoNumCitas(almacen_.Cuenta()));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Contando Citas."));
    }
}

void TFCitas::RecargarCitas() {
    // The loaded ranges are copied before Clear, so the same spans can be requested again.
    const auto rangos = CitasSource->Rangos().Rangos();
    for (TPlanificadorBase* p :
         {static_cast<TPlanificadorBase*>(PlannerDia), static_cast<TPlanificadorBase*>(PlannerMes),
          static_cast<TPlanificadorBase*>(PlannerAnual)})
        p->LimpiarSeleccion();
    CitasSource->Clear();
    for (const auto& r : rangos)
        CitasSource->RequestItems(r.first, r.second);
    ActualizarNumCitas();
    AccionesActualizar();
}

void TFCitas::Navegar(int sentido) {
    if (EsVistaDia(TipoVisorActual)) {
        // e.g. Siguiente in a week view adds 7 days, and the month planner follows the new date.
        PlannerDia->SetFecha(PlannerDia->Fecha() + DiasNavegacion(TipoVisorActual, sentido));
        PlannerMes->SetFecha(PlannerDia->Fecha());
    } else if (TipoVisorActual == tvMensual) {
        PlannerMes->MoverMes(sentido);
        // The day planner jumps to the first day of the new month.
        PlannerDia->SetFecha(EncodeDate(PlannerMes->Anyo(), PlannerMes->Mes(), 1));
    } else {
        // Year view: the date moves by 365 days, and the year planner takes the year of the new
        // date.
        PlannerDia->SetFecha(PlannerDia->Fecha() + DiasNavegacion(TipoVisorActual, sentido));
        PlannerMes->SetFecha(PlannerDia->Fecha());
        PlannerAnual->SetAnyo(YearOf(PlannerDia->Fecha()));
    }
    ActualizarEtiFecha();
    MostrarFechaSelector(PlannerDia->Fecha());
}

void TFCitas::IrAFecha(TDateTime fecha) {
    fecha = DateOf(fecha);
    if (TipoVisorActual == tvAnual) {
        PlannerAnual->SetAnyo(YearOf(fecha));
        // Going to a date in the year view also resets the first month shown to January.
        PlannerAnual->PrimerMes = 1;
    }
    if (TipoVisorActual == tvMensual)
        PlannerMes->SetFecha(fecha);
    // The day planner follows every view, so navigation and the label stay in step.
    PlannerDia->SetFecha(FechaPlannerDia(fecha, PlannerDia->Modo() == TModoVista::vmOneDay));
    ActualizarEtiFecha();
    MostrarFechaSelector(fecha);
}

void TFCitas::CitasDiaActualClick() {
    IrAFecha(inicio_.Hoy != 0 ? inicio_.Hoy : Date());
}

void TFCitas::BorrarCitaClick() {
    if (!PlannerActivo || PlannerActivo->Seleccion().isEmpty())
        return;
    // Closes any open editor without keeping its text, then takes the selection.
    PlannerActivo->CerrarEditor(false);
    const QList<TItemPlanificador*> elegidos = PlannerActivo->Seleccion();
    // More than one at once is asked first, saying how many; No unless the user says Yes.
    if (elegidos.size() > 1 &&
        !Prompter().Preguntar(MsgBorrarVariasCitas.arg(elegidos.size()), false, this))
        return;
    // The deletions are batched between BeginUpdate and EndUpdate.
    CitasSource->BeginUpdate();
    for (TItemPlanificador* item : elegidos)
        CitasSource->DeleteItem(item);
    CitasSource->EndUpdate();
    AccionesActualizar();
}

void TFCitas::CitasBorrarRecurrentesClick() {
    if (!PlannerActivo || PlannerActivo->Seleccion().isEmpty())
        return;
    const TCursorEspera espera;
    PlannerActivo->CerrarEditor(false);
    // Checked again after the editor closes, before first() is taken.
    if (PlannerActivo->Seleccion().isEmpty())
        return;
    const TItemPlanificador* elegida = PlannerActivo->Seleccion().first();
    const qint64 id = elegida->Tag;
    // Only what the window has loaded goes, and only from the chosen occurrence on: the
    // series' rows in other date ranges stay, and so does its past, so a series changed from
    // one occurrence on keeps the occurrences already held.
    QSet<qint64> cargadas;
    for (int i = 0; i < CitasSource->Count(); ++i)
        if (CitasSource->Item(i)->Comienzo >= elegida->Comienzo)
            cargadas.insert(CitasSource->Item(i)->Tag);
    QVector<qint64> borradas;
    Proteger(this, QStringLiteral("Borrando Citas recurrentes."),
             [&] { borradas = almacen_.BorrarSerie(id, cargadas); });
    // Only the ids the store reports as deleted leave the source.
    if (!borradas.isEmpty()) {
        QList<TItemPlanificador*> quitar;
        for (int i = 0; i < CitasSource->Count(); ++i)
            if (borradas.contains(CitasSource->Item(i)->Tag))
                quitar.append(CitasSource->Item(i));
        CitasSource->BeginUpdate();
        for (TItemPlanificador* item : quitar)
            CitasSource->RemoveItem(item);
        CitasSource->EndUpdate();
    }
    ActualizarNumCitas();
    AccionesActualizar();
}

void TFCitas::NuevaCitaClick() {
    if (!PlannerActivo)
        return;
    // When set, the dialog hook takes over from in-place creation for every planner.
    if (EditorCitas().AbrirNuevaCita) {
        EditorCitas().AbrirNuevaCita(*this, *PlannerActivo);
        return;
    }
    if (PlannerActivo != PlannerDia) {
        MostrarNoDisponible();
        return;
    }
    // Without the dialog: an item at the chosen slot (else the first working hour of the
    // date shown), its text typed in place.
    const auto franja = PlannerDia->FranjaElegida();
    const TDateTime comienzo =
        franja ? PlannerDia->PrimerDia() + franja->first + franja->second / 1440.0
               : PlannerDia->Fecha() + PlannerDia->HoraLaboralDesde() / 24.0;
    PlannerDia->NuevoItemEnLinea(comienzo, QString());
}

void TFCitas::GuardarAlTerminarSesion() {
    if (!PlannerActivo || !PlannerActivo->EditandoTexto())
        return;
    // Text with visible characters is kept as the session ends.
    if (!PlannerActivo->TextoEnEdicion().trimmed().isEmpty()) {
        PlannerActivo->CerrarEditor(true);
        return;
    }
    // Spaces alone are no appointment; an editor left empty held nothing of the user's.
    const bool tecleado = !PlannerActivo->TextoEnEdicion().isEmpty();
    PlannerActivo->CerrarEditor(false);
    if (tecleado)
        RegistrarEdicionDescartada(QStringLiteral("Citas"), QStringLiteral("Texto"));
}

void TFCitas::CitaEditarClick() {
    // These are the same conditions CalcularAcciones uses for CitaEditar; they are checked again
    // because a double click also arrives here.
    if (!PlannerActivo || PlannerActivo->Seleccion().size() != 1 ||
        !PlannerActivo->AceptaEdicion() || PlannerActivo->EditandoTexto())
        return;
    if (EditorCitas().AbrirEditarCita)
        EditorCitas().AbrirEditarCita(*this, *PlannerActivo);
    else if (PlannerActivo == PlannerDia)
        PlannerDia->EditarTextoSeleccion();
    else
        MostrarNoDisponible();
}

void TFCitas::MostrarTodasClick() {
    const bool todas = Accion("MostrarToasLasCitas")->isChecked();
    for (TPlanificadorBase* p : {static_cast<TPlanificadorBase*>(PlannerMes),
                                 static_cast<TPlanificadorBase*>(PlannerAnual)})
        p->SetFiltro(todas ? (p->Filtro() | flNormal) : (p->Filtro() & ~flNormal));
}

void TFCitas::AccionesActualizar() {
    if (!PlannerActivo)
        return;
    const auto& sel = PlannerActivo->Seleccion();
    bool recurrente = false;
    // Tag 0 is an item not yet stored, so it is not looked up.
    if (!sel.isEmpty() && sel.first()->Tag != 0) {
        try {
            recurrente = almacen_.EsRecurrente(sel.first()->Tag);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Leyendo Cita."));
        }
    }
    const TEstadoAcciones e =
        CalcularAcciones(sel.size(), PlannerActivo->AceptaEdicion(), recurrente,
                         PlannerActivo->EditandoTexto(), TipoVisorActual);
    Accion("NuevaCita")->setEnabled(e.NuevaCita);
    Accion("BorrarCita")->setEnabled(e.BorrarCita);
    Accion("CitasBorrarRecurrentes")->setEnabled(e.BorrarRecurrentes);
    Accion("CitaEditar")->setEnabled(e.CitaEditar);
    Accion("CitasEscalaTiempo")->setEnabled(e.EscalaTiempo);
    ui->BotonEscala->setEnabled(e.EscalaTiempo);
    Accion("MostrarToasLasCitas")->setEnabled(e.MostrarTodas);
}

void TFCitas::MostrarNoDisponible() {
    Prompter().Informar(MsgModuloNoDisponible, this);
}

void AbrirCitas(QWidget* padre) {
    // Without the main window or its databases, the module does not open.
    TBasesDatos* bd = FZentilo ? FZentilo->BasesDatos() : nullptr;
    if (!bd)
        return;
    TInicioCitas inicio;
    // The main window's month calendar, when found, supplies the starting month and colour.
    if (const auto* mes = FZentilo->findChild<TVDRMes*>(QStringLiteral("Mensual"))) {
        inicio.FechaMes = mes->Fecha();
        inicio.ColorInicial = mes->ColorInicial;
    }
    inicio.Tamano = FZentilo->size();
    // No reminder over the window; back on by [Citas] Avisar once it is closed.
    FZentilo->AvisoCitas.SetEnabled(false);
    // The guard turns the reminders back on however exec returns.
    const auto reanudar = qScopeGuard([] {
        if (FZentilo)
            FZentilo->ReanudarAvisosCitas();
    });
    // Modal: the window lives on this stack until it is closed.
    TFCitas ventana(bd->BDUS, inicio, padre);
    ventana.exec();
}

void RegistrarCitas(TAbridorModulos& abridores) {
    abridores.Citas = AbrirCitas;
    // Fills the hooks, so the window opens the dialogs instead of falling back.
    EditorCitas().AbrirNuevaCita = AbrirNuevaCita;
    EditorCitas().AbrirEditarCita = AbrirEditarCita;
    EditorCitas().AbrirInformesCitas = AbrirInformesCitas;
    EditorCitas().BuscarCitas = BuscarCitas;
}
