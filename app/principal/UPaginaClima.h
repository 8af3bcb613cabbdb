// Page PClima of the main window's notebook: the last weather reading.
#pragma once

#include "Constantes.h"

#include "PaginaDiferida.h"

#include <memory>

namespace Ui {
class TPaginaClima;
}

class TPaginaClima : public TPaginaDiferida {
    Q_OBJECT
public:
    explicit TPaginaClima(QWidget* parent = nullptr);
    ~TPaginaClima() override;

    // The stored reading at an hour of the local clock (day or night picture). The sky's
    // picture comes from the program's resources; one that cannot be loaded is left out.
    void Mostrar(const TXClima& clima, int hora);

protected:
    void CrearFormulario() override;

private:
    std::unique_ptr<Ui::TPaginaClima> ui;
    // The wind arrow's character: a direction out of range keeps the previous one.
    int caracterViento_ = 0;
    void Rellenar(const TXClima& clima, int hora, int caracter);
};
