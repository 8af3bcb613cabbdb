/*
 * Computes zlib's CRC-32 over memory or over part of a device, and packs a CRC with a 64-bit size
 * into 12-byte signatures. StreamCRC32 and FileSignature feed UpdateCRC32, and FirmaDeBytes builds
 * the same layout from bytes in memory, so the two results compare directly.
 */
#include "UCrcActualizacion.h"

#include <QFile>
#include <QtEndian>

#include <stdexcept>
#include <zlib.h>

quint32 UpdateCRC32(quint32 crc, const char* datos, qint64 longitud) {
    while (longitud > 0) {
        // zlib's crc32 takes a uInt length, so long buffers go in slices of at most 1 GiB, each
        // continuing the previous CRC; a length of zero or less returns crc unchanged.
        const uInt trozo = static_cast<uInt>(qMin<qint64>(longitud, 1 << 30));
        crc = static_cast<quint32>(crc32(crc, reinterpret_cast<const Bytef*>(datos), trozo));
        datos += trozo;
        longitud -= trozo;
    }
    return crc;
}

quint32 StreamCRC32(QIODevice& flujo, qint64 fin) {
    const qint64 inicio = flujo.pos();
    if (fin < 0)
        fin = flujo.size();
    QByteArray buffer(65520, '\0');
    quint32 crc = 0;
    qint64 pos = inicio;
    while (pos < fin) {
        const qint64 leidos = flujo.read(buffer.data(), qMin<qint64>(buffer.size(), fin - pos));
        // A zero read before fin also counts as failure; the position is restored before throwing.
        if (leidos <= 0) {
            flujo.seek(inicio);
            throw std::runtime_error(flujo.errorString().toStdString());
        }
        crc = UpdateCRC32(crc, buffer.constData(), leidos);
        pos += leidos;
    }
    flujo.seek(inicio);
    return crc;
}

namespace {
QByteArray Firma(quint32 crc, quint64 tamano) {
    QByteArray r(LongitudFirmaFichero, '\0');
    qToLittleEndian<quint32>(crc, r.data());
    // Example: a size of 0x140000000 bytes puts 1 at offset 4 and 0x40000000 at offset 8.
    qToLittleEndian<quint32>(static_cast<quint32>(tamano >> 32), r.data() + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(tamano), r.data() + 8);
    return r;
}
} // namespace

QByteArray FileSignature(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(f.errorString().toStdString());
    return Firma(StreamCRC32(f), static_cast<quint64>(f.size()));
}

QByteArray FirmaDeBytes(const QByteArray& contenido) {
    return Firma(CRC32(contenido), static_cast<quint64>(contenido.size()));
}
