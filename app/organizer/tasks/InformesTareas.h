// The three task reports: the shown project's tasks, every project's tasks and the list of
// projects. Each fills a temporary table (TEMP) in the data folder, sorts it and lays out its
// report form over it; the table's file goes when the report is prepared.
#pragma once

#include "AlmacenTareas.h"
#include "UBinaryDataSet.h"
#include "informe.h"

enum class TTipoInformeTareas { ProyectoActivo, TodosProyectos, ListadoProyectos };

struct TPeticionInformeTareas {
    TTipoInformeTareas Tipo = TTipoInformeTareas::ProyectoActivo;
    QString Proyecto;                // the shown project
    bool IncluirCompletadas = false; // "Incluir tareas completadas."
};

// Defines TEMP's fields (FECHA, ESTIMADO, TERMINADO, PROYECTO, FINALIZADA, DESCRI).
void DefinirTemporalTareas(TBinaryDataSet& TEMP);
// Fills an open TEMP for the report asked for and sorts it.
void LlenarTemporalTareas(TBinaryDataSet& TEMP, TAlmacenTareas& almacen,
                          const TPeticionInformeTareas& peticion);

// "Listado de Tareas." with the project name in EtiProyecto.
class TFInformeTareasProyecto {
public:
    explicit TFInformeTareasProyecto(TDataSetVdr* TEMP);
    TInforme QRTareas;
};
// "Listado de Tareas." of every project, with a project column.
class TFInformeTareas {
public:
    explicit TFInformeTareas(TDataSetVdr* TEMP);
    TInforme QRTareas;
};
// "Listado de Proyectos.".
class TFInformeTareasListado {
public:
    explicit TFInformeTareasListado(TDataSetVdr* TEMP);
    TInforme QRTareas;
};

// The whole report: TEMP in carpeta, filled, the form laid out with its footer and count.
// Raises on failure; TEMP's file never stays behind.
TInformePreparado PrepararInformeTareas(TAlmacenTareas& almacen,
                                        const TPeticionInformeTareas& peticion,
                                        const QString& carpeta);
