/*
 * Keeps a tab bar within its widget's width by shrinking the tab captions in steps.
 * CompactarPestanas stores each page's original caption and tooltip as properties on the page. It
 * then runs Ajustar again on every resize and every change of page. Ajustar restores the originals
 * first and moves the captions of tabs with an icon into their tooltips, the current tab last. If
 * the bar is still too wide, it elides the remaining captions and drops the scroll buttons.
 */
#include "PestanasCompactas.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char* const PropiedadTitulo = "tituloPestana";
const char* const PropiedadAyuda = "ayudaPestana";

void Ajustar(QTabWidget* t) {
    QTabBar* barra = t->tabBar();
    barra->setUsesScrollButtons(true);
    barra->setElideMode(Qt::ElideNone);
    // Restoring from the stored properties each time lets captions come back when the widget
    // grows.
    for (int i = 0; i < t->count(); ++i) {
        const QWidget* p = t->widget(i);
        t->setTabText(i, p->property(PropiedadTitulo).toString());
        t->setTabToolTip(i, p->property(PropiedadAyuda).toString());
    }
    const auto cabe = [&] { return barra->sizeHint().width() <= t->contentsRect().width(); };
    const auto conAyuda = [t](int i) {
        if (!t->tabText(i).isEmpty())
            t->setTabToolTip(i, t->tabText(i));
    };
    const auto soloImagen = [&](int i) {
        if (t->tabIcon(i).isNull())
            return;
        conAyuda(i);
        t->setTabText(i, QString());
    };
    if (cabe())
        return;
    // Other tabs lose their text first; the current tab keeps its caption unless the bar still
    // does not fit.
    for (int i = 0; i < t->count(); ++i)
        if (i != t->currentIndex())
            soloImagen(i);
    if (!cabe())
        soloImagen(t->currentIndex());
    if (cabe())
        return;
    // Tabs without a picture: their captions shortened, whole in the tooltip.
    for (int i = 0; i < t->count(); ++i)
        conAyuda(i);
    barra->setElideMode(Qt::ElideRight);
    barra->setUsesScrollButtons(false);
}

class TVigiaPestanas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // The flag stops a resize caused by the adjustment itself from entering Ajustar again.
        if (evento->type() == QEvent::Resize && !ajustando_) {
            ajustando_ = true;
            Ajustar(static_cast<QTabWidget*>(objeto));
            ajustando_ = false;
        }
        // Returning false lets the widget handle the resize as usual.
        return false;
    }

private:
    bool ajustando_ = false;
};

} // namespace

void CompactarPestanas(QTabWidget* paginas) {
    // Call after all pages are added: Ajustar rebuilds every caption from these properties, and a
    // page without them would get an empty caption.
    for (int i = 0; i < paginas->count(); ++i) {
        QWidget* p = paginas->widget(i);
        p->setProperty(PropiedadTitulo, paginas->tabText(i));
        p->setProperty(PropiedadAyuda, paginas->tabToolTip(i));
    }
    // The filter is parented to the tab widget, so it is deleted with it.
    paginas->installEventFilter(new TVigiaPestanas(paginas));
    QObject::connect(paginas, &QTabWidget::currentChanged, paginas,
                     [paginas] { Ajustar(paginas); });
    Ajustar(paginas);
}
