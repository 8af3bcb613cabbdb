// Page PLuna of the main window's notebook: moon phases, seasons, distances and eclipses.
#pragma once

#include "vdrfecha.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaLuna;
}

class TPaginaLuna : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaLuna(QWidget* parent = nullptr);
    ~TPaginaLuna() override;

    // Fills phases, seasons, distances and eclipses from a date, for the hemisphere set.
    void Mostrar(TDateTime fecha);

    std::unique_ptr<Ui::TPaginaLuna> ui;
};
