// The reduced window (Minimo): a small borderless picture window with the day's facts, the
// moon, the clock, a small month and the last weather reading, in place of the main window.
#pragma once

#include "vdrcolor.h"
#include "vdrfecha.h"

#include <QDialog>
#include <QImage>
#include <memory>

class QTimer;
class TVDRForm;
struct TAbridorModulos;
namespace Ui {
class TMinimo;
}

class TMinimo : public QDialog {
    Q_OBJECT
public:
    // colorDia: the main window's day-number colour; fecha: its month control's date.
    TMinimo(TColor colorDia, TDateTime fecha, QWidget* padre = nullptr);
    ~TMinimo() override;

    // The user asked to close the program.
    bool CerrarPrograma() const { return cerrarPrograma_; }
    // Whether the window stays on top of the others.
    bool PrimerPlano() const;

    void ClimaTimer();
    void VDRButton2Click();
    void BotonPrimerPlanoClick();
    void BotonCerrarClick();

    void done(int resultado) override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Fondo();
    void MostrarHechos();
    void PonerPrimerPlano(bool encima);
    void ColorConSentido(QWidget* w, TColor color);

    std::unique_ptr<Ui::TMinimo> ui;
    TVDRForm* VDRForm1 = nullptr;
    QImage fondo_; // the background picture at the window's size
    QTimer* Clima = nullptr;
    TColor colorDia_;
    TDateTime fecha_;
    bool cerrarPrograma_ = false;
    bool cambiandoBanderas_ = false;
    bool cerrando_ = false;
};

// Shows the window modal; true when it was closed with "Cerrar Zentilo".
bool AbrirMinimo(QWidget* padre, TColor colorDia, TDateTime fecha);
void RegistrarMinimo(TAbridorModulos& abridores);
