// Database keys live outside the code: "Zentilo.keys" beside the program (ini, section
// [Claves], BDUS and BCA in hexadecimal), written by the build; the environment variables
// ZENTILO_DB_KEY and ZENTILO_CDB_KEY (hexadecimal) override it. Keys are never logged.
#pragma once

#include <QByteArray>
#include <QString>

enum class TClaveBD { BDUS, BCA };

inline constexpr const char* FicheroClaves = "Zentilo.keys";

// The key bytes. carpetaPrograma empty: the executable's folder. Raises EVDBError (without
// the key) when no valid hexadecimal key is found.
QByteArray ClaveBaseDatos(TClaveBD cual, const QString& carpetaPrograma = QString());
