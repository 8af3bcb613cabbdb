/*
 * Filters and rewrites typed keys for the edit. A one-character key first goes to OnKeyPress,
 * which may replace it or set it to null to drop it. Numeric mode drops anything but digits and
 * control characters. On key release, Enter moves focus on, numeric text is pulled back into
 * ValorMinimo and ValorMaximo, and a full edit with AutoCompletar advances to the next control.
 */
#include "vdredit.h"

#include <QKeyEvent>

TvdrEdit::TvdrEdit(QWidget* parent) : QLineEdit(parent) {}

void TvdrEdit::Loaded() {
    setFrame(true);
}

void TvdrEdit::keyPressEvent(QKeyEvent* e) {
    if (!isEnabled() || e->text().size() != 1) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar original = e->text().at(0);
    QChar c = original;
    if (OnKeyPress)
        OnKeyPress(this, c);
    // Control characters up to the tab (backspace among them) always pass.
    if (numerico_ && ((c > QLatin1Char('\t') && c < QLatin1Char('0')) || c > QLatin1Char('9')))
        c = QChar();
    if (c.isNull()) {
        e->accept();
        return;
    }
    if (c == original) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // A changed key is passed on as a new event carrying the replacement text, so the line edit
    // inserts the handler's character rather than the one typed.
    QKeyEvent cambiado(e->type(), e->key(), e->modifiers(), QString(c));
    QLineEdit::keyPressEvent(&cambiado);
}

void TvdrEdit::keyReleaseEvent(QKeyEvent* e) {
    if (!isEnabled()) {
        QLineEdit::keyReleaseEvent(e);
        return;
    }
    int key = e->key();
    if (OnKeyUp)
        OnKeyUp(this, key, e->modifiers());
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        key = Qt::Key_Tab;
    }
    if (numerico_ && !text().isEmpty()) {
        bool ok = false;
        const qlonglong v = text().toLongLong(&ok);
        if (ok && ValorMinimo != 0 && v < ValorMinimo)
            setText(QString::number(ValorMinimo));
        if (ok && ValorMaximo != 0 && text().toLongLong() > ValorMaximo)
            setText(QString::number(ValorMaximo));
    }
    if (AutoCompletar && text().size() >= maxLength())
        focusNextChild();
    QLineEdit::keyReleaseEvent(e);
}
