// Database keys live outside the code: "Zentilo.keys" beside the program (ini, section
// [Claves], BDUS and BCA in hexadecimal), written by the build; the environment variables
// ZENTILO_DB_KEY and ZENTILO_CDB_KEY (hexadecimal) override it. Keys are never logged.
//
// Every passphrase open derives the page key (PBKDF2, CipherKdfIter rounds). A raw key
// ("x'<key in hexadecimal>'") opens the file whose salt it was derived for without that: the
// build ships Zentilo.cdb's in Zentilo.keys (BCADerivada: key and salt), and Data.db's is kept
// per file salt in a private file of the user's folder. Neither tells more than Zentilo.keys
// beside the program and the file itself already do.
#pragma once

#include <QByteArray>
#include <QString>

enum class TClaveBD { BDUS, BCA };

inline constexpr const char* FicheroClaves = "Zentilo.keys";
// The entry of [Claves] with Zentilo.cdb's derived key and the salt it is for.
inline constexpr const char* EntradaDerivadaBCA = "BCADerivada";

// The key bytes. carpetaPrograma empty: the executable's folder. Raises EVDBError (without
// the key) when no valid hexadecimal key is found.
QByteArray ClaveBaseDatos(TClaveBD cual, const QString& carpetaPrograma = QString());

// The salt an enciphered file begins with; empty when it has none to read.
QByteArray SalFichero(const QString& ruta);
// The page key our cipher provider derives from the passphrase for sal, in hexadecimal. Empty
// when the provider is not ours, whose derivation this is, or sal is not a salt.
QByteArray DerivadaHex(const QByteArray& frase, const QByteArray& sal);
// The raw key ("x'<key>'") of the file beginning with sal, derived from the passphrase.
QByteArray DerivarClaveCruda(const QByteArray& frase, const QByteArray& sal);

// Zentilo.cdb's raw key shipped in carpetaPrograma's Zentilo.keys when it was derived for sal;
// empty otherwise (no entry, or another file's).
QByteArray ClaveDerivadaEnviada(const QByteArray& sal, const QString& carpetaPrograma = QString());
// The entry the build adds to Zentilo.keys for the file beginning with sal ("BCADerivada=..."),
// without its line end; empty when no key can be derived here.
QByteArray LineaClaveDerivada(const QByteArray& frase, const QByteArray& sal);

// The raw key kept in fichero for the file beginning with sal; empty when none is.
QByteArray ClaveCacheada(const QString& fichero, const QByteArray& sal);
// Keeps cruda (a raw key that has just opened the file beginning with sal) in fichero, first of
// the few it holds: written whole and readable by its owner only, and left alone when it
// already holds it. False when it cannot be written (the next open derives again).
bool CachearClave(const QString& fichero, const QByteArray& sal, const QByteArray& cruda);
