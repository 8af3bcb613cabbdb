/*
 * Modal preview dialog for a prepared report. The viewer widget draws the pages, and the buttons
 * page through them, zoom, set up the printer and print. TExportQR writes a PDF from the same
 * viewer and shows progress in the dialog's label and bar. Each button handler changes the viewer
 * and then refreshes the zoom and page labels through Etiquetas. CargarInforme must come before
 * the dialog is shown; the whole-page fit is redone on the first show when the window was still
 * hidden.
 */
#include "UPrevisualizar.h"

#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "conducta.h"
#include "informe.h"
#include "prompter.h"
#include "recursos.h"
#include "ui_UPrevisualizar.h"
#include "vdrlog.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QTimer>

TPrevisualizar::TPrevisualizar(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TPrevisualizar>()) {
    ui->setupUi(this);
    // The window is as wide as the screen is high over 1.098: on a small screen the buttons
    // wrap instead of widening it.
    EnvolverFila(ui->Botonera);
    // The exporter takes the report from this viewer and reports its progress in these two
    // widgets.
    EXQR.Visor = ui->Visor;
    EXQR.LabelCaption = ui->PDFEtiqueta;
    EXQR.GaugeInd = ui->PDFIndicador;
    connect(ui->BotonPrimeraPagina, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonPrimeraPaginaClick);
    connect(ui->BotonPaginaAnterior, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonPaginaAnteriorClick);
    connect(ui->BotonPaginaSiguiente, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonPaginaSiguienteClick);
    connect(ui->BotonUltimaPagina, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonUltimaPaginaClick);
    connect(ui->BotonZoomMas, &QAbstractButton::clicked, this, &TPrevisualizar::BotonZoomMasClick);
    connect(ui->BotonZoomMenos, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonZoomMenosClick);
    connect(ui->BotonPaginaCompleta, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonPaginaCompletaClick);
    connect(ui->BotonAnchuraPagina, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonAnchuraPaginaClick);
    connect(ui->BotonImprimir, &QAbstractButton::clicked, this,
            &TPrevisualizar::BotonImprimirClick);
    connect(ui->ConfigurarImpresora, &QAbstractButton::clicked, this,
            &TPrevisualizar::ConfigurarImpresoraClick);
    connect(ui->BotonPDF, &QAbstractButton::clicked, this, &TPrevisualizar::BotonPDFClick);
    connect(ui->Visor, &TVisorInforme::Redimensionado, this, &TPrevisualizar::VisorResize);
}

TPrevisualizar::~TPrevisualizar() = default;

// Below 300 a click adds 10, and a result strictly between 90 and 110 becomes 100: 95 goes to 100
// rather than 105, and 80 goes to 90.
int TPrevisualizar::ZoomMas(int zoom) {
    if (zoom >= 300)
        return zoom;
    zoom += 10;
    return zoom > 90 && zoom < 110 ? 100 : zoom;
}

// Above 30 a click subtracts 10 and snaps the same way: 115 goes to 100 (105 snapped), and 100
// goes to 90.
int TPrevisualizar::ZoomMenos(int zoom) {
    if (zoom <= 30)
        return zoom;
    zoom -= 10;
    return zoom > 90 && zoom < 110 ? 100 : zoom;
}

// Cuts the file name at its first dot, so "dir/informe.v2.pdf" gives "dir/informe". If
// "dir/informe.pdf" already exists and is not the chosen file, the chosen name is kept instead,
// without a trailing ".pdf" in any case, giving "dir/informe.v2". A chosen "dir/x.pdf" gives
// "dir/x" even when that file exists, because the user picked it.
QString TPrevisualizar::BasePDF(const QString& elegido) {
    const QFileInfo info(elegido);
    const QString nombre = info.fileName();
    const qsizetype punto = nombre.indexOf(u'.');
    const QString carpeta = info.path() + u'/';
    const QString base = carpeta + (punto < 0 ? nombre : nombre.left(punto));
    // Cutting at the first dot must not silently replace another file the user never chose.
    const QString destino = base + QStringLiteral(".pdf");
    if (QFileInfo(destino).absoluteFilePath() != info.absoluteFilePath() &&
        QFileInfo::exists(destino))
        return elegido.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? elegido.chopped(4)
                                                                             : elegido;
    return base;
}

