/*
 * Shows one page of a prepared report as a pixmap in a QLabel inside the scroll area; each change
 * of report, page or zoom calls Refrescar, which renders the page through the report and scales it
 * by the zoom percent.
 */
#include "visorinforme.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>

TVisorInforme::TVisorInforme(QWidget* padre) : QScrollArea(padre), lienzo_(new QLabel) {
    lienzo_->setAlignment(Qt::AlignCenter);
    setWidget(lienzo_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void TVisorInforme::SetInforme(const TInformePreparado* informe) {
    informe_ = informe;
    pagina_ = 1;
    Refrescar();
}

void TVisorInforme::SetPageNumber(int pagina) {
    // The page already shown is skipped, so it is not rendered again.
    if (pagina < 1 || pagina > PageCount() || pagina == pagina_)
        return;
    pagina_ = pagina;
    Refrescar();
}

void TVisorInforme::SetZoom(int zoom) {
    zoom_ = std::max(1, zoom);
    Refrescar();
}

void TVisorInforme::ZoomToFit() {
    // Without a report, a fixed default page size is used. For example a viewport of 810x600 gives
    // an area of 802x592 and, for 794x1123, min(101.0, 52.7), so zoom 52.
    const QSize pagina = informe_ ? informe_->TamanoPagina : QSize(794, 1123);
    const QSize area = viewport()->size() - QSize(8, 8);
    SetZoom(int(
        std::min(100.0 * area.width() / pagina.width(), 100.0 * area.height() / pagina.height())));
}

void TVisorInforme::ZoomToWidth() {
    const QSize pagina = informe_ ? informe_->TamanoPagina : QSize(794, 1123);
    const int ancho = viewport()->width() - verticalScrollBar()->sizeHint().width() - 8;
    SetZoom(int(100.0 * ancho / pagina.width()));
}

void TVisorInforme::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    emit Redimensionado();
}

void TVisorInforme::Refrescar() {
    if (!informe_ || PageCount() == 0) {
        lienzo_->clear();
        return;
    }
    const QImage pagina = informe_->Renderizar(pagina_);
    // At zoom 150 an 800x1000 render becomes 1200x1500.
    const QSize tamano = pagina.size() * (zoom_ / 100.0);
    lienzo_->setPixmap(
        QPixmap::fromImage(pagina.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    lienzo_->resize(tamano);
}
