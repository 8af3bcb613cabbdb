/*
 * A page's form is built on the first show or Construir call, and actions queued by AlConstruir
 * run right after it, in their queued order.
 */
#include "PaginaDiferida.h"

#include <algorithm>
#include <cstring>

TPaginaDiferida::TPaginaDiferida(const char* nombre, QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(nombre));
}

void TPaginaDiferida::Construir() {
    if (construida_)
        return;
    // Set before building, so an AlConstruir call made while the form is built or the queue runs
    // executes at once.
    construida_ = true;
    CrearFormulario();
    // Moved out first, so nothing is appended to the vector while it is being iterated.
    auto pendientes = std::move(pendientes_);
    pendientes_.clear();
    for (auto& p : pendientes)
        p.second();
    emit FormularioCreado();
}

void TPaginaDiferida::AlConstruir(std::function<void()> accion, const char* clave) {
    if (construida_) {
        accion();
        return;
    }
    // Keys are compared by text, not pointer; actions queued without a key are never replaced.
    if (clave)
        std::erase_if(pendientes_, [clave](const auto& p) {
            return p.first && std::strcmp(p.first, clave) == 0;
        });
    pendientes_.emplace_back(clave, std::move(accion));
}

void TPaginaDiferida::setVisible(bool visible) {
    // Before the widget shows, so the new children show with it.
    if (visible)
        Construir();
    QWidget::setVisible(visible);
}
