// The ruler above the notes editor: a scale in centimetres, the page margins shaded in the
// month control's colour and a mark at the left indent of the caret's paragraph.
#pragma once

#include <QColor>
#include <QWidget>

class TReglaNotas : public QWidget {
    Q_OBJECT
public:
    explicit TReglaNotas(QWidget* parent = nullptr);

    // Margins in centimetres, the indent in pixels of the editor.
    void PonerMargenes(double izquierdo, double derecho);
    void PonerSangria(double pixeles);
    void PonerColorMargen(const QColor& color);
    double MargenIzquierdo() const { return izquierdo_; }
    double MargenDerecho() const { return derecho_; }
    double Sangria() const { return sangria_; }
    QColor ColorMargen() const { return colorMargen_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double izquierdo_ = 0, derecho_ = 0, sangria_ = 0;
    QColor colorMargen_ = QColor(0x94, 0x96, 0x94);
};
