// The notes manager's print preview: the document laid out on the manager's printer's pages,
// shown page by page with a zoom of 30 to 310 %, printed whole on that printer.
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
    // impresora: the printer the pages are laid out for and printed on, with its page and
    // margins set; the one chosen under "Impresora" stays chosen in it after the preview.
    TPrevisualizarRV(const QTextDocument& documento, QPrinter& impresora,
                     QWidget* parent = nullptr);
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
    QPrinter& impresora_;
    int pagina_ = 1;
    int zoom_ = 100;
};
