// The appointment dialog TFCitasPropiedades: text, state, class, all-day, private, expiry and
// the recurrence panel that turns the appointment into a daily, weekly or monthly series.
// It never writes Citas itself: single saves go through the appointments window's source,
// a series through the store in one transaction.
#pragma once

#include "AlmacenCitas.h"
#include "RecurrenciaCitas.h"
#include "edicionencurso.h"

#include <QDialog>
#include <memory>

class TFCitas;
class TPlanificadorBase;

namespace Ui {
class TFCitasPropiedades;
}

class TFCitasPropiedades : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    TFCitasPropiedades(TFCitas& ventana, QWidget* padre = nullptr);
    ~TFCitasPropiedades() override;

    TPlanificadorBase* PlannerCita = nullptr;
    QString TextoCita;
    QString RecursoCita;
    TDateTime InicioCita = 0;
    TDateTime FinCita = 0;
    bool DiaCompletoCita = false;
    bool PrivadaCita = false;
    bool RecurrenteCita = false;
    int EstadoCita = 2;
    TColor ColorCita = 0xFFFFFF;
    bool EsNueva = true;

    // The recurrence fields as typed.
    TCamposRecurrencia CamposRecurrencia() const;
    // Checks the recurrence fields and adds the series; false (after the warning) when a field
    // is refused or no occurrence is left. sustituida: the row the series replaces.
    bool GenerarCitasRecurrentes(qint64 sustituida = 0);
    // Adds and saves one appointment through the window's source.
    void AnadirCita(TDateTime comienzo, TDateTime fin);
    // The class list from these names (the classes editor's "Aceptar").
    void PonerClases(const QStringList& clases);
    void OKButtonClick();
    void BotonClasesClick();
    // Expands or collapses the recurrence panel.
    void ExpandirRecurrentes(bool expandir);
    // A changed appointment is written as OK writes it.
    void GuardarAlTerminarSesion() override;

    std::unique_ptr<Ui::TFCitasPropiedades> ui;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void FormCreate();
    void FormShow();
    void MarcarDias(bool marcar);
    // The extras of the saves made while the dialog is open.
    TExtrasCita ExtrasGuardado(const QString& codigo) const;
    TItemPlanificador Modelo() const;

    TFCitas& ventana_;
    // The user has changed something since the dialog was shown.
    bool cambiado_ = false;
};

// The dialog for a new appointment over the planner's chosen time; nothing when the planner
// takes no edits or no valid range is chosen.
void AbrirNuevaCita(TFCitas& ventana, TPlanificadorBase& planner);
// The dialog for the planner's first selected item.
void AbrirEditarCita(TFCitas& ventana, TPlanificadorBase& planner);
// The time range a planner has chosen for a new appointment: the day planner's clicked slot
// (else the first working hour of its date), the month planner's clicked day; none otherwise.
std::optional<QPair<TDateTime, TDateTime>> RangoElegido(TPlanificadorBase& planner);
