#include "Modulos.h"

#include "ModuloDatos.h"
#include "ModuloNotasDia.h"
#include "UAbrirContras.h"
#include "UAgenda.h"
#include "UBaseDatos.h"
#include "UBusquedaSantoral.h"
#include "UCitas.h"
#include "UConfigurar.h"
#include "UContabilidad.h"
#include "UFondoPantalla.h"
#include "UGestorNotas.h"
#include "UMinimo.h"
#include "UPaginaFechas.h"
#include "USumadora.h"
#include "UTareas.h"
#include "UTraspaso.h"
#include "UZentilo.h"
#include "UZentiloAnual.h"
#include "VCitas.h"
#include "vdrbsf.h"
#include "vdrlog.h"

// The special dates live in the calendar library, below the main window: their opener is
// plugged in here, where the main window's databases are known.
void RegistrarFechas(TAbridorModulos& abridores) {
    abridores.Fechas = [](QWidget* padre, int subPagina) {
        TBasesDatos* bd = FZentilo ? FZentilo->BasesDatos() : nullptr;
        if (!bd) {
            if (LogErrores)
                LogErrores->X(QStringLiteral("Al abrir fechas señaladas"));
            return;
        }
        AbrirFechasEspeciales(padre, bd->BDUS, subPagina);
    };
}

// The year calendar, also below the main window: it copies the main month control and works on
// Data.db; the holidays it may have changed go back to the month control.
void RegistrarAnual(TAbridorModulos& abridores) {
    abridores.ZentiloAnual = [](QWidget* padre, const TPeticionAnual& peticion) {
        TOpcionesAnual opciones;
        opciones.Pagina = int(peticion.Pagina);
        opciones.SubPagina = peticion.SubPagina;
        opciones.Titulo = peticion.Titulo;
        opciones.BotonesAnyoActivos = peticion.BotonesAnyoActivos;
        opciones.Fecha = peticion.Fecha;
        TVDRMes* mensual = padre ? padre->findChild<TVDRMes*>(QStringLiteral("Mensual")) : nullptr;
        TBasesDatos* bd = FZentilo ? FZentilo->BasesDatos() : nullptr;
        const TDateTime elegida =
            AbrirZentiloAnual(padre, mensual, bd ? &bd->BDUS : nullptr, opciones);
        if (FZentilo && FZentilo->CargarFestivos() && mensual)
            mensual->Refrescar();
        return elegida;
    };
}

// The saints search reads Zentilo.cdb, which the main window holds open.
void RegistrarSantoral(TAbridorModulos& abridores) {
    abridores.BusquedaSantoral = [](QWidget* padre) {
        TBasesDatos* bd = FZentilo ? FZentilo->BasesDatos() : nullptr;
        if (!bd) {
            Registrar(QStringLiteral("Abriendo Busqueda en Santoral."),
                      QStringLiteral("Zentilo.cdb no está abierta."));
            return;
        }
        AbrirBusquedaSantoral(padre, bd->BCA);
    };
}

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    RegistrarContras(abridores);
    RegistrarCitas(abridores);
    RegistrarAgenda(abridores);
    RegistrarContabilidad(abridores);
    RegistrarGestorNotas(abridores);
    RegistrarTareas(abridores);
    RegistrarFechas(abridores);
    RegistrarAnual(abridores);
    RegistrarSantoral(abridores);
    RegistrarMinimo(abridores);
    RegistrarTraspaso(abridores);
    RegistrarFondoPantalla(abridores);
    RegistrarConfigurar(abridores);
    RegistrarDatos(abridores);
    RegistrarNotasDia(abridores);
    abridores.Sumadora = AbrirSumadora;
    abridores.AlarmaCita = [](QWidget* padre, const QString& notas) {
        MostrarAlarmaCita(notas, padre);
    };
}
