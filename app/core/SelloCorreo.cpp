/*
 * Seals and opens the mail account's passwords under a per-user key held as hex text in a file of
 * the user folder. Sealing creates that key on first use; opening only reads it, so a missing or
 * different key leaves the value unreadable instead of replacing the key. The table name plus
 * ".Pass" is bound in as associated data. Plain-text copies of the password and of the key are
 * wiped once used.
 */
#include "SelloCorreo.h"

#include "Constantes.h"
#include "vdrfichero.h"
#include "vdrsobre.h"

#include <QFile>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

QString RutaClave() {
    return DirUsuario + FicheroClaveCorreo;
}

std::optional<TClaveDatos> LeerClave() {
    QFile f(RutaClave());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 256 bytes are read, and trimming drops the newline that ClaveOCrear appends; the hex
    // buffer is wiped before it is checked.
    QByteArray hex = f.read(256).trimmed();
    QByteArray bytes = QByteArray::fromHex(hex);
    BorrarSecreto(hex);
    // A file of the wrong length, truncated or not hex, is treated like a missing key.
    if (bytes.size() != LongitudClaveDatos) {
        BorrarSecreto(bytes);
        return std::nullopt;
    }
    TClaveDatos clave;
    std::copy(bytes.cbegin(), bytes.cend(), clave.Datos());
    BorrarSecreto(bytes);
    return clave;
}

TClaveDatos ClaveOCrear() {
    if (std::optional<TClaveDatos> c = LeerClave())
        return *c;
    // An existing but unparsable key file is not replaced: a new random key could never open the
    // values sealed under the old one.
    if (QFile::exists(RutaClave()))
        throw std::runtime_error("La clave de los passwords de correo está dañada.");
    const TClaveDatos nueva = TClaveDatos::Aleatoria();
    QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(nueva.Datos()), LongitudClaveDatos).toHex() + '\n';
    QString error;
    const bool escrito = GuardarFicheroAtomico(RutaClave(), hex, &error);
    BorrarSecreto(hex);
    if (!escrito)
        throw std::runtime_error(
            QStringLiteral("No se puede guardar la clave de los passwords de correo: %1")
                .arg(error)
                .toStdString());
    // Access is narrowed to the owner only after the atomic write has put the file in place.
    QFile::setPermissions(RutaClave(), QFile::ReadOwner | QFile::WriteOwner);
    return nueva;
}

// Binds a sealed value to its table, so bytes sealed for EmailServidorSMTP do not open as
// EmailCuentasPOP's password.
QByteArray Asociado(const QString& tabla) {
    return tabla.toUtf8() + ".Pass";
}

} // namespace

QVariant SellarPasswordCorreo(const QString& tabla, const QString& password) {
    if (password.isEmpty())
        return QVariant();
    // May throw when the key file is damaged or cannot be written; nothing has been sealed by
    // then.
    const TClaveDatos clave = ClaveOCrear();
    QByteArray claro = password.toUtf8();
    const QByteArray sellado = SellarCampo(clave, claro, Asociado(tabla));
    BorrarSecreto(claro);
    return sellado;
}

QString AbrirPasswordCorreo(const QString& tabla, const QVariant& almacenado, bool* enClaro,
                            bool* ilegible) {
    if (enClaro)
        *enClaro = false;
    if (ilegible)
        *ilegible = false;
    if (almacenado.isNull())
        return {};
    // Any stored value that is not a byte array is returned as clear text. For example "abc"
    // returns "abc" with *enClaro true, while an empty text returns empty with *enClaro false.
    if (almacenado.typeId() != QMetaType::QByteArray) {
        const QString texto = almacenado.toString();
        if (enClaro)
            *enClaro = !texto.isEmpty();
        return texto;
    }
    const QByteArray sellado = almacenado.toByteArray();
    if (sellado.isEmpty())
        return {};
    // Reads the key and never creates one, so a missing key file gives *ilegible rather than a new
    // key.
    std::optional<TClaveDatos> clave = LeerClave();
    std::optional<QByteArray> claro =
        clave ? AbrirCampo(*clave, sellado, Asociado(tabla)) : std::nullopt;
    if (!claro) {
        if (ilegible)
            *ilegible = true;
        return {};
    }
    const QString password = QString::fromUtf8(*claro);
    BorrarSecreto(*claro);
    return password;
}
