/*
 * Decrypts IDEA data in a feedback mode built by hand. The key is the first ClaveIdea bytes of the
 * RIPEMD-256 digest of the password, and the feedback register starts as the encryption of an
 * all-0xFF block. Each full block is chained through the register, which is then XORed with the
 * ciphertext block; a trailing partial block is XORed with E(register). The register lives in
 * TEstado and carries over between calls, so the pieces of one stream must pass through one object
 * in order.
 */
#include "vdrdec.h"

#include <QFile>
#include <cryptopp/idea.h>
#include <cryptopp/misc.h>
#include <cryptopp/ripemd.h>

using CryptoPP::byte;

struct TCifradoIdeaCts::TEstado {
    CryptoPP::IDEA::Encryption cifra;
    CryptoPP::IDEA::Decryption descifra;
    byte realimentacion[BloqueIdea];
};

namespace {

const byte* B(const QByteArray& b) {
    return reinterpret_cast<const byte*>(b.constData());
}

} // namespace

// A password of any length yields ClaveIdea bytes of key; the rest of the digest is dropped.
QByteArray ClaveIdeaDePassword(const QByteArray& password) {
    QByteArray resumen(CryptoPP::RIPEMD256::DIGESTSIZE, '\0');
    CryptoPP::RIPEMD256().CalculateDigest(reinterpret_cast<byte*>(resumen.data()), B(password),
                                          std::size_t(password.size()));
    return resumen.left(ClaveIdea);
}

TCifradoIdeaCts::TCifradoIdeaCts(const QByteArray& password) : e_(std::make_unique<TEstado>()) {
    QByteArray clave = ClaveIdeaDePassword(password);
    e_->cifra.SetKey(B(clave), ClaveIdea);
    e_->descifra.SetKey(B(clave), ClaveIdea);
    // The temporary copy of the key is wiped once both key schedules hold it.
    CryptoPP::SecureWipeArray(reinterpret_cast<byte*>(clave.data()), std::size_t(clave.size()));
    std::fill(std::begin(e_->realimentacion), std::end(e_->realimentacion), byte(0xFF));
    e_->cifra.ProcessBlock(e_->realimentacion);
}

TCifradoIdeaCts::~TCifradoIdeaCts() = default;

// A piece shorter than a block, the same both ways: XOR with E(F), then F := F xor E(F).
void TCifradoIdeaCts::Cola(const unsigned char* s, unsigned char* d, int largo) {
    byte k[BloqueIdea];
    byte* f = e_->realimentacion;
    // With no xor block this only encrypts the register into k.
    e_->cifra.ProcessAndXorBlock(f, nullptr, k);
    for (int i = 0; i < largo; ++i)
        d[i] = s[i] ^ k[i];
    for (int i = 0; i < BloqueIdea; ++i)
        f[i] ^= k[i];
}

// Each block gives C = E(P xor F), then F := F xor C. The output has the input's length; an empty
// input returns empty and leaves the register unchanged.
QByteArray TCifradoIdeaCts::Cifrar(const QByteArray& claro) {
    QByteArray salida(claro.size(), '\0');
    byte* d = reinterpret_cast<byte*>(salida.data());
    const byte* s = B(claro);
    byte* f = e_->realimentacion;
    qsizetype resto = claro.size();
    for (; resto >= BloqueIdea; resto -= BloqueIdea, s += BloqueIdea, d += BloqueIdea) {
        for (int i = 0; i < BloqueIdea; ++i)
            d[i] = s[i] ^ f[i];
        e_->cifra.ProcessBlock(d);
        for (int i = 0; i < BloqueIdea; ++i)
            f[i] ^= d[i];
    }
    if (resto > 0)
        Cola(s, d, int(resto));
    return salida;
}

QByteArray TCifradoIdeaCts::Descifrar(const QByteArray& cifrado) {
    QByteArray salida(cifrado.size(), '\0');
    byte* d = reinterpret_cast<byte*>(salida.data());
    const byte* s = B(cifrado);
    byte* f = e_->realimentacion;
    qsizetype resto = cifrado.size();
    for (; resto >= BloqueIdea; resto -= BloqueIdea, s += BloqueIdea, d += BloqueIdea) {
        // P = D(C) xor F inverts Cifrar, and F is then updated with the ciphertext exactly as
        // Cifrar updates it.
        e_->descifra.ProcessAndXorBlock(s, f, d);
        for (int i = 0; i < BloqueIdea; ++i)
            f[i] ^= s[i];
    }
    if (resto > 0)
        Cola(s, d, int(resto));
    return salida;
}

bool DescifrarFicheroIdea(const QString& origen, const QString& destino, const QByteArray& password,
                          QString* error) {
    QFile entrada(origen);
    QFile salida(destino);
    // ExistingOnly makes the open fail when destino does not already exist.
    if (!entrada.open(QIODevice::ReadOnly) ||
        !salida.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer %1 o escribir %2.").arg(origen, destino);
        return false;
    }
    TCifradoIdeaCts cifrado(password);
    constexpr qint64 Trozo = 64 * 1024; // a multiple of the block
    while (!entrada.atEnd()) {
        const QByteArray trozo = entrada.read(Trozo);
        // An empty read before the end or a short write stops with an error, and destino keeps
        // whatever was written so far.
        if (trozo.isEmpty() || salida.write(cifrado.Descifrar(trozo)) != trozo.size()) {
            if (error)
                *error = QStringLiteral("Error al descifrar %1.").arg(origen);
            return false;
        }
    }
    if (!salida.flush()) {
        if (error)
            *error = QStringLiteral("Error al escribir %1.").arg(destino);
        return false;
    }
    return true;
}
