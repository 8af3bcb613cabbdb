/*
 * Holds the fixed table of the six appointment views and the small rules the window applies to
 * them. These rules say which views use the day planner, how far navigation moves, and which
 * actions are enabled for a selection. The table is a function-local static, built on first use
 * and indexed by TTipoVisor.
 */
#include "ReglasCitas.h"

#include <array>

namespace {
const std::array<TVistaCitas, NumTiposVisor>& Vistas() {
    static const QString formatoDia = QStringLiteral("d \"de\" mmmm \"de\" yyyy");
    static const std::array<TVistaCitas, NumTiposVisor> vistas{{
        {QStringLiteral("TVDia"), QStringLiteral("Dia"), TModoVista::vmOneDay, formatoDia},
        {QStringLiteral("TVSemLabCor"), QStringLiteral("Semana Laboral Corta"),
         TModoVista::vmWorkWeek, formatoDia},
        {QStringLiteral("TVSemLabLar"), QStringLiteral("Semana Laboral Larga"),
         TModoVista::vmLongWorkWeek, formatoDia},
        {QStringLiteral("TVSemLabCom"), QStringLiteral("Semana Completa"), TModoVista::vmWeek,
         formatoDia},
        {QStringLiteral("TVMensual"), QStringLiteral("Mensual"), TModoVista::vmOneDay,
         QStringLiteral("mmmm \"de\" yyyy")},
        {QStringLiteral("TVAnual"), QStringLiteral("Anual"), TModoVista::vmOneDay,
         QStringLiteral("\"Año:\"  yyyy")},
    }};
    return vistas;
}
} // namespace

const TVistaCitas& VistaCitas(int tipo) {
    // Any out-of-range type falls back to the day view at index 0.
    return Vistas()[(tipo >= 0 && tipo < NumTiposVisor) ? tipo : 0];
}

bool EsVistaDia(int tipo) {
    // Relies on the enum order: the four day-planner views are 0..3.
    return tipo >= tvDia && tipo <= tvSemLabCom;
}

TDateTime FechaPlannerDia(TDateTime fecha, bool unDia) {
    const TDateTime dia = DateOf(fecha);
    return (!unDia && DayOfTheWeek(dia) == 7) ? dia - 1 : dia;
}

int DiasNavegacion(int tipo, int sentido) {
    switch (tipo) {
    case tvDia:
        return sentido;
    case tvSemLabCor:
    case tvSemLabLar:
    case tvSemLabCom:
        return 7 * sentido;
    case tvAnual:
        return 365 * sentido;
    default:
        // This default also covers any out-of-range type.
        return 0;
    }
}

TEstadoAcciones CalcularAcciones(int seleccionados, bool aceptaEdicion, bool primeraRecurrente,
                                 bool editandoTexto, int tipoVisor) {
    TEstadoAcciones e;
    // The year view chooses a day, not a time: a new appointment is made in the other views.
    e.NuevaCita = seleccionados == 0 && aceptaEdicion && tipoVisor != tvAnual;
    e.BorrarCita = seleccionados > 0;
    // Only the first selected item's recurrence is passed in, so it alone decides.
    e.BorrarRecurrentes = seleccionados > 0 && primeraRecurrente;
    e.CitaEditar = seleccionados == 1 && aceptaEdicion && !editandoTexto;
    // The scale and the show-all toggle are exclusive: one is enabled exactly when the other is
    // not.
    e.EscalaTiempo = EsVistaDia(tipoVisor);
    e.MostrarTodas = !EsVistaDia(tipoVisor);
    return e;
}

QString TextoNumCitas(int filas) {
    return QStringLiteral(" %1 Citas.").arg(filas);
}
