// The date field of every window: a dd/mm/aaaa box typed like a form, not section by section.
// A date typed whole is the date taken; one that is not a date is shown as refused (red) and,
// when the user leaves the box or confirms the window, refused with a message and put back.
#pragma once

#include <QDateEdit>

// No Q_OBJECT of its own: it adds no signal, and the windows find it as a QDateEdit.
class TEditFecha : public QDateEdit {
public:
    explicit TEditFecha(QWidget* parent = nullptr);

    // The text holds a whole, real date.
    bool TextoValido() const;
    // Every date box of the window holds a real date; the first that does not is refused
    // (message, its last date put back, focus on it) and the answer is false.
    static bool ComprobarFechas(QWidget* ventana);

protected:
    QValidator::State validate(QString& texto, int& posicion) const override;
    void fixup(QString& texto) const override;
    QDateTime dateTimeFromText(const QString& texto) const override;
    void keyPressEvent(QKeyEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    // Message, last date back in the box.
    void Rechazar();
    void MarcarTexto();
    bool rechazando_ = false;
};
