// Page PLuna of the main window's notebook: moon phases, seasons, distances and eclipses.
#pragma once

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

    std::unique_ptr<Ui::TPaginaLuna> ui;
};
