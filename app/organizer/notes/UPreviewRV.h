// The notes manager's print preview: the document laid out on printer pages, shown page by
// page with a zoom of 30 to 310 %, printed whole.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <memory>

class QTextDocument;

// Printing or setting up the page without any printer installed.
inline const QString MsgSinImpresora = QStringLiteral("No hay ninguna impresora instalada.");

inline const QMarginsF MargenesPaginaPorDefecto(20, 20, 20, 20);
namespace Ui {
class PrevisualizarRV;
}

class TPrevisualizarRV : public QDialog {
    Q_OBJECT
public:
    // margenes: the page's four margins in millimetres, as the page set-up left them.
    TPrevisualizarRV(const QTextDocument& documento, QWidget* parent = nullptr,
                     const QMarginsF& margenes = MargenesPaginaPorDefecto);
    ~TPrevisualizarRV() override;

    int Paginas() const;
    // The printable width of a page, in points.
    double AnchoPagina() const;
    int Pagina() const { return pagina_; }
    int Zoom() const { return zoom_; }
    void PrimeraPagina();
    void PaginaAnterior();
    void PaginaSiguiente();
    void UltimaPagina();
    void ZoomMasClick();
    void ZoomMenosClick();
    void PaginaCompleta();
    void AnchuraPagina();
    void Imprimir();
    void Impresora();

private:
    void Maquetar();
    void Mostrar();
    void PonerZoom(int zoom);

    std::unique_ptr<Ui::PrevisualizarRV> ui;
    std::unique_ptr<QTextDocument> copia_;
    QPrinter impresora_;
    int pagina_ = 1;
    int zoom_ = 100;
};
