// Our own cipher provider for SQLCipher 3.4.1: the same algorithms as its OpenSSL provider
// (AES-256-CBC without padding, HMAC-SHA1, PBKDF2-HMAC-SHA1, the system's random bytes), so the
// files are byte for byte those the library and the sqlcipher shell write, but it keeps each
// page key's expanded AES schedule and HMAC state between pages instead of building them
// again for every page read or written (what makes a long change of many pages slow).
//
//   ActivarCifrador();   // once, before the first keyed connection; TVDBDatabase calls it
#pragma once

// The name "PRAGMA cipher_provider" gives while ours is in use.
inline constexpr const char* NombreCifrador = "zentilo-openssl";

// Registers the provider once per process when the library is the 3.4.1 whose provider
// layout it follows; any other version keeps its own provider. True when ours is in use.
bool ActivarCifrador();

// PBKDF2 with HMAC-SHA1, as the provider derives page keys from a passphrase (RFC 2898): the
// key's HMAC states are built once instead of once per iteration. False on bad lengths.
bool DerivarClaveSha1(const unsigned char* pass, int largoPass, const unsigned char* sal,
                      int largoSal, int iteraciones, unsigned char* clave, int largoClave);

// Pages go through OpenSSL's AES: the processor has no AES instructions (or a test chose so).
bool AesConOpenSsl();
// OpenSSL's first AES use in a process loads its configuration and provider and fetches the
// cipher (milliseconds); done ahead on a worker, the first page read or written finds it done.
// Nothing to do when the pages do not go through OpenSSL.
void PrepararAes();
// For tests: false sends every page key set from now on through OpenSSL.
void UsarAesDelProcesador(bool si);
