/*
 * Keeps the password vault in the database. A data key seals every secret field of every other
 * Contras row and each saved search in MRUContras. The key lives in a Contras row of type
 * TipoClaveContras, either open or wrapped under a key derived from the vault password. Abrir must
 * succeed first: it checks the password against the hash in Usuario.PASSCONTRAS, then loads or
 * creates the key, and every method that goes through Clave throws until then. Reads open each
 * field against its table, column and row id, writes seal it the same way, and plaintext copies
 * are wiped once used. Rows link to their parent by the parent's name in Superior.
 */
#include "AlmacenContras.h"

#include "Constantes.h"
#include "vdbmotor.h"
#include "vdrhash.h"

#include <QDir>
#include <QVariant>
#include <future>
#include <sodium.h>
#include <system_error>

namespace {

// Fields sealed under the data key, in the order they are read and written.
const char* const CamposSellados[] = {"Usuario", "PASS", "Web", "Nota", "FIC", "FICNOM"};

// Sealed fields are read as CAST(... AS BLOB): the engine would turn a VARCHAR column into text.
// A field is bound to its column and row, so a value moved elsewhere fails its check.
QByteArray Asociado(const char* campo, qint64 id, bool busqueda = false) {
    // For example, Asociado("PASS", 42) gives "Contras.PASS.42" and Asociado("Texto", 7, true)
    // gives "MRUContras.Texto.7"; a field sealed under one string does not open under another.
    return QByteArray(busqueda ? "MRUContras." : "Contras.") + campo + '.' + QByteArray::number(id);
}

// An absent date goes to the database as NULL, and the overload below turns NULL back into
// nullopt.
QVariant Fecha(const std::optional<double>& f) {
    return f ? QVariant(*f) : QVariant();
}
std::optional<double> Fecha(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// %1 takes the row's Nombre.
const QString MsgDanado = QStringLiteral(
    "Los datos de \"%1\" están dañados o han sido alterados y no se pueden mostrar.");

// Handles a password stored before the Argon format, either as a hash EsHashPassword recognises or
// as the plain text. Plain text is compared with sodium_memcmp once the lengths match, so the
// comparison time does not depend on where the bytes differ.
bool ComprobarAntiguo(const QString& almacenado, const QString& escrito) {
    if (EsHashPassword(almacenado))
        return ComprobarPassword(almacenado, escrito);
    const QByteArray a = almacenado.toUtf8();
    const QByteArray b = escrito.toUtf8();
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

// A name QTemporaryFile or QTemporaryDir made from plantilla.
bool HechoConPlantilla(const QString& nombre, const QString& plantilla) {
    // Example: with a plantilla of "tmpXXXXXX.db", the name "tmpa1B2c3.db" has the same 12
    // characters, starts with "tmp" and ends with ".db", so it matches.
    const QString azar = QStringLiteral("XXXXXX");
    const qsizetype x = plantilla.lastIndexOf(azar);
    return nombre.size() == plantilla.size() && nombre.startsWith(plantilla.left(x)) &&
           nombre.endsWith(plantilla.mid(x + azar.size()));
}

} // namespace

// Removes what an unfinished import left in the data folder: decrypted copies, and temporary
// folders holding the working copy.
void BorrarRestosImportacionContras(const QString& carpeta) {
    QDir datos(carpeta);
    for (const QString& f : datos.entryList(QDir::Files | QDir::Hidden))
        if (HechoConPlantilla(f, PlantillaBCOSDescifrado))
            datos.remove(f);
    for (const QString& d : datos.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!HechoConPlantilla(d, PlantillaCarpetaBCO))
            continue;
        QDir temporal(datos.filePath(d));
        for (const QString& f : {CopiaTrabajoBCO, CopiaTrabajoBCO + QStringLiteral(".importando")})
            temporal.remove(f);
        // rmdir fails and leaves the folder when it still holds files other than the two removed
        // above.
        datos.rmdir(d); // only when nothing else is in it
    }
}

// Nota and FIC are wiped with BorrarSecreto, and the text fields are overwritten with zeros before
// being emptied.
void TFilaContras::Borrar() {
    BorrarSecreto(Nota);
    BorrarSecreto(FIC);
    for (QString* s : {&Usuario, &Pass, &Web, &FICNOM}) {
        s->fill(QChar(0));
        s->clear();
    }
}

TAlmacenContras::TAlmacenContras(TVDBDatabase& bd, TLimitesArgon limites)
    : bd_(bd), limites_(limites) {}

// A NULL or empty PASSCONTRAS on the first user means the vault has no password.
bool TAlmacenContras::TienePassword() {
    return !bd_.ValorSQL(QStringLiteral("SELECT PASSCONTRAS FROM Usuario ORDER BY ID LIMIT 1"))
                .toString()
                .isEmpty();
}

// Reads the key record, which is the first row of type TipoClaveContras. When there is none, it
// returns empty and leaves *id untouched.
QByteArray TAlmacenContras::LeerRegistro(qint64* id) {
    TVDBQuery q(&bd_,
                QStringLiteral("SELECT ID, CAST(PASS AS BLOB) AS PASS FROM Contras WHERE Tipo = ? "
                               "ORDER BY ID"));
    q.Params << TipoClaveContras;
    q.Open();
    if (q.Eof())
        return {};
    if (id)
        *id = q.GetValue(QStringLiteral("ID")).toLongLong();
    return q.GetValue(QStringLiteral("PASS")).toByteArray();
}

void TAlmacenContras::GrabarRegistro(const QByteArray& registro) {
    qint64 id = 0;
    // id starts at 0 and is set whenever a key row exists, even one whose PASS is empty. An insert
    // therefore happens only when there is no key row at all, and a second key row is never added.
    if (LeerRegistro(&id).isEmpty() && id == 0)
        bd_.ExecSQL(QStringLiteral("INSERT INTO Contras (Tipo, Nombre, Superior, PASS) VALUES "
                                   "(?, '', '', ?)"),
                    {TipoClaveContras, registro});
    else
        bd_.ExecSQL(QStringLiteral("UPDATE Contras SET PASS = ? WHERE ID = ?"), {registro, id});
}

bool TAlmacenContras::Abrir(const QString& password) {
    // Cleared first, so a wrong password or a throw leaves the store closed.
    clave_.reset();
    // The vault's password and fields are about to be in this process's memory.
    ProtegerMemoriaProceso();
    const QString almacenado =
        bd_.ValorSQL(QStringLiteral("SELECT PASSCONTRAS FROM Usuario ORDER BY ID LIMIT 1"))
            .toString();
    // With no stored password, any password opens the vault.
    if (!almacenado.isEmpty()) {
        const bool bien = EsHashArgon(almacenado) ? ComprobarHashArgon(almacenado, password)
                                                  : ComprobarAntiguo(almacenado, password);
        if (!bien)
            return false;
    }
    // Kept so that RegistroEnvuelto below can tell whether the key is still stored open.
    const QByteArray registro = LeerRegistro();
    if (registro.isEmpty()) {
        // A vault that never had rows sealed: its key is made now.
        clave_ = TClaveDatos::Aleatoria();
        TTransaccionVdr t(bd_);
        GrabarRegistro(RegistroClaveAbierta(*clave_));
        t.Commit();
    } else {
        // The password has already passed the hash check, so a key that will not unwrap is
        // reported as damage.
        clave_ = LeerRegistroClave(registro, password);
        if (!clave_)
            throw EContrasError(QStringLiteral(
                "La clave del archivo de contraseñas está dañada; no se puede abrir."));
    }
    // A password kept in an older form, or a key not yet wrapped under it, is brought up to date.
    if (!almacenado.isEmpty() && (!EsHashArgon(almacenado) || !RegistroEnvuelto(registro)))
        PonerPassword(password);
    return true;
}

// Every method that touches sealed data passes through here, so a closed store throws instead of
// working without a key.
const TClaveDatos& TAlmacenContras::Clave() const {
    if (!clave_)
        throw EContrasError(QStringLiteral("El archivo de contraseñas está cerrado."));
    return *clave_;
}

TPasswordContras TAlmacenContras::CalcularPassword(const QString& nueva,
                                                   const TLimitesArgon& limites) {
    TPasswordContras r;
    // An empty password returns a default result with no Envoltorio. PonerPassword then stores the
    // key open with an empty hash, which TienePassword reads as no password.
    if (nueva.isEmpty())
        return r;
    // The key derived from the password is a secret of the vault's, as the password is.
    ProtegerMemoriaProceso();
    // The two runs need nothing of each other: side by side they take the time of one. With no
    // thread to be had, one after the other.
    std::future<QString> hash;
    // std::async throws system_error when no thread can be started. hash then stays invalid and
    // the hash is computed inline at 357. get() is called before returning, so the captured
    // references are still valid.
    try {
        hash = std::async(std::launch::async, [&] { return HashPasswordArgon(nueva, limites); });
    } catch (const std::system_error&) {
    }
    r.Envoltorio = DerivarEnvoltorioPassword(nueva, limites);
    r.Hash = hash.valid() ? hash.get() : HashPasswordArgon(nueva, limites);
    return r;
}

void TAlmacenContras::PonerPassword(const QString& nueva) {
    Clave(); // a closed store refuses before the slow part
    PonerPassword(CalcularPassword(nueva, limites_));
}

// The key record and the hash are written in one transaction, so the wrapping and the hash that
// gates it change together.
void TAlmacenContras::PonerPassword(const TPasswordContras& nueva) {
    const TClaveDatos& clave = Clave();
    const QByteArray registro = nueva.Envoltorio ? RegistroClaveEnvuelta(clave, *nueva.Envoltorio)
                                                 : RegistroClaveAbierta(clave);
    TTransaccionVdr t(bd_);
    GrabarRegistro(registro);
    bd_.ExecSQL(QStringLiteral("UPDATE Usuario SET PASSCONTRAS = ? WHERE ID = (SELECT MIN(ID) "
                               "FROM Usuario)"),
                {nueva.Hash});
    t.Commit();
}

QList<TNodoContras> TAlmacenContras::Nodos() {
    // Tipo IS NULL is needed because in SQL, NULL <> ? is not true, and rows with no Tipo would be
    // dropped. The key row is left out.
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, Tipo, Nombre, Superior FROM Contras WHERE Tipo "
                                     "IS NULL OR Tipo <> ? ORDER BY ID"));
    q.Params << TipoClaveContras;
    q.Open();
    QList<TNodoContras> nodos;
    for (; !q.Eof(); q.Next())
        nodos.append({q.GetValue(QStringLiteral("ID")).toLongLong(),
                      q.GetValue(QStringLiteral("Tipo")).toString(),
                      q.GetValue(QStringLiteral("Nombre")).toString(),
                      q.GetValue(QStringLiteral("Superior")).toString()});
    return nodos;
}

