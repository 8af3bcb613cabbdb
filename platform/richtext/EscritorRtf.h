// RTF writer with the line shape of the Windows rich-edit control, which the HTML converter reads
// line by line: header and font table on line 0, colour table on line 1, one paragraph a line
// from line 2, the closing brace alone on the last line. Text is cp1252 with \'xx escapes and
// \uN? for every other character, so the file is plain ASCII.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

QByteArray EscribirRtf(const QTextDocument& documento);
// A plain memo (lines ended by CR LF or LF) as an RTF document in one font.
QByteArray TextoARtf(const QString& texto, const QString& fuente = QStringLiteral("Arial"),
                     int tamano = 10);
