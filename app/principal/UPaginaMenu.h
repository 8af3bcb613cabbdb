// Page PMenu of the main window's notebook: the tools buttons.
#pragma once

#include "PaginaDiferida.h"

#include <memory>

namespace Ui {
class TPaginaMenu;
}

class TPaginaMenu : public TPaginaDiferida {
    Q_OBJECT
public:
    explicit TPaginaMenu(QWidget* parent = nullptr);
    ~TPaginaMenu() override;

    // Portable mode: the tools that reach the computer itself (backups, the pen drive copy,
    // wallpaper, support, the database folder) are hidden.
    void OcultarHerramientasDelEquipo();

protected:
    void CrearFormulario() override;

private:
    std::unique_ptr<Ui::TPaginaMenu> ui;
};
