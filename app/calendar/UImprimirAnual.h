// The year print dialog (FImprimirAnual): its month control M takes the year calendar's look
// and lists; the report is previewed or printed at once.
#pragma once

#include "informe.h"

#include <QDialog>
#include <memory>

class TVDRMes;
namespace Ui {
class TFImprimirAnual;
}

class TFImprimirAnual : public QDialog {
    Q_OBJECT
public:
    // origen: January of the year calendar; anyo: the year shown there.
    TFImprimirAnual(const TVDRMes& origen, int anyo, QWidget* padre = nullptr);
    ~TFImprimirAnual() override;

    // The report as the boxes ask for it.
    TInformePreparado Preparar();

    void IncluirNotasClick();
    void IncluirFestivosClick();
    void BotonPrevisualizarClick();
    void BotonImprimirClick();

private:
    std::unique_ptr<Ui::TFImprimirAnual> ui;
    int anyo_;
    QStringList notas_, notasColor_, variables_, fijos_;
};
