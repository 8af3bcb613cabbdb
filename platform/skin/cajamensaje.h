// The skinned message box `M`: the skin's style sheet and colours, and with skinned borders
// its own title bar in place of the system frame.
#pragma once

#include "prompter.h"

#include <QDialog>
#include <QList>

class QPushButton;

// "Aceptar", "Cancelar", "Sí", "No".
QString TextoBoton(TRespuesta r);
// The answer of a box closed without a button (Escape, the title bar, the end of the
// session): Cancelar where there is one, else No; a box with only Aceptar gives Aceptar.
TRespuesta RespuestaEscape(TBotones b);

class TCajaMensaje : public QDialog {
public:
    TCajaMensaje(const QString& texto, TTipoMensaje tipo, TBotones botones, TRespuesta porDefecto,
                 QWidget* padre = nullptr);
    // The button of an answer (objectName "Boton" + its text without accents), or nullptr.
    QPushButton* Boton(TRespuesta r) const;
    // The button pressed; a box closed without a button answers No or Cancelar.
    TRespuesta Respuesta() const { return respuesta_; }
    TRespuesta Ejecutar();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QList<QPair<TRespuesta, QPushButton*>> botones_;
    TRespuesta respuesta_;
    QWidget* titulo_ = nullptr;
    QPoint arrastre_;
};
