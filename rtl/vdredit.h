// TvdrEdit: an edit with a numeric mode (only digits can be typed; bounds applied when a key
// is released), Enter moving to the next control, and automatic advance when full.
#pragma once

#include <QLineEdit>
#include <functional>

class TvdrEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TvdrEdit(QWidget* parent = nullptr);

    bool Numerico() const { return numerico_; }
    void SetNumerico(bool valor) { numerico_ = valor; }
    int ValorMinimo = 0; // 0: no bound
    int ValorMaximo = 0; // 0: no bound
    bool AutoCompletar = false;

    // Raised before the edit's own handling; a key set to 0 is dropped.
    std::function<void(QObject* sender, QChar& key)> OnKeyPress;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyUp;

    // The look once created: a single border.
    void Loaded();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool numerico_ = false;
};
