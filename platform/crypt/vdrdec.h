// The cipher of old vault files: IDEA with 64-bit blocks in the cipher-text-stealing mode of
// the cipher pack the old program used, keyed by the RIPEMD-256 digest of the typed password.
// The construction, step by step, and its known answers are in docs/boveda.md.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

inline constexpr int BloqueIdea = 8;
inline constexpr int ClaveIdea = 16;

// The first 16 bytes of RIPEMD-256(password bytes).
QByteArray ClaveIdeaDePassword(const QByteArray& password);

// One pass over a stream, in pieces of any size: the feedback block carries over.
// Whole blocks:  C = E(P xor F), F := F xor C.  A short tail: K = E(F), C = P xor K, F := F xor K.
// The first F is E(FF FF FF FF FF FF FF FF).
class TCifradoIdeaCts {
public:
    explicit TCifradoIdeaCts(const QByteArray& password);
    ~TCifradoIdeaCts();
    QByteArray Cifrar(const QByteArray& claro);
    QByteArray Descifrar(const QByteArray& cifrado);

private:
    void Cola(const unsigned char* s, unsigned char* d, int largo);
    struct TEstado;
    std::unique_ptr<TEstado> e_;
};

// Deciphers a whole file into destino (which must exist and is overwritten in place, so the
// caller can make it private first). False with the reason in *error.
bool DescifrarFicheroIdea(const QString& origen, const QString& destino, const QByteArray& password,
                          QString* error = nullptr);