// When the resource library cannot be loaded, the error is logged and the zoom buttons keep
// whatever icons they had.
void TPrevisualizar::CargarIconos() {
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->BotonZoomMas->setIcon(QPixmap::fromImage(vdrg.PNG(3016)));
        ui->BotonZoomMenos->setIcon(QPixmap::fromImage(vdrg.PNG(3116)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes en Preview."));
    }
}

void TPrevisualizar::CargarInforme(const TInformePreparado& informe) {
    CargarIconos();
    ui->Visor->SetInforme(&informe);
    // As tall as the screen leaves room for below the title bar, in the page's proportion.
    if (const int alto = AreaCliente(this).height(); alto > 0)
        resize(int(alto / 1.0980036), alto);
    ui->Visor->ZoomToFit();
    // While the window is hidden the viewer's size is not final, so the fit is repeated in
    // showEvent. When the window is already visible, the fit above stands.
    ajustarAlMostrar_ = !isVisible();
    Etiquetas();
}

void TPrevisualizar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!ajustarAlMostrar_)
        return;
    ajustarAlMostrar_ = false;
    // The flag is cleared first, so the fit runs only once per CargarInforme.
    BotonPaginaCompletaClick();
}

void TPrevisualizar::Etiquetas() {
    ui->EtiZoomNum->setText(QStringLiteral("%1%").arg(ui->Visor->Zoom()));
    ui->EtiPaginaNum->setText(
        QStringLiteral("%1 / %2").arg(ui->Visor->PageNumber()).arg(ui->Visor->PageCount()));
}

void TPrevisualizar::BotonPrimeraPaginaClick() {
    ui->Visor->SetPageNumber(1);
    Etiquetas();
}

void TPrevisualizar::BotonPaginaAnteriorClick() {
    ui->Visor->SetPageNumber(ui->Visor->PageNumber() - 1);
    Etiquetas();
}

void TPrevisualizar::BotonPaginaSiguienteClick() {
    ui->Visor->SetPageNumber(ui->Visor->PageNumber() + 1);
    Etiquetas();
}

void TPrevisualizar::BotonUltimaPaginaClick() {
    ui->Visor->SetPageNumber(ui->Visor->PageCount());
    Etiquetas();
}

void TPrevisualizar::BotonZoomMasClick() {
    ui->Visor->SetZoom(ZoomMas(ui->Visor->Zoom()));
    Etiquetas();
}

void TPrevisualizar::BotonZoomMenosClick() {
    ui->Visor->SetZoom(ZoomMenos(ui->Visor->Zoom()));
    Etiquetas();
}

void TPrevisualizar::BotonPaginaCompletaClick() {
    ui->Visor->ZoomToFit();
    Etiquetas();
}

void TPrevisualizar::BotonAnchuraPaginaClick() {
    ui->Visor->ZoomToWidth();
    Etiquetas();
}

void TPrevisualizar::VisorResize() {
    Etiquetas();
}

void TPrevisualizar::BotonImprimirClick() {
    // Nothing happens without a loaded report. A failed print shows MsgNoSePudoImprimir.
    const TInformePreparado* informe = ui->Visor->Informe();
    if (informe && !informe->Imprimir(impresora_))
        Prompter().MostrarError(MsgNoSePudoImprimir, this);
}

void TPrevisualizar::ConfigurarImpresoraClick() {
    // The dialog edits impresora_ in place, so later prints from this window use the chosen page
    // setup.
    QPageSetupDialog SP(&impresora_, this);
    SP.setWindowTitle(QStringLiteral("Configurar Impresora"));
    SP.exec();
}

void TPrevisualizar::BotonPDFClick() {
    const QString elegido =
        Prompter().FicheroGuardar(QStringLiteral("Guardar informe ..."), DirDatos,
                                  QStringLiteral("Archivo PDF (*.pdf)"), this);
    if (elegido.isEmpty())
        return;
    // Repaints and runs a local event loop for 250 ms, so pending events such as the redraw after
    // the file dialog closes are handled before the export starts.
    repaint();
    QEventLoop espera;
    QTimer::singleShot(250, &espera, &QEventLoop::quit);
    espera.exec();
    // With indexada set, pages become indexed 8-bit images. With desdeVisor set, the viewer's
    // report is used and its pages are not reduced to 8 bits again.
    EXQR.Visor = ui->Visor;
    EXQR.ExportToPDF(BasePDF(elegido), true, true);
}

void PrevisualizarInforme(const TInformePreparado& informe, QWidget* padre) {
    // The user stopped its preparation: there is nothing to show.
    if (informe.Cancelado)
        return;
    // exec blocks until the dialog closes, so informe outlives the window as CargarInforme
    // requires.
    TPrevisualizar Previsualizar(padre);
    Previsualizar.CargarInforme(informe);
    Previsualizar.exec();
}
