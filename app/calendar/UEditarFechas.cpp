/*
 * A dialog that edits one special date. resultado_ starts at the cancel date and changes only in
 * Aceptar, after the typed date parses. Aceptar then calls Grabar, when set, and closes accepted.
 * At session end, GuardarAlTerminarSesion runs the same acceptance for edited fields, and logs the
 * entry as discarded when it fails.
 */
#include "UEditarFechas.h"
#include "ui_UEditarFechas.h"

#include "prompter.h"

TDateTime FechaCancelada() {
    // Year 1000 serves as the cancelled mark because it is compared against real dates.
    return EncodeDate(1000, 1, 1);
}

TEditarFechas::TEditarFechas(TDateTime fecha, const QString& desc, const QString& email,
                             bool conEmail, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TEditarFechas>()), resultado_(FechaCancelada()) {
    ui->setupUi(this);
    ui->Fecha->setText(FormatoFecha(fecha));
    ui->Desc->setText(desc);
    ui->Email->setText(email);
    ui->Email->setVisible(conEmail);
    ui->EtiEmail->setVisible(conEmail);
    connect(ui->BtnAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(ui->BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Desc, &QLineEdit::returnPressed, this, [this] { Aceptar(); });
    connect(ui->Email, &QLineEdit::returnPressed, this, [this] { Aceptar(); });
}

TEditarFechas::~TEditarFechas() = default;

QString TEditarFechas::Desc() const {
    return ui->Desc->text();
}

QString TEditarFechas::Email() const {
    return ui->Email->text();
}

void TEditarFechas::Aceptar() {
    TDateTime f = 0;
    // An unreadable date keeps the dialog open and leaves resultado_ as it was, so Grabar is not
    // called.
    if (!LeerFecha(ui->Fecha->text().trimmed(), f)) {
        Prompter().Avisar(QStringLiteral("La fecha introducida no es correcta."), this);
        ui->Fecha->setFocus();
        return;
    }
    // DateOf keeps the day and drops any time part.
    resultado_ = DateOf(f);
    if (Grabar)
        Grabar();
    accept();
}

void TEditarFechas::GuardarAlTerminarSesion() {
    // When no field was edited, there is nothing to save.
    if (!ui->Fecha->isModified() && !ui->Desc->isModified() && !ui->Email->isModified())
        return;
    Aceptar();
    // Aceptar leaves the dialog unaccepted only when the date did not parse; the log names the
    // Fecha field.
    if (result() != QDialog::Accepted)
        RegistrarEdicionDescartada(QStringLiteral("Fechas señaladas"), ui->Fecha->objectName());
}
