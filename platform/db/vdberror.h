// The engine's exception: a Spanish message for the log or the user, never a key.
#pragma once

#include <QString>
#include <stdexcept>

class EVDBError : public std::runtime_error {
public:
    explicit EVDBError(const QString& mensaje, int codigo = 0)
        : std::runtime_error(mensaje.toStdString()), Codigo(codigo) {}
    QString Mensaje() const { return QString::fromStdString(what()); }
    // The engine's primary result code (SQLITE_FULL, SQLITE_READONLY…); 0 when the error is
    // not the engine's.
    int Codigo = 0;
};

// The engine's result codes callers tell apart (the values of sqlite3.h).
inline constexpr int kVDBSinPermiso = 3;  // SQLITE_PERM
inline constexpr int kVDBSoloLectura = 8; // SQLITE_READONLY
inline constexpr int kVDBErrorDisco = 10; // SQLITE_IOERR
inline constexpr int kVDBDiscoLleno = 13; // SQLITE_FULL
inline constexpr int kVDBNoSeAbre = 14;   // SQLITE_CANTOPEN
