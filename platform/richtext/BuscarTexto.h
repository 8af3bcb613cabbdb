// Search and replace in a rich-text editor, shared by the day note and the notes manager: the
// searches of the find and replace dialogs, with their options.
#pragma once

#include <QString>

class QTextCursor;
class QTextEdit;

struct TOpcionesBusqueda {
    bool mayusculas = false; // match case
    bool palabraEntera = false;
    bool haciaAbajo = true;
};

// Searches from the editor's selection (down: after it; up: before it) and selects what it finds.
// False, and the selection as it was, when there is no further occurrence.
bool BuscarTexto(QTextEdit& editor, const QString& texto, const TOpcionesBusqueda& opciones);
// The same from a given place (the day note searches from the top when nothing is selected).
bool BuscarTextoDesde(QTextEdit& editor, const QString& texto, const TOpcionesBusqueda& opciones,
                      const QTextCursor& desde);
// Replaces the selection with reemplazo when it is the find text (by the options' case rule),
// then searches the next occurrence. True when a further occurrence was found and selected.
bool ReemplazarTexto(QTextEdit& editor, const QString& texto, const QString& reemplazo,
                     const TOpcionesBusqueda& opciones);
// Replace and search again until the search fails; one undo step. The number replaced.
int ReemplazarTodo(QTextEdit& editor, const QString& texto, const QString& reemplazo,
                   const TOpcionesBusqueda& opciones);
// The find text a dialog starts with: the selection up to its first line break.
QString TextoBuscadoInicial(const QTextEdit& editor);
