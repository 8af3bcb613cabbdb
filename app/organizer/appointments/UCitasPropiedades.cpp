/*
 * Runs the appointment properties dialog. AbrirNuevaCita and AbrirEditarCita copy a chosen range,
 * or the planner's selected item, into the dialog's public fields before exec. FormShow moves
 * those fields into the widgets on every show, and OK copies the widgets back and saves. A single
 * appointment is saved through the window's CitasSource between BeginUpdate and EndUpdate, with
 * the dialog's extras exposed to the window by a scoped TExtrasEnCurso; a recurrent one is
 * validated, expanded into occurrences and handed to the store as one series. cambiado_ records
 * edits made since the last show, so GuardarAlTerminarSesion saves only when something changed.
 */
#include "UCitasPropiedades.h"

#include "ClasesCitas.h"
#include "Constantes.h"
#include "EditFecha.h"
#include "UCitas.h"
#include "UCitasClases.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UCitasPropiedades.h"
#include "vdrlog.h"

#include <QApplication>

namespace {

// The position in this list is the EstadoCita value, 0 to 3, so FormShow only selects states in
// that range, and the default 2 picks the third entry.
const QStringList kEstados = {QStringLiteral("Libre"), QStringLiteral("Tentativa"),
                              QStringLiteral("Ocupado"), QStringLiteral("Ausente")};

// While the dialog saves, the window's saves carry its extras.
struct TExtrasEnCurso {
    TFCitas& ventana;
    TExtrasCita extras;
    // Points the window at the copy held inside this object, so the object must stay where it was
    // built. The destructor clears the pointer, so the window sees the extras only during the
    // saves made in the same scope.
    TExtrasEnCurso(TFCitas& v, TExtrasCita e) : ventana(v), extras(std::move(e)) {
        ventana.ExtrasDialogo = &extras;
    }
    ~TExtrasEnCurso() { ventana.ExtrasDialogo = nullptr; }
};

} // namespace

TFCitasPropiedades::TFCitasPropiedades(TFCitas& ventana, QWidget* padre)
    : QDialog(padre ? padre : &ventana), ui(std::make_unique<Ui::TFCitasPropiedades>()),
      ventana_(ventana) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FCitasPropiedades"));
    // FormCreate needs the widgets that setupUi has just made.
    FormCreate();
}

TFCitasPropiedades::~TFCitasPropiedades() = default;

void TFCitasPropiedades::FormCreate() {
    AplicarSkin(this);
    ui->IDCita->hide();
    ui->Privado->hide();
    ui->ResolucionCita->addItems(kEstados);
    // Classes come from the configuration only when it is loaded; otherwise TipoCita stays empty
    // until PonerClases fills it.
    if (IniConfiguracion)
        PonerClases(LeerClasesCitas(*IniConfiguracion));
    try {
        // A missing or unreadable resource file only costs the help button its picture.
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->Image1->setIcon(QPixmap::fromImage(vdrg.PNG(2616)));
    } catch (const std::exception&) {
        // The dialog works without its help picture.
    }
    ui->Ciclos->setCurrentIndex(0);
    // Starts collapsed; ExpandirRecurrentes keeps the button state, its arrow and the panel in
    // step.
    ExpandirRecurrentes(false);
    connect(ui->BotonRecurrentes, &QToolButton::toggled, this,
            [this](bool b) { ExpandirRecurrentes(b); });
    connect(ui->Image1, &QToolButton::clicked, this, [] { MostrarAyuda(TemasAyuda::CitasNueva); });
    connect(ui->BotonClases, &QPushButton::clicked, this, [this] { BotonClasesClick(); });
    connect(ui->MarcarTodos, &QLabel::linkActivated, this, [this] { MarcarDias(true); });
    connect(ui->DesmarcarTodos, &QLabel::linkActivated, this, [this] { MarcarDias(false); });
    connect(ui->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // Any user edit marks the dialog dirty. Line edits use textEdited, which a programmatic
    // setText does not emit; the text box, checkable buttons and combos also fire on programmatic
    // changes, which is why FormShow clears the flag last.
    const auto cambio = [this] { cambiado_ = true; };
    connect(ui->Texto, &QPlainTextEdit::textChanged, this, cambio);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, cambio);
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->isCheckable() && b != ui->BotonRecurrentes)
            connect(b, &QAbstractButton::toggled, this, cambio);
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, cambio);
}

// Runs the same path as OK. When the dates fail ComprobarFechas, the dialog is not accepted and
// the discarded edit is logged with the object name of the focused field, or an empty name when
// none has focus.
void TFCitasPropiedades::GuardarAlTerminarSesion() {
    if (!cambiado_)
        return;
    OKButtonClick();
    if (result() == QDialog::Accepted)
        return;
    const QWidget* campo = focusWidget();
    RegistrarEdicionDescartada(QStringLiteral("Cita"), campo ? campo->objectName() : QString());
}

