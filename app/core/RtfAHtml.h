// RTF-to-HTML converter of the note e-mail: a line-by-line substitution over the RTF that our
// rich-text editor writes (header and font table on line 0, colour table on line 1, body lines,
// closing brace). Control words are matched whole, the note's own "&", "<" and ">" are escaped
// and the tags are balanced, so that the page is well-formed HTML.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TEditorRico;

class TVDRBSFRTFConvert {
public:
    int RtfTip = 0;
    int AnsiCPG = 0;
    QString FontDef;
    TEditorRico* RTF = nullptr;
    QString HTMLFichero;

    // Converts the editor's content and writes HTMLFichero (cp1252, CR LF). False, with the reason
    // in *error, when there is no editor, the header lacks its numbers, a colour is not in the
    // colour table or the file cannot be written; the file is then left as it was.
    bool Convertir(QString* error = nullptr);
    // The conversion of RTF lines into HTML lines, dated `hoy`.
    bool ConvertirLineas(const QStringList& rtf, const QDate& hoy, QStringList* html,
                         QString* error = nullptr);
};
