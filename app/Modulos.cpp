#include "Modulos.h"

#include "USumadora.h"

// One line per module: its unit plugs its opener (or openers) in.
void RegistrarModulos(TAbridorModulos& abridores) {
    abridores.Sumadora = AbrirSumadora;
}
