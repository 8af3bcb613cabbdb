/*
 * A dialog that prints one list's special dates between two typed days. It proposes a range,
 * parses both dates, asks the store for the rows in between and previews the prepared report. A
 * failure is logged and reported with MsgFalloFechas.
 */
#include "UFechasInformes.h"
#include "ui_UFechasInformes.h"

#include "Constantes.h"
#include "InformesFechas.h"
#include "UPrevisualizar.h"
#include "prompter.h"
#include "vdrlog.h"

TFFechasInformes::TFFechasInformes(TAlmacenFechas& almacen, TListaFechas lista, TDateTime hoy,
                                   QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFFechasInformes>()), almacen_(almacen),
      lista_(lista) {
    ui->setupUi(this);
    const TDateTime dia = DateOf(hoy);
    const bool caducas = lista == TListaFechas::Caducas;
    // 9125 days is 25 × 365, about 25 years back; for expiries, 3650 days reaches about 10 years
    // ahead.
    ui->FechaInicial->setText(FormatoFecha(caducas ? dia : dia - 9125));
    ui->FechaFinal->setText(FormatoFecha(caducas ? dia + 3650 : dia));
    connect(ui->BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(ui->BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

TFFechasInformes::~TFFechasInformes() = default;

void TFFechasInformes::BtnImprimirClick() {
    TDateTime desde = 0, hasta = 0;
    // If either date is unreadable, the dialog warns once and prepares no report.
    if (!LeerFecha(ui->FechaInicial->text().trimmed(), desde) ||
        !LeerFecha(ui->FechaFinal->text().trimmed(), hasta)) {
        Prompter().Avisar(QStringLiteral("La fecha introducida no es correcta."), this);
        return;
    }
    TInformePreparado informe;
    try {
        informe =
            PrepararInformeFechas(lista_, almacen_.EntreFechas(lista_, desde, hasta), DirDatos);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Imprimiendo informe de fechas."));
        Prompter().MostrarError(MsgFalloFechas, this);
        return;
    }
    // The preview opens only after the report has been prepared.
    PrevisualizarInforme(informe, this);
}
