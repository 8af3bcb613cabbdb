// RTF reader into QTextDocument, tolerant of what the Windows rich-edit control, word processors
// and the clipboard write. Unknown control words are ignored; only text that is not RTF fails.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <optional>

class QTextDocument;
class QTextCursor;

// Marks a link that came with the document (a HYPERLINK field): its text need not be an address,
// so the address scanner leaves it alone, and the writer gives it back as a field.
inline constexpr int PropiedadEnlaceDelDocumento = QTextFormat::UserProperty + 1;

// Replaces the document's content with the RTF. False (and *error in Spanish) when it is not RTF;
// the document is then left untouched. *omitido gets the kinds of content (in Spanish) that the
// editor cannot show and were left out: hidden text, headers and footers, comments, objects.
bool LeerRtf(const QByteArray& rtf, QTextDocument* documento, QString* error = nullptr,
             QStringList* omitido = nullptr);
// Inserts the RTF at the cursor (paste, insert file).
bool InsertarRtf(const QByteArray& rtf, QTextCursor& cursor, QString* error = nullptr,
                 QStringList* omitido = nullptr);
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
