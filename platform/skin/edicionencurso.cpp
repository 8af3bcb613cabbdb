/*
 * Finds each visible top-level window that implements TEdicionEnCurso, sorts the deepest first,
 * and has each save its edit through Guardado; the log line for a dropped edit is built here too.
 */
#include "edicionencurso.h"

#include "vdrlog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

// Counts parent links up to the top: a dialog whose parent is a main window gets 1, the main
// window 0.
int Profundidad(const QWidget* w) {
    int n = 0;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        ++n;
    return n;
}

} // namespace

void GuardarEdicionesAlTerminarSesion() {
    // QPointer turns null if a window is deleted while an earlier one saves, so the loop below
    // skips it.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<TEdicionEnCurso*>(w))
            ventanas << w;
    // A dialog opened over a window writes first: its Aceptar may go through that window.
    std::stable_sort(ventanas.begin(), ventanas.end(),
                     [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
                         return Profundidad(a) > Profundidad(b);
                     });
    for (const QPointer<QWidget>& w : ventanas)
        if (w && w->isVisible())
            Guardado(QStringLiteral("Guardando edición al terminar la sesión."),
                     [&] { dynamic_cast<TEdicionEnCurso*>(w.data())->GuardarAlTerminarSesion(); });
}

void RegistrarEdicionDescartada(const QString& ventana, const QString& campo) {
    // Without the error log the dropped edit is not recorded anywhere.
    if (!LogErrores)
        return;
    QString linea = QStringLiteral("Edición no guardada al terminar la sesión: ") + ventana;
    if (!campo.isEmpty())
        linea += QStringLiteral(", campo ") + campo;
    LogErrores->X(linea + QLatin1Char('.'));
}
