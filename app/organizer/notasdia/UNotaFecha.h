// The copy or move of the day note to another date, chosen on a month control.
#pragma once

#include "NotasDia.h"

#include <QByteArray>
#include <QDialog>
#include <memory>

class TRepositorioNotas;
class TVDRMes;

namespace Ui {
class TFNotaFecha;
}

class TFNotaFecha : public QDialog {
    Q_OBJECT
public:
    // rtf: the editor's note of origen. The opener sets the caption, the mode and Mes's look.
    TFNotaFecha(TRepositorioNotas& repo, TEnTransaccion transaccion, TDateTime origen,
                const QByteArray& rtf, QWidget* padre = nullptr);
    ~TFNotaFecha() override;

    // Mes takes the look, lists and settings of the main month control, and today's date.
    void CopiarMes(TVDRMes& principal);
    void BotonAceptarClick();

    std::unique_ptr<Ui::TFNotaFecha> ui;
    TModoNotaFecha Modo = TModoNotaFecha::Copiar;
    // The notes were changed.
    bool Cambiada = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TRepositorioNotas& repo_;
    TEnTransaccion transaccion_;
    TDateTime origen_;
    QByteArray rtf_;
    int ruedas_ = 0;
};
