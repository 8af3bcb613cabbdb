/*
 * Builds the tools page's form in CrearFormulario; in portable mode OcultarHerramientasDelEquipo
 * hides its five machine tools by handing the work to AlConstruir rather than touching ui
 * directly.
 */
#include "UPaginaMenu.h"

#include "ui_UPaginaMenu.h"

TPaginaMenu::TPaginaMenu(QWidget* parent) : TPaginaDiferida("PMenu", parent) {}

void TPaginaMenu::CrearFormulario() {
    ui = std::make_unique<Ui::TPaginaMenu>();
    ui->setupUi(this);
}

TPaginaMenu::~TPaginaMenu() = default;

void TPaginaMenu::OcultarHerramientasDelEquipo() {
    AlConstruir(
        [this] {
            ui->BotonBackups->hide();
            ui->BotonUSB->hide();
            ui->BotonFondo->hide();
            ui->BotonSoporte->hide();
            ui->BotonBaseDatos->hide();
        },
        "ocultar");
}
