// The adding machine: a desk calculator with a paper tape, five memories, VAT and percentage
// keys and the check letter of a tax number. Forms thin over TSumadora (Sumadora.h).
#pragma once

#include "Sumadora.h"

#include <QDialog>
#include <QHash>
#include <memory>

namespace Ui {
class TFSumadora;
}

extern const QString MsgErrorLeyendoCuenta;
extern const QString MsgErrorGuardandoCuenta;
extern const QString MsgErrorImprimiendoCuenta;

class TFSumadora : public QDialog {
    Q_OBJECT
public:
    explicit TFSumadora(QWidget* padre = nullptr);
    ~TFSumadora() override;

    void FormCreate();
    // The click of any key of the machine: the sender tells the operation.
    void Opciones(QObject* sender);
    void AbrirCuenta();
    void GuardarCuenta();
    void ImprimirCuenta();
    void CopiarResultado();
    bool AtajosActivos() const { return atajos_; }

    std::unique_ptr<Ui::TFSumadora> ui;
    std::unique_ptr<TSumadora> Sumadora;

protected:
    // The application-wide key handler: it acts on every key pressed in this window and never
    // swallows it.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CargarIconos();
    // Shortcuts off while a dialog, the printout or the help is in progress.
    class TSinAtajos;
    QHash<QObject*, TAccionSumadora> acciones_;
    bool atajos_ = true;
};

// Creates the adding machine, shows it modally and frees it (the accounting window's
// "&Sumadora" and the main window's opener).
void AbrirSumadora(QWidget* padre);
