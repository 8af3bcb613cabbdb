// The report dialog TFCitasInformes: the day's list of appointments or a blank day page through
// the report preview, or the planner of the current view straight to the printer.
#pragma once

#include <QDialog>
#include <memory>

class QPrinter;
class TFCitas;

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
    TFCitas& ventana_;
};

void AbrirInformesCitas(TFCitas& ventana);
