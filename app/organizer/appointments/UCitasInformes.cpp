#include "UCitasInformes.h"

#include "Constantes.h"
#include "InformesCitas.h"
#include "UCitas.h"
#include "UPrevisualizar.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UCitasInformes.h"
#include "vdrlog.h"

#include <QApplication>
#include <QPrinter>

TFCitasInformes::TFCitasInformes(TFCitas& ventana)
    : QDialog(&ventana), ui(std::make_unique<Ui::TFCitasInformes>()), ventana_(ventana) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FCitasInformes"));
    AplicarSkin(this);
    ui->Fecha->setDate(AQDate(Date()));
    try {
        const TBibliotecaRecursos vdr(QStringLiteral("vdr.rcc"), DirPrograma);
        ui->Imagen->setPixmap(QPixmap::fromImage(vdr.PNG(32004)));
    } catch (const std::exception&) {
        // The dialog works without its picture.
    }
    for (QRadioButton* r : {ui->InformeDiario, ui->InformeHojaBlancoDia, ui->InformeFormatoVisible})
        connect(r, &QRadioButton::toggled, this, [this] { OpcionClick(); });
    connect(ui->BotonImprimir, &QPushButton::clicked, this, [this] { BotonImprimirClick(); });
    OpcionClick();
}

TFCitasInformes::~TFCitasInformes() = default;

void TFCitasInformes::OpcionClick() {
    const bool visor = ui->InformeFormatoVisible->isChecked();
    ui->EtiFecha->setEnabled(!visor);
    ui->Fecha->setEnabled(!visor);
    ui->AjustarAPagina->setEnabled(visor);
    ui->EtiImpresionDirecta->setVisible(visor);
}

void TFCitasInformes::BotonImprimirClick() {
    const TDateTime fecha = DeQDate(ui->Fecha->date());
    if (ui->InformeFormatoVisible->isChecked()) {
        TPlanificadorBase* planner = ventana_.PlannerActivo;
        if (!planner)
            return;
        const TTipoPlanner tipo = planner == ventana_.PlannerMes     ? TTipoPlanner::Mes
                                  : planner == ventana_.PlannerAnual ? TTipoPlanner::Anual
                                                                     : TTipoPlanner::Dia;
        QPrinter impresora;
        if (!ImprimirVisorCitas(impresora, *planner, tipo, ui->AjustarAPagina->isChecked()))
            Prompter().Avisar(MsgNoSePudoImprimir, this);
        return;
    }
    TInformePreparado informe;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        informe = ui->InformeDiario->isChecked()
                      ? PrepararInformeCitasDiario(ventana_.Almacen(), fecha, DirDatos)
                      : PrepararInformeCitasBlanco(fecha);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Preparando informe de Citas."));
        QApplication::restoreOverrideCursor();
        Prompter().MostrarError(QString::fromUtf8(e.what()), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    PrevisualizarInforme(informe, this);
}

void AbrirInformesCitas(TFCitas& ventana) {
    TFCitasInformes informes(ventana);
    informes.exec();
}
