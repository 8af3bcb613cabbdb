// The portable copy's window: choose a folder, then export, remove or import a copy there.
#pragma once

#include "UMenuPrincipal.h"

#include <QDialog>
#include <memory>

class TOperacionesDatos;

namespace Ui {
class TFPenDrive;
}

class TFPenDrive : public QDialog {
    Q_OBJECT
public:
    explicit TFPenDrive(TOperacionesDatos& operaciones, QWidget* parent = nullptr);
    ~TFPenDrive() override;

    void SeleccionarDirectorioClick();
    void BotonCrearClick();
    void BotonBorrarClick();
    void BotonImportarClick();
    // The chosen target, ending with "/"; empty until chosen.
    QString Destino() const { return destino_; }

    std::unique_ptr<Ui::TFPenDrive> ui;

private:
    void MostrarDisco();
    TOperacionesDatos& op_;
    QString destino_;
};

void RegistrarPenDrive(TAbridorModulos& abridores);
