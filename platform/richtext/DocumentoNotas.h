// The notes manager's stored document: the whole document (text, styles, lists, pictures) as
// RTF compressed with zlib behind a short signature, so a blob is small and self-describing.
// Blobs that hold plain RTF (day notes copied in, older rows) load as well.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

QByteArray GuardarDocumentoNotas(const QTextDocument& documento);
// False (with *error in Spanish) when the blob is damaged; the document is then left untouched.
// An empty blob gives an empty document.
bool CargarDocumentoNotas(const QByteArray& blob, QTextDocument* documento,
                          QString* error = nullptr);
// Plain text with lines of at most `ancho` characters, broken at blanks where there are any
// (the text export of the notes manager).
QString TextoEnLineas(const QTextDocument& documento, int ancho = 80);