void TFCitasPropiedades::showEvent(QShowEvent* evento) {
    FormShow();
    QDialog::showEvent(evento);
}

void TFCitasPropiedades::FormShow() {
    // Refills every widget from the public fields on each show, so callers must set those fields
    // before exec.
    ui->Texto->setPlainText(TextoCita);
    ui->FechaInicio->setText(FormatoFechaHora(InicioCita));
    ui->FechaFin->setText(FormatoFechaHora(FinCita));
    ui->TodoDia->setChecked(DiaCompletoCita);
    ui->Privado->setChecked(PrivadaCita);
    // A state outside 0..3 leaves the combo on its current entry.
    if (EstadoCita >= 0 && EstadoCita <= 3)
        ui->ResolucionCita->setCurrentIndex(EstadoCita);
    ui->TipoCita->setCurrentIndex(PosicionColorCita(ColorCita));
    ui->FecInicio->setText(FormatoFecha(InicioCita));
    // The series end defaults to the day after the start: a start of 10.75 (day 10 at 18:00) gives
    // day 11.
    ui->FecFin->setDate(AQDate(DateOf(InicioCita) + 1));
    // Must stay last, because the setters above fire the change connections and would otherwise
    // leave the dialog marked as changed.
    cambiado_ = false;
}

void TFCitasPropiedades::ExpandirRecurrentes(bool expandir) {
    // Signals are blocked so that setting the button's state does not re-enter this method through
    // its toggled connection.
    ui->BotonRecurrentes->blockSignals(true);
    ui->BotonRecurrentes->setChecked(expandir);
    ui->BotonRecurrentes->blockSignals(false);
    ui->BotonRecurrentes->setArrowType(expandir ? Qt::DownArrow : Qt::RightArrow);
    ui->PanelRecurrentes->setVisible(expandir);
}

void TFCitasPropiedades::MarcarDias(bool marcar) {
    for (QCheckBox* c : {ui->CheckLunes, ui->CheckMartes, ui->CheckMiercoles, ui->CheckJueves,
                         ui->CheckViernes, ui->CheckSabado, ui->CheckDomingo})
        c->setChecked(marcar);
}

void TFCitasPropiedades::PonerClases(const QStringList& clases) {
    // The selected class survives the rebuild, clamped to the new count: index 5 with three
    // classes becomes 2, and an empty list gives -1, meaning no selection.
    const int actual = ui->TipoCita->currentIndex();
    ui->TipoCita->clear();
    // At most MaxClasesCitas entries are added, however many names arrive.
    for (int i = 0; i < clases.size() && i < MaxClasesCitas; ++i) {
        ui->TipoCita->addItem(MuestraClaseCita(i), clases[i]);
    }
    ui->TipoCita->setCurrentIndex(std::min(actual, ui->TipoCita->count() - 1));
}

void TFCitasPropiedades::BotonClasesClick() {
    TFCitasClases clases(this);
    clases.exec();
}

TCamposRecurrencia TFCitasPropiedades::CamposRecurrencia() const {
    TCamposRecurrencia c;
    // The series always starts on the appointment's own date; only its end comes from FecFin.
    c.Desde = DateOf(InicioCita);
    c.Hasta = DeQDate(ui->FecFin->date());
    c.Pagina = ui->Ciclos->currentIndex();
    c.CadaDias = ui->CadaDias->text();
    c.CadaSemanas = ui->CadaSemanas->text();
    c.CadaMeses = ui->CadaMeses->text();
    c.ElDia = ui->ElDia->text();
    const QCheckBox* dias[] = {ui->CheckLunes,  ui->CheckMartes,  ui->CheckMiercoles,
                               ui->CheckJueves, ui->CheckViernes, ui->CheckSabado,
                               ui->CheckDomingo};
    // Weekdays map to bits from Monday (bit 0) to Sunday (bit 6): ticking Monday and Wednesday ORs
    // in 1 and 4, giving 5.
    for (int i = 0; i < 7; ++i)
        if (dias[i]->isChecked())
            c.Dias |= 1u << i;
    c.UltimoDia = ui->CheckElUltimoDia->isChecked();
    return c;
}

TExtrasCita TFCitasPropiedades::ExtrasGuardado(const QString& codigo) const {
    TExtrasCita e;
    e.Caduca = ui->Caduca->isChecked();
    e.Recurrente = ui->ActivarRecurrentes->isChecked();
    // A series code is attached only when recurrence is on, the panel is enabled and a code was
    // given. AbrirEditarCita disables the panel for an appointment already in a series, and
    // AnadirCita and the plain edit pass an empty code.
    if (e.Recurrente && ui->PanelRecurrentes->isEnabled() && !codigo.isEmpty())
        e.CodigoSerie = codigo;
    return e;
}

