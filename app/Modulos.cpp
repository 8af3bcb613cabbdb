#include "Modulos.h"

#include "UContabilidad.h"

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    RegistrarContabilidad(abridores);
}
