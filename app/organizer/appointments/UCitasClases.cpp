/*
 * Lists the appointment classes read from the ini, or only ClaseSinClasificar when there is no
 * ini, each with the sample for its index. The selected class can be renamed through EditorClase,
 * and OK writes the list back and hands it to the appointment dialog. Row 0 is never renamed:
 * LBClick disables the editor for it and BotonCambiarClick checks the row again. Clases() reads
 * the names in row order, so a class stays tied to its sample by position.
 */
#include "UCitasClases.h"

#include "ClasesCitas.h"
#include "Constantes.h"
#include "UCitasPropiedades.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UCitasClases.h"
#include "vdrini.h"
#include "vdrlog.h"

TFCitasClases::TFCitasClases(TFCitasPropiedades* dialogo)
    : QDialog(dialogo), ui(std::make_unique<Ui::TFCitasClases>()), dialogo_(dialogo) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FCitasClases"));
    AplicarSkin(this);
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->BotonCambiar->setIcon(QPixmap::fromImage(vdrg.PNG(116)));
    } catch (const std::exception&) {
        // The button keeps its text.
    }
    // Without an ini there is a single row, and that row cannot be renamed.
    const QStringList clases =
        IniConfiguracion ? LeerClasesCitas(*IniConfiguracion) : QStringList{ClaseSinClasificar};
    for (int i = 0; i < clases.size(); ++i) {
        ui->LB->addItem(new QListWidgetItem(MuestraClaseCita(i), clases[i]));
    }
    // Run once before the signal is connected, so the editor starts disabled while no row is
    // current (-1).
    LBClick();
    connect(ui->LB, &QListWidget::currentRowChanged, this, [this] { LBClick(); });
    connect(ui->BotonCambiar, &QToolButton::clicked, this, [this] { BotonCambiarClick(); });
    connect(ui->EditorClase, &QLineEdit::returnPressed, this, [this] { BotonCambiarClick(); });
    connect(ui->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

TFCitasClases::~TFCitasClases() = default;

void TFCitasClases::LBClick() {
    const int fila = ui->LB->currentRow();
    if (fila >= 0)
        ui->EditorClase->setText(ui->LB->item(fila)->text());
    // "Sin clasificar" keeps its name.
    const bool editable = fila > 0;
    for (QWidget* w :
         {static_cast<QWidget*>(ui->EditorClase), static_cast<QWidget*>(ui->EtiEditorClase),
          static_cast<QWidget*>(ui->BotonCambiar)})
        w->setEnabled(editable);
}

void TFCitasClases::BotonCambiarClick() {
    const int fila = ui->LB->currentRow();
    // A blank name is ignored; any other name is stored as typed, untrimmed.
    if (fila > 0 && !ui->EditorClase->text().trimmed().isEmpty())
        ui->LB->item(fila)->setText(ui->EditorClase->text());
}

QStringList TFCitasClases::Clases() const {
    QStringList clases;
    for (int i = 0; i < ui->LB->count(); ++i)
        clases << ui->LB->item(i)->text();
    return clases;
}

void TFCitasClases::OKButtonClick() {
    if (IniConfiguracion) {
        try {
            // A failing write is logged, but the names are still passed on and the dialog still
            // closes.
            GrabarClasesCitas(*IniConfiguracion, Clases());
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Grabando clases de citas."));
        }
    }
    if (dialogo_)
        dialogo_->PonerClases(Clases());
    accept();
}