TFilaContras TAlmacenContras::Leer(qint64 id) {
    const TClaveDatos& clave = Clave();
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, Tipo, Nombre, Superior, XFecha, XCaduca, "
                                     "CAST(Usuario AS BLOB) AS Usuario, CAST(PASS AS BLOB) AS "
                                     "PASS, CAST(Web AS BLOB) AS Web, CAST(Nota AS BLOB) AS Nota, "
                                     "CAST(FIC AS BLOB) AS FIC, CAST(FICNOM AS BLOB) AS FICNOM "
                                     "FROM Contras WHERE ID = ? AND Tipo <> ?"));
    q.Params << id << TipoClaveContras;
    q.Open();
    if (q.Eof())
        throw EContrasError(QStringLiteral("El elemento ya no existe."));
    TFilaContras f;
    f.ID = id;
    f.Tipo = q.GetValue(QStringLiteral("Tipo")).toString();
    f.Nombre = q.GetValue(QStringLiteral("Nombre")).toString();
    f.Superior = q.GetValue(QStringLiteral("Superior")).toString();
    f.XFecha = Fecha(q.GetValue(QStringLiteral("XFecha")));
    f.XCaduca = Fecha(q.GetValue(QStringLiteral("XCaduca")));
    // These two arrays run parallel to CamposSellados: Nota and FIC stay as bytes, and the other
    // four are decoded as UTF-8 text.
    QByteArray* destinos[] = {nullptr, nullptr, nullptr, &f.Nota, &f.FIC, nullptr};
    QString* textos[] = {&f.Usuario, &f.Pass, &f.Web, nullptr, nullptr, &f.FICNOM};
    for (int i = 0; i < 6; ++i) {
        const QVariant v = q.GetValue(QString::fromLatin1(CamposSellados[i]));
        // A NULL column is a field that was saved empty, so it is left empty.
        if (v.isNull())
            continue;
        std::optional<QByteArray> claro =
            AbrirCampo(clave, v.toByteArray(), Asociado(CamposSellados[i], id));
        if (!claro) {
            // Wipes the fields already opened before throwing, so no partial plaintext is left in
            // f.
            f.Borrar();
            throw EContrasError(MsgDanado.arg(f.Nombre));
        }
        if (destinos[i])
            *destinos[i] = *claro;
        else
            *textos[i] = QString::fromUtf8(*claro);
        BorrarSecreto(*claro);
    }
    return f;
}

