/*
 * Builds update packages byte by byte for the tests, all integers little-endian. Records are added
 * to the current section, and a 7.3.4 to 7.3.5 section is opened when there is none. Cuerpo lays
 * out each section with its length and version strings. SinFirma compresses the body with a
 * literal-only LH5 stream, prefixes the "UPDATE1" mark and a CRC, and Firmado appends the
 * signature and the signed-package mark.
 */
#include "paquetes.h"

#include "UAplicarActualizacion.h"
#include "UCrcActualizacion.h"
#include "vdrfirma.h"

#include <QtEndian>

namespace paquetes {

namespace {

// Little-endian order: 68 becomes the bytes 44 00 00 00.
QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A length byte then the bytes, zero-padded to n + 1 in all; ("7.3.4", 31) gives 05, "7.3.4" and
// 26 zeros, 32 bytes.
QByteArray ShortString(const QByteArray& s, int n) {
    QByteArray b(n + 1, '\0');
    b[0] = char(s.size());
    b.replace(1, s.size(), s);
    return b.left(n + 1);
}

// Packs values into bytes most significant bit first; Salida holds only whole bytes until
// Terminar.
class TBits {
public:
    // Emits the n low bits of valor from the top down; Poner(10, 5) emits 01010.
    void Poner(quint32 valor, int n) {
        for (int i = n - 1; i >= 0; --i) {
            Byte_ = quint8((Byte_ << 1) | ((valor >> i) & 1));
            if (++Usados_ == 8) {
                Salida.append(char(Byte_));
                Byte_ = 0;
                Usados_ = 0;
            }
        }
    }
    // Pads the last partial byte with zero bits; call it once, after the final Poner.
    QByteArray Terminar() {
        while (Usados_ != 0)
            Poner(0, 1);
        return Salida;
    }
    QByteArray Salida;

private:
    quint8 Byte_ = 0;
    int Usados_ = 0;
};

} // namespace

// Data is cut into blocks of at most 65535 bytes, so the count fits in 16 bits: 150000 bytes give
// 65535, 65535 and 18930.
QByteArray ComprimirLH5(const QByteArray& datos) {
    TBits bits;
    for (qsizetype inicio = 0; inicio < datos.size(); inicio += 65535) {
        const qsizetype n = qMin<qsizetype>(65535, datos.size() - inicio);
        bits.Poner(quint32(n), 16);
        // Length table: one value for all, 10 = code length 8.
        bits.Poner(0, 5);
        bits.Poner(10, 5);
        // Codes 0-255 (the bytes), each of length 8 and coded with no bits.
        bits.Poner(256, 9);
        // Distance table unused: one value.
        bits.Poner(0, 4);
        bits.Poner(0, 4);
        // With all 256 codes at length 8, the canonical code of each byte is the byte itself, so
        // it is written raw.
        for (qsizetype i = 0; i < n; ++i)
            bits.Poner(quint8(datos.at(inicio + i)), 8);
    }
    return bits.Terminar();
}

// Each chunk of up to 100000 bytes becomes U32(0), kind 0, its size, its CRC and its bytes; 250016
// bytes give 100000, 100000 and 50016, and an empty literal ends the stream.
QByteArray DiferenciaLiteral(const QByteArray& nuevo) {
    QByteArray d;
    for (qsizetype i = 0; i < nuevo.size(); i += 100000) {
        const QByteArray trozo = nuevo.mid(i, 100000);
        d += U32(0) + '\0' + U32(quint32(trozo.size())) + U32(CRC32(trozo)) + trozo;
    }
    return d + U32(0) + '\0' + U32(0);
}

// Packs a DOS date and time; seconds are stored halved. 2024-03-15 10:30:20 gives the date 22639
// in the high 16 bits and the time 21450 in the low 16 bits.
quint32 FechaDos(int anio, int mes, int dia, int hora, int minuto, int segundo) {
    const quint32 fecha = quint32(((anio - 1980) << 9) | (mes << 5) | dia);
    const quint32 tiempo = quint32((hora << 11) | (minuto << 5) | (segundo / 2));
    return (fecha << 16) | tiempo;
}

TPaquete& TPaquete::Seccion(const QByteArray& desde, const QByteArray& hasta) {
    Secciones_.append({desde, hasta, {}});
    return *this;
}

TPaquete& TPaquete::Registro(const TRegistro& r) {
    if (Secciones_.isEmpty())
        Seccion("7.3.4", "7.3.5");
    // Names are stored in the Windows code page (Latin-1 for these tests).
    QByteArray b = ShortString(QString::fromUtf8(r.Ruta).toLatin1(), 255) +
                   r.FirmaAntes.leftJustified(12, '\0', true) +
                   r.FirmaDespues.leftJustified(12, '\0', true) + U32(r.Tamano) + U32(r.FechaDos) +
                   char(r.Tipo);
    Secciones_.last().Registros += b + r.Datos;
    return *this;
}

TPaquete& TPaquete::ParcheCon(const QByteArray& ruta, const QByteArray& viejo,
                              const QByteArray& nuevo, const QByteArray& diferencias) {
    // Type 1; the data is a length that counts the trailing CRC (the difference size + 4), the
    // differences, then their CRC.
    return Registro({ruta, 1, FirmaDeBytes(viejo), FirmaDeBytes(nuevo), 0, Fecha,
                     U32(quint32(diferencias.size() + 4)) + diferencias + U32(CRC32(diferencias))});
}

TPaquete& TPaquete::Parche(const QByteArray& ruta, const QByteArray& viejo,
                           const QByteArray& nuevo) {
    return ParcheCon(ruta, viejo, nuevo, DiferenciaLiteral(nuevo));
}

TPaquete& TPaquete::Anadir(const QByteArray& ruta, const QByteArray& nuevo, quint8 tipo) {
    return Registro({ruta, tipo, {}, FirmaDeBytes(nuevo), quint32(nuevo.size()), Fecha, nuevo});
}

TPaquete& TPaquete::Borrar(const QByteArray& ruta) {
    // Type 3 carries no signatures, no data and a date of 0.
    return Registro({ruta, 3, {}, {}, 0, 0, {}});
}

QByteArray TPaquete::Cuerpo() const {
    QByteArray cuerpo;
    for (const TSeccion& s : Secciones_)
        cuerpo += U32(quint32(68 + s.Registros.size())) + ShortString(s.Desde, 31) +
                  ShortString(s.Hasta, 31) + s.Registros;
    return cuerpo;
}

QByteArray TPaquete::SinFirma() const {
    const QByteArray cuerpo = Cuerpo();
    // The two flag bytes and the uncompressed body size come before the LH5 data, and the CRC
    // covers all of this but not the "UPDATE1" mark.
    const QByteArray resto = QByteArray(1, Deshacer ? '\1' : '\0') +
                             QByteArray(1, NombreAlterno ? '\1' : '\0') +
                             U32(quint32(cuerpo.size())) + ComprimirLH5(cuerpo);
    return QByteArray("UPDATE1") + U32(CRC32(resto)) + resto;
}

QByteArray TPaquete::Firmado(const QByteArray& privada) const {
    return Firmar(SinFirma(), privada);
}

QByteArray Firmar(const QByteArray& paquete, const QByteArray& privada) {
    // The signature covers every byte of the package as given, and the mark follows it.
    return paquete + FirmarDatos(privada, paquete.constData(), paquete.size()) +
           QByteArray(MarcaFirmaPaquete);
}

QByteArray Zentilo(const char* version, const QByteArray& resto) {
    return QByteArray("ZentiloVersion=") + version + ".1" + '\0' + "versión " + version + resto;
}

} // namespace paquetes
