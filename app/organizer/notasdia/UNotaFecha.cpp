/*
 * Copies or moves a note, as Modo says, from origen_ to the date picked on the Mes month control.
 * BotonAceptarClick hands the work and the overwrite question to CopiarNotaAFecha, and the wheel
 * filter on Mes turns wheel motion into month steps.
 */
#include "UNotaFecha.h"
#include "ui_UNotaFecha.h"

#include "UMenuPrincipal.h"
#include "prompter.h"
#include "vdrlog.h"

#include <QWheelEvent>
#include <utility>

TFNotaFecha::TFNotaFecha(TRepositorioNotas& repo, TEnTransaccion transaccion, TDateTime origen,
                         const QByteArray& rtf, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFNotaFecha>()), repo_(repo),
      transaccion_(std::move(transaccion)), origen_(origen), rtf_(rtf) {
    ui->setupUi(this);
    // Mes opens on today's date.
    ui->Mes->SetFecha(Date());
    ui->Mes->installEventFilter(this);
    connect(ui->BotonAceptar, &QPushButton::clicked, this, &TFNotaFecha::BotonAceptarClick);
}

TFNotaFecha::~TFNotaFecha() = default;

void TFNotaFecha::CopiarMes(TVDRMes& principal) {
    principal.CopiarConfiguracion(*ui->Mes);
    ui->Mes->OnHintEvent = principal.OnHintEvent;
    // Today's date is set again after the main control's settings are copied, and Refrescar
    // repaints with both.
    ui->Mes->SetFecha(Date());
    ui->Mes->Refrescar();
}

void TFNotaFecha::BotonAceptarClick() {
    QString error;
    const TResultadoNotaFecha r = CopiarNotaAFecha(
        repo_, transaccion_, origen_, ui->Mes->Fecha(), rtf_, Modo,
        [this] { return Prompter().Preguntar(MsgSobreescribirNota, false, this); }, &error);
    switch (r) {
    // The user declined overwriting; the dialog stays open so another date can be picked.
    case TResultadoNotaFecha::Rechazada:
        return;
    case TResultadoNotaFecha::Fallo:
        Registrar(QStringLiteral("Nota a otra fecha."), error);
        Prompter().MostrarError(MsgFalloNotaFecha(Modo), this);
        return;
    case TResultadoNotaFecha::Hecha:
        // Only Hecha marks the notes changed; MismaFecha closes without a change.
        Cambiada = true;
        break;
    case TResultadoNotaFecha::MismaFecha:
        break;
    }
    accept();
}

bool TFNotaFecha::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui->Mes && evento->type() == QEvent::Wheel) {
        // A wheel notch arrives as two events on some mice: every second one moves a month.
        const int meses = MesesPorRueda(static_cast<QWheelEvent*>(evento)->angleDelta().y());
        // ruedas_ counts wheel events that carry a step: one notch sent as two events makes it 1
        // (no move), then 2 (one month).
        if (meses != 0 && ++ruedas_ % 2 == 0)
            ui->Mes->SetFecha(TVDRMesModelo::DesplazarMeses(ui->Mes->Fecha(), meses));
        // The event is consumed even when no month moves, so Mes never handles the wheel itself.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
