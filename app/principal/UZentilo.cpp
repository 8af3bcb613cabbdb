/*
 * Main window of the program: its constructor builds the start/close handler, the day-note
 * controller, the menu dispatcher and the tray helper, and most of its methods only forward to one
 * of them. The start/close handler is built before the form's widgets, and its FormCreate runs
 * last, once every helper exists. Closing goes through BotonSalirClick: the window goes to the
 * tray, or stays open for an unsaved note, or ends with Terminar. The global FZentilo points at
 * the live window and lets the session-end callback reach it. Two event filters drag the frameless
 * window by its background and turn the wheel on the month control into a change of month.
 */
#include "UZentilo.h"

#include "Bandeja.h"
#include "ControladorNotaDia.h"
#include "Despachador.h"
#include "InicioCierre.h"
#include "edicionencurso.h"
#include "prompter.h"
#include "ui_UZentilo.h"
#include "vdrfinsesion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QWheelEvent>

// Set in the constructor and cleared by the destructor only while it still points at that window.
TFZentilo* FZentilo = nullptr;

TFZentilo::TFZentilo(const QStringList& argumentos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFZentilo>()) {
    // Created before the forms: it starts opening both databases on workers at once.
    inicio_ = std::make_unique<TInicioCierre>(*this, *ui, argumentos);
    ui->setupUi(this);
    FZentilo = this;
    // The callback goes through FZentilo and does not capture this, so a session end after
    // destruction finds null and does nothing.
    AtenderFinDeSesion([] {
        if (FZentilo != nullptr)
            FZentilo->TerminarPorSenal();
    });
    notaDia_ = std::make_unique<TControladorNotaDia>(*this, *ui);
    connect(ui->BotonSalir, &QAbstractButton::clicked, this, &TFZentilo::BotonSalirClick);
    setWindowFlag(Qt::FramelessWindowHint);
    despachador_ = std::make_unique<TDespachador>(*this, *ui);
    // Both filters route to eventFilter: the background drags the window, and the month control
    // takes the wheel.
    ui->ImagenFondo->installEventFilter(this);
    ui->Mensual->installEventFilter(this);
    bandeja_ = std::make_unique<TBandeja>(*this, *ui);
    connect(ui->BotonMinimizar, &QAbstractButton::clicked, this,
            [this] { bandeja_->BotonMinimizarClick(); });
    CrearTemporizadores();
    inicio_->FormCreate();
}

TBasesDatos* TFZentilo::BasesDatos() const {
    // Gives nullptr while inicio_ is not set, instead of dereferencing it.
    return inicio_ ? inicio_->BasesDatos() : nullptr;
}

const QList<QPixmap>& TFZentilo::IListRapidas16() {
    return inicio_->Listas().Rapidas16;
}

const QList<QPixmap>& TFZentilo::IList16() {
    return inicio_->Listas().Lista16;
}

const QList<QPixmap>& TFZentilo::IList32() {
    return inicio_->Listas().Lista32;
}

bool TFZentilo::CierrePedido() const {
    return inicio_->CierrePedido();
}

const TModoInicio& TFZentilo::ModoInicio() const {
    return inicio_->ModoInicio();
}

void TFZentilo::MostrarInicial() {
    inicio_->MostrarInicial();
}

void TFZentilo::Terminar(bool cerrar) {
    inicio_->Terminar(cerrar);
}

void TFZentilo::CerrarAplicacion() {
    inicio_->CerrarAplicacion();
}

void TFZentilo::MenuPrincipalBotones(QObject* sender) {
    despachador_->MenuPrincipalBotones(sender);
}

void TFZentilo::BotonVolverANotaClick() {
    despachador_->BotonVolverANotaClick();
}

void TFZentilo::FRestoreFromTray() {
    bandeja_->FRestoreFromTray();
}

void TFZentilo::MostrarDia(TDateTime fecha) {
    notaDia_->MostrarDia(fecha);
}

bool TFZentilo::CargarFestivos() {
    return notaDia_->CargarFestivos();
}

bool TFZentilo::CargarFechasNotas() {
    return notaDia_->CargarFechasNotas();
}

void TFZentilo::PonerFechasNotas(TMarcasNotas marcas) {
    notaDia_->PonerFechasNotas(std::move(marcas));
}

bool TFZentilo::CargarCitasDiaCompleto() {
    return notaDia_->CargarCitasDiaCompleto();
}

