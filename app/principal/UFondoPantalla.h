// The wallpaper calendar window: the calendar block (the panel on the left, captured as a
// picture), the user's picture fitted to the screen, and "Aplicar", which makes the result
// the desktop picture. The main window also creates it unseen and applies it at start-up and
// at the change of day.
#pragma once

#include "Constantes.h"
#include "FondoEscritorio.h"
#include "vdrcolor.h"

#include <QDialog>
#include <QImage>
#include <memory>

namespace Ui {
class TFFondoPantalla;
}
class QComboBox;
class QLabel;
class TBasesDatos;
struct TAbridorModulos;

class TFFondoPantalla : public QDialog {
    Q_OBJECT
public:
    // bd gives the saints and holidays (null: none). escritorio is the desktop asked.
    explicit TFFondoPantalla(TBasesDatos* bd, QWidget* padre = nullptr,
                             TFondoEscritorio escritorio = TFondoEscritorio());
    ~TFFondoPantalla() override;

    // False when the opening found no usable picture (its message was shown).
    bool Valido() const { return valido_; }
    // The user's own picture the composition starts from.
    const QString& FondoDefinido() const { return fondoDefinido_; }
    const QImage& Compuesto() const { return compuesto_; }
    // The file the last "Aplicar" wrote (empty when it used the user's picture).
    const QString& FicheroCompuesto() const { return ficheroCompuesto_; }

    void CrearFondo();
    void BotonAplicarClick();
    // Applied unseen: a failure raises for the caller to log instead of showing a message.
    bool Silencioso = false;

    std::unique_ptr<Ui::TFFondoPantalla> ui;

protected:
    // The composition needs the painted panel: it runs once the window shows.
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void PrepararMes();
    void MostrarHoy();
    void LeerConfiguracion();
    void MostrarPaginaPosicion();
    void ColoresTexto();
    void Recomponer();
    void AjustarPantallaClick();
    void ColorClick();
    void CambiarTransparencia(int valor);
    // The [Fondo] settings as the controls now hold them.
    TXFondo ValoresControles() const;
    TColor Color(QComboBox* combo) const;
    void PonerColor(QComboBox* combo, TColor color);

    TBasesDatos* bd_;
    TFondoEscritorio escritorio_;
    bool cargando_ = true;
    bool valido_ = false;
    QString fondoDefinido_;
    QString ficheroCompuesto_;
    QImage imagen_;
    QImage compuesto_;
};

// Opens the window modally (the dispatcher has checked that the desktop has a picture).
void AbrirFondoPantalla(QWidget* padre);
// Creates the window unseen and applies it (start-up, change of day).
void AplicarFondoPantalla(QWidget* padre);
void RegistrarFondoPantalla(TAbridorModulos& abridores);
