/*
 * Provides case folding and Spanish ordering to C++ callers and, through RegistrarPlegado, to SQL
 * on a connection. The PLEGAR function and the PLEGADO and ESPANOL collations rest on PlegarTexto
 * and CompararEspanol, so SQL and program code order text the same way.
 */
#include "vdbplegado.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <sqlite3.h>

QString PlegarTexto(const QString& texto) {
    return texto.toCaseFolded();
}

bool IgualesSinMayusculas(const QString& a, const QString& b) {
    return PlegarTexto(a) == PlegarTexto(b);
}

int CompararEspanol(const QString& a, const QString& b) {
    // One per thread: SQLite may sort on any thread that opened a connection.
    thread_local const QCollator colacion = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Numeric mode puts "Item 2" before "Item 10".
        c.setNumericMode(true);
        return c;
    }();
    // The program's own entries ("_VARIOS", "_TODOS") stay after the user's names.
    const bool propiaA = a.startsWith(QLatin1Char('_')), propiaB = b.startsWith(QLatin1Char('_'));
    // Any text starting with '_' sorts after every text that does not, whatever the collator says.
    if (propiaA != propiaB)
        return propiaA ? 1 : -1;
    const int r = colacion.compare(a, b);
    // Names equal but for capitals or accents still get one fixed order.
    return r != 0 ? r : a.compare(b);
}

void OrdenarEspanol(QStringList& textos) {
    std::stable_sort(textos.begin(), textos.end(),
                     [](const QString& a, const QString& b) { return CompararEspanol(a, b) < 0; });
}

namespace {

// NULL in gives NULL out. SQLITE_TRANSIENT makes SQLite copy the folded text before r is
// destroyed.
void FuncionPlegar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray r = PlegarTexto(QString::fromUtf8(t, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// Compares the folded text by UTF-16 code units rather than in Spanish order, so "b" still sorts
// after "Á".
int ColacionPlegado(void*, int n1, const void* t1, int n2, const void* t2) {
    const QString a = PlegarTexto(QString::fromUtf8(static_cast<const char*>(t1), n1));
    const QString b = PlegarTexto(QString::fromUtf8(static_cast<const char*>(t2), n2));
    return a.compare(b);
}

int ColacionEspanol(void*, int n1, const void* t1, int n2, const void* t2) {
    return CompararEspanol(QString::fromUtf8(static_cast<const char*>(t1), n1),
                           QString::fromUtf8(static_cast<const char*>(t2), n2));
}

} // namespace

// Stops at the first failure because && short-circuits, so a failed PLEGAR leaves both collations
// unregistered; true only when all three succeed.
bool RegistrarPlegado(sqlite3* db) {
    return sqlite3_create_function(db, "PLEGAR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   FuncionPlegar, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_collation(db, "PLEGADO", SQLITE_UTF8, nullptr, ColacionPlegado) ==
               SQLITE_OK &&
           sqlite3_create_collation(db, "ESPANOL", SQLITE_UTF8, nullptr, ColacionEspanol) ==
               SQLITE_OK;
}
