/*
 * Sets up the moon page from its designer form, which the page owns.
 */
#include "UPaginaLuna.h"

#include "ui_UPaginaLuna.h"

TPaginaLuna::TPaginaLuna(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaLuna>()) {
    ui->setupUi(this);
}

TPaginaLuna::~TPaginaLuna() = default;

void TPaginaLuna::Mostrar(TDateTime fecha) {
    Q_UNUSED(fecha);
}
