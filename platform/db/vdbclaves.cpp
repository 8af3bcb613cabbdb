/*
 * Finds, derives and caches the keys of the enciphered database files. ClaveBaseDatos takes a key
 * in hexadecimal from an environment variable or, failing that, from the [Claves] section of the
 * keys file beside the program, and returns its bytes. For a file whose first 16 bytes are its
 * salt, a passphrase becomes a 32-byte page key through the cipher provider's derivation, handed
 * out as a raw key x'<hex>'. That raw key can also come from the keys file's derived entry, or
 * from a per-user cache of "salt key" lines, newest first, which CachearClave rewrites whole. An
 * empty result stands for "none" throughout.
 */
#include "vdbclaves.h"

#include "vdbcifrador.h"
#include "vdbdatabase.h"
#include "vdberror.h"
#include "vdrfichero.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Sizes in bytes; in hexadecimal each takes twice as many digits (64 and 32), which is what the
// checks below compare against.
constexpr int kLargoClave = 32; // AES-256
constexpr int kLargoSal = 16;
// Data.db salts whose key the cache keeps: a few data folders used in turn all stay cached.
constexpr int kClavesCacheadas = 4;

// True only for a non-empty, even-length run of hex digits: "0aF3" passes, while "0aF" (odd) and
// "" fail, so an empty key never validates.
bool HexValido(const QByteArray& hex) {
    static const QRegularExpression patron(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    return patron.match(QString::fromLatin1(hex)).hasMatch();
}

// Reads one key of section [Claves]; a tiny reader keeps this free of the settings unit.
QByteArray LeerDelFichero(const QString& ruta, const QByteArray& clave) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Section headers switch enSeccion on or off, so a matching name outside [Claves] is ignored.
    // Names compare without case and the first match wins. A missing file or name gives an empty
    // value, which the callers' checks reject.
    bool enSeccion = false;
    for (QByteArray linea : f.readAll().split('\n')) {
        linea = linea.trimmed();
        if (linea.startsWith('[')) {
            enSeccion = linea.compare("[Claves]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const int igual = linea.indexOf('=');
        // igual > 0 skips lines without '=' and lines that begin with it, which have no name.
        if (enSeccion && igual > 0 &&
            linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return {};
}

// The given folder, or the executable's when empty, gets a '/' only if it lacks one.
QString CarpetaClaves(const QString& carpetaPrograma) {
    QString carpeta =
        carpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : carpetaPrograma;
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta + QLatin1String(FicheroClaves);
}

// The key's hexadecimal of a raw key "x'<key>'" or "x'<key><salt>'"; empty for anything else.
QByteArray HexDeCruda(const QByteArray& cruda) {
    // largo counts what lies between "x'" and the closing quote: 64 hex digits for a bare key, or
    // 96 for key plus salt. Only the first 64 are kept, lower-cased, so both forms of the same key
    // give the same hex.
    const qsizetype largo = cruda.size() - 3;
    if (!cruda.startsWith("x'") || !cruda.endsWith('\'') ||
        (largo != 2 * kLargoClave && largo != 2 * (kLargoClave + kLargoSal)))
        return {};
    const QByteArray hex = cruda.mid(2, 2 * kLargoClave);
    return HexValido(hex) ? hex.toLower() : QByteArray();
}

QByteArray Cruda(const QByteArray& hex) {
    return "x'" + hex + "'";
}

// The cache's lines: "<salt> <key>", both in hexadecimal, the latest first.
QList<QByteArray> LineasCache(const QString& fichero) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lineas;
    // Only the first 4096 bytes are read. A line is kept only with exactly two hex fields of 32
    // and 64 digits, so a damaged line drops out instead of failing the read. Lines come back
    // trimmed and lower-cased, which the prefix matches in ClaveCacheada and CachearClave rely on.
    for (const QByteArray& linea : f.read(4096).split('\n')) {
        const QList<QByteArray> partes = linea.trimmed().split(' ');
        if (partes.size() == 2 && partes[0].size() == 2 * kLargoSal &&
            partes[1].size() == 2 * kLargoClave && HexValido(partes[0]) && HexValido(partes[1]))
            lineas << linea.trimmed().toLower();
    }
    return lineas;
}

} // namespace

// A non-empty variable (after trimming) wins over the keys file. origen names the source that was
// read, so the error can say which one to fix without showing the key.
QByteArray ClaveBaseDatos(TClaveBD cual, const QString& carpetaPrograma) {
    const char* variable = cual == TClaveBD::BDUS ? "ZENTILO_DB_KEY" : "ZENTILO_CDB_KEY";
    const QByteArray nombre = cual == TClaveBD::BDUS ? "BDUS" : "BCA";
    QByteArray hex = qgetenv(variable).trimmed();
    QString origen = QString::fromLatin1(variable);
    if (hex.isEmpty()) {
        origen = CarpetaClaves(carpetaPrograma);
        hex = LeerDelFichero(origen, nombre);
    }
    if (!HexValido(hex))
        throw EVDBError(QStringLiteral("Falta la clave %1 de la base de datos o no es válida (%2).")
                            .arg(QString::fromLatin1(nombre), origen));
    return QByteArray::fromHex(hex);
}

// A file shorter than 16 bytes, or one that cannot be opened, gives empty.
QByteArray SalFichero(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray sal = f.read(kLargoSal);
    return sal.size() == kLargoSal ? sal : QByteArray();
}

QByteArray DerivadaHex(const QByteArray& frase, const QByteArray& sal) {
    // ActivarCifrador has to succeed first. An empty passphrase or a salt that is not 16 bytes
    // derives nothing.
    if (frase.isEmpty() || sal.size() != kLargoSal || !ActivarCifrador())
        return {};
    unsigned char derivada[kLargoClave];
    if (!DerivarClaveSha1(reinterpret_cast<const unsigned char*>(frase.constData()),
                          static_cast<int>(frase.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), kLargoSal,
                          CipherKdfIter, derivada, kLargoClave))
        return {};
    QByteArray hex =
        QByteArray::fromRawData(reinterpret_cast<const char*>(derivada), kLargoClave).toHex();
    // toHex made its own array, so the stack copy of the key can be wiped before returning.
    std::fill(std::begin(derivada), std::end(derivada), 0);
    return hex;
}

QByteArray DerivarClaveCruda(const QByteArray& frase, const QByteArray& sal) {
    const QByteArray hex = DerivadaHex(frase, sal);
    return hex.isEmpty() ? QByteArray() : Cruda(hex);
}

QByteArray ClaveDerivadaEnviada(const QByteArray& sal, const QString& carpetaPrograma) {
    if (sal.size() != kLargoSal)
        return {};
    const QByteArray valor =
        LeerDelFichero(CarpetaClaves(carpetaPrograma), EntradaDerivadaBCA).toLower();
    // The entry must be 96 hex digits, 64 of key then 32 of salt. It is accepted only when its
    // trailing salt equals sal, so a key shipped for another file's salt is never handed out.
    if (valor.size() != 2 * (kLargoClave + kLargoSal) || !HexValido(valor) ||
        valor.mid(2 * kLargoClave) != sal.toHex())
        return {};
    return Cruda(valor.left(2 * kLargoClave));
}

QByteArray LineaClaveDerivada(const QByteArray& frase, const QByteArray& sal) {
    const QByteArray hex = DerivadaHex(frase, sal);
    // Same layout ClaveDerivadaEnviada parses: the name, '=', then 64 key digits followed by 32
    // salt digits.
    return hex.isEmpty() ? QByteArray() : QByteArray(EntradaDerivadaBCA) + '=' + hex + sal.toHex();
}

QByteArray ClaveCacheada(const QString& fichero, const QByteArray& sal) {
    if (sal.size() != kLargoSal || fichero.isEmpty())
        return {};
    // Lines are newest first and CachearClave keeps one per salt, so the first line starting with
    // the salt's hex and a space holds the key.
    const QByteArray prefijo = sal.toHex() + ' ';
    for (const QByteArray& linea : LineasCache(fichero))
        if (linea.startsWith(prefijo))
            return Cruda(linea.mid(prefijo.size()));
    return {};
}

bool CachearClave(const QString& fichero, const QByteArray& sal, const QByteArray& cruda) {
    const QByteArray hex = HexDeCruda(cruda);
    if (sal.size() != kLargoSal || hex.isEmpty() || fichero.isEmpty())
        return false;
    const QByteArray nueva = sal.toHex() + ' ' + hex;
    QList<QByteArray> lineas = LineasCache(fichero);
    // When the newest line is already this pair the file is left untouched, so opening the same
    // file again costs no write.
    if (!lineas.isEmpty() && lineas.first() == nueva)
        return true;
    // Another key for the same salt is a stale one: the new one takes its place.
    const QByteArray prefijo = sal.toHex() + ' ';
    lineas.removeIf([&](const QByteArray& l) { return l.startsWith(prefijo); });
    lineas.prepend(nueva);
    // At most kClavesCacheadas lines survive: with four cached and a fifth salt arriving, the
    // oldest one is dropped.
    QByteArray datos = lineas.mid(0, kClavesCacheadas).join('\n') + '\n';
    const bool escrito = GuardarFicheroAtomico(fichero, datos);
    // The buffer held key hex, so it is zeroed after the write whatever the write's result.
    std::fill(datos.begin(), datos.end(), '\0');
    return escrito;
}
