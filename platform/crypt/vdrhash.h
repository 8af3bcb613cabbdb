// Salted slow hashes of the start-up and vault passwords, so that no password is stored.
// Stored form: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
#pragma once

#include <QString>

inline constexpr int IteracionesPassword = 120000;

// A new salted hash of the text (a new random salt each time).
QString CifrarPassword(const QString& texto, int iteraciones = IteracionesPassword);
// Whether a stored value is a hash of ours (else it is an older stored text).
bool EsHashPassword(const QString& almacenado);
// Whether the typed text is the stored password: a hash is recomputed with its salt and
// compared in constant time; an older stored text is compared exactly.
bool ComprobarPassword(const QString& almacenado, const QString& escrito);
