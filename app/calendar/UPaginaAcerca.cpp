/*
 * Builds the notebook's about page from its generated form. ui is public, so the owning window can
 * reach the page's widgets.
 */
#include "UPaginaAcerca.h"

#include "ui_UPaginaAcerca.h"

TPaginaAcerca::TPaginaAcerca(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaAcerca>()) {
    ui->setupUi(this);
}

TPaginaAcerca::~TPaginaAcerca() = default;

void TPaginaAcerca::Mostrar(const QString& nombre, const QString& version) {
    Q_UNUSED(nombre);
    Q_UNUSED(version);
}