void TFZentilo::RecargarTrasDatos() {
    notaDia_->RecargarTrasDatos();
}

void TFZentilo::GuardarNotaPendiente() {
    notaDia_->GuardarNotaPendiente();
}

TDateTime TFZentilo::FechaNota() const {
    return notaDia_->FechaNota();
}

bool TFZentilo::NotaModificada() const {
    return notaDia_->NotaModificada();
}

TFZentilo::~TFZentilo() {
    // Auto-save is turned off before the timers stop and Finalizar runs, so no save tick runs
    // during teardown.
    notaDia_->AutoGuardar.SetEnabled(false);
    PararTemporizadores();
    inicio_->Finalizar();
    if (FZentilo == this)
        FZentilo = nullptr;
}

void TFZentilo::BotonSalirClick() {
    // Going to the tray needs both the user setting and an available tray; otherwise the button
    // quits.
    if (ConfigUsuario.TXInicio.MinimizarAlCerrar && TBandeja::Disponible()) {
        bandeja_->Enviar();
        return;
    }
    // A note that cannot be saved is never dropped without a word.
    if (!notaDia_->PuedeCerrarConNota())
        return;
    ui->PanelNotas->hide();
    Terminar(true);
}

void TFZentilo::TerminarPorSenal() {
    // Nobody is there to answer: no dialog from now on, and a question on the screen is a No.
    CerrarDialogosPorFinDeSesion();
    // What is being typed in a module window is written as its Aceptar would, or logged.
    GuardarEdicionesAlTerminarSesion();
    // Open module windows close first, each by its own path, so none outlives the databases.
    for (int i = 0; i < 20 && QApplication::activeModalWidget() != nullptr; ++i) {
        QApplication::activeModalWidget()->close();
        QCoreApplication::processEvents();
    }
    Terminar(true);
}

void TFZentilo::closeEvent(QCloseEvent* evento) {
    // Once a close has been requested, the event is accepted without asking again.
    if (CierrePedido()) {
        evento->accept();
        return;
    }
    // BotonSalirClick may send the window to the tray, keep it open for an unsaved note, or call
    // Terminar; the state it leaves decides the event.
    BotonSalirClick();
    // Closed unless it went to the tray or the user kept it open for an unsaved note.
    if (bandeja_->EnBandeja() || (!CierrePedido() && !Terminando))
        evento->ignore();
    else
        evento->accept();
}

void TFZentilo::ArrastrarFondo(QEvent* evento) {
    // The cast relies on eventFilter passing only mouse press, release and move events here.
    auto* raton = static_cast<QMouseEvent*>(evento);
    const QPoint punto = raton->position().toPoint();
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
        if (raton->button() == Qt::LeftButton)
            puntoArrastre_ = punto;
        break;
    case QEvent::MouseButtonRelease:
        // (-1, -1) means no drag is in progress, so a move without a left press first does
        // nothing.
        puntoArrastre_ = QPoint(-1, -1);
        break;
    case QEvent::MouseMove:
        if ((raton->buttons() & Qt::LeftButton) && puntoArrastre_ != QPoint(-1, -1)) {
            // The offset is taken from the press point in window coordinates; the window moves
            // with the cursor, so the press point stays the reference. For example, press at (10,
            // 10) and move to (15, 12): PasoArrastre gets 5 and 2.
            const QPoint paso(PasoArrastre(punto.x() - puntoArrastre_.x()),
                              PasoArrastre(punto.y() - puntoArrastre_.y()));
            if (!paso.isNull())
                move(pos() + paso);
        }
        break;
    default:
        break;
    }
}

bool TFZentilo::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto == ui->ImagenFondo) {
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
            tipo == QEvent::MouseMove)
            ArrastrarFondo(evento);
        // false lets the background still get its own mouse events.
        return false;
    }
    if (objeto == ui->Mensual) {
        if (tipo == QEvent::Wheel) {
            // Only a nonzero month step takes the wheel event; a zero step lets the control handle
            // it as usual.
            const int meses = MesesPorRueda(static_cast<QWheelEvent*>(evento)->angleDelta().y());
            if (meses != 0) {
                // Only the month shown moves; the note stays on its own date.
                ui->Mensual->SetFecha(TVDRMesModelo::DesplazarMeses(ui->Mensual->Fecha(), meses));
                return true;
            }
        }
        return false;
    }
    return QWidget::eventFilter(objeto, evento);
}
