// The controls of a window as a user works them: found by objectName, clicked or triggered.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace prueba {

// A control by its objectName; a missing one fails the test.
template <typename T = QWidget> T* Control(QObject* w, const char* nombre) {
    T* c = w->findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

// Triggers the action, or clicks the button, of that name.
inline void Pulsar(QObject* w, const char* nombre) {
    if (auto* a = w->findChild<QAction*>(QLatin1String(nombre))) {
        a->trigger();
        return;
    }
    if (auto* b = Control<QAbstractButton>(w, nombre))
        b->click();
}

// A click on remitente of the main window v (a TFZentilo; a template, so that this header
// needs no program library): a quick-actions item and the saint's menu item carry no tag and
// are triggered as their menu does.
template <typename TVentana> void PulsarEnPrincipal(TVentana& v, QObject* remitente) {
    auto* accion = qobject_cast<QAction*>(remitente);
    if (accion && !accion->property("Tag").isValid())
        accion->trigger();
    else
        v.MenuPrincipalBotones(remitente);
}

} // namespace prueba
