#include "UPaginaClima.h"

#include "ui_UPaginaClima.h"

TPaginaClima::TPaginaClima(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaClima>()) {
    ui->setupUi(this);
}

TPaginaClima::~TPaginaClima() = default;
