// The find dialog "Buscar texto" and the replace dialog "Reemplazar texto" of a rich-text editor:
// modeless, each with its own text and options, acting on the editor it was opened for.
#pragma once

#include "BuscarTexto.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QTextEdit;
namespace Ui {
class FBuscarTexto;
}

inline const QString MsgTextoNoEncontrado = QStringLiteral("No se encuentra el texto: ");

class TFBuscarTexto : public QDialog {
    Q_OBJECT
public:
    // reemplazar: the replace dialog, else the find dialog.
    TFBuscarTexto(QTextEdit& editor, bool reemplazar, QWidget* parent = nullptr);
    ~TFBuscarTexto() override;

    // Opens it for editor, the find text preset from the editor's selection when there is one.
    void Abrir(QTextEdit& editor);
    TOpcionesBusqueda Opciones() const;
    void BuscarClick();
    void ReemplazarClick();
    void ReemplazarTodoClick();

private:
    void NoEncontrado();

    std::unique_ptr<Ui::FBuscarTexto> ui;
    QPointer<QTextEdit> editor_;
};
