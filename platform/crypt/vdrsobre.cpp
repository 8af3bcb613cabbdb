/*
 * Wraps libsodium for the vault's secrets; Iniciar runs sodium_init once per process and throws
 * when it failed. Fields are sealed with XChaCha20-Poly1305 under a random nonce, behind a version
 * byte. A key record either holds the data key as it is, or seals it under a key that Argon2id
 * derives from the password; the wrapped record stores the salt and limits used. Reading a record
 * checks exact sizes and bounds the stored limits before any Argon2id work. Password hashes use
 * libsodium's own Argon2id string, which embeds its salt and limits.
 */
#include "vdrsobre.h"

#include <sodium.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

constexpr int BytesNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int BytesEtiqueta = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int BytesSal = crypto_pwhash_SALTBYTES;
// Second byte of a key record: 0 for an open key, 1 for a key wrapped under the password.
constexpr char ModoAbierto = 0x00;
constexpr char ModoEnvuelto = 0x01;
// Associated data for the sealed data key, so it only opens in the place of a key record.
const QByteArray AsociadoClave = QByteArrayLiteral("Contras.clave");
// A stored record may ask for no more than this: a damaged one must not exhaust the machine.
constexpr unsigned long long MaxOperaciones = 64;
// 1 GiB.
constexpr unsigned long long MaxMemoria = 1ULL << 30;

void Iniciar() {
    // The static makes sodium_init run only on the first call; a failure is remembered, so every
    // later call throws as well.
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("No se puede iniciar la biblioteca de cifrado.");
}

const unsigned char* U(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
unsigned char* U(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

// Little-endian: byte i holds bits 8i to 8i+7, so 0x0102 is written as 02 01 00 00 00 00 00 00.
void PonerU64(QByteArray& b, unsigned long long v) {
    for (int i = 0; i < 8; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// Builds the value from byte pos+7 down to byte pos, undoing PonerU64. The caller must ensure that
// pos+8 does not exceed the size.
unsigned long long LeerU64(const QByteArray& b, int pos) {
    unsigned long long v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[pos + i]);
    return v;
}

// The key that wraps the data key, from the password and the record's salt and limits.
bool DerivarEnvoltorio(const QString& password, const QByteArray& sal,
                       unsigned long long operaciones, std::size_t memoria, TClaveDatos& salida) {
    QByteArray p = password.toUtf8();
    // A non-zero result means no key was derived, for example when the memory limit cannot be
    // allocated.
    const int rc = crypto_pwhash(salida.Datos(), LongitudClaveDatos, p.constData(),
                                 static_cast<unsigned long long>(p.size()), U(sal), operaciones,
                                 memoria, crypto_pwhash_ALG_ARGON2ID13);
    // The UTF-8 copy of the password is wiped whether or not the derivation succeeded.
    BorrarSecreto(p);
    return rc == 0;
}

} // namespace

TLimitesArgon LimitesArgonModerados() {
    return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

TLimitesArgon LimitesArgonMinimos() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

TClaveDatos::TClaveDatos() {
    bytes_.fill(0);
}
TClaveDatos::~TClaveDatos() {
    // sodium_memzero is not removed by the optimizer, unlike a plain overwrite of an object about
    // to die.
    sodium_memzero(bytes_.data(), bytes_.size());
}
// A copy duplicates the key bytes; each copy wipes its own bytes when destroyed.
TClaveDatos::TClaveDatos(const TClaveDatos& otra) = default;
TClaveDatos& TClaveDatos::operator=(const TClaveDatos& otra) = default;

TClaveDatos TClaveDatos::Aleatoria() {
    Iniciar();
    TClaveDatos c;
    randombytes_buf(c.Datos(), LongitudClaveDatos);
    return c;
}

void ProtegerMemoriaProceso() {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit nada{0, 0};
    setrlimit(RLIMIT_CORE, &nada);
}

void BorrarSecreto(QByteArray& datos) {
    // An empty array has no bytes to wipe; clear then drops the buffer.
    if (!datos.isEmpty())
        sodium_memzero(datos.data(), std::size_t(datos.size()));
    datos.clear();
}

QByteArray SellarCampo(const TClaveDatos& clave, const QByteArray& claro,
                       const QByteArray& asociado) {
    Iniciar();
    // Output is 1 + 24 + n + 16 bytes; for example, a 10-byte field seals to 51. The ciphertext
    // and tag are written straight after the nonce.
    QByteArray salida(1 + BytesNonce + claro.size() + BytesEtiqueta, '\0');
    salida[0] = VersionSobre;
    unsigned char* nonce = U(salida) + 1;
    // A fresh random nonce for each seal; 24 bytes make repeated random nonces practically
    // impossible.
    randombytes_buf(nonce, BytesNonce);
    unsigned long long largo = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + BytesNonce, &largo, U(claro), std::size_t(claro.size()), U(asociado),
        std::size_t(asociado.size()), nullptr, nonce, clave.Datos());
    return salida;
}

std::optional<QByteArray> AbrirCampo(const TClaveDatos& clave, const QByteArray& sellado,
                                     const QByteArray& asociado) {
    Iniciar();
    // The shortest valid input is 41 bytes, the seal of an empty field.
    if (sellado.size() < 1 + BytesNonce + BytesEtiqueta || sellado[0] != VersionSobre)
        return std::nullopt;
    const unsigned char* nonce = U(sellado) + 1;
    // This length includes the tag. For 51 sealed bytes it is 26, leaving 10 clear bytes.
    const std::size_t largoCifrado = std::size_t(sellado.size()) - 1 - BytesNonce;
    QByteArray claro(int(largoCifrado - BytesEtiqueta), '\0');
    unsigned long long largo = 0;
    // Fails on a wrong key, changed bytes or a different asociado, so nothing unauthenticated is
    // returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            U(claro), &largo, nullptr, nonce + BytesNonce, largoCifrado, U(asociado),
            std::size_t(asociado.size()), nonce, clave.Datos()) != 0)
        return std::nullopt;
    return claro;
}

