/*
 * Checks the update code's CRC, difference applier and LH5 expander against streams built by hand
 * here or by paquetes. Small helpers write little-endian fields, copy blocks, table records and
 * the end marker. Aplicar runs ApplyDiff over in-memory buffers and adds up what its progress
 * callback reports. Each test builds a stream, runs it and compares the output, or expects a
 * runtime_error from a damaged stream.
 */
#include "paquetes.h"

#include "UCrcActualizacion.h"
#include "UDiferencias.h"
#include "ULH5.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

namespace {

QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray U16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Runs a difference stream over an old file; throws as the applier does.
QByteArray Aplicar(const QByteArray& dif, const QByteArray& viejo, qint64* consumidos = nullptr) {
    // d is the difference stream, o the old file and w the output; all three are in-memory
    // buffers.
    QBuffer d, o, w;
    d.setData(dif);
    o.setData(viejo);
    d.open(QIODevice::ReadOnly);
    o.open(QIODevice::ReadOnly);
    w.open(QIODevice::WriteOnly);
    qint64 total = 0;
    // The callback reports stream bytes consumed; LiteralReproduceLosBytes checks that their sum
    // equals the whole stream's length.
    ApplyDiff(d, o, w, [&](qint64 n) { total += n; });
    if (consumidos)
        *consumidos = total;
    return w.data();
}

// A copy block over a window with its literal bytes and table records.
QByteArray BloqueCopia(const QByteArray& ventana, const QByteArray& salida,
                       const QByteArray& literal, const QByteArray& tabla) {
    // Layout: window length, kind 1, CRC of the output, CRC of the window, literal and table
    // lengths, then the literal bytes and the table.
    return U32(quint32(ventana.size())) + '\1' + U32(CRC32(salida)) + U32(CRC32(ventana)) +
           U32(quint32(literal.size())) + U32(quint32(tabla.size())) + literal + tabla;
}

// Ten bytes per record; positions count from 1, so (3, 5, 1) on "ABCDEFGHIJ" puts "EFG" at the
// start of the output.
QByteArray RegistroTabla(quint16 longitud, quint32 origen, quint32 destino) {
    return U16(longitud) + U32(origen) + U32(destino);
}

// An empty literal block, which ends a stream.
const QByteArray Fin = U32(0) + '\0' + U32(0);

} // namespace

TEST(CrcActualizacion, Crc32YFirmaDeFichero) {
    EXPECT_EQ(CRC32("123456789"), 0xCBF43926u);
    const QByteArray firma = FirmaDeBytes("123456789");
    // The signature is 12 bytes: the CRC little-endian, four zero bytes, then the size, 9.
    EXPECT_EQ(firma.toHex(), QByteArray("2639f4cb0000000009000000"));
}

TEST(Diferencias, LiteralReproduceLosBytes) {
    // The 250016 new bytes span three literal chunks, and the old file plays no part.
    const QByteArray nuevo = QByteArray("contenido nuevo ") + QByteArray(250000, 'x');
    qint64 consumidos = 0;
    const QByteArray dif = paquetes::DiferenciaLiteral(nuevo);
    EXPECT_EQ(Aplicar(dif, "viejo", &consumidos), nuevo);
    EXPECT_EQ(consumidos, dif.size());
}

TEST(Diferencias, BloquesDeCopia) {
    const QByteArray ventana("ABCDEFGHIJ");
    // Length 3 from position 5 to position 1, no literal bytes: bytes 5 to 7.
    EXPECT_EQ(Aplicar(BloqueCopia(ventana, "EFG", {}, RegistroTabla(3, 5, 1)) + Fin, ventana),
              QByteArray("EFG"));
    // Literals fill the gaps; a closing record of length 0 ends with new bytes.
    const QByteArray tabla = RegistroTabla(2, 1, 3) + RegistroTabla(0, 1, 7);
    EXPECT_EQ(Aplicar(BloqueCopia(ventana, "xyABzw", "xyzw", tabla) + Fin, ventana),
              QByteArray("xyABzw"));
    // The old file is read block after block, front to back.
    const QByteArray dos = BloqueCopia("ABCD", "CD", {}, RegistroTabla(2, 3, 1)) +
                           BloqueCopia("EFGH", "E", {}, RegistroTabla(1, 1, 1)) + Fin;
    // The second block's window "EFGH" starts where the first one ended, so (1, 1, 1) picks "E".
    EXPECT_EQ(Aplicar(dos, "ABCDEFGH"), QByteArray("CDE"));
}

TEST(Diferencias, FlujosDanadosFallan) {
    const QByteArray ventana("ABCDEFGHIJ");
    const QByteArray literal = U32(0) + '\0' + U32(3) + U32(CRC32("abc")) + "abc";
    const struct {
        const char* caso;
        QByteArray dif;
    } casos[] = {
        {"kind desconocido", U32(0) + '\2' + U32(0)},
        {"crc del literal", U32(0) + '\0' + U32(3) + U32(CRC32("abd")) + "abc" + Fin},
        {"crc de la ventana", BloqueCopia("ABCDEFGHIX", "EFG", {}, RegistroTabla(3, 5, 1)) + Fin},
        {"crc de la salida", BloqueCopia(ventana, "EFH", {}, RegistroTabla(3, 5, 1)) + Fin},
        {"copia fuera de la ventana", BloqueCopia(ventana, "IJ", {}, RegistroTabla(3, 9, 1)) + Fin},
        {"ventana mayor que el buffer", U32(2097153) + '\0' + U32(0)},
        {"flujo cortado", literal},
        {"ventana más larga que el fichero viejo", U32(20) + '\0' + U32(0)},
    };
    // Each case must throw: the unknown kind 2, a wrong CRC, a copy of 3 from position 9 in a
    // 10-byte window, a window one byte over 2 MiB, a literal with no end marker, and a window of
    // 20 over a 10-byte old file.
    for (const auto& c : casos)
        EXPECT_THROW(Aplicar(c.dif, ventana), std::runtime_error) << c.caso;
}

TEST(LH5, ExpandeVariosBloques) {
    QByteArray datos;
    // 150000 varied bytes take three LH5 blocks, so the expander has to read across block
    // boundaries.
    for (int i = 0; i < 150000; ++i)
        datos.append(char((i * 7 + i / 300) & 0xFF));
    QBuffer entrada, salida;
    entrada.setData(QByteArray("cabecera") + paquetes::ComprimirLH5(datos));
    entrada.open(QIODevice::ReadOnly);
    // The stream starts after an 8-byte header, so decoding has to begin at the device's current
    // position.
    entrada.seek(8);
    salida.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ExpandirLH5(entrada, entrada.size(), salida, datos.size()));
    EXPECT_EQ(salida.data(), datos);
    // Data cut short does not expand to the announced size.
    QBuffer corta, otra;
    // Cut to 1000 bytes, the data cannot reach the announced size, so the expander must return
    // false.
    corta.setData(paquetes::ComprimirLH5(datos).left(1000));
    corta.open(QIODevice::ReadOnly);
    otra.open(QIODevice::WriteOnly);
    EXPECT_FALSE(ExpandirLH5(corta, corta.size(), otra, datos.size()));
}
