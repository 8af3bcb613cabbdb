/*
 * Find and replace over a QTextEdit built on QTextDocument::find: the options become find flags,
 * each search starts at a cursor and selects its match. A replacement only replaces a selection
 * equal to the find text under the case rule. It then leaves the caret where the next search in
 * that direction must start.
 */
#include "BuscarTexto.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

QTextDocument::FindFlags Banderas(const TOpcionesBusqueda& o) {
    QTextDocument::FindFlags f;
    if (o.mayusculas)
        f |= QTextDocument::FindCaseSensitively;
    if (o.palabraEntera)
        f |= QTextDocument::FindWholeWords;
    if (!o.haciaAbajo)
        f |= QTextDocument::FindBackward;
    return f;
}

// Replaces the selection when it is the find text; the caret is left where the next search
// must start, so that a replacement holding the find text is never found again.
bool ReemplazarSeleccion(QTextEdit& editor, const QString& texto, const QString& reemplazo,
                         const TOpcionesBusqueda& o) {
    QTextCursor c = editor.textCursor();
    // A read-only editor, or a selection that is not the find text, is left alone.
    if (!c.hasSelection() || editor.isReadOnly() ||
        QString::compare(c.selectedText(), texto,
                         o.mayusculas ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return false;
    const int inicio = c.selectionStart();
    c.insertText(reemplazo);
    // Upward, the caret goes back to the replacement's start; downward it already lies past the
    // inserted text.
    if (!o.haciaAbajo)
        c.setPosition(inicio);
    editor.setTextCursor(c);
    return true;
}

} // namespace

bool BuscarTextoDesde(QTextEdit& editor, const QString& texto, const TOpcionesBusqueda& opciones,
                      const QTextCursor& desde) {
    if (texto.isEmpty())
        return false;
    const QTextCursor hallado = editor.document()->find(texto, desde, Banderas(opciones));
    if (hallado.isNull())
        return false;
    editor.setTextCursor(hallado);
    editor.ensureCursorVisible();
    return true;
}

bool BuscarTexto(QTextEdit& editor, const QString& texto, const TOpcionesBusqueda& opciones) {
    return BuscarTextoDesde(editor, texto, opciones, editor.textCursor());
}

bool ReemplazarTexto(QTextEdit& editor, const QString& texto, const QString& reemplazo,
                     const TOpcionesBusqueda& opciones) {
    // The result is ignored: with or without a replacement, the next occurrence is searched.
    ReemplazarSeleccion(editor, texto, reemplazo, opciones);
    return BuscarTexto(editor, texto, opciones);
}

int ReemplazarTodo(QTextEdit& editor, const QString& texto, const QString& reemplazo,
                   const TOpcionesBusqueda& opciones) {
    if (texto.isEmpty() || editor.isReadOnly())
        return 0;
    // A separate cursor's edit block groups every replacement into one undo step.
    QTextCursor bloque(editor.document());
    bloque.beginEditBlock();
    // A selection already on the find text counts first.
    int n = ReemplazarSeleccion(editor, texto, reemplazo, opciones) ? 1 : 0;
    while (BuscarTexto(editor, texto, opciones))
        if (ReemplazarSeleccion(editor, texto, reemplazo, opciones))
            ++n;
    bloque.endEditBlock();
    return n;
}

QString TextoBuscadoInicial(const QTextEdit& editor) {
    QString s = editor.textCursor().selectedText();
    const qsizetype corte =
        s.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}\\x{2028}]")));
    return corte >= 0 ? s.left(corte) : s;
}