QByteArray RegistroClaveAbierta(const TClaveDatos& clave) {
    QByteArray r;
    // The open record is 34 bytes, and the key in it is unprotected.
    r.append(VersionSobre).append(ModoAbierto);
    r.append(reinterpret_cast<const char*>(clave.Datos()), LongitudClaveDatos);
    return r;
}

TEnvoltorioPassword DerivarEnvoltorioPassword(const QString& password,
                                              const TLimitesArgon& limites) {
    Iniciar();
    // A fresh salt each time, so the same password gives a different wrapping key in each record.
    TEnvoltorioPassword e{QByteArray(BytesSal, '\0'), limites, {}};
    randombytes_buf(U(e.Sal), BytesSal);
    if (!DerivarEnvoltorio(password, e.Sal, limites.Operaciones, limites.Memoria, e.Clave))
        throw std::runtime_error("No hay memoria para derivar la clave de contraseñas.");
    return e;
}

QByteArray RegistroClaveEnvuelta(const TClaveDatos& clave, const TEnvoltorioPassword& envoltorio) {
    QByteArray r;
    // The header is 2 + 16 + 8 + 8 = 34 bytes, followed by the 72-byte sealed key (24-byte nonce,
    // 32-byte key, 16-byte tag), 106 bytes in all.
    r.append(VersionSobre).append(ModoEnvuelto).append(envoltorio.Sal);
    PonerU64(r, envoltorio.Limites.Operaciones);
    PonerU64(r, envoltorio.Limites.Memoria);
    QByteArray bruta(reinterpret_cast<const char*>(clave.Datos()), LongitudClaveDatos);
    // mid(1) drops the version byte that SellarCampo puts first, since the record already starts
    // with one; LeerRegistroClave puts it back before opening.
    r.append(SellarCampo(envoltorio.Clave, bruta, AsociadoClave).mid(1));
    BorrarSecreto(bruta);
    return r;
}

