// The engine's exception: a Spanish message for the log or the user, never a key.
#pragma once

#include <QString>
#include <stdexcept>

class EVDBError : public std::runtime_error {
public:
    explicit EVDBError(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString Mensaje() const { return QString::fromStdString(what()); }
};
