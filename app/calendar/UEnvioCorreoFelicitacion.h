// The greeting's progress window: sends the birthday greeting to EmailFelicitado on a worker
// thread while it shows whom, and closes 750 ms after the answer; accepted when it was sent.
#pragma once

#include "vdrtarea.h"

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class TFEnvioCorreoFelicitacion;
}

class TFEnvioCorreoFelicitacion : public QDialog {
    Q_OBJECT
public:
    explicit TFEnvioCorreoFelicitacion(QWidget* padre = nullptr);
    ~TFEnvioCorreoFelicitacion() override;

    bool Enviado() const { return enviado_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Enviar();
    void Terminado(bool ok, const QString& error, const QString& detalle);

    std::unique_ptr<Ui::TFEnvioCorreoFelicitacion> ui;
    QTimer* Retardo;
    bool empezado_ = false;
    bool enviado_ = false;
    // Last: it goes first, cutting a dialogue with the server that still runs.
    TTareaRed envio_;
};

// Shows the window for one person (sets NombreFelicitado and EmailFelicitado); true when sent.
bool EnviarCorreoFelicitacion(const QString& nombre, const QString& email, QWidget* padre);
