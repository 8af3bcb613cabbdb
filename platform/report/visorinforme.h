// Preview control: shows one page of a prepared report at a zoom, inside a scroll area.
#pragma once

#include "informe.h"

#include <QScrollArea>

class QLabel;

class TVisorInforme : public QScrollArea {
    Q_OBJECT
public:
    explicit TVisorInforme(QWidget* padre = nullptr);

    void SetInforme(const TInformePreparado* informe);
    const TInformePreparado* Informe() const { return informe_; }

    int PageNumber() const { return pagina_; }
    // A number outside 1 ... page count is ignored.
    void SetPageNumber(int pagina);
    int PageCount() const { return informe_ ? informe_->NumeroPaginas() : 0; }

    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    // Fits the whole page, or the page's width, into the visible area.
    void ZoomToFit();
    void ZoomToWidth();

signals:
    void Redimensionado();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Refrescar();

    const TInformePreparado* informe_ = nullptr;
    QLabel* lienzo_;
    int pagina_ = 1;
    int zoom_ = 100;
};
