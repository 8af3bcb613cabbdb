/*
 * Shows in a label the part of its text that fits its box and ends it with "…", keeping the whole
 * text in the label's "textoCompleto" property and as its tooltip. Labels that wrap words are cut
 * between words; other labels are cut at the right edge by width. MostrarAcortado installs a
 * watcher object only on the first call for a label, because the property is still unset then. The
 * watcher re-cuts the stored text whenever the box's size, font or style changes.
 */
#include "TextoAcortado.h"

#include <QEvent>
#include <QLabel>

namespace {

const char* const PropiedadTexto = "textoCompleto";

// The text may use the contents rectangle less the margin on each side, and less the indent from
// the width when the indent is positive.
QRect Sitio(const QLabel* l) {
    const int m = l->margin();
    QRect r = l->contentsRect().adjusted(m, m, -m, -m);
    if (l->indent() > 0)
        r.setWidth(r.width() - l->indent());
    return r;
}

// Whether texto, wrapped at the box's width, fits it (measured as the label lays it out; a
// word longer than the width overflows it).
bool Cabe(const QLabel* l, const QRect& sitio, const QString& texto) {
    const QRect medida = l->fontMetrics().boundingRect(sitio, Qt::TextWordWrap, texto);
    return medida.height() <= sitio.height() && medida.width() <= sitio.width();
}

QString Acortar(const QLabel* l, const QString& texto) {
    const QRect sitio = Sitio(l);
    // A box with no area yet, as before the first layout, gets the whole text; a later Resize cuts
    // it.
    if (sitio.width() <= 0 || sitio.height() <= 0)
        return texto;
    if (!l->wordWrap())
        return l->fontMetrics().elidedText(texto, Qt::ElideRight, sitio.width());
    if (Cabe(l, sitio, texto))
        return texto;
    // The longest start, cut between words, that fits with the ellipsis.
    const QStringList palabras = texto.split(QLatin1Char(' '));
    const auto inicio = [&](qsizetype n) {
        QString t = QStringList(palabras.mid(0, n)).join(QLatin1Char(' '));
        // Strips any trailing non-letter characters, such as a comma or a space, so "San Pedro,"
        // becomes "San Pedro…".
        while (!t.isEmpty() && !t.back().isLetterOrNumber())
            t.chop(1);
        return t + QChar(0x2026);
    };
    // This is a binary search over word counts: bajo is the longest start known to fit. Medio
    // rounds up so the loop always ends; with 5 words it tries 3, then 4 or 1.
    qsizetype bajo = 0, alto = palabras.size();
    while (bajo < alto) {
        const qsizetype medio = (bajo + alto + 1) / 2;
        if (Cabe(l, sitio, inicio(medio)))
            bajo = medio;
        else
            alto = medio - 1;
    }
    // When not even the first word fits, the text is cut by width instead.
    if (bajo > 0)
        return inicio(bajo);
    return l->fontMetrics().elidedText(texto, Qt::ElideRight, sitio.width());
}

class TVigiaAcortado : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type t = evento->type();
        if (t == QEvent::Resize || t == QEvent::FontChange || t == QEvent::StyleChange ||
            t == QEvent::Polish)
            if (auto* l = qobject_cast<QLabel*>(objeto)) {
                const QString corto = Acortar(l, TextoCompleto(l));
                if (corto != l->text())
                    l->setText(corto);
            }
        // Returning false lets the label still handle the event itself.
        return false;
    }
};

} // namespace

void MostrarAcortado(QLabel* etiqueta, const QString& texto) {
    // The watcher is parented to the label, so it lives and dies with it.
    if (!etiqueta->property(PropiedadTexto).isValid())
        etiqueta->installEventFilter(new TVigiaAcortado(etiqueta));
    etiqueta->setProperty(PropiedadTexto, texto);
    etiqueta->setToolTip(texto);
    etiqueta->setText(Acortar(etiqueta, texto));
}

QString TextoCompleto(const QLabel* etiqueta) {
    const QVariant v = etiqueta->property(PropiedadTexto);
    return v.isValid() ? v.toString() : etiqueta->text();
}