// Built from the fields as OK last stored them, not from the widgets; Tag is left for the caller
// to set.
TItemPlanificador TFCitasPropiedades::Modelo() const {
    TItemPlanificador item;
    item.Texto = TextoCita;
    item.Recurso = RecursoCita;
    item.Comienzo = InicioCita;
    item.Fin = FinCita;
    item.DiaCompleto = DiaCompletoCita;
    item.Privado = PrivadaCita;
    item.Color = ColorCita;
    item.Estado = EstadoCita;
    return item;
}

void TFCitasPropiedades::AnadirCita(TDateTime comienzo, TDateTime fin) {
    TItemPlanificador item = Modelo();
    item.Comienzo = comienzo;
    item.Fin = fin;
    // The guard must outlive SaveItem so that the window's save handling can read the extras.
    const TExtrasEnCurso extras(ventana_, ExtrasGuardado(QString()));
    ventana_.NuevaCitaPermitida = true;
    ventana_.CitasSource->BeginUpdate();
    ventana_.CitasSource->SaveItem(ventana_.CitasSource->AddItem(item));
    ventana_.CitasSource->EndUpdate();
}

bool TFCitasPropiedades::GenerarCitasRecurrentes(qint64 sustituida) {
    TRecurrencia r;
    // On success ValidarRecurrencia fills r; an error carries a message, the recurrence page and
    // the object name of the control to focus.
    const auto error = ValidarRecurrencia(CamposRecurrencia(), r);
    // Every refusal warns, opens the panel on the page involved and focuses the field, then yields
    // false.
    const auto rechazar = [this](const QString& mensaje, int pagina, QWidget* control) {
        Prompter().Avisar(mensaje, this);
        ExpandirRecurrentes(true);
        if (pagina >= 0)
            ui->Ciclos->setCurrentIndex(pagina);
        if (control)
            control->setFocus();
        return false;
    };
    if (error)
        return rechazar(error->Mensaje, error->Pagina, findChild<QWidget*>(error->Control));
    const auto ocurrencias = GenerarOcurrencias(InicioCita, FinCita, r);
    // A series with no appointment would only delete the one being edited.
    if (ocurrencias.isEmpty())
        return rechazar(MsgSinOcurrencias, ui->Ciclos->currentIndex(), ui->FecFin);

    // The store's exception is caught below, so the reload and the cursor restore run on both the
    // success and the failure path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The series code comes from the start time, so every occurrence shares one code.
    const TExtrasCita extras = ExtrasGuardado(CodigoSerie(InicioCita));
    bool hecho = false;
    try {
        // sustituida is the Tag of the edited row the series replaces, or 0 for a new appointment.
        ventana_.Almacen().GuardarSerie(Modelo(), ocurrencias, extras, sustituida);
        hecho = true;
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando Citas recurrentes."));
        Prompter().MostrarError(QString::fromUtf8(e.what()), this);
    }
    // The planners show the new rows: every range loaded so far is read again.
    ventana_.RecargarCitas();
    QApplication::restoreOverrideCursor();
    return hecho;
}

void TFCitasPropiedades::OKButtonClick() {
    // Invalid dates stop here: nothing is copied back and the dialog stays open.
    if (!TEditFecha::ComprobarFechas(this))
        return;
    TextoCita = ui->Texto->toPlainText();
    // RecursoCita is emptied on every save, so Modelo writes no resource.
    RecursoCita.clear();
    DiaCompletoCita = ui->TodoDia->isChecked();
    PrivadaCita = ui->Privado->isChecked();
    // An appointment whose panel AbrirEditarCita disabled is saved as a single item even when the
    // box is ticked.
    RecurrenteCita = ui->ActivarRecurrentes->isChecked() && ui->PanelRecurrentes->isEnabled();
    if (ui->ResolucionCita->currentIndex() >= 0)
        EstadoCita = ui->ResolucionCita->currentIndex();
    if (ui->TipoCita->currentIndex() >= 0)
        ColorCita = ColorClaseCita(ui->TipoCita->currentIndex());

    TPlanificadorBase* planner = PlannerCita;
    // A new appointment becomes a series or one item over its range. An existing one needs a
    // selection in the planner; without one nothing is saved, yet the dialog still closes.
    if (EsNueva) {
        if (RecurrenteCita)
            GenerarCitasRecurrentes();
        else
            AnadirCita(InicioCita, FinCita);
    } else if (planner && !planner->Seleccion().isEmpty()) {
        if (RecurrenteCita) {
            // The planner's inline editor is closed first and the selection is read again, since
            // it may be empty afterwards; the first selected item's Tag names the row the series
            // replaces.
            planner->CerrarEditor(false);
            if (!planner->Seleccion().isEmpty())
                GenerarCitasRecurrentes(planner->Seleccion().first()->Tag);
        } else {
            TItemPlanificador* item = planner->Seleccion().first();
            const qint64 tag = item->Tag;
            *item = Modelo();
            item->Tag = tag;
            const TExtrasEnCurso extras(ventana_, ExtrasGuardado(QString()));
            ventana_.CitasSource->BeginUpdate();
            ventana_.CitasSource->SaveItem(item);
            ventana_.CitasSource->EndUpdate();
        }
    }
    // Reached whatever GenerarCitasRecurrentes returned, so the dialog closes once the dates are
    // valid.
    accept();
}

