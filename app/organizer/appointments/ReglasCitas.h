// The appointments window's rules without widgets: the six views, the enabled state of the
// actions, the date the day planner opens on and the steps of navigation.
#pragma once

#include "planificador.h"

#include <QString>

// View types 0..5 (TipoVisorActual).
enum TTipoVisor { tvDia, tvSemLabCor, tvSemLabLar, tvSemLabCom, tvMensual, tvAnual };
inline constexpr int NumTiposVisor = 6;

struct TVistaCitas {
    QString Accion;  // objectName of its action
    QString Titulo;  // caption of TipoVisor
    TModoVista Modo; // day planner's mode (types 0..3)
    QString Formato; // date label format
};
// The view of a type; out-of-range types read as 0.
const TVistaCitas& VistaCitas(int tipo);
bool EsVistaDia(int tipo);

// The day planner's date for a date: one day earlier on a Sunday unless in the one-day mode,
// so a week view shows the week that ends on that Sunday.
TDateTime FechaPlannerDia(TDateTime fecha, bool unDia);
// Days "Anterior" (-1) / "Siguiente" (+1) move the day planner: 1 for the day view, 7 for the
// weeks, 365 for the year view; 0 for the month view (it moves by months).
int DiasNavegacion(int tipo, int sentido);

// Enabled state of the actions with a rule.
struct TEstadoAcciones {
    bool NuevaCita = false;
    bool BorrarCita = false;
    bool BorrarRecurrentes = false;
    bool CitaEditar = false;
    bool EscalaTiempo = false;
    bool MostrarTodas = false;
};
TEstadoAcciones CalcularAcciones(int seleccionados, bool aceptaEdicion, bool primeraRecurrente,
                                 bool editandoTexto, int tipoVisor);

// " 12 Citas."
QString TextoNumCitas(int filas);
