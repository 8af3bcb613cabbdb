/*
 * A dialog that reads every Santoral row once, when it is built. It then finds the rows whose
 * saints contain the typed text. A search, from the button or from Enter, lists the matching lines
 * over the rows held in filas_. Clicking a line looks its key up among the same rows and shows
 * that day's saints in Nota.
 */
#include "UBusquedaSantoral.h"

#include "ui_UBusquedaSantoral.h"
#include "vdrlog.h"

TFBusquedaSantoral::TFBusquedaSantoral(TVDBDatabase& bca, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFBusquedaSantoral>()) {
    ui->setupUi(this);
    // Reading happens inside Guardado with its message; the total shown below counts whatever
    // filas_ then holds.
    Guardado(QStringLiteral("Leyendo Santoral."), [&] { filas_ = LeerSantoral(bca); });
    ui->Panel->setText(QStringLiteral(" Total: ") + QString::number(filas_.size()) +
                       QLatin1Char('.'));
    ui->Nota->clear();
    ui->Nota->setEnabled(false);
    connect(ui->BotonBuscar, &QPushButton::clicked, this, &TFBusquedaSantoral::BotonBuscarClick);
    connect(ui->Texto, &QLineEdit::returnPressed, this, &TFBusquedaSantoral::BotonBuscarClick);
    connect(ui->Lista, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListaClick(item->text()); });
    // Enter searches instead of closing the dialog.
    ui->BotonBuscar->setDefault(true);
}

TFBusquedaSantoral::~TFBusquedaSantoral() = default;

void TFBusquedaSantoral::BotonBuscarClick() {
    ui->Lista->clear();
    ui->Nota->hide();
    ui->PanelResultado->clear();
    // The bar's range is the row count, and each progress callback from BuscarSantoral advances it
    // by one.
    ui->Barra->setRange(0, int(filas_.size()));
    ui->Barra->setValue(0);
    int leidas = 0;
    const QStringList lineas =
        BuscarSantoral(filas_, ui->Texto->text(), [&] { ui->Barra->setValue(++leidas); });
    ui->Lista->addItems(lineas);
    ui->PanelResultado->setText(QString::number(lineas.size()) + QStringLiteral(" Encontrados."));
    ui->Nota->show();
}

void TFBusquedaSantoral::ListaClick(const QString& linea) {
    const int clave = ClaveLineaSantoral(linea);
    // The first row whose Dia equals the line's key wins. If no row matches, Nota keeps its
    // previous text and state.
    for (const TFilaSantoral& f : filas_) {
        if (f.Dia == clave) {
            ui->Nota->setEnabled(true);
            ui->Nota->setPlainText(f.Santo);
            return;
        }
    }
}

void AbrirBusquedaSantoral(QWidget* padre, TVDBDatabase& bca) {
    // The dialog lives on the stack and runs modally, so the rows are read again each time it
    // opens.
    TFBusquedaSantoral ventana(bca, padre);
    ventana.exec();
}
