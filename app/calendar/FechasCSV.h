// The comma-separated files of the special dates: a field is quoted when it holds a comma, a
// quote or a character up to the blank, inner quotes doubled; lines end in CRLF. The reader is
// strict: a line whose quotes do not close, or with text after a closing quote, is refused.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

QString CampoCSV(const QString& campo);
QString LineaCSV(const QStringList& campos);
// The fields of one line; false when the line is malformed.
bool PartirLineaCSV(const QString& linea, QStringList& campos);
// The lines of a file's bytes: UTF-8 when valid, else cp1252. Quoted fields may span lines.
QList<QString> LineasFicheroCSV(const QByteArray& bytes);
// A whole file in UTF-8.
QByteArray FicheroCSV(const QList<QStringList>& filas);

struct TFilaFecha;

// What an import adds to a list, given the rows it has (each line split by PartirLineaCSV;
// a line that fails is skipped). Rows added earlier in the same file count as held.
// Fixed holidays: {FECHA "mm/dd", DESCRI} for a valid month and day not held yet.
QList<QStringList> ImportarFijos(QStringList fechasExistentes, const QList<QString>& lineas);
// Variable holidays: a date not held yet (porDescri false). Anniversaries, expiries and
// birthdays (porDescri): no row with that date whose DESCRI starts with the trimmed text,
// case aside; birthdays take the third field as EMAIL.
QList<TFilaFecha> ImportarFechas(QList<TFilaFecha> existentes, const QList<QString>& lineas,
                                 bool porDescri, bool conEmail);
