/*
 * Hashes passwords with PBKDF2-HMAC-SHA256. Each hash gets a fresh 16-byte salt and yields a
 * 32-byte key, and the prefix, iteration count, salt and hash are joined with '$'. Checking splits
 * the stored value back into its four parts and rejects any malformed part before deriving
 * anything. It then recomputes the hash with the stored salt and count and compares in constant
 * time. A value without the prefix is treated as older clear text and compared exactly.
 */
#include "vdrhash.h"

#include <QByteArray>
#include <QStringList>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace {

const QString Prefijo = QStringLiteral("pbkdf2-sha256");
constexpr int BytesSal = 16;
constexpr int BytesHash = 32;
// Far beyond any stored value of ours: a damaged value must not stall the check.
constexpr int MaxIteraciones = 10000000;

// Derives BytesHash bytes from the UTF-8 form of the text, so the same text always gives the same
// bytes across platforms.
QByteArray Derivar(const QString& texto, const QByteArray& sal, int iteraciones) {
    const QByteArray clave = texto.toUtf8();
    QByteArray salida(BytesHash, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(salida.data()), salida.size(), 0,
                  reinterpret_cast<const CryptoPP::byte*>(clave.constData()), clave.size(),
                  reinterpret_cast<const CryptoPP::byte*>(sal.constData()), sal.size(),
                  unsigned(iteraciones));
    return salida;
}

} // namespace

QString CifrarPassword(const QString& texto, int iteraciones) {
    QByteArray sal(BytesSal, '\0');
    CryptoPP::AutoSeededRandomPool azar;
    azar.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(sal.data()), sal.size());
    // Example: 16 salt bytes give 24 base64 characters and 32 hash bytes give 44, so the result
    // reads "pbkdf2-sha256$120000$" followed by 24 characters, "$" and 44 characters.
    return QStringList{Prefijo, QString::number(iteraciones), QString::fromLatin1(sal.toBase64()),
                       QString::fromLatin1(Derivar(texto, sal, iteraciones).toBase64())}
        .join(QLatin1Char('$'));
}

bool EsHashPassword(const QString& almacenado) {
    return almacenado.startsWith(Prefijo + QLatin1Char('$'));
}

bool ComprobarPassword(const QString& almacenado, const QString& escrito) {
    if (!EsHashPassword(almacenado))
        return almacenado == escrito;
    const QStringList partes = almacenado.split(QLatin1Char('$'));
    // Base64 never contains '$', so a value written by CifrarPassword always splits into exactly
    // four parts.
    if (partes.size() != 4)
        return false;
    bool ok = false;
    const int iteraciones = partes[1].toInt(&ok);
    if (!ok || iteraciones < 1 || iteraciones > MaxIteraciones)
        return false;
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[3].toLatin1());
    // The constant-time comparison reads exactly BytesHash bytes from both sides, so a hash that
    // decodes to any other size is refused first.
    if (sal.isEmpty() || esperado.size() != BytesHash)
        return false;
    const QByteArray calculado = Derivar(escrito, sal, iteraciones);
    // The time this takes does not depend on where the first differing byte lies.
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(calculado.constData()),
                                     reinterpret_cast<const CryptoPP::byte*>(esperado.constData()),
                                     BytesHash);
}
