// Page PNota of the main window's notebook: the day note editor, its toolbars and the quick notes.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaNota;
}

class TPaginaNota : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaNota(QWidget* parent = nullptr);
    ~TPaginaNota() override;

    // The colour the ColorTexto button applies.
    QColor ColorTexto() const { return colorTexto_; }
    void SetColorTexto(const QColor& color);

    std::unique_ptr<Ui::TPaginaNota> ui;

signals:
    // A click on NRLabel1..NRLabel5 (numero 1..5).
    void NotaBreveClick(int numero);
    // A colour was picked from ColorTexto's list.
    void ColorTextoElegido();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QColor colorTexto_ = Qt::black;
};

// The quick-note pictures, by the picture number stored in NotasRapidas.Imagen (0-based);
// a number out of range gives the first picture.
QPixmap ImagenNotaRapida(int numero);
int NumeroImagenesNotasRapidas();
