// CRC-32 (the zlib/ZIP one) and the 12-byte file signatures of update packages.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

inline constexpr int LongitudFirmaFichero = 12;

quint32 UpdateCRC32(quint32 crc, const char* datos, qint64 longitud);
inline quint32 CRC32(const QByteArray& datos) {
    return UpdateCRC32(0, datos.constData(), datos.size());
}
// CRC-32 from the current position to fin (-1: the end); the position is put back.
// Throws std::runtime_error when the device cannot be read.
quint32 StreamCRC32(QIODevice& flujo, qint64 fin = -1);
// CRC-32 of the whole file, then its size as 64 bits, high half first, little-endian halves.
// Throws std::runtime_error with the system's reason when the file cannot be read.
QByteArray FileSignature(const QString& ruta);
QByteArray FirmaDeBytes(const QByteArray& contenido);
