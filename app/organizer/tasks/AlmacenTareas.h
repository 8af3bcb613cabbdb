// The tasks and projects of Data.db: pending tasks (Tareas), completed ones (TareasCompletadas),
// the active projects (TareasProyecto), the history of projects (TareasArchivoProyecto and
// TareasArchivoCompletadas) and the past search texts (MRUTareas). Every action that changes
// rows is one transaction: a failure raises EVDBError and leaves every table as it was.
#pragma once

#include "vdrcadenas.h"
#include "vdrfecha.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class TVDBDatabase;

// The project that always exists: it can be neither deleted, renamed nor archived.
inline const QString ProyectoVarios = QStringLiteral("_VARIOS");
// Longest project name the tables hold.
inline constexpr int LargoProyecto = 30;

enum class TTablaTareas { Pendientes, Completadas, Archivadas };

struct TTarea {
    qint64 ID = 0;
    QString PROYECTO;
    QString NOTAS;
    bool TERMINADO = false;
    TDateTime FECHA = 0;
    TDateTime FECHADUE = 0;
    TDateTime FECHACOMPLETA = 0;
    int PRIORIDAD = 2; // 0 "Muy Alta" ... 4 "Muy Baja"
    int COMPLETADO = 0;
};

// Per cent of the project done: completed over all its tasks, 0 without tasks.
int PorcentajeCompletado(int pendientes, int completadas);
// Whether a project name (trimmed) is the protected "_VARIOS".
bool ProyectoProtegido(const QString& proyecto);

// What the search walks besides the pending tasks.
struct TBusquedaTareas {
    QString Texto;
    bool Completadas = false; // "Buscar también en tareas completadas."
    bool Historico = false;   // "Buscar también en el histórico."
    bool Detener = false;     // "Detener búsqueda en la primera coincidencia."
};

// A line of the search results; the task is known by its table and ID, not by the text.
struct TEncontrada {
    QString Texto;
    TTablaTareas Tabla = TTablaTareas::Pendientes;
    qint64 ID = 0;
};

// The line a hit shows: "2027/03/05, Proyecto [COMP]                  (12)".
QString LineaEncontrada(const TTarea& t, TTablaTareas tabla);

// Why a project action did nothing.
enum class TResultadoProyecto { Hecho, Existente, NombreVacio, Protegido, NombreLargo, SinTareas };
// The Spanish message of a refused name (NombreLargo); empty for the others.
QString MensajeProyecto(TResultadoProyecto r);

class TAlmacenTareas {
public:
    explicit TAlmacenTareas(TVDBDatabase& bd) : bd_(bd) {}

    // Project names in the project index's order.
    QStringList Proyectos();
    QStringList ProyectosHistorico();
    bool ExisteProyecto(const QString& proyecto);
    // The projects a task of `mostrado` can move to: every other active project.
    QStringList DestinosMover(const QString& mostrado);

    // A project's tasks (every project's when `proyecto` is null) in the table's index order.
    QVector<TTarea> Tareas(TTablaTareas tabla, const QString& proyecto);
    QVector<TTarea> TodasTareas(TTablaTareas tabla);
    int Contar(TTablaTareas tabla, const QString& proyecto);
    std::optional<TTarea> Tarea(TTablaTareas tabla, qint64 id);

    // Adds a pending task (ID 0) or writes an existing one; the task's ID.
    qint64 GuardarTarea(const TTarea& tarea);
    bool BorrarTarea(qint64 id);
    // Pending → completed; the completion date is today unless it was set apart from the
    // estimated date. False when the task is gone.
    bool MarcarCompletada(qint64 id, TDateTime hoy);
    // Completed → pending, completion date today.
    bool DesmarcarCompletada(qint64 id, TDateTime hoy);
    // Moves a pending task of the shown project to another active project.
    bool MoverTarea(qint64 id, const QString& mostrado, const QString& destino);
    // Deletes the completed tasks of a project other than "_VARIOS"; how many.
    int BorrarCompletadas(const QString& proyecto);

    // Creates a project, or finds it when it exists (Existente).
    TResultadoProyecto CrearProyecto(const QString& nombre);
    TResultadoProyecto BorrarProyecto(const QString& proyecto);
    // Renames the project and every task of it; onto an existing project both merge.
    TResultadoProyecto RenombrarProyecto(const QString& proyecto, const QString& nuevo);
    // Moves the project with all its tasks into the history.
    TResultadoProyecto ArchivarProyecto(const QString& proyecto);
    // Back from the history: completed tasks to TareasCompletadas, the others to Tareas.
    TResultadoProyecto ReactivarProyecto(const QString& proyecto);
    TResultadoProyecto BorrarDelHistorico(const QString& proyecto);

    // Tasks whose description holds the text, sorted by line; nothing for 2 characters or less.
    QVector<TEncontrada> Buscar(const TBusquedaTareas& busqueda);
    // Past search texts, oldest first.
    QStringList Busquedas();
    // Stores a search text unless a stored one begins with it (case aside); whether stored.
    bool RecordarBusqueda(const QString& texto);

private:
    TResultadoProyecto ComprobarNombre(const QString& nombre) const;
    QVector<TTarea> Leer(TTablaTareas tabla, const QString& where, const QVariantList& valores);
    void Insertar(TTablaTareas tabla, const TTarea& t);
    // Copies the tasks of a table that match `where` into another, without their IDs.
    void Copiar(TTablaTareas de, TTablaTareas a, const QString& where, const QVariantList& valores);

    TVDBDatabase& bd_;
};

// Table name of each task table.
QString NombreTablaTareas(TTablaTareas tabla);
