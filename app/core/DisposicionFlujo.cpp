/*
 * Lays items out left to right and starts a new row when the next item would pass the right edge.
 * One routine, Colocar, both measures the height for a given width and places the items, so the
 * height Qt asks for always matches what gets drawn. Both EnvolverFila overloads swap an existing
 * box layout for this one: they move its widgets across in order and drop every other item.
 */
#include "DisposicionFlujo.h"

#include <QBoxLayout>
#include <QWidget>

TDisposicionFlujo::TDisposicionFlujo(QWidget* padre) : QLayout(padre) {}

// The layout owns its QLayoutItem wrappers, so it deletes them here; deleting a widget's wrapper
// leaves the widget itself alive. When takeAt runs out of items it returns null, which ends the
// loop.
TDisposicionFlujo::~TDisposicionFlujo() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TDisposicionFlujo::TomarDe(QLayout* origen) {
    setContentsMargins(origen->contentsMargins());
    setSpacing(origen->spacing());
    // Only widget items move across. Spacers and any other item are deleted along with their
    // wrapper, so the new layout never holds an item without a widget.
    while (QLayoutItem* item = origen->takeAt(0)) {
        if (item->widget())
            addWidget(item->widget());
        delete item;
    }
}

void TDisposicionFlujo::addItem(QLayoutItem* item) {
    items_.append(item);
}

int TDisposicionFlujo::count() const {
    return int(items_.size());
}

QLayoutItem* TDisposicionFlujo::itemAt(int i) const {
    return items_.value(i);
}

// Out of range gives null instead of asserting, as QLayout expects; the destructor relies on this
// to stop.
QLayoutItem* TDisposicionFlujo::takeAt(int i) {
    return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr;
}

// Asks for no stretch in either direction; the window's height follows heightForWidth instead.
Qt::Orientations TDisposicionFlujo::expandingDirections() const {
    return {};
}

bool TDisposicionFlujo::hasHeightForWidth() const {
    return true;
}

int TDisposicionFlujo::heightForWidth(int ancho) const {
    return Colocar(QRect(0, 0, ancho, 0), false);
}

QSize TDisposicionFlujo::minimumSize() const {
    // As narrow as its widest control: everything else wraps.
    QSize s;
    for (const QLayoutItem* item : items_)
        s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TDisposicionFlujo::sizeHint() const {
    return minimumSize();
}

void TDisposicionFlujo::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    Colocar(r, true);
}

// A new row starts only when the row already holds an item (x > zona.x()), so an item wider than
// the area sits alone on its own row instead of leaving empty rows. Example: width 100, spacing 6,
// items 60 and 50 wide: the first item goes at 0 and x becomes 66; 66+50 is over 100, so the
// second item wraps.
int TDisposicionFlujo::Colocar(const QRect& r, bool mover) const {
    const QRect zona = r.marginsRemoved(contentsMargins());
    const int hueco = std::max(0, spacing());
    int x = zona.x(), y = zona.y(), altoFila = 0;
    for (QLayoutItem* item : items_) {
        // Hidden widgets take no room and add no spacing.
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize s = item->sizeHint();
        if (x > zona.x() && x + s.width() > zona.right() + 1) {
            x = zona.x();
            y += altoFila + hueco;
            altoFila = 0;
        }
        if (mover)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + hueco;
        altoFila = std::max(altoFila, s.height());
    }
    const QMargins m = contentsMargins();
    // Example: r.y 0, margins 4, spacing 6, two rows 20 high: the second row starts at 4+20+6=30,
    // so the result is 30+20-0+4=54.
    return y + altoFila - r.y() + m.bottom();
}

// The old layout is emptied, then deleted before setLayout, because QWidget does not accept a new
// layout while it still has one.
void EnvolverFila(QWidget* barra) {
    QLayout* antes = barra->layout();
    if (!antes)
        return;
    auto* flujo = new TDisposicionFlujo;
    flujo->TomarDe(antes);
    delete antes;
    barra->setLayout(flujo);
}

// Works only for a row nested in a QBoxLayout; anything else is left alone. takeAt returns the
// nested layout itself, so deleting it disposes of the emptied row, and the flow layout takes its
// place at the same index.
void EnvolverFila(QLayout* fila) {
    auto* padre = qobject_cast<QBoxLayout*>(fila->parent());
    const int i = padre ? padre->indexOf(fila) : -1;
    if (i < 0)
        return;
    auto* flujo = new TDisposicionFlujo;
    flujo->TomarDe(fila);
    delete padre->takeAt(i);
    padre->insertLayout(i, flujo);
}