// f.ID must be the row's id, because it is both the sealing context and the WHERE key. An empty
// field is stored as NULL, the case Leer skips. No transaction is opened here; callers supply one.
void TAlmacenContras::GrabarCampos(const TFilaContras& f) {
    const TClaveDatos& clave = Clave();
    QByteArray claros[] = {f.Usuario.toUtf8(), f.Pass.toUtf8(), f.Web.toUtf8(), f.Nota, f.FIC,
                           f.FICNOM.toUtf8()};
    QVariantList valores;
    for (int i = 0; i < 6; ++i) {
        valores << (claros[i].isEmpty() ? QVariant()
                                        : QVariant(SellarCampo(clave, claros[i],
                                                               Asociado(CamposSellados[i], f.ID))));
        BorrarSecreto(claros[i]);
    }
    valores << f.Tipo << f.Nombre << f.Superior << Fecha(f.XFecha) << Fecha(f.XCaduca) << f.ID;
    bd_.ExecSQL(QStringLiteral("UPDATE Contras SET Usuario = ?, PASS = ?, Web = ?, Nota = ?, "
                               "FIC = ?, FICNOM = ?, Tipo = ?, Nombre = ?, Superior = ?, "
                               "XFecha = ?, XCaduca = ? WHERE ID = ?"),
                valores);
}

