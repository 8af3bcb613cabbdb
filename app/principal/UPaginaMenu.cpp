#include "UPaginaMenu.h"

#include "ui_UPaginaMenu.h"

TPaginaMenu::TPaginaMenu(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaMenu>()) {
    ui->setupUi(this);
}

TPaginaMenu::~TPaginaMenu() = default;

void TPaginaMenu::OcultarHerramientasDelEquipo() {
    ui->BotonBackups->hide();
    ui->BotonUSB->hide();
    ui->BotonFondo->hide();
    ui->BotonSoporte->hide();
    ui->BotonBaseDatos->hide();
}
