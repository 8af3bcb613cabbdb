/*
 * A dialog that prints a year calendar. Its month control M copies the look, notes and holidays
 * from the year calendar's January. Copies of the notes and holidays are kept so the checkboxes
 * can empty M's lists and later restore them. Preparar builds the report from whatever M holds at
 * that moment. Preview and print both go through Preparar, and their failures are only logged.
 */
#include "UImprimirAnual.h"

#include "InformeAnual.h"
#include "UPrevisualizar.h"
#include "prompter.h"
#include "ui_UImprimirAnual.h"
#include "vdrbsf.h"
#include "vdrlog.h"

#include <QApplication>
#include <QPrinter>

TFImprimirAnual::TFImprimirAnual(const TVDRMes& origen, int anyo, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFImprimirAnual>()), anyo_(anyo) {
    ui->setupUi(this);
    TVDRMes& M = *ui->M;
    M.Festivos.Sabados = origen.Festivos.Sabados;
    M.ComenzarDomingo = origen.ComenzarDomingo;
    M.MostrarSemanas = origen.MostrarSemanas;
    M.Eventos = origen.Eventos;
    M.Festivos.Variables = origen.Festivos.Variables;
    M.Festivos.Fijos = origen.Festivos.Fijos;
    // These copies are kept because unchecking a box empties M's lists, and checking it again
    // restores them from here.
    notas_ = origen.Eventos.Lista;
    notasColor_ = origen.Eventos.ListaColor;
    variables_ = origen.Festivos.Variables;
    fijos_ = origen.Festivos.Fijos;
    // The navigation buttons are hidden, so the control stays on the chosen year.
    M.Titulo.MostrarBotones = false;
    // M starts at January of anyo.
    M.SetFecha(EncodeDate(anyo, 1, 1));

    connect(ui->IncluirNotas, &QCheckBox::clicked, this, &TFImprimirAnual::IncluirNotasClick);
    connect(ui->IncluirFestivos, &QCheckBox::clicked, this, &TFImprimirAnual::IncluirFestivosClick);
    connect(ui->BotonPrevisualizar, &QPushButton::clicked, this,
            &TFImprimirAnual::BotonPrevisualizarClick);
    connect(ui->BotonImprimirAhora, &QPushButton::clicked, this,
            &TFImprimirAnual::BotonImprimirClick);
    connect(ui->BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

TFImprimirAnual::~TFImprimirAnual() = default;

void TFImprimirAnual::IncluirNotasClick() {
    const bool si = ui->IncluirNotas->isChecked();
    // Unchecking the box gives empty lists; the repaint shows the change at once.
    ui->M->Eventos.Lista = si ? notas_ : QStringList();
    ui->M->Eventos.ListaColor = si ? notasColor_ : QStringList();
    ui->M->Repaint();
}

void TFImprimirAnual::IncluirFestivosClick() {
    const bool si = ui->IncluirFestivos->isChecked();
    ui->M->Festivos.Variables = si ? variables_ : QStringList();
    ui->M->Festivos.Fijos = si ? fijos_ : QStringList();
    ui->M->Repaint();
}

TInformePreparado TFImprimirAnual::Preparar() {
    // The wait cursor goes back even when the report fails.
    struct TEspera {
        // The cursor is restored in the destructor, so it also comes back when the report throws.
        TEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TEspera() { QApplication::restoreOverrideCursor(); }
    } espera;
    // Whether holidays carry their descriptions follows the DescripcionFestivos box.
    return PrepararInformeAnual(*ui->M, anyo_, ui->DescripcionFestivos->isChecked());
}

void TFImprimirAnual::BotonPrevisualizarClick() {
    try {
        const TInformePreparado informe = Preparar();
        PrevisualizarInforme(informe, this);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Previsualizando Zentilo anual."));
    }
}

void TFImprimirAnual::BotonImprimirClick() {
    try {
        const TInformePreparado informe = Preparar();
        QPrinter impresora;
        // A refused print gets a warning, while an exception is only logged.
        if (!informe.Imprimir(impresora))
            Prompter().Avisar(MsgNoSePudoImprimir, this);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Imprimiendo Zentilo anual."));
    }
}