QByteArray RegistroClaveEnvuelta(const TClaveDatos& clave, const QString& password,
                                 const TLimitesArgon& limites) {
    return RegistroClaveEnvuelta(clave, DerivarEnvoltorioPassword(password, limites));
}

bool RegistroEnvuelto(const QByteArray& registro) {
    // Only the mode byte is looked at; the version and size are checked by LeerRegistroClave.
    return registro.size() > 1 && registro[1] == ModoEnvuelto;
}

std::optional<TClaveDatos> LeerRegistroClave(const QByteArray& registro, const QString& password) {
    if (registro.size() < 2 || registro[0] != VersionSobre)
        return std::nullopt;
    TClaveDatos clave;
    if (registro[1] == ModoAbierto) {
        if (registro.size() != 2 + LongitudClaveDatos)
            return std::nullopt;
        std::copy(registro.begin() + 2, registro.end(), reinterpret_cast<char*>(clave.Datos()));
        return clave;
    }
    // 2 version and mode bytes, the 16-byte salt, and two 8-byte limits: 34 bytes.
    constexpr int cabecera = 2 + BytesSal + 16;
    if (registro[1] != ModoEnvuelto ||
        registro.size() != cabecera + BytesNonce + LongitudClaveDatos + BytesEtiqueta)
        return std::nullopt;
    const unsigned long long operaciones = LeerU64(registro, 2 + BytesSal);
    const unsigned long long memoria = LeerU64(registro, 2 + BytesSal + 8);
    // Stored limits are bounded before Argon2id runs: at least libsodium's minimums, at most
    // MaxOperaciones passes and MaxMemoria bytes.
    if (operaciones < crypto_pwhash_OPSLIMIT_MIN || operaciones > MaxOperaciones ||
        memoria < crypto_pwhash_MEMLIMIT_MIN || memoria > MaxMemoria)
        return std::nullopt;
    TClaveDatos envoltorio;
    if (!DerivarEnvoltorio(password, registro.mid(2, BytesSal), operaciones, std::size_t(memoria),
                           envoltorio))
        return std::nullopt;
    std::optional<QByteArray> bruta =
        AbrirCampo(envoltorio, VersionSobre + registro.mid(cabecera), AsociadoClave);
    if (!bruta || bruta->size() != LongitudClaveDatos)
        return std::nullopt;
    std::copy(bruta->begin(), bruta->end(), reinterpret_cast<char*>(clave.Datos()));
    // The clear copy is wiped once its bytes are in the TClaveDatos.
    BorrarSecreto(*bruta);
    return clave;
}

QString HashPasswordArgon(const QString& password, const TLimitesArgon& limites) {
    Iniciar();
    // Room for the whole hash string including its terminating zero; the string carries the
    // algorithm, limits and salt, so a later check needs no other input.
    char salida[crypto_pwhash_STRBYTES];
    QByteArray p = password.toUtf8();
    const int rc =
        crypto_pwhash_str_alg(salida, p.constData(), static_cast<unsigned long long>(p.size()),
                              limites.Operaciones, limites.Memoria, crypto_pwhash_ALG_ARGON2ID13);
    BorrarSecreto(p);
    if (rc != 0)
        throw std::runtime_error("No hay memoria para calcular la contraseña.");
    return QString::fromLatin1(salida);
}

bool EsHashArgon(const QString& almacenado) {
    // Only the argon2id form of the string is accepted by ComprobarHashArgon.
    return almacenado.startsWith(QLatin1String("$argon2id$"));
}

bool ComprobarHashArgon(const QString& almacenado, const QString& password) {
    Iniciar();
    const QByteArray h = almacenado.toLatin1();
    QByteArray p = password.toUtf8();
    // The && stops a string of another form before any verification work is spent on it.
    const bool bien = EsHashArgon(almacenado) &&
                      crypto_pwhash_str_verify(h.constData(), p.constData(),
                                               static_cast<unsigned long long>(p.size())) == 0;
    // Wiped on both outcomes.
    BorrarSecreto(p);
    return bien;
}
