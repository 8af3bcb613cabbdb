// The date entry of the special dates: a date, a text and, for birthdays, an address.
// Accepted with a readable date only; any other way out leaves Resultado at 1 January 1000,
// which callers take as cancelled. Grabar, when set, writes the entry as it is accepted.
#pragma once

#include "edicionencurso.h"
#include "vdrfecha.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TEditarFechas;
}

class TEditarFechas : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    // conEmail shows the address field.
    TEditarFechas(TDateTime fecha, const QString& desc, const QString& email, bool conEmail,
                  QWidget* padre = nullptr);
    ~TEditarFechas() override;

    TDateTime Resultado() const { return resultado_; }
    QString Desc() const;
    QString Email() const;
    // Called with Resultado, Desc and Email set, before the dialog closes accepted.
    std::function<void()> Grabar;
    // A typed entry is accepted as Aceptar accepts it.
    void GuardarAlTerminarSesion() override;

private:
    void Aceptar();

    std::unique_ptr<Ui::TEditarFechas> ui;
    TDateTime resultado_;
};

// The date that means "cancelled".
TDateTime FechaCancelada();
