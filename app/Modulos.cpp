#include "Modulos.h"

#include "UGestorNotas.h"

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    RegistrarGestorNotas(abridores);
}
