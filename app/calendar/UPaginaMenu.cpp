/*
 * Sets up the menu page from its designer form, owned by the page.
 */
#include "UPaginaMenu.h"

#include "ui_UPaginaMenu.h"

TPaginaMenu::TPaginaMenu(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaMenu>()) {
    ui->setupUi(this);
}

TPaginaMenu::~TPaginaMenu() = default;
