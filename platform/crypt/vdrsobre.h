// The vault's secrets over libsodium: a random 256-bit data key, fields sealed under it with
// XChaCha20-Poly1305, the key wrapped under a key derived from the vault password (Argon2id),
// and the password's own Argon2id hash string. Layouts are described in docs/boveda.md.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr int LongitudClaveDatos = 32;
// First byte of every sealed field and of every key record.
inline constexpr char VersionSobre = 0x01;

// Cost of Argon2id. The program uses the moderate limits; tests use the minimum ones.
struct TLimitesArgon {
    unsigned long long Operaciones;
    std::size_t Memoria;
};
TLimitesArgon LimitesArgonModerados();
TLimitesArgon LimitesArgonMinimos();

// The data key, wiped when destroyed.
class TClaveDatos {
public:
    TClaveDatos();
    ~TClaveDatos();
    TClaveDatos(const TClaveDatos& otra);
    TClaveDatos& operator=(const TClaveDatos& otra);
    static TClaveDatos Aleatoria();
    const unsigned char* Datos() const { return bytes_.data(); }
    unsigned char* Datos() { return bytes_.data(); }

private:
    std::array<unsigned char, LongitudClaveDatos> bytes_;
};

// Overwrites the bytes of a buffer that held a secret.
void BorrarSecreto(QByteArray& datos);

// Once secrets have been deciphered, copies of them may lie anywhere in the heap (the
// toolkit's own text buffers cannot all be wiped): from then on the process is kept out of
// core dumps, and other processes of the same user can no longer attach to it or read its
// memory (gcore, /proc/<pid>/mem), as password managers do. For the rest of its life.
void ProtegerMemoriaProceso();

// version | nonce (24) | ciphertext | tag (16). asociado binds the field to its place.
QByteArray SellarCampo(const TClaveDatos& clave, const QByteArray& claro,
                       const QByteArray& asociado);
// The clear bytes; nullopt when the field was changed, moved or has an unknown version.
std::optional<QByteArray> AbrirCampo(const TClaveDatos& clave, const QByteArray& sellado,
                                     const QByteArray& asociado);

// Key records: version | 0 | key (32) when there is no password;
// version | 1 | salt (16) | operations (8, LE) | memory (8, LE) | nonce (24) | sealed key (48).
QByteArray RegistroClaveAbierta(const TClaveDatos& clave);
QByteArray RegistroClaveEnvuelta(const TClaveDatos& clave, const QString& password,
                                 const TLimitesArgon& limites);
// The slow half of a wrapped record: the key Argon2id derives from the password under a fresh
// salt. It needs no data key, so it can be worked out before there is one.
struct TEnvoltorioPassword {
    QByteArray Sal;
    TLimitesArgon Limites;
    TClaveDatos Clave;
};
TEnvoltorioPassword DerivarEnvoltorioPassword(const QString& password,
                                              const TLimitesArgon& limites);
QByteArray RegistroClaveEnvuelta(const TClaveDatos& clave, const TEnvoltorioPassword& envoltorio);
bool RegistroEnvuelto(const QByteArray& registro);
// The data key of a record (the password is ignored for an open one); nullopt for a wrong
// password or a damaged record.
std::optional<TClaveDatos> LeerRegistroClave(const QByteArray& registro, const QString& password);

// The Argon2id hash string of a password, and its check (constant time inside libsodium).
QString HashPasswordArgon(const QString& password, const TLimitesArgon& limites);
bool EsHashArgon(const QString& almacenado);
bool ComprobarHashArgon(const QString& almacenado, const QString& password);
