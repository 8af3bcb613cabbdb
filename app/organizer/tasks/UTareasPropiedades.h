// The task dialog: creates a pending task in the shown project or edits the current one.
// Aceptar stays disabled until something changes; the dates never fall before the start.
#pragma once

#include "AlmacenTareas.h"
#include "edicionencurso.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFTareasPropiedades;
}

// A date typed in a "dd/mm/yyyy" mask; false while incomplete or impossible.
bool LeerFechaMascara(const QString& texto, TDateTime& fecha);

class TFTareasPropiedades : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    TFTareasPropiedades(TAlmacenTareas& almacen, QWidget* padre = nullptr);
    ~TFTareasPropiedades() override;

    // A new task of the project (today, "Normal", due and completed tomorrow, 0 %).
    void PrepararNueva(const QString& proyecto, TDateTime hoy);
    // The task as it stands.
    void PrepararEdicion(const TTarea& tarea);
    // The task the controls describe; false with the Spanish reason when a date is invalid.
    bool LeerTarea(TTarea& tarea, QString& error) const;

    void PrioridadChange();
    void CompleChange();
    void OKButtonClick();
    void Image1Click();
    // A changed task (Aceptar enabled) is written as Aceptar writes it.
    void GuardarAlTerminarSesion() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    // Sets a date edit back to the start date when it lies before it.
    void NoAntesDelInicio(class QLineEdit* edit);

    std::unique_ptr<Ui::TFTareasPropiedades> ui;
    TAlmacenTareas& almacen_;
    bool nueva_ = true;
    TTarea tarea_;
    bool cargando_ = false;
};

// Opens the dialog on a new task of the project; whether a task was written.
bool NuevaTarea(TAlmacenTareas& almacen, const QString& proyecto, QWidget* padre = nullptr);
// Opens it on a pending task; nothing without one. Whether it was written.
bool EditarTarea(TAlmacenTareas& almacen, const TTarea* actual, QWidget* padre = nullptr);
