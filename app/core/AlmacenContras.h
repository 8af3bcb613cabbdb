// The password vault's store: the only code that reads or writes table Contras. The user
// name, password, web address, note, attached file and its name are sealed under a random
// data key; the key lives in a row of its own (Tipo "K"), wrapped under the vault password
// when one is set, whose Argon2id hash is Usuario.PASSCONTRAS. Names and parents stay clear
// so the tree can be built and searched. The search history (MRUContras) is sealed too. Layout
// and reasons: docs/boveda.md.
#pragma once

#include "vdrsobre.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class TVDBDatabase;

// The parent an old vault row (BUA.DB's Contras, an old vault file's TCO) hangs from once
// imported: older releases marked the entries of their root "ooooo", which here is the vault's
// own root.
QString SuperiorImportado(const QString& superior);

// A refusal or damage the user must be told about (Spanish text).
class EContrasError : public std::runtime_error {
public:
    explicit EContrasError(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString Mensaje() const { return QString::fromStdString(what()); }
};

// The clear columns of a row: enough for the tree.
struct TNodoContras {
    qint64 ID = 0;
    QString Tipo; // "C" folder, "E" entry
    QString Nombre;
    QString Superior;
};

// A whole row with its fields in clear.
struct TFilaContras {
    qint64 ID = 0;
    QString Tipo;
    QString Nombre;
    QString Superior;
    QString Usuario;
    QString Pass;
    QString Web;
    std::optional<double> XFecha; // TDateTime
    std::optional<double> XCaduca;
    QByteArray Nota; // RTF
    QByteArray FIC;
    QString FICNOM;

    // Wipes the secret fields.
    void Borrar();
};

// A vault password with its two Argon2id runs done (the hash string and the key that wraps the
// data key): the slow part of setting it, which needs no open store. Empty for no password.
struct TPasswordContras {
    QString Hash;
    std::optional<TEnvoltorioPassword> Envoltorio;
};

// Key row's kind in Contras; the tree shows only "C" and "E".
inline const QString TipoClaveContras = QStringLiteral("K");

// The old vault's import works beside the old file, in the data folder: the vault deciphered
// into a file made from PlantillaBCOSDescifrado, and its working copy CopiaTrabajoBCO in a
// private folder made from PlantillaCarpetaBCO. The import removes them; a killed one does not.
inline const QString PlantillaBCOSDescifrado = QStringLiteral("BCOS-XXXXXX.tmp");
inline const QString PlantillaCarpetaBCO = QStringLiteral("BCO-XXXXXX");
inline const QString CopiaTrabajoBCO = QStringLiteral("BCO.zdb");
// Removes what a killed import of the old vault left in carpeta; a folder of that name that
// holds anything else stays.
void BorrarRestosImportacionContras(const QString& carpeta);

class TAlmacenContras {
public:
    explicit TAlmacenContras(TVDBDatabase& bd, TLimitesArgon limites = LimitesArgonModerados());

    // Whether Usuario.PASSCONTRAS is set.
    bool TienePassword();
    // Checks the typed password (ignored when none is set) and takes the data key; the first
    // opening of a vault makes the key. False for a wrong password: the store stays closed.
    // Raises EContrasError when the key row is damaged.
    bool Abrir(const QString& password = QString());
    bool Abierto() const { return clave_.has_value(); }
    // Sets, changes or removes (empty text) the vault password: the data key is wrapped again,
    // no row is enciphered again. Needs the store open.
    void PonerPassword(const QString& nueva);
    // The same with the password worked out beforehand (on another thread, say).
    void PonerPassword(const TPasswordContras& nueva);
    static TPasswordContras CalcularPassword(const QString& nueva, const TLimitesArgon& limites);

    // Every folder and entry in table order (the key row left out).
    QList<TNodoContras> Nodos();
    // One row in clear. Raises EContrasError when a field fails its check.
    TFilaContras Leer(qint64 id);
    // Adds a row (ID ignored); its ID. One transaction.
    qint64 Anadir(const TFilaContras& fila);
    // Adds every row or none (one transaction).
    void AnadirVarias(const QList<TFilaContras>& filas);
    // Writes every field of the row with that ID.
    void Grabar(const TFilaContras& fila);
    void Borrar(qint64 id);
    // New name of a node; the rows whose Superior is exactly the old name follow. Refuses a
    // name another node has (case-insensitive).
    void Renombrar(qint64 id, const QString& nuevo);
    // New parent of a node.
    void Mover(qint64 id, const QString& superior);
    // The root row when missing (the settings dialog's "Crear").
    void CrearRaiz();
    // Empties the vault: every row goes (the key row and the search history too), the root row
    // comes back and the vault password is cleared; one transaction. The store is left closed.
    void Recrear();
    // Whether another node has the name (case-insensitive).
    bool ExisteNombre(const QString& nombre, qint64 excepto = 0);

    // The search history (table MRUContras) in table order. Searched texts are often part of a
    // password, so they are sealed like the fields; a text an older release kept in clear is
    // sealed when read, and one that fails its check is left out.
    QStringList Busquedas();
    // Adds the trimmed text unless a stored one begins with it (case-insensitive); whether it
    // was added.
    bool GuardarBusqueda(const QString& texto);

private:
    const TClaveDatos& Clave() const;
    QByteArray LeerRegistro(qint64* id = nullptr);
    void GrabarRegistro(const QByteArray& registro);
    void GrabarCampos(const TFilaContras& fila);
    qint64 Insertar(const TFilaContras& fila);

    TVDBDatabase& bd_;
    TLimitesArgon limites_;
    std::optional<TClaveDatos> clave_;
};
