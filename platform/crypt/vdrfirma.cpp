/*
 * Ed25519 key generation, signing and verification over Crypto++. A 32-byte random seed builds a
 * signer, and the public key is read back from that signer, so the pair always matches. Signing
 * returns an empty array for a key of the wrong size or a negative length. Verifying turns a wrong
 * size or any Crypto++ exception into false.
 */
#include "vdrfirma.h"

#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>

namespace {
// Views the array's bytes as the pointer type Crypto++ takes; the array must outlive each use of
// the pointer.
const CryptoPP::byte* Bytes(const QByteArray& b) {
    return reinterpret_cast<const CryptoPP::byte*>(b.constData());
}
} // namespace

TClavesFirma GenerarClavesFirma() {
    CryptoPP::AutoSeededRandomPool azar;
    TClavesFirma r;
    r.Privada.resize(LongitudClavePrivadaFirma);
    azar.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(r.Privada.data()), r.Privada.size());
    // The 32 random bytes are the seed, and the matching public key is derived from it.
    const CryptoPP::ed25519Signer firmante(Bytes(r.Privada));
    const auto& clave = static_cast<const CryptoPP::ed25519PrivateKey&>(firmante.GetPrivateKey());
    r.Publica = QByteArray(reinterpret_cast<const char*>(clave.GetPublicKeyBytePtr()),
                           LongitudClavePublicaFirma);
    return r;
}

QByteArray FirmarDatos(const QByteArray& privada, const char* datos, qint64 longitud) {
    // Checked before the signer is built, because the signer reads exactly 32 bytes from the
    // pointer.
    if (privada.size() != LongitudClavePrivadaFirma || longitud < 0)
        return {};
    const CryptoPP::ed25519Signer firmante(Bytes(privada));
    QByteArray firma(LongitudFirma, '\0');
    // Ed25519 signing is deterministic, so no random source is needed and NullRNG is passed.
    firmante.SignMessage(CryptoPP::NullRNG(), reinterpret_cast<const CryptoPP::byte*>(datos),
                         static_cast<size_t>(longitud),
                         reinterpret_cast<CryptoPP::byte*>(firma.data()));
    return firma;
}

bool VerificarFirma(const QByteArray& publica, const char* datos, qint64 longitud,
                    const QByteArray& firma) {
    if (publica.size() != LongitudClavePublicaFirma || firma.size() != LongitudFirma ||
        longitud < 0)
        return false;
    try {
        const CryptoPP::ed25519Verifier verificador(Bytes(publica));
        return verificador.VerifyMessage(reinterpret_cast<const CryptoPP::byte*>(datos),
                                         static_cast<size_t>(longitud), Bytes(firma),
                                         static_cast<size_t>(firma.size()));
    } catch (const CryptoPP::Exception&) {
        // A key Crypto++ rejects while building the verifier is reported as not valid, not thrown
        // on.
        return false;
    }
}