// The plain columns are inserted first to obtain the row id, since each sealed field is bound to
// that id. The copy holding the secrets is wiped afterwards.
qint64 TAlmacenContras::Insertar(const TFilaContras& fila) {
    bd_.ExecSQL(QStringLiteral("INSERT INTO Contras (Tipo, Nombre, Superior) VALUES (?, ?, ?)"),
                {fila.Tipo, fila.Nombre, fila.Superior});
    TFilaContras conId = fila;
    conId.ID = bd_.UltimoId();
    GrabarCampos(conId);
    conId.Borrar();
    return conId.ID;
}

qint64 TAlmacenContras::Anadir(const TFilaContras& fila) {
    // Refuses on a closed store before any row is inserted.
    Clave();
    TTransaccionVdr t(bd_);
    const qint64 id = Insertar(fila);
    t.Commit();
    return id;
}

// Every row is inserted inside one transaction.
void TAlmacenContras::AnadirVarias(const QList<TFilaContras>& filas) {
    Clave();
    TTransaccionVdr t(bd_);
    for (const TFilaContras& f : filas)
        Insertar(f);
    t.Commit();
}

void TAlmacenContras::Grabar(const TFilaContras& fila) {
    TTransaccionVdr t(bd_);
    GrabarCampos(fila);
    t.Commit();
}

void TAlmacenContras::Borrar(qint64 id) {
    // The Tipo condition keeps the key row from being deleted through this method.
    bd_.ExecSQL(QStringLiteral("DELETE FROM Contras WHERE ID = ? AND Tipo <> ?"),
                {id, TipoClaveContras});
}

