// The greeting's progress window: sends the birthday greeting to EmailFelicitado on a worker
// thread while it shows whom, and closes 750 ms after the answer; accepted when it was sent.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <thread>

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
    void Terminado(bool ok);

    std::unique_ptr<Ui::TFEnvioCorreoFelicitacion> ui;
    QTimer* Retardo;
    std::thread hilo_;
    bool empezado_ = false;
    bool enviado_ = false;
};

// Shows the window for one person (sets NombreFelicitado and EmailFelicitado); true when sent.
bool EnviarCorreoFelicitacion(const QString& nombre, const QString& email, QWidget* padre);
