// RTF reader into QTextDocument, tolerant of what the Windows rich-edit control, word processors
// and the clipboard write. Unknown control words are ignored; only text that is not RTF fails.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QTextDocument;
class QTextCursor;

// Replaces the document's content with the RTF. False (and *error in Spanish) when it is not RTF;
// the document is then left untouched.
bool LeerRtf(const QByteArray& rtf, QTextDocument* documento, QString* error = nullptr);
// Inserts the RTF at the cursor (paste, insert file).
bool InsertarRtf(const QByteArray& rtf, QTextCursor& cursor, QString* error = nullptr);
// RTF when the bytes begin with "{\rtf", plain text (UTF-8 or cp1252) otherwise, as the rich-edit
// control loads a file.
void CargarTextoORtf(const QByteArray& datos, QTextDocument* documento);
bool EsRtf(const QByteArray& datos);
// The text of an RTF document without its formatting: paragraphs end with "\n" (for searches).
QString TextoPlanoRtf(const QByteArray& rtf);
// The same text read straight from the bytes, as the searches through every note need it fast;
// nullopt where only the full reader can tell (a code page other than cp1252, nesting past the
// reader's limit). For RTF only.
std::optional<QString> TextoPlanoRtfDirecto(const QByteArray& rtf);
// The same text as the full reader gives it.
QString TextoPlanoRtfAnalizado(const QByteArray& rtf);
