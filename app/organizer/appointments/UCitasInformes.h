// The report dialog TFCitasInformes: the day's list of appointments or a blank day page through
// the report preview, or the planner of the current view straight to the printer.
#pragma once

#include "InformesCitas.h"

#include <QDialog>
#include <memory>

class QPrinter;
class TFCitas;

// Added to the printing failure when the planner cannot be printed: the way out.
extern const QString MsgCrearPdfVisor;

namespace Ui {
class TFCitasInformes;
}

class TFCitasInformes : public QDialog {
    Q_OBJECT
public:
    explicit TFCitasInformes(TFCitas& ventana);
    ~TFCitasInformes() override;

    // Enables the date or the fit-to-page box by the option ticked.
    void OpcionClick();
    void BotonImprimirClick();

    std::unique_ptr<Ui::TFCitasInformes> ui;

private:
    // Asks where and writes the planner of the current view as a PDF.
    void CrearPdfVisor(TPlanificadorBase& planner, TTipoPlanner tipo, bool ajustar);

    TFCitas& ventana_;
};

void AbrirInformesCitas(TFCitas& ventana);
