/*
 * A tree widget that passes each drop to its AlSoltar callback and never moves items itself.
 */
#include "VistaArbolNotas.h"

#include <QDropEvent>

TVistaArbolNotas::TVistaArbolNotas(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

void TVistaArbolNotas::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* destino = itemAt(e->position().toPoint());
    QTreeWidgetItem* arrastrado = currentItem();
    // Accepted with no action, so the view's drag move deletes no rows after the drop.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    // A drop on empty space, or with no current item, reaches no callback.
    if (AlSoltar && destino && arrastrado)
        AlSoltar(arrastrado, destino);
}
