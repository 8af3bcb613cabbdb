// The comma-separated files of the special dates: a field is quoted when it holds a comma, a
// quote or a character up to the blank, inner quotes doubled; lines end in CRLF. The reader is
// strict: a line whose quotes do not close, or with text after a closing quote, is refused,
// named by its number, and the lines after it are read on their own.
#pragma once

#include "ResumenImportacion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

QString CampoCSV(const QString& campo);
QString LineaCSV(const QStringList& campos);
// The fields of one line; false when the line is malformed.
bool PartirLineaCSV(const QString& linea, QStringList& campos, QChar separador = u',');
// The separator of a file: "," or ";" (what a spreadsheet under Spanish settings writes), the
// one that splits the first line that only one of them splits into fields whose first is
// valid; "," when no line tells.
QChar SeparadorCSV(const QList<QString>& lineas,
                   const std::function<bool(const QString&)>& primerCampoValido);
// One record of a file: the line it starts on (from 1), its text (a quoted field may hold the
// line breaks of the following lines) and whether its quotes close.
struct TRegistroCSV {
    int Linea = 0;
    QString Texto;
    bool Cerrado = true;
};
// The records of a file's bytes: UTF-8 when valid, else cp1252; lines end in CR LF, LF or CR;
// blank lines are none. A quote left open on a line takes in the next lines only as far as
// it closes and the whole still splits into fields; else that line alone is the record (not
// closed) and the next line starts the next one.
QList<TRegistroCSV> RegistrosFicheroCSV(const QByteArray& bytes);
// The records' texts.
QList<QString> LineasFicheroCSV(const QByteArray& bytes);
// A whole file in UTF-8.
QByteArray FicheroCSV(const QList<QStringList>& filas);

struct TFilaFecha;

// What an import adds to a list, given the rows it has (each record split by PartirLineaCSV at
// the file's separator).
// Rows added earlier in the same file count as held. A record that cannot be read, lacks a
// field or holds no valid date is skipped; when resumen is given it counts every record and
// names the skipped ones by their line, and a text too long for its column is shortened to
// it (DESCRI 50, EMAIL 100 characters: an address that long is left out) with a warning.
// Fixed holidays: {FECHA "mm/dd", DESCRI} for a valid month and day not held yet.
QList<QStringList> ImportarFijos(QStringList fechasExistentes, const QList<TRegistroCSV>& registros,
                                 TResumenImportacion* resumen = nullptr);
// Variable holidays: a date not held yet (porDescri false). Anniversaries, expiries and
// birthdays (porDescri): no row with that date whose DESCRI starts with the trimmed text,
// case aside; birthdays take the third field as EMAIL.
QList<TFilaFecha> ImportarFechas(QList<TFilaFecha> existentes, const QList<TRegistroCSV>& registros,
                                 bool porDescri, bool conEmail,
                                 TResumenImportacion* resumen = nullptr);
// The same over bare lines, numbered from 1.
QList<QStringList> ImportarFijos(QStringList fechasExistentes, const QList<QString>& lineas);
QList<TFilaFecha> ImportarFechas(QList<TFilaFecha> existentes, const QList<QString>& lineas,
                                 bool porDescri, bool conEmail);
