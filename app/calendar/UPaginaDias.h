// Page PDias of the main window's notebook: international days, years and decades of a date.
#pragma once

#include "vdrfecha.h"

class TBasesDatos;

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaDias;
}

class TPaginaDias : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaDias(QWidget* parent = nullptr);
    ~TPaginaDias() override;

    // Fills the international days, years and decades of a date from the reference tables.
    void Mostrar(TBasesDatos& bd, TDateTime fecha);

    std::unique_ptr<Ui::TPaginaDias> ui;
};
