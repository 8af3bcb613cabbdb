// The database panel: records per module, data version and size, the data folder, and the
// emptying of chosen module tables.
#pragma once

#include "UMenuPrincipal.h"

#include <QDialog>
#include <functional>
#include <memory>

class TBasesDatos;
class TOperacionesDatos;
class TFNuevaUbicacion;

namespace Ui {
class TFBaseDatos;
}

class TFBaseDatos : public QDialog {
    Q_OBJECT
public:
    // bd: the main window's databases, open; operaciones: its close and reopen.
    TFBaseDatos(TBasesDatos& bd, TOperacionesDatos& operaciones, QWidget* parent = nullptr);
    ~TFBaseDatos() override;

    // The counts, the version and the size, as far as they can be read.
    void ActualizarDatos();
    // "Activar Ubicación".
    void VDRButton10Click();
    // "Borrar Seleccionadas".
    void BotonBorrarTablasClick();
    // Runs the data-folder dialog modally; tests replace it to act inside it.
    std::function<void(TFNuevaUbicacion&)> MostrarNuevaUbicacion;

    std::unique_ptr<Ui::TFBaseDatos> ui;

protected:
    void done(int r) override;

private:
    TBasesDatos& bd_;
    TOperacionesDatos& op_;
};

void RegistrarBaseDatos(TAbridorModulos& abridores);
