// Text encodings of files that came from Windows: cp1252 and the UTF-8-or-cp1252 rule.
#pragma once

#include <QByteArray>
#include <QString>

QString DesdeCp1252(const QByteArray& bytes);
// Characters that cp1252 cannot hold become "?".
QByteArray ACp1252(const QString& texto);
bool EsUtf8Valido(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), cp1252 otherwise.
QString DecodificarTexto(const QByteArray& bytes);
