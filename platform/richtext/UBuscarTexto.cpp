/*
 * A non-modal find or replace dialog for a QTextEdit, built from one form whose replace widgets
 * are hidden in find mode. Each button click reads the text fields and the current checkbox
 * options and passes them to BuscarTexto, ReemplazarTexto or ReemplazarTodo for the target editor.
 * Abrir can switch the dialog to another editor. A false result from find or replace shows a
 * not-found message that includes the searched text.
 */
#include "UBuscarTexto.h"

#include "prompter.h"
#include "ui_UBuscarTexto.h"

#include <QTextEdit>

TFBuscarTexto::TFBuscarTexto(QTextEdit& editor, bool reemplazar, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FBuscarTexto>()), editor_(&editor) {
    ui->setupUi(this);
    // Non-modal, so the user can keep typing in the editor while the dialog stays open.
    setModal(false);
    if (reemplazar) {
        setObjectName(QStringLiteral("FReemplazarTexto"));
        setWindowTitle(QStringLiteral("Reemplazar texto"));
    }
    // These four widgets exist only for replacing, so the find dialog hides them.
    for (QWidget* w :
         {static_cast<QWidget*>(ui->EtiReemplazar), static_cast<QWidget*>(ui->TextoReemplazar),
          static_cast<QWidget*>(ui->BotonReemplazar),
          static_cast<QWidget*>(ui->BotonReemplazarTodo)})
        w->setVisible(reemplazar);
    connect(ui->BotonBuscar, &QPushButton::clicked, this, &TFBuscarTexto::BuscarClick);
    connect(ui->BotonReemplazar, &QPushButton::clicked, this, &TFBuscarTexto::ReemplazarClick);
    connect(ui->BotonReemplazarTodo, &QPushButton::clicked, this,
            &TFBuscarTexto::ReemplazarTodoClick);
    connect(ui->BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFBuscarTexto::~TFBuscarTexto() = default;

void TFBuscarTexto::Abrir(QTextEdit& editor) {
    // This replaces the editor given to the constructor, so one dialog can serve whichever editor
    // opened it last.
    editor_ = &editor;
    editor.setFocus();
    const QString inicial = TextoBuscadoInicial(editor);
    // When no initial text comes back, the previous search text stays in the field.
    if (!inicial.isEmpty())
        ui->TextoBuscar->setText(inicial);
    show();
    raise();
    activateWindow();
}

TOpcionesBusqueda TFBuscarTexto::Opciones() const {
    TOpcionesBusqueda o;
    o.mayusculas = ui->Mayusculas->isChecked();
    o.palabraEntera = ui->PalabraEntera->isChecked();
    o.haciaAbajo = ui->HaciaAbajo->isChecked();
    return o;
}

void TFBuscarTexto::NoEncontrado() {
    Prompter().Informar(MsgTextoNoEncontrado + ui->TextoBuscar->text(), this);
}

void TFBuscarTexto::BuscarClick() {
    // editor_ is a QPointer, which becomes null once the editor is destroyed; the click then does
    // nothing.
    if (editor_ && !BuscarTexto(*editor_, ui->TextoBuscar->text(), Opciones()))
        NoEncontrado();
}

void TFBuscarTexto::ReemplazarClick() {
    if (editor_ && !ReemplazarTexto(*editor_, ui->TextoBuscar->text(), ui->TextoReemplazar->text(),
                                    Opciones()))
        NoEncontrado();
}

void TFBuscarTexto::ReemplazarTodoClick() {
    // The result is not checked, so replacing all never shows the not-found message.
    if (editor_)
        ReemplazarTodo(*editor_, ui->TextoBuscar->text(), ui->TextoReemplazar->text(), Opciones());
}
