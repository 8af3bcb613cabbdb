// The appointments window TFCitas: the rows of table Citas in a day, month and year planner
// over one data source, with views, time scales, navigation, deletion of appointments and
// series, and the purges made at opening. The appointment dialog, search and reports plug in
// through EditorCitas().
#pragma once

#include "AlmacenCitas.h"
#include "ReglasCitas.h"
#include "UMenuPrincipal.h"
#include "edicionencurso.h"
#include "planificadores.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TFCitas;
class TVDBDatabase;

namespace Ui {
class TFCitas;
}

// What the window asks of the appointment dialog, the search and the reports. An empty entry
// means that part is not in this build: "Nueva cita" and "Editar cita" then fall back to
// the day planner's in-place text, the others show the not-available message.
struct TEditorCitas {
    std::function<void(TFCitas& ventana, TPlanificadorBase& planner)> AbrirNuevaCita;
    std::function<void(TFCitas& ventana, TPlanificadorBase& planner)> AbrirEditarCita;
    std::function<void(TFCitas& ventana)> AbrirInformesCitas;
    std::function<void(TFCitas& ventana)> BuscarCitas;
};
TEditorCitas& EditorCitas();

// Where the window starts from: the main window's month control and size.
struct TInicioCitas {
    TDateTime FechaMes = 0;
    TColor ColorInicial = 9737876;
    QSize Tamano;
    TDateTime Hoy = 0; // 0: the clock's
};

// Unit-level current view type, read by navigation.
extern int TipoVisorActual;
// The question before several appointments are deleted at once (%1: how many).
extern const QString MsgBorrarVariasCitas;

class TFCitas : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    TFCitas(TVDBDatabase& bd, const TInicioCitas& inicio, QWidget* parent = nullptr);
    ~TFCitas() override;

    TSPPlannerSource* CitasSource = nullptr;
    TPlanificadorDia* PlannerDia = nullptr;
    TPlanificadorMes* PlannerMes = nullptr;
    TPlanificadorAnual* PlannerAnual = nullptr;
    TPlanificadorBase* PlannerActivo = nullptr;
    // Set just before an item without a row is saved; the save appends only while it is set.
    bool NuevaCitaPermitida = false;
    // Set by the appointment dialog while its own save runs.
    const TExtrasCita* ExtrasDialogo = nullptr;
    QString FormatoFecha;
    // The actions by objectName.
    QAction* Accion(const QString& nombre) const;

    void CambiarVisor(int tipo);
    // Anterior (-1) / Siguiente (+1).
    void Navegar(int sentido);
    void IrAFecha(TDateTime fecha);
    void CitasDiaActualClick();
    void BorrarCitaClick();
    void CitasBorrarRecurrentesClick();
    void NuevaCitaClick();
    void CitaEditarClick();
    void MostrarTodasClick();
    void AccionesActualizar();
    // The date label in FormatoFecha.
    void ActualizarEtiFecha();
    void MostrarFechaSelector(TDateTime fecha);
    void ActualizarNumCitas();
    // Drops every item and reads again each date range loaded so far (after a series).
    void RecargarCitas();
    TAlmacenCitas& Almacen() { return almacen_; }
    TVDBDatabase& BaseDatos() { return bd_; }
    // The text typed in place is written as Enter writes it; a blank one is dropped.
    void GuardarAlTerminarSesion() override;

    std::unique_ptr<Ui::TFCitas> ui;

private:
    void CrearAcciones();
    void CargarIconos();
    void Purgar();
    void CitasSourceRequestItems(TSPPlannerSource& fuente, TDateTime desde, TDateTime hasta);
    void CitasSourceItemSave(TSPPlannerSource& fuente, TItemPlanificador& item);
    void CitasSourceItemDelete(TSPPlannerSource& fuente, TItemPlanificador& item);
    void PlannerDiaInsertItem(TItemPlanificador& item);
    void AccionesEjecutar(QAction* accion);
    void MostrarNoDisponible();

    TVDBDatabase& bd_;
    TAlmacenCitas almacen_;
    TInicioCitas inicio_;
    QHash<QString, QAction*> acciones_;
    QMenu* MenuTipoVisor = nullptr;
    QMenu* MenuEscala = nullptr;
    QMenu* MenuCitas = nullptr;
    QList<QIcon> IList16;
    bool cargando_ = false;
};

// The opener the main window's button with Tag 5 calls: the window modal on Data.db.
void AbrirCitas(QWidget* padre);
// Plugs AbrirCitas into the main window's openers.
void RegistrarCitas(TAbridorModulos& abridores);
