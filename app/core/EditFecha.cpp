#include "EditFecha.h"

#include "prompter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString kFormato = QStringLiteral("dd/MM/yyyy");

QDate LeerTexto(const QString& texto) {
    return QDate::fromString(texto.trimmed(), kFormato);
}

} // namespace

TEditFecha::TEditFecha(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(kFormato);
    // Typed over like a form: digits replace digits and the slashes stay where they are.
    lineEdit()->setInputMask(QStringLiteral("99/99/9999"));
    // The date box would otherwise take each section alone whenever the cursor moves, putting
    // back (or clamping) a day the month being typed does not have yet.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this,
               SLOT(_q_editorCursorPositionChanged(int, int)));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { MarcarTexto(); });
}

bool TEditFecha::TextoValido() const {
    return LeerTexto(lineEdit()->text()).isValid();
}

QValidator::State TEditFecha::validate(QString& texto, int&) const {
    const QDate d = LeerTexto(texto);
    return d.isValid() && d >= minimumDate() && d <= maximumDate() ? QValidator::Acceptable
                                                                   : QValidator::Intermediate;
}

void TEditFecha::fixup(QString&) const {
    // What the user typed is never turned into another date.
}

QDateTime TEditFecha::dateTimeFromText(const QString& texto) const {
    // In the box's own time zone: read as local time and kept in another, midnight would fall
    // on the day before.
    QDateTime d = dateTime();
    d.setDate(LeerTexto(texto));
    return d;
}

void TEditFecha::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        QDateEdit::keyPressEvent(evento);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!TextoValido()) {
            Rechazar();
            return;
        }
        QDateEdit::keyPressEvent(evento);
        return;
    default:
        // Straight to the text: the box's own editing works section by section.
        static_cast<QObject*>(lineEdit())->event(evento);
    }
}

void TEditFecha::focusOutEvent(QFocusEvent* evento) {
    if (!rechazando_ && !TextoValido())
        Rechazar();
    QDateEdit::focusOutEvent(evento);
}

void TEditFecha::Rechazar() {
    rechazando_ = true;
    const QString texto = lineEdit()->text();
    lineEdit()->setText(date().toString(kFormato));
    Prompter().Avisar(QStringLiteral("La fecha \"%1\" no es válida.").arg(texto), this);
    rechazando_ = false;
}

void TEditFecha::MarcarTexto() {
    // A text that is no date shows it at once, in red.
    QPalette p = lineEdit()->palette();
    p.setColor(QPalette::Text, TextoValido() ? palette().color(QPalette::Text) : QColor(Qt::red));
    lineEdit()->setPalette(p);
}

bool TEditFecha::ComprobarFechas(QWidget* ventana) {
    for (QDateEdit* caja : ventana->findChildren<QDateEdit*>()) {
        auto* f = dynamic_cast<TEditFecha*>(caja);
        if (f && f->isEnabled() && !f->TextoValido()) {
            f->Rechazar();
            f->setFocus();
            return false;
        }
    }
    return true;
}
