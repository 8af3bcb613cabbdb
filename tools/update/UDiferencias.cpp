/*
 * Rebuilds a file from its old version and a difference stream made of sections. Each section
 * first names how many old bytes to load into the window, read straight on from the old file, then
 * a type byte. Type 0 carries a literal chunk with its CRC, written as is, and a zero-length
 * literal ends the stream. Type 1 carries a copy block that ApplyDiffBlock builds from literal
 * bytes and window ranges. An oversized length, a short read, an unknown type or a CRC mismatch
 * throws "CRC Error".
 */
#include "UDiferencias.h"

#include "UCrcActualizacion.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void ErrorCrc() {
    throw std::runtime_error("CRC Error");
}

void Leer(QIODevice& d, char* destino, qint64 n) {
    // A short read counts as damaged data, whether it comes from the stream or from the old file.
    if (n > 0 && d.read(destino, n) != n)
        ErrorCrc();
}

quint32 LeerU32(QIODevice& d) {
    char b[4];
    Leer(d, b, 4);
    return qFromLittleEndian<quint32>(b);
}

// A length that must fit in one working buffer.
qint64 LeerLongitud(QIODevice& d) {
    const qint64 n = LeerU32(d);
    // Capping every length at the buffer size keeps the reads and memcpy calls below inside the
    // four buffers.
    if (n > TamanoBufferDiferencias)
        ErrorCrc();
    return n;
}

struct TBuffers {
    std::vector<char> Literal, Ventana, Salida, Tabla;
    TBuffers()
        : Literal(TamanoBufferDiferencias), Ventana(TamanoBufferDiferencias),
          Salida(TamanoBufferDiferencias), Tabla(TamanoBufferDiferencias) {}
};

// One copy block: literal runs fill the gaps between the table's copies from the window.
qint64 ApplyDiffBlock(QIODevice& d, TBuffers& b, qint64 ventana, qint64& informado,
                      const std::function<void(qint64)>& progreso) {
    const qint64 a = LeerLongitud(d);
    const qint64 t = LeerLongitud(d);
    Leer(d, b.Literal.data(), a);
    Leer(d, b.Tabla.data(), t);
    // Output and literal positions are 1-based, as are the table's origins and destinations. Each
    // 10-byte entry is a 16-bit length, a 32-bit window origin and a 32-bit output destination,
    // and a remainder under 10 bytes is ignored. Example: at salida 1, the entry {4, 1, 3} copies
    // 2 literal bytes to output 1..2 and then window bytes 1..4 to 3..6, leaving salida at 7, so 6
    // is returned.
    qint64 salida = 1;
    qint64 literal = 1;
    for (qint64 i = 0; i < t / 10; ++i) {
        progreso(d.pos() - informado);
        informado = d.pos();
        const char* r = b.Tabla.data() + i * 10;
        const qint64 longitud = qFromLittleEndian<quint16>(r);
        const qint64 origen = qFromLittleEndian<quint32>(r + 2);
        const qint64 destino = qFromLittleEndian<quint32>(r + 6);
        // An entry whose destination is not past the current output fills no gap and only appends
        // its window copy.
        if (destino > salida) {
            const qint64 n = destino - salida;
            if (literal - 1 + n > a || salida - 1 + n > TamanoBufferDiferencias)
                ErrorCrc();
            std::memcpy(b.Salida.data() + salida - 1, b.Literal.data() + literal - 1, n);
            salida += n;
            literal += n;
        }
        if (longitud > 0) {
            if (origen < 1 || origen - 1 + longitud > ventana ||
                salida - 1 + longitud > TamanoBufferDiferencias)
                ErrorCrc();
            std::memcpy(b.Salida.data() + salida - 1, b.Ventana.data() + origen - 1, longitud);
            salida += longitud;
        }
    }
    return salida - 1;
}

void Escribir(QIODevice& w, const char* datos, qint64 n) {
    if (n > 0 && w.write(datos, n) != n)
        throw std::runtime_error(w.errorString().toStdString());
}

} // namespace

void ApplyDiff(QIODevice& d, QIODevice& viejo, QIODevice& nuevo,
               const std::function<void(qint64)>& progreso) {
    TBuffers b;
    qint64 informado = d.pos();
    for (;;) {
        const qint64 ventana = LeerLongitud(d);
        Leer(viejo, b.Ventana.data(), ventana);
        char tipo = 0;
        Leer(d, &tipo, 1);
        if (tipo == 0) {
            const qint64 l = LeerLongitud(d);
            if (l == 0)
                break;
            const quint32 crc = LeerU32(d);
            Leer(d, b.Literal.data(), l);
            progreso(d.pos() - informado);
            informado = d.pos();
            if (UpdateCRC32(0, b.Literal.data(), l) != crc)
                ErrorCrc();
            Escribir(nuevo, b.Literal.data(), l);
        } else if (tipo == 1) {
            const quint32 crcSalida = LeerU32(d);
            const quint32 crcVentana = LeerU32(d);
            // The window is checked before use, so old bytes that differ from those the stream
            // expects are refused before any output is written.
            if (UpdateCRC32(0, b.Ventana.data(), ventana) != crcVentana)
                ErrorCrc();
            const qint64 n = ApplyDiffBlock(d, b, ventana, informado, progreso);
            if (UpdateCRC32(0, b.Salida.data(), n) != crcSalida)
                ErrorCrc();
            Escribir(nuevo, b.Salida.data(), n);
        } else {
            ErrorCrc();
        }
    }
    progreso(d.pos() - informado);
}
