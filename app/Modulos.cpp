#include "Modulos.h"

#include "UAbrirContras.h"
#include "UAgenda.h"
#include "UCitas.h"
#include "UConfigurar.h"
#include "UContabilidad.h"
#include "UGestorNotas.h"
#include "UPaginaFechas.h"
#include "USumadora.h"
#include "UTareas.h"
#include "UTraspaso.h"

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
    RegistrarConfigurar(abridores);
    abridores.Sumadora = AbrirSumadora;
}
