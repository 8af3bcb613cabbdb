/*
 * Moves the data to destino_ by one of three options: move, create or use. OpcionesUbicacion
 * decides which options are enabled and which one is preselected. The click runs TCambioUbicacion,
 * with a progress bar stepped by its Avanzar callback. When the change ends with Terminar, the
 * dialog is accepted first and then TerminarPrograma runs.
 */
#include "UModificarUbicacion.h"

#include "CambioUbicacion.h"
#include "Constantes.h"
#include "UZentilo.h"
#include "ui_UModificarUbicacion.h"

#include <QApplication>

TFNuevaUbicacion::TFNuevaUbicacion(TBasesDatos& bd, TOperacionesDatos& operaciones,
                                   const QString& destino, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFNuevaUbicacion>()), bd_(bd), op_(operaciones),
      destino_(destino) {
    ui->setupUi(this);
    TerminarPrograma = [] {
        if (FZentilo)
            FZentilo->Terminar(true);
    };
    connect(ui->BotonTransladar, &QPushButton::clicked, this,
            &TFNuevaUbicacion::BotonTransladarClick);
    connect(ui->BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

TFNuevaUbicacion::~TFNuevaUbicacion() = default;

void TFNuevaUbicacion::FormShow() {
    const TOpcionesUbicacion o = OpcionesUbicacion(DirDatos, destino_);
    ui->Opc1->setEnabled(o.Mover);
    ui->Opc2->setEnabled(o.Crear);
    ui->Opc3->setEnabled(o.Utilizar);
    // The preselection is Utilizar, then Mover; anything else falls to Crear.
    QRadioButton* marcada = o.Marcada == TOpcionUbicacion::Utilizar ? ui->Opc3
                            : o.Marcada == TOpcionUbicacion::Mover  ? ui->Opc1
                                                                    : ui->Opc2;
    marcada->setChecked(true);
}

void TFNuevaUbicacion::BotonTransladarClick() {
    // The radio buttons are read in order Opc1, Opc2; when neither is checked, the option is
    // Utilizar.
    const TOpcionUbicacion opcion = ui->Opc1->isChecked()   ? TOpcionUbicacion::Mover
                                    : ui->Opc2->isChecked() ? TOpcionUbicacion::Crear
                                                            : TOpcionUbicacion::Utilizar;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The maximum depends on the option. Avanzar stops at the maximum, so extra steps leave the
    // bar full instead of going past it.
    ui->Barra->setMaximum(opcion == TOpcionUbicacion::Crear ? 18 : 8);
    ui->Barra->setValue(0);
    ui->Barra->show();
    TCambioUbicacion cambio(bd_, op_, destino_);
    cambio.Avanzar = [this] {
        ui->Barra->setValue(qMin(ui->Barra->maximum(), ui->Barra->value() + 1));
    };
    const TFinUbicacion fin = cambio.Ejecutar(opcion, this);
    QApplication::restoreOverrideCursor();
    // The dialog is accepted before the program may end, so exec returns first.
    accept();
    if (fin == TFinUbicacion::Terminar && TerminarPrograma)
        TerminarPrograma();
}
