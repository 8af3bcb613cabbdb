// Page PClima of the main window's notebook: the last weather reading.
#pragma once

#include "Constantes.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaClima;
}

class TPaginaClima : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaClima(QWidget* parent = nullptr);
    ~TPaginaClima() override;

    // The stored reading at an hour of the local clock (day or night picture). The sky's
    // picture comes from the program's resources; one that cannot be loaded is left out.
    void Mostrar(const TXClima& clima, int hora);

private:
    std::unique_ptr<Ui::TPaginaClima> ui;
};
