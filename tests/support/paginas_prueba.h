// The main window's notebook pages build their form when first shown: tests that reach a
// control of a page not shown yet build them first, still hidden.
#pragma once

#include "PaginaDiferida.h"

#include <QWidget>

namespace prueba {

inline void ConstruirPaginas(QWidget* ventana) {
    for (TPaginaDiferida* p : ventana->findChildren<TPaginaDiferida*>())
        p->Construir();
}

} // namespace prueba
