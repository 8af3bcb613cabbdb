/*
 * Sets up the days page from its designer form; the ui object lives exactly as long as the page.
 */
#include "UPaginaDias.h"

#include "ui_UPaginaDias.h"

TPaginaDias::TPaginaDias(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaDias>()) {
    ui->setupUi(this);
}

TPaginaDias::~TPaginaDias() = default;

void TPaginaDias::Mostrar(TBasesDatos& bd, TDateTime fecha) {
    Q_UNUSED(bd);
    Q_UNUSED(fecha);
}
