/*
 * Fills the about page. The constructor hands the name and version to Mostrar, which holds them
 * through AlConstruir until CrearFormulario has built the form. That builder also sets the
 * credits, and styles and connects the two link buttons.
 */
#include "UPaginaAcerca.h"

#include "Constantes.h"
#include "UPaginaDias.h"
#include "legible.h"
#include "vdrenlace.h"

#include "ui_UPaginaAcerca.h"

TPaginaAcerca::TPaginaAcerca(QWidget* parent) : TPaginaDiferida("PAcerca", parent) {
    Mostrar(NombrePrograma, VersionPrograma);
}

void TPaginaAcerca::CrearFormulario() {
    ui = std::make_unique<Ui::TPaginaAcerca>();
    ui->setupUi(this);
    ui->AcercaCreditos->setText(CreditosSolos());
    for (QPushButton* b : {ui->BtnAcercaWeb, ui->BtnAcercaEmail}) {
        PonerColorTexto(b, Qt::blue);
        QFont letra = b->font();
        letra.setUnderline(true);
        b->setFont(letra);
    }
    ui->BtnAcercaWeb->setToolTip(WebSoporteDefecto);
    ui->BtnAcercaEmail->setToolTip(CorreoContacto);
    connect(ui->BtnAcercaWeb, &QPushButton::clicked, this, &TPaginaAcerca::BtnAcercaWebClick);
    connect(ui->BtnAcercaEmail, &QPushButton::clicked, this, &TPaginaAcerca::BtnAcercaEmailClick);
}

TPaginaAcerca::~TPaginaAcerca() = default;

void TPaginaAcerca::Mostrar(const QString& nombre, const QString& version) {
    AlConstruir(
        [this, nombre, version] {
            ui->AcercaNombre->setText(nombre);
            ui->AcercaVersion->setText(version);
        },
        "mostrar");
}

bool TPaginaAcerca::BtnAcercaWebClick() {
    const QUrl web = DireccionWebPermitida(WebSoporteDefecto);
    // An address that DireccionWebPermitida rejects gives an empty URL, so nothing opens and the
    // click returns false.
    return !web.isEmpty() && AbrirUrlExterna(web);
}

bool TPaginaAcerca::BtnAcercaEmailClick() {
    // The mail link goes straight to the desktop, because DireccionWebPermitida would reject a
    // mailto address.
    return AbrirUrlExterna(QUrl(QStringLiteral("mailto:") + CorreoContacto));
}
