/*
 * Prints the appointment reports. One path prepares a daily list or a blank day sheet for the date
 * in Fecha and shows it in preview. The other prints the active planner as it is on screen, to a
 * printer or, failing that, to a PDF. OpcionClick keeps the controls in step with the chosen
 * option, and the constructor calls it once so the starting state matches. The planner kind is
 * found by comparing PlannerActivo with the window's month and year planners; any other planner
 * counts as the day planner.
 */
#include "UCitasInformes.h"

#include "Constantes.h"
#include "EditFecha.h"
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
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cstdio>

const QString MsgCrearPdfVisor = QStringLiteral("\n\n¿Desea crear un PDF del visor activo?");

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
    // Toggling fires for both the radio turned off and the one turned on, so OpcionClick runs
    // twice per change; it only reads the checked state.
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
    if (!TEditFecha::ComprobarFechas(this))
        return;
    const TDateTime fecha = DeQDate(ui->Fecha->date());
    if (ui->InformeFormatoVisible->isChecked()) {
        TPlanificadorBase* planner = ventana_.PlannerActivo;
        if (!planner)
            return;
        const TTipoPlanner tipo = planner == ventana_.PlannerMes     ? TTipoPlanner::Mes
                                  : planner == ventana_.PlannerAnual ? TTipoPlanner::Anual
                                                                     : TTipoPlanner::Dia;
        QPrinter impresora;
        const bool ajustar = ui->AjustarAPagina->isChecked();
        // A successful print returns at once; with no printer installed, or when printing fails,
        // the user is offered a PDF instead.
        if (!QPrinterInfo::availablePrinters().isEmpty() &&
            ImprimirVisorCitas(impresora, *planner, tipo, ajustar))
            return;
        // No printer: the PDF the message speaks of, if the user wants it.
        if (Prompter().Preguntar(MsgNoSePudoImprimir + MsgCrearPdfVisor, true, this))
            CrearPdfVisor(*planner, tipo, ajustar);
        return;
    }
    TInformePreparado informe;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Fecha is read above even for the on-screen report, but only these two reports use it.
        informe = ui->InformeDiario->isChecked()
                      ? PrepararInformeCitasDiario(ventana_.Almacen(), fecha, DirDatos)
                      : PrepararInformeCitasBlanco(fecha);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Preparando informe de Citas."));
        // The cursor is restored before the error box, so the wait cursor is not shown over the
        // message.
        QApplication::restoreOverrideCursor();
        Prompter().MostrarError(QString::fromUtf8(e.what()), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    PrevisualizarInforme(informe, this);
}

void TFCitasInformes::CrearPdfVisor(TPlanificadorBase& planner, TTipoPlanner tipo, bool ajustar) {
    QString ruta = Prompter().FicheroGuardar(QStringLiteral("Guardar informe ..."), DirDatos,
                                             QStringLiteral("Archivo PDF (*.pdf)"), this);
    if (ruta.isEmpty())
        return;
    // The extension is added only when missing, ignoring case: "Citas.PDF" is kept, "Citas"
    // becomes "Citas.pdf".
    if (!ruta.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".pdf");
    // Written beside the target and renamed over it: never a half-written PDF.
    QTemporaryFile parcial(ruta + QStringLiteral(".XXXXXX"));
    bool ok = parcial.open();
    if (ok) {
        // Only the file's unique name is needed, so it is closed at once and the printer writes
        // the file; parcial still owns the path and deletes it unless told otherwise.
        parcial.close();
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(parcial.fileName());
        // The rename runs only after a successful print; a failure of either counts as failure.
        ok = ImprimirVisorCitas(pdf, planner, tipo, ajustar) &&
             std::rename(QFile::encodeName(parcial.fileName()).constData(),
                         QFile::encodeName(ruta).constData()) == 0;
    }
    if (ok) {
        // Turning auto-remove off stops parcial's destructor from deleting anything once the file
        // has been renamed to the target.
        parcial.setAutoRemove(false);
        return;
    }
    // On failure parcial removes the temporary file when it goes out of scope, so nothing
    // half-written is left beside the target.
    if (LogErrores)
        LogErrores->X(QStringLiteral("Creando PDF del visor de Citas: %1.").arg(ruta));
    Prompter().MostrarError(QStringLiteral("No se pudo crear el PDF \"%1\".").arg(ruta), this);
}

// Modal: the call returns when the dialog closes.
void AbrirInformesCitas(TFCitas& ventana) {
    TFCitasInformes informes(ventana);
    informes.exec();
}
