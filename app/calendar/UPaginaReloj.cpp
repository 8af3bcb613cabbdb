/*
 * Sets up the clock page from its designer form, which the page owns.
 */
#include "UPaginaReloj.h"

#include "ui_UPaginaReloj.h"

TPaginaReloj::TPaginaReloj(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaReloj>()) {
    ui->setupUi(this);
}

TPaginaReloj::~TPaginaReloj() = default;
