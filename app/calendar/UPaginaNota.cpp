/*
 * Sets up the note page from its designer form, owned by the page.
 */
#include "UPaginaNota.h"

#include "ui_UPaginaNota.h"

TPaginaNota::TPaginaNota(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaNota>()) {
    ui->setupUi(this);
}

TPaginaNota::~TPaginaNota() = default;
