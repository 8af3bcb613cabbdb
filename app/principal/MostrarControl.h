// A control on a page not in front (of a tab widget or a stacked widget) is brought into view
// as the user brings it: its page, and the page holding that one, come to the front.
#pragma once

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

// Brings the page holding control to the front of every tab or stacked widget above it.
inline void MostrarControl(QWidget* control) {
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
        QWidget* padre = w->parentWidget();
        if (auto* pila = qobject_cast<QStackedWidget*>(padre)) {
            if (auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget()))
                pestanas->setCurrentWidget(w);
            else
                pila->setCurrentWidget(w);
        }
    }
}
