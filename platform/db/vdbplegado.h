// Case-insensitive comparison for Spanish text: Ñ/ñ, accented and dotted vowels fold as
// well as A-Z. The same folding is available in SQL as the function PLEGAR(texto) and the
// collation PLEGADO on every connection the engine opens.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

QString PlegarTexto(const QString& texto);
bool IgualesSinMayusculas(const QString& a, const QString& b);
// The order of names for the eye: Spanish collation, so "Álvarez" goes beside "Alonso" and
// "ñ" after "n", capitals and accents aside; the program's own entries ("_VARIOS") after the
// user's names. In SQL the same order is the collation ESPANOL.
int CompararEspanol(const QString& a, const QString& b);
void OrdenarEspanol(QStringList& textos);
// Registers PLEGAR, PLEGADO and ESPANOL on a connection; false when SQLite refuses.
bool RegistrarPlegado(sqlite3* db);
