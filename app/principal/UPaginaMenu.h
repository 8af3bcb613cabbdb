// Page PMenu of the main window's notebook: the tools buttons.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaMenu;
}

class TPaginaMenu : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaMenu(QWidget* parent = nullptr);
    ~TPaginaMenu() override;

    // Portable mode: the tools that reach the computer itself (backups, the pen drive copy,
    // wallpaper, support, the database folder) are hidden.
    void OcultarHerramientasDelEquipo();

private:
    std::unique_ptr<Ui::TPaginaMenu> ui;
};