std::optional<QPair<TDateTime, TDateTime>> RangoElegido(TPlanificadorBase& planner) {
    if (auto* dia = qobject_cast<TPlanificadorDia*>(&planner)) {
        // Before any click the first working hour of the date shown is the chosen slot.
        const auto franja = dia->FranjaElegida();
        // franja holds a day offset from PrimerDia and minutes from midnight. PrimerDia 45000 with
        // {1, 570} starts at 45001 + 570/1440, the second day at 9:30; with no slot, a working
        // start of 9 gives Fecha + 9/24. The end adds one scale step converted to days.
        const TDateTime comienzo = franja
                                       ? dia->PrimerDia() + franja->first + franja->second / 1440.0
                                       : dia->Fecha() + dia->HoraLaboralDesde() / 24.0;
        return QPair<TDateTime, TDateTime>(comienzo,
                                           comienzo + MinutosDeEscala(dia->Escala()) / 1440.0);
    }
    if (auto* mes = qobject_cast<TPlanificadorMes*>(&planner)) {
        // Before any click, the date the month view was opened or moved to.
        const TDateTime dia = mes->DiaElegido() > 0 ? mes->DiaElegido() : DateOf(mes->Fecha());
        return QPair<TDateTime, TDateTime>(dia, dia + 1);
    }
    // Other planner kinds choose no range, so AbrirNuevaCita opens nothing for them.
    return std::nullopt;
}

void AbrirNuevaCita(TFCitas& ventana, TPlanificadorBase& planner) {
    const auto rango = RangoElegido(planner);
    // Rejects planners that take no edits and ranges that are missing, negative or not increasing,
    // such as a start equal to its end.
    if (!planner.AceptaEdicion() || !rango || rango->first < 0 || rango->second < 0 ||
        rango->first >= rango->second)
        return;
    TFCitasPropiedades dialogo(ventana);
    dialogo.PlannerCita = &planner;
    dialogo.InicioCita = rango->first;
    dialogo.FinCita = rango->second;
    dialogo.TextoCita = QStringLiteral("Nueva Cita.");
    // The month view chooses a whole day and shows all-day appointments: one made there is
    // all-day, so it shows where it was made.
    dialogo.DiaCompletoCita = qobject_cast<TPlanificadorMes*>(&planner) != nullptr;
    // 2 selects the third entry of the state list.
    dialogo.EstadoCita = 2;
    dialogo.ColorCita = 0xFFFFFF;
    dialogo.EsNueva = true;
    dialogo.exec();
}

void AbrirEditarCita(TFCitas& ventana, TPlanificadorBase& planner) {
    if (planner.Seleccion().isEmpty())
        return;
    const TItemPlanificador& item = *planner.Seleccion().first();
    TFCitasPropiedades dialogo(ventana);
    dialogo.PlannerCita = &planner;
    dialogo.TextoCita = item.Texto;
    dialogo.RecursoCita = item.Recurso;
    dialogo.InicioCita = item.Comienzo;
    dialogo.FinCita = item.Fin;
    dialogo.DiaCompletoCita = item.DiaCompleto;
    dialogo.PrivadaCita = item.Privado;
    dialogo.EstadoCita = item.Estado;
    dialogo.ColorCita = item.Color;
    dialogo.EsNueva = false;
    // Tag 0 marks an item with no stored row, so there are no marks to read, and Caduca and
    // recurrence keep the form's defaults.
    if (item.Tag != 0) {
        try {
            // These setters run before the dialog shows, and FormShow clears the changed flag they
            // raise. A read failure is only logged, and the dialog opens anyway.
            if (const auto fila = ventana.Almacen().Marcas(item.Tag)) {
                dialogo.ui->Caduca->setChecked(fila->Caduca);
                dialogo.ui->PanelRecurrentes->setEnabled(!fila->Recurrente);
                dialogo.ui->ActivarRecurrentes->setChecked(fila->Recurrente);
            }
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Leyendo Cita."));
        }
    }
    dialogo.exec();
}
