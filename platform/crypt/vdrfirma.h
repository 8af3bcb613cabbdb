// Ed25519 signatures of downloaded updates: nothing downloaded is applied unless it verifies
// against the publisher's public key.
#pragma once

#include <QByteArray>

inline constexpr int LongitudClavePublicaFirma = 32;
inline constexpr int LongitudClavePrivadaFirma = 32;
inline constexpr int LongitudFirma = 64;

struct TClavesFirma {
    QByteArray Publica; // 32 bytes
    QByteArray Privada; // 32 bytes
};

// A new random key pair (publishing tools and tests).
TClavesFirma GenerarClavesFirma();
// The 64-byte signature of the bytes with the private key; empty for a malformed key.
QByteArray FirmarDatos(const QByteArray& privada, const char* datos, qint64 longitud);
// Whether firma is a valid signature of the bytes under the public key. A malformed key or
// signature is simply not valid.
bool VerificarFirma(const QByteArray& publica, const char* datos, qint64 longitud,
                    const QByteArray& firma);
