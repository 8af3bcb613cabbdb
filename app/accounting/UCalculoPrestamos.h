// The loan calculator: the monthly payment of a loan in equal instalments and its
// amortization table, which can be printed.
#pragma once

#include "CalculoPrestamo.h"

#include <QDialog>
#include <memory>

struct TInformePreparado;
namespace Ui {
class TFCalculoPrestamos;
}

extern const QString MsgErrorFormatoNumeros;
extern const QString MsgMensualidadesNoValidas;
extern const QString MsgPrestamoFueraDeRango;

class TFCalculoPrestamos : public QDialog {
    Q_OBJECT
public:
    explicit TFCalculoPrestamos(QWidget* padre = nullptr);
    ~TFCalculoPrestamos() override;

    void FormCreate();
    void BotonCalcularClick();
    void BotonImprimirClick();

    std::unique_ptr<Ui::TFCalculoPrestamos> ui;
};

// The text of the report editor laid out for printing (Courier New, as many pages as needed).
TInformePreparado PrepararInformePrestamo(const QString& texto);

// Creates the calculator, shows it modally and frees it.
void AbrirCalculoPrestamos(QWidget* padre);
