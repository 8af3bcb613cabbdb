// The tasks window: projects on the left (active, search, reports, history), the shown
// project's pending, completed or archived tasks on the right, counts and progress below.
// Every change goes through the tasks store; the grids are read again after it.
#pragma once

#include "AlmacenTareas.h"
#include "InformesTareas.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QTableView;
class TModeloTareas;
struct TAbridorModulos;
namespace Ui {
class TFTareas;
}

// The task of a search result, read again: its table and ID ride with the line.
struct TEncontradaLeida {
    TTablaTareas Tabla;
    TTarea Tarea;
};

class TFTareas : public QDialog {
    Q_OBJECT
public:
    explicit TFTareas(TVDBDatabase& bd, QWidget* padre = nullptr);
    ~TFTareas() override;

    TAlmacenTareas& Almacen() { return almacen_; }
    // The project shown (EtiTareaProyecto).
    QString ProyectoMostrado() const;
    // The current task of each grid; nullptr without one.
    const TTarea* TareaPendiente() const;
    const TTarea* TareaCompletada() const;
    const TTarea* TareaArchivada() const;

    void ArbolClick();
    void ArbolHistoricoClick();
    void TABSChange();
    void TABTareasChange();

    void OpcCrearNuevaTareaClick();
    void OpcEditarTareaClick();
    void OpcBorrarTareaClick();
    void OpcMarcarCompletadaClick();
    void OpcDesmarcarCompletadaClick();
    void OpcMoverAOtroProyectoClick();
    void OpcBorrarCompletadasClick();
    void OpcCrearProyectoClick();
    void OpcBorrarProyectoClick();
    void OpcModificarProyectoClick();
    void OpcMoverAlHistoricoProyectosClick();
    void BtnReactivarClick();
    void BtnBorrarHistoricoClick();
    void BtnBuscarClick();
    void EncontradosClick();
    void EncontradosListBoxDblClick();
    void OpcInformeProyectoActivoClick();
    void BtnImprimirClick();
    void BtnAyudaClick();

    // What the report radios and box ask for.
    TPeticionInformeTareas PeticionInforme() const;

    QMenu* MenuProyectos = nullptr;
    QMenu* MenuTareas = nullptr;
    // Priority pictures 0..4, painted in the pending grid.
    QList<QPixmap> IListPrioridad;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void CrearMenus();
    void Conectar();
    void CargarImagenes();
    // Fills a project list and makes `elegir` (or the row at `fila`) current.
    void CargarProyectos(const QString& elegir, int fila = 0);
    void CargarHistorico(const QString& elegir, int fila = 0);
    void EtiquetaContador();
    // Selects a grid's row by task ID (the first row when not found).
    void IrATarea(QTableView* rejilla, qint64 id);
    // Runs a change; a failure is logged with contexto and, when avisar, told to the user.
    bool Ejecutar(const QString& contexto, const std::function<void()>& f, bool avisar = true);
    // A click on a project list: shows the chosen project through `mostrar` (whether it may
    // change, its name) under the guard both lists share; failures are logged.
    void ElegirProyecto(class QListWidget* lista,
                        const std::function<void(bool, const QString&)>& mostrar);
    // The task of the chosen search result, read again; none when it is gone.
    std::optional<TEncontradaLeida> TareaEncontrada();
    // Runs a change on one task (nothing without one) and reads the grids again.
    void AccionTarea(const TTarea* t, const QString& contexto,
                     const std::function<void(qint64)>& accion);
    // The shown project unless it is "_VARIOS" (empty then).
    QString ProyectoCambiable() const;
    // Asks before a project with pending tasks goes; true to go on.
    bool ConfirmarPendientes(const QString& p, const QString& pregunta);
    // Shows the message of a refused project name; true when the action went through.
    bool Aceptado(TResultadoProyecto r);
    void Progreso(int maximo);
    void ProgresoFin();

    std::unique_ptr<Ui::TFTareas> ui;
    TAlmacenTareas almacen_;
    TModeloTareas* modeloT_;
    TModeloTareas* modeloTC_;
    TModeloTareas* modeloTH_;
    // Shared by the two list-click handlers: a click while one runs does nothing.
    bool enArbol_ = false;
};

// Creates the tasks window over the main window's Data.db, shows it modally and frees it.
void AbrirTareas(QWidget* padre = nullptr);
// Plugs the tasks window into the main window's openers.
void RegistrarTareas(TAbridorModulos& abridores);

extern TFTareas* FTareas;
