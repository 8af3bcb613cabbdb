#include "Modulos.h"

#include "UAgenda.h"

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    RegistrarAgenda(abridores);
}