// The check is trimmed, case-insensitive and covers every node; excepto lets a row keep its own
// name.
bool TAlmacenContras::ExisteNombre(const QString& nombre, qint64 excepto) {
    const QString buscado = nombre.trimmed();
    for (const TNodoContras& n : Nodos())
        if (n.ID != excepto && n.Nombre.trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Children point to their parent by name in Superior, so every row under the old name is moved to
// the new one in the same transaction. The old name is read before it changes.
void TAlmacenContras::Renombrar(qint64 id, const QString& nuevo) {
    if (nuevo.trimmed().isEmpty())
        throw EContrasError(QStringLiteral("El nombre no puede estar vacío."));
    if (ExisteNombre(nuevo, id))
        throw EContrasError(
            QStringLiteral("Ya existe un elemento o carpeta con el nombre \"%1\".").arg(nuevo));
    const QString viejo =
        bd_.ValorSQL(QStringLiteral("SELECT Nombre FROM Contras WHERE ID = ?"), {id}).toString();
    TTransaccionVdr t(bd_);
    bd_.ExecSQL(QStringLiteral("UPDATE Contras SET Nombre = ? WHERE ID = ?"), {nuevo, id});
    bd_.ExecSQL(QStringLiteral("UPDATE Contras SET Superior = ? WHERE Superior = ? AND Tipo <> ?"),
                {nuevo, viejo, TipoClaveContras});
    t.Commit();
}

void TAlmacenContras::Mover(qint64 id, const QString& superior) {
    bd_.ExecSQL(QStringLiteral("UPDATE Contras SET Superior = ? WHERE ID = ? AND Tipo <> ?"),
                {superior, id, TipoClaveContras});
}

// Does nothing when a row named NombreArchivoContras with a blank Superior already exists, so
// calling it again adds no second root.
void TAlmacenContras::CrearRaiz() {
    for (const TNodoContras& n : Nodos())
        if (n.Superior.trimmed().isEmpty() && n.Nombre == NombreArchivoContras)
            return;
    bd_.ExecSQL(QStringLiteral("INSERT INTO Contras (Tipo, Nombre, Superior) VALUES (?, ?, '')"),
                {QStringLiteral("C"), NombreArchivoContras});
}

// Deletes every row, key row included, and clears PASSCONTRAS. The next Abrir then accepts any
// password and creates a fresh key.
void TAlmacenContras::Recrear() {
    clave_.reset();
    TTransaccionVdr t(bd_);
    bd_.ExecSQL(QStringLiteral("DELETE FROM Contras"));
    // The history was sealed under the key that goes now: it could never be read again.
    bd_.ExecSQL(QStringLiteral("DELETE FROM MRUContras"));
    bd_.ExecSQL(QStringLiteral("INSERT INTO Contras (Tipo, Nombre, Superior) VALUES (?, ?, '')"),
                {QStringLiteral("C"), NombreArchivoContras});
    bd_.ExecSQL(QStringLiteral("UPDATE Usuario SET PASSCONTRAS = NULL WHERE ID = (SELECT MIN(ID) "
                               "FROM Usuario)"));
    t.Commit();
}

QStringList TAlmacenContras::Busquedas() {
    const TClaveDatos& clave = Clave();
    // typeof is read because CAST AS BLOB hides whether the stored value was text. Text values are
    // older plaintext searches.
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, typeof(Texto) AS Tipo, CAST(Texto AS BLOB) AS "
                                     "Texto FROM MRUContras ORDER BY ID"));
    q.Open();
    QStringList textos;
    QList<QPair<qint64, QByteArray>> claros;
    for (; !q.Eof(); q.Next()) {
        const qint64 id = q.GetValue(QStringLiteral("ID")).toLongLong();
        QByteArray valor = q.GetValue(QStringLiteral("Texto")).toByteArray();
        // Non-blob entries are returned as they are and collected, so they can be sealed in place
        // below. Empty ones are skipped.
        if (q.GetValue(QStringLiteral("Tipo")).toString() != QLatin1String("blob")) {
            if (valor.isEmpty())
                continue;
            textos << QString::fromUtf8(valor);
            claros.append({id, valor});
            continue;
        }
        std::optional<QByteArray> claro = AbrirCampo(clave, valor, Asociado("Texto", id, true));
        // A blob entry that does not open is left out of the result without any error.
        if (claro) {
            textos << QString::fromUtf8(*claro);
            BorrarSecreto(*claro);
        }
    }
    if (!claros.isEmpty()) {
        TTransaccionVdr t(bd_);
        for (auto& [id, claro] : claros) {
            bd_.ExecSQL(QStringLiteral("UPDATE MRUContras SET Texto = ? WHERE ID = ?"),
                        {SellarCampo(clave, claro, Asociado("Texto", id, true)), id});
            BorrarSecreto(claro);
        }
        t.Commit();
    }
    return textos;
}

bool TAlmacenContras::GuardarBusqueda(const QString& texto) {
    const TClaveDatos& clave = Clave();
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return false;
    // A search is refused when a saved one starts with it, ignoring case. For example, "ban" is
    // refused after "banco". Busquedas may reseal older entries on the way.
    for (const QString& t : Busquedas())
        if (t.startsWith(limpio, Qt::CaseInsensitive))
            return false;
    QByteArray claro = limpio.toUtf8();
    TTransaccionVdr t(bd_);
    // The row is inserted with NULL first to get the id that the sealed text is bound to.
    bd_.ExecSQL(QStringLiteral("INSERT INTO MRUContras (Texto) VALUES (NULL)"));
    const qint64 id = bd_.UltimoId();
    bd_.ExecSQL(QStringLiteral("UPDATE MRUContras SET Texto = ? WHERE ID = ?"),
                {SellarCampo(clave, claro, Asociado("Texto", id, true)), id});
    t.Commit();
    BorrarSecreto(claro);
    return true;
}

// An imported parent of "ooooo" is placed under the vault's root name; any other parent is kept as
// it is.
QString SuperiorImportado(const QString& superior) {
    return superior == QLatin1String("ooooo") ? NombreArchivoContras : superior;
}
