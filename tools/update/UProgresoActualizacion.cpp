#include "UProgresoActualizacion.h"

#include "ui_UProgresoActualizacion.h"

#include <QApplication>
#include <QDir>

namespace {
int Porcentaje(qint64 hecho, qint64 total) {
    return total ? static_cast<int>(qBound(qint64(0), hecho * 100 / total, qint64(100))) : 0;
}
void Atender() {
    QCoreApplication::processEvents();
}
} // namespace

TProgresoActualizacion::TProgresoActualizacion(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TProgresoActualizacion>()) {
    ui->setupUi(this);
    connect(ui->BotonSiguiente, &QPushButton::clicked, this, &QDialog::accept);
}

TProgresoActualizacion::~TProgresoActualizacion() = default;

void TProgresoActualizacion::SetTotal(qint64 valor) {
    Total_ = valor;
    Completed_ = 0;
    ui->GeneralProgressBar->setValue(0);
}

void TProgresoActualizacion::SetCompleted(qint64 valor) {
    Completed_ = valor;
    if (Total_)
        ui->GeneralProgressBar->setValue(Porcentaje(Completed_, Total_));
    Atender();
}

void TProgresoActualizacion::SetCurrentTotal(qint64 valor) {
    CurrentTotal_ = valor;
    CurrentCompleted_ = 0;
    ui->ProgressBar->setValue(0);
    Atender();
}

void TProgresoActualizacion::SetCurrentCompleted(qint64 valor) {
    CurrentCompleted_ = valor;
    if (CurrentTotal_)
        ui->ProgressBar->setValue(Porcentaje(CurrentCompleted_, CurrentTotal_));
    Atender();
}

void TProgresoActualizacion::Consumidos(qint64 n) {
    SetCurrentCompleted(CurrentCompleted_ + n);
    SetCompleted(Completed_ + n);
}

void TProgresoActualizacion::Ocupado(bool si) {
    if (si) {
        ui->LogMensages->clear();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TProgresoActualizacion::Mensaje(const QString& linea) {
    QString texto = linea;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    ui->LogMensages->appendPlainText(texto);
}

void TProgresoActualizacion::FicheroActual(const QString& ruta) {
    const QString nativa = QDir::toNativeSeparators(ruta);
    ui->FileNameLabel->setText(ui->FileNameLabel->fontMetrics().elidedText(
        nativa, Qt::ElideMiddle, qMax(ui->FileNameLabel->width(), 100)));
    Atender();
}
