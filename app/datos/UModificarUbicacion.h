// The data-folder change dialog: move, create or use the database of the target folder.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class TBasesDatos;
class TOperacionesDatos;

namespace Ui {
class TFNuevaUbicacion;
}

class TFNuevaUbicacion : public QDialog {
    Q_OBJECT
public:
    // destino: the target folder the panel gives.
    TFNuevaUbicacion(TBasesDatos& bd, TOperacionesDatos& operaciones, const QString& destino,
                     QWidget* parent = nullptr);
    ~TFNuevaUbicacion() override;

    void BotonTransladarClick();
    // Ends the program when the chosen data must be converted first (tests replace it).
    std::function<void()> TerminarPrograma;

    std::unique_ptr<Ui::TFNuevaUbicacion> ui;

private:
    void FormShow();
    TBasesDatos& bd_;
    TOperacionesDatos& op_;
    QString destino_;
};
