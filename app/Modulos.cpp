#include "Modulos.h"

#include "ModuloDatos.h"
#include "ModuloNotasDia.h"
#include "UAbrirContras.h"
#include "UAgenda.h"
#include "UBaseDatos.h"
#include "UCitas.h"
#include "UConfigurar.h"
#include "UContabilidad.h"
#include "UFondoPantalla.h"
#include "UGestorNotas.h"
#include "UPaginaFechas.h"
#include "USumadora.h"
#include "UTareas.h"
#include "UTraspaso.h"
#include "UZentilo.h"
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

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    RegistrarContras(abridores);
    RegistrarCitas(abridores);
    RegistrarAgenda(abridores);
    RegistrarContabilidad(abridores);
    RegistrarGestorNotas(abridores);
    RegistrarTareas(abridores);
    RegistrarFechas(abridores);
    RegistrarTraspaso(abridores);
    RegistrarFondoPantalla(abridores);
    RegistrarConfigurar(abridores);
    RegistrarDatos(abridores);
    RegistrarNotasDia(abridores);
    abridores.Sumadora = AbrirSumadora;
}
