// A row of controls that wraps onto further rows when the window is narrower than the row, so a
// tool bar with captions never makes its window wider than the screen.
#pragma once

#include <QLayout>
#include <QList>

class TDisposicionFlujo : public QLayout {
public:
    explicit TDisposicionFlujo(QWidget* padre = nullptr);
    ~TDisposicionFlujo() override;

    // Moves every item of origen (a row of controls and spacers) into this layout, in order;
    // spacers are dropped (a wrapped row has no room to stretch into).
    void TomarDe(QLayout* origen);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    int Colocar(const QRect& r, bool mover) const;
    QList<QLayoutItem*> items_;
};

// The row of controls laid out by barra's box layout wraps from now on.
void EnvolverFila(QWidget* barra);
// The same for a row nested in a box layout.
void EnvolverFila(QLayout* fila);
