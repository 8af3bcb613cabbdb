/*
 * A print preview dialog that lays out a private clone of the given document on the printer's
 * printable area and shows one page at a time as a pixmap. Maquetar sets the clone's page size,
 * and with it the page count. The navigation and zoom handlers change pagina_ or zoom_ and then
 * call Mostrar to draw again. Imprimir prints the clone on the same printer reference, and
 * Impresora changes that printer and then redoes the layout. The printer is held by reference, so
 * it must outlive the dialog.
 */
#include "UPreviewRV.h"

#include "Constantes.h"
#include "URVAcciones.h"
#include "UZentilo.h"
#include "conducta.h"
#include "prompter.h"
#include "recursos.h"
#include "ui_UPreviewRV.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>

namespace {

// Pages are laid out in points, so what is shown at 100 % is the printed size.
constexpr double kPuntosPorPulgada = 72.0;

} // namespace

// The clone takes the page size and margin changes Maquetar makes, so the caller's document keeps
// its own layout.
TPrevisualizarRV::TPrevisualizarRV(const QTextDocument& documento, QPrinter& impresora,
                                   QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PrevisualizarRV>()), copia_(documento.clone()),
      impresora_(impresora) {
    ui->setupUi(this);
    connect(ui->BotonPrimera, &QAbstractButton::clicked, this, &TPrevisualizarRV::PrimeraPagina);
    connect(ui->BotonAnterior, &QAbstractButton::clicked, this, &TPrevisualizarRV::PaginaAnterior);
    connect(ui->BotonSiguiente, &QAbstractButton::clicked, this,
            &TPrevisualizarRV::PaginaSiguiente);
    connect(ui->BotonUltima, &QAbstractButton::clicked, this, &TPrevisualizarRV::UltimaPagina);
    connect(ui->BotonZoomMas, &QAbstractButton::clicked, this, &TPrevisualizarRV::ZoomMasClick);
    connect(ui->BotonZoomMenos, &QAbstractButton::clicked, this, &TPrevisualizarRV::ZoomMenosClick);
    connect(ui->BotonPaginaCompleta, &QAbstractButton::clicked, this,
            &TPrevisualizarRV::PaginaCompleta);
    connect(ui->BotonAnchuraPagina, &QAbstractButton::clicked, this,
            &TPrevisualizarRV::AnchuraPagina);
    // If the resource library cannot be read, the error is logged and the dialog is still built,
    // just without those two icons.
    try {
        const TBibliotecaRecursos vdrg(BibliotecaGraficos, DirPrograma);
        ui->BotonZoomMas->setIcon(QIcon(QPixmap::fromImage(vdrg.PNG(3016))));
        ui->BotonZoomMenos->setIcon(QIcon(QPixmap::fromImage(vdrg.PNG(3116))));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes en PreviewRV."));
    }
    connect(ui->BotonImprimir, &QAbstractButton::clicked, this, &TPrevisualizarRV::Imprimir);
    connect(ui->BotonImpresora, &QAbstractButton::clicked, this, &TPrevisualizarRV::Impresora);
    // The dialog is resized only on screens with more than 600 pixels of available height: it
    // keeps its client height and gets its width from that height divided by a fixed ratio.
    if (const QScreen* s = screen(); s && s->availableGeometry().height() > 600) {
        const int alto = AreaCliente(this).height();
        resize(int(alto / 1.0980036), alto);
    }
    // Maquetar has to run before the first Mostrar, because the page count and page height it
    // leaves in the clone drive the drawing and the "n / total" label.
    Maquetar();
    PrimeraPagina();
    PonerZoom(100);
}

TPrevisualizarRV::~TPrevisualizarRV() = default;

void TPrevisualizarRV::Maquetar() {
    // The printable rectangle already excludes the printer's margins, so the document margin is
    // set to 0; each laid-out page then matches one printed page. For example, 595 × 842 pt with
    // 20 pt margins gives pages of 555 × 802 pt.
    const QRectF area = impresora_.pageLayout().paintRect(QPageLayout::Point);
    copia_->setPageSize(area.size());
    copia_->setDocumentMargin(0);
}

double TPrevisualizarRV::AnchoPagina() const {
    return copia_->pageSize().width();
}

int TPrevisualizarRV::Paginas() const {
    return copia_->pageCount();
}

