// Preview window of every printed report: paging, zoom, printer set-up, printing and PDF.
#pragma once

#include "UPrintPDF.h"

#include <QDialog>
#include <QPrinter>
#include <memory>

struct TInformePreparado;
namespace Ui {
class TPrevisualizar;
}

class TPrevisualizar : public QDialog {
    Q_OBJECT
public:
    explicit TPrevisualizar(QWidget* padre = nullptr);
    ~TPrevisualizar() override;

    // The report stays owned by the caller while the window is shown.
    void CargarInforme(const TInformePreparado& informe);

    // Zoom steps: 10 points between 30 and 300, snapping to 100 between 90 and 110.
    static int ZoomMas(int zoom);
    static int ZoomMenos(int zoom);
    // The PDF written for the name the user chose (without the ".pdf" the exporter adds).
    static QString BasePDF(const QString& elegido);

    QPrinter& Impresora() { return impresora_; }

    void BotonPrimeraPaginaClick();
    void BotonPaginaAnteriorClick();
    void BotonPaginaSiguienteClick();
    void BotonUltimaPaginaClick();
    void BotonZoomMasClick();
    void BotonZoomMenosClick();
    void BotonPaginaCompletaClick();
    void BotonAnchuraPaginaClick();
    void BotonImprimirClick();
    void ConfigurarImpresoraClick();
    void BotonPDFClick();
    void VisorResize();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Etiquetas();
    void CargarIconos();

    std::unique_ptr<Ui::TPrevisualizar> ui;
    QPrinter impresora_;
    TExportQR EXQR;
    // The whole-page fit waits for the window's real size: before it is shown the viewer is
    // a few pixels wide.
    bool ajustarAlMostrar_ = false;
};

// What "IMPRIMIR" says when the printer cannot be used.
inline const QString MsgNoSePudoImprimir =
    QStringLiteral("No se pudo imprimir el informe: no hay ninguna impresora disponible o no "
                   "responde.\nCompruebe la impresora en \"Impresora\" o cree un PDF.");

// Shows a prepared report in a modal preview window.
void PrevisualizarInforme(const TInformePreparado& informe, QWidget* padre = nullptr);
