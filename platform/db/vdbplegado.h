// Case-insensitive comparison for Spanish text: Ñ/ñ, accented and dotted vowels fold as
// well as A-Z. The same folding is available in SQL as the function PLEGAR(texto) and the
// collation PLEGADO on every connection the engine opens.
#pragma once

#include <QString>

struct sqlite3;

QString PlegarTexto(const QString& texto);
bool IgualesSinMayusculas(const QString& a, const QString& b);
// Registers PLEGAR and PLEGADO on a connection; false when SQLite refuses.
bool RegistrarPlegado(sqlite3* db);
