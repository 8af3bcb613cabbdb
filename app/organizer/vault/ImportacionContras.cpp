/*
 * Imports an old Jet password vault. The Jet file is converted into a copy enciphered with a
 * random key inside an owner-only temporary folder. Table TCO is then read from that copy into
 * vault rows, and every row except the old root folder is added to the store in one call. On
 * success and on any exception, the key bytes and the rows' secrets are wiped before returning or
 * rethrowing. The two helpers at the end make an owner-only temporary file and decipher a
 * "BCOS.MDB" file into it, checking that the result lists as a Jet file.
 */
#include "ImportacionContras.h"

#include "Constantes.h"
#include "EscritorRtf.h"
#include "jetimportador.h"
#include "vdbmotor.h"
#include "vdrcodif.h"
#include "vdrdec.h"
#include "vdrfecha.h"
#include "vdrfichero.h"
#include "vdrlog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A missing column or an empty name gives an empty string, so an empty result from Campo is read
// as absent.
QString Texto(TVDBQuery& q, const QString& campo) {
    return !campo.isEmpty() && q.HasField(campo) ? q.GetValue(campo).toString().trimmed()
                                                 : QString();
}

// The first of the names the file has (releases named some columns differently).
QString Campo(TVDBQuery& q, std::initializer_list<const char*> nombres) {
    // The first listed name wins, so a file with both "Fecha" and "XFecha" is read from Fecha.
    for (const char* n : nombres)
        if (q.HasField(QString::fromLatin1(n)))
            return QString::fromLatin1(n);
    return QString();
}

// A date column: a stored date as it is, a text read as dd/mm/yyyy.
std::optional<double> FechaTCO(TVDBQuery& q, const QString& campo, const QString& contexto,
                               TErrorLog* log) {
    // A missing column or empty text gives no date and logs nothing. Only text that fails to parse
    // is logged with contexto.
    if (campo.isEmpty())
        return std::nullopt;
    const QVariant v = q.GetValue(campo);
    // A value stored as a double is taken as the date number itself.
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    TDateTime f = 0;
    if (LeerFecha(texto, f))
        return f;
    if (log)
        log->X(contexto);
    return std::nullopt;
}

bool EsRaizAntigua(const TFilaContras& f) {
    return f.Tipo == QLatin1String("C") &&
           f.Nombre.compare(NombreArchivoContras, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<TFilaContras> LeerTCO(TVDBDatabase& copia, TErrorLog* log) {
    QString tabla;
    // Table names are matched case-insensitively, and the last match is kept.
    for (const QString& t : copia.TableNames())
        if (t.compare(TablaTCO, Qt::CaseInsensitive) == 0)
            tabla = t;
    if (tabla.isEmpty())
        throw EJetError(
            QStringLiteral("El archivo de contraseñas anterior no tiene la tabla TCO."));
    TVDBQuery q(&copia, QStringLiteral("SELECT * FROM %1").arg(IdentificadorSql(tabla)));
    q.Open();
    QList<TFilaContras> filas;
    for (; !q.Eof(); q.Next()) {
        TFilaContras f;
        f.Tipo = Texto(q, QStringLiteral("Tipo"));
        f.Nombre = Texto(q, QStringLiteral("Nombre"));
        f.Superior = SuperiorImportado(Texto(q, QStringLiteral("Superior")));
        f.Usuario = Texto(q, QStringLiteral("Usuario"));
        f.Pass = Texto(q, QStringLiteral("Password"));
        f.Web = Texto(q, QStringLiteral("Web"));
        f.XFecha =
            FechaTCO(q, Campo(q, {"Fecha", "XFecha"}), QStringLiteral("Grabando XFecha"), log);
        f.XCaduca = FechaTCO(q, Campo(q, {"Caducidad", "XCaduca"}),
                             QStringLiteral("Grabando XCaduca"), log);
        // Some old files kept a plain-text note beside each entry: it is not lost.
        const QString nota = Texto(q, Campo(q, {"Notas", "Nota"}));
        if (!nota.isEmpty())
            f.Nota = TextoARtf(nota);
        filas.append(f);
    }
    return filas;
}

int ImportarContrasJet(const QString& ficheroJet, TAlmacenContras& almacen, TErrorLog* log) {
    // The working copy holds the old passwords: a private folder, an ephemeral key, removed.
    QTemporaryDir carpeta(QDir(QFileInfo(ficheroJet).absolutePath()).filePath(PlantillaCarpetaBCO));
    // The temporary folder is created next to the Jet file and removed when carpeta goes out of
    // scope, together with the working copy.
    if (!carpeta.isValid())
        throw EJetError(QStringLiteral("No se puede crear una carpeta temporal en %1.")
                            .arg(QFileInfo(ficheroJet).absolutePath()));
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const TClaveDatos efimera = TClaveDatos::Aleatoria();
    // The key is copied into a byte array so BorrarSecreto can wipe it after the copy is closed.
    QByteArray clave(reinterpret_cast<const char*>(efimera.Datos()), LongitudClaveDatos);
    const QString copia = carpeta.filePath(CopiaTrabajoBCO);
    QList<TFilaContras> filas;
    try {
        ImportarJet(ficheroJet, copia, clave);
        TVDBDatabase bd;
        bd.Directorio = carpeta.path();
        bd.NombreBD = CopiaTrabajoBCO;
        bd.Clave = clave;
        bd.Open();
        filas = LeerTCO(bd, log);
        bd.Close();
        // The old file's own root folder is the vault's root: its children hang from it by name.
        QList<TFilaContras> nuevas;
        for (const TFilaContras& f : filas)
            if (!EsRaizAntigua(f))
                nuevas.append(f);
        almacen.AnadirVarias(nuevas);
    } catch (...) {
        BorrarSecreto(clave);
        for (TFilaContras& f : filas)
            f.Borrar();
        throw;
    }
    BorrarSecreto(clave);
    for (TFilaContras& f : filas)
        f.Borrar();
    // The count includes the skipped root row: 10 rows with one root add 9 and return 10.
    return int(filas.size());
}

// The file is opened only to create it, then closed so another writer can open it by name. Removal
// is left to the QTemporaryFile object.
std::unique_ptr<QTemporaryFile> FicheroPrivado(const QString& carpeta) {
    auto f = std::make_unique<QTemporaryFile>(QDir(carpeta).filePath(PlantillaBCOSDescifrado));
    if (!f->open())
        return nullptr;
    f->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f->close();
    return f;
}

bool DescifrarBCOS(const QString& bcos, const QString& destino, const QString& password) {
    // The password bytes are wiped straight after deciphering, whether or not it succeeded.
    QByteArray bytes = ACp1252(password);
    const bool descifrado = DescifrarFicheroIdea(bcos, destino, bytes);
    BorrarSecreto(bytes);
    if (!descifrado)
        return false;
    try {
        // A file that cannot be read as Jet tables throws, and that gives false.
        TablasJet(destino);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
