/*
 * Lists the given days in the given order, each labelled with its long date, and shows the current
 * row's stored note through leer_. Accepting, by button or double click, records the current day
 * in FechaElegida; cancelling sets it to 0 and rejects.
 */
#include "UGestorNotasImportarNota.h"

#include "EditorRico.h"
#include "ui_UGestorNotasImportarNota.h"

TFGestorNotasImportarNota::TFGestorNotasImportarNota(
    const QVector<TDateTime>& fechas, std::function<std::optional<QByteArray>(TDateTime)> leer,
    QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FGestorNotasImportarNota>()), fechas_(fechas),
      leer_(std::move(leer)) {
    ui->setupUi(this);
    for (TDateTime f : fechas_) {
        auto* linea = new QListWidgetItem(
            FormatDateTime(QStringLiteral("dddd, d 'de' mmmm 'de' yyyy"), f), ui->Lista);
        linea->setData(Qt::UserRole, FormatoFecha(f));
    }
    connect(ui->Lista, &QListWidget::currentRowChanged, this, [this] { MostrarNota(); });
    connect(ui->Lista, &QListWidget::itemDoubleClicked, this, [this] { Aceptar(); });
    connect(ui->BotonAceptar, &QPushButton::clicked, this, &TFGestorNotasImportarNota::Aceptar);
    connect(ui->BotonCancelar, &QPushButton::clicked, this, &TFGestorNotasImportarNota::Cancelar);
}

TFGestorNotasImportarNota::~TFGestorNotasImportarNota() = default;

void TFGestorNotasImportarNota::MostrarNota() {
    const int fila = ui->Lista->currentRow();
    // Rows were added in the same order as fechas_, so the row indexes it directly; no current row
    // (-1) or no reader loads an empty text.
    const std::optional<QByteArray> nota = fila >= 0 && leer_ ? leer_(fechas_[fila]) : std::nullopt;
    ui->Nota->CargarTextoORtf(nota.value_or(QByteArray()));
}

void TFGestorNotasImportarNota::Aceptar() {
    const int fila = ui->Lista->currentRow();
    // With no current row, FechaElegida keeps its previous value, 0 unless set earlier.
    if (fila >= 0)
        FechaElegida = fechas_[fila];
    accept();
}

void TFGestorNotasImportarNota::Cancelar() {
    FechaElegida = 0;
    reject();
}
