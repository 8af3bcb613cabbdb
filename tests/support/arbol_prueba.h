// A tree's node renamed in place as the user does it.
#pragma once

#include "entorno.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace prueba {

// A click on the node (when it is not the current one already), F2, the new text typed over
// the old one and Enter; then the events the rename posted run. False when no editor opened.
inline bool RenombrarEnArbol(QTreeWidget* arbol, QTreeWidgetItem* item, const QString& nuevo) {
    if (arbol->currentItem() != item) {
        arbol->scrollToItem(item);
        Clic(arbol->viewport(), arbol->visualItemRect(item).center());
    }
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(arbol, &f2);
    auto* editor = arbol->viewport()->findChild<QLineEdit*>();
    if (!editor || !editor->isVisible())
        return false;
    editor->selectAll();
    Teclear(editor, nuevo);
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &intro);
    QApplication::processEvents();
    QApplication::processEvents();
    return true;
}

} // namespace prueba