void TPrevisualizarRV::Mostrar() {
    const QSizeF area = copia_->pageSize();
    // Points become screen pixels at the current zoom: 100 % at 96 dpi gives 1.333, so a 555 pt
    // wide page becomes 740 px, plus 1 so the truncated edge is not lost.
    const double escala = zoom_ / 100.0 * logicalDpiX() / kPuntosPorPulgada;
    QPixmap hoja(QSize(int(area.width() * escala) + 1, int(area.height() * escala) + 1));
    hoja.fill(Qt::white);
    QPainter p(&hoja);
    p.scale(escala, escala);
    // Shifts page pagina_ to the top of the pixmap; for page 3 of 802 pt pages that is -1604. The
    // clip keeps the neighbouring pages out of the drawing.
    p.translate(0, -(pagina_ - 1) * area.height());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, (pagina_ - 1) * area.height(), area.width(), area.height());
    p.setClipRect(ctx.clip);
    copia_->documentLayout()->draw(&p, ctx);
    p.end();
    ui->Hoja->setPixmap(hoja);
    ui->Hoja->resize(hoja.size());
    ui->EtiPaginaNum->setText(QString::number(pagina_) + QStringLiteral(" / ") +
                              QString::number(Paginas()));
}

// No range check is done here; every caller passes a value already kept between 30 and 310, or one
// reached from such a value by ZoomMas or ZoomMenos.
void TPrevisualizarRV::PonerZoom(int zoom) {
    zoom_ = zoom;
    ui->EtiZoomNum->setText(QString::number(zoom_) + QLatin1Char('%'));
    Mostrar();
}

void TPrevisualizarRV::PrimeraPagina() {
    pagina_ = 1;
    Mostrar();
}

void TPrevisualizarRV::PaginaAnterior() {
    pagina_ = std::max(1, pagina_ - 1);
    Mostrar();
}

void TPrevisualizarRV::PaginaSiguiente() {
    // With no pages, Paginas() is 0, so max(1, 0) keeps the page number at 1 instead of 0.
    pagina_ = std::min(std::max(1, Paginas()), pagina_ + 1);
    Mostrar();
}

void TPrevisualizarRV::UltimaPagina() {
    pagina_ = std::max(1, Paginas());
    Mostrar();
}

void TPrevisualizarRV::ZoomMasClick() {
    PonerZoom(ZoomMas(zoom_));
}

void TPrevisualizarRV::ZoomMenosClick() {
    PonerZoom(ZoomMenos(zoom_));
}

void TPrevisualizarRV::PaginaCompleta() {
    // The page size in screen pixels at 100 %. The zoom is the smaller of the width and height
    // ratios, so the whole page fits: a 600 × 700 viewport and a 740 × 1069 page give min(0.81,
    // 0.65), so 65 %.
    const QSizeF hoja = copia_->pageSize() * (logicalDpiX() / kPuntosPorPulgada);
    const QSize vista = ui->Vista->viewport()->size();
    PonerZoom(std::clamp(
        int(100 * std::min(vista.width() / hoja.width(), vista.height() / hoja.height())), 30,
        310));
}

void TPrevisualizarRV::AnchuraPagina() {
    const QSizeF hoja = copia_->pageSize() * (logicalDpiX() / kPuntosPorPulgada);
    // Only the width has to fit: a 600 px viewport and a 740 px page give 81 %, kept within 30 to
    // 310.
    PonerZoom(std::clamp(int(100 * ui->Vista->viewport()->width() / hoja.width()), 30, 310));
}

void TPrevisualizarRV::Imprimir() {
    if (Paginas() < 1)
        return;
    // When no printer is installed, printing goes on only if the printer is set to write a PDF;
    // otherwise the user gets a warning.
    if (QPrinterInfo::availablePrinters().isEmpty() &&
        impresora_.outputFormat() != QPrinter::PdfFormat) {
        Prompter().Avisar(MsgSinImpresora, this);
        return;
    }
    impresora_.setDocName(QStringLiteral("Imforme"));
    impresora_.setCopyCount(1);
    impresora_.setCollateCopies(false);
    copia_->print(&impresora_);
}

void TPrevisualizarRV::Impresora() {
    // If the choice is cancelled, nothing changes. A new printer can change the page size, so the
    // layout is redone and the current page is pulled back within the new page count.
    if (!Prompter().ElegirImpresora(QStringLiteral("Configurar Impresora"), impresora_, this))
        return;
    Maquetar();
    pagina_ = std::min(pagina_, std::max(1, Paginas()));
    Mostrar();
}
