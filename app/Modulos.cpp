#include "Modulos.h"

#include "UTareas.h"

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    RegistrarTareas(abridores);
}
