// TVDRForm: turns its form into a borderless picture window that is dragged with the left
// mouse button and snaps to the screen edges (within 19 pixels), where it stays until the
// mouse has moved more than 20 pixels from where the button was pressed.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class TVDRForm : public QObject {
    Q_OBJECT
public:
    // The owner must be a window; any other owner throws std::invalid_argument.
    explicit TVDRForm(QWidget* form);
    ~TVDRForm() override;

    const QPixmap& Fondo() const { return fondo_; }
    void SetFondo(const QPixmap& fondo);
    // Tiles the picture over the form instead of stretching it once.
    bool Wallpaper = false;
    int Escala() const { return escala_; }
    // For n other than 0: the form grows to (100 + n) percent and its picture is rebuilt.
    void SetEscala(int n);

    // The form's handlers run after these, as before.
    void Paint();
    void FormMouseDown(Qt::MouseButton boton, QPoint local);
    void FormMouseMove(QPoint local);
    void FormMouseUp(Qt::MouseButton boton, QPoint local);
    void FormOnTop();
    void FormNormal();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void QuitarBorde();
    void CambiarBandera(Qt::WindowType bandera, bool activa);

    QPointer<QWidget> form_;
    bool formMuriendo_ = false;
    QPixmap fondo_;
    QPixmap buffer_;
    bool bufferListo_ = false;
    int escala_ = 0;
    QPoint pulsado_{-1, -1};
    bool fijoIzq_ = false, fijoDer_ = false, fijoArr_ = false, fijoAba_ = false;
};
