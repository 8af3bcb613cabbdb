// The mail account's passwords (EmailServidorSMTP.Pass and EmailCuentasPOP.Pass) are sealed
// (XChaCha20-Poly1305, as the vault's fields) under a random key kept in the user's own folder,
// "Correo.clave" (0600), never in Data.db: a copy of Data.db (a backup archive, a portable copy,
// a file sent for support) does not carry them readable. Layout: docs/boveda.md.
#pragma once

#include <QString>
#include <QVariant>

inline const QString FicheroClaveCorreo = QStringLiteral("Correo.clave");
// Beside it: which unreadable passwords the user was already told about.
inline const QString FicheroAvisoCorreo = QStringLiteral("Correo.aviso");
inline const QString MsgPasswordsCorreoIlegibles = QStringLiteral(
    "Los passwords de la cuenta de correo no se pueden leer en este usuario: se guardan cifrados "
    "con una clave de su carpeta de usuario, que no viaja con las copias de seguridad. Escríbalos "
    "de nuevo en Configuración, página Correo.");

// The value to store in the table's Pass column: NULL for an empty password, else the sealed
// bytes. The key is made the first time. Raises std::runtime_error when it cannot be written.
QVariant SellarPasswordCorreo(const QString& tabla, const QString& password);

// The password a stored value holds. A text (left by an older release, in clear) is returned as
// it is with *enClaro set; sealed bytes that cannot be opened (the key is missing or another
// one, or the value was changed) give an empty password with *ilegible set.
QString AbrirPasswordCorreo(const QString& tabla, const QVariant& almacenado, bool* enClaro,
                            bool* ilegible);
