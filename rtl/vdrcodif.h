// Text encodings of files that came from Windows: cp1252, the DOS code page cp850 and the
// UTF-8-or-cp1252 rule.
#pragma once

#include <QByteArray>
#include <QString>

QString DesdeCp1252(const QByteArray& bytes);
// Characters that cp1252 cannot hold become "?".
QByteArray ACp1252(const QString& texto);
// Text files written by DOS programs (the OEM code page of Western Europe).
QString DesdeCp850(const QByteArray& bytes);
// Names in zip archives without the UTF-8 flag, as DOS and Windows zip tools write them.
QString DesdeCp437(const QByteArray& bytes);
bool EsUtf8Valido(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8, cp1252 otherwise; a UTF-8 byte-order mark in front
// is dropped in both cases.
QString DecodificarTexto(const QByteArray& bytes);
