// The classes editor TFCitasClases: renames the appointment classes (never the first) and
// writes them to the ini's numbered list "Clases de citas".
#pragma once

#include <QDialog>
#include <memory>

class TFCitasPropiedades;

namespace Ui {
class TFCitasClases;
}

class TFCitasClases : public QDialog {
    Q_OBJECT
public:
    // dialogo: the appointment dialog whose class list follows the names on "Aceptar".
    explicit TFCitasClases(TFCitasPropiedades* dialogo = nullptr);
    ~TFCitasClases() override;

    void LBClick();
    void BotonCambiarClick();
    void OKButtonClick();
    QStringList Clases() const;

    std::unique_ptr<Ui::TFCitasClases> ui;

private:
    TFCitasPropiedades* dialogo_;
};
