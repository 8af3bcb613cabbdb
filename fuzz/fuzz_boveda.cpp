// The old vault: "BCOS.MDB" is an IDEA-enciphered Jet file whose table TCO holds the rows.
// The input is the plain Jet file: enciphered with a password, it must decipher back to the
// same bytes, and what the deciphered copy gives is read the way the import reads it. The
// input itself, taken as cipher text, must decipher without harm.
#include "ImportacionContras.h"
#include "jetimportador.h"
#include "vdbdatabase.h"
#include "vdrdec.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

bool Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray claro(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    const QByteArray password("clave");
    QTemporaryDir carpeta;
    const QString bcos = carpeta.filePath(QStringLiteral("BCOS.MDB"));
    const QString jet = carpeta.filePath(QStringLiteral("BCO.MDB"));
    if (!Escribir(bcos, claro) || !Escribir(jet, QByteArray()))
        return 0;
    DescifrarFicheroIdea(bcos, jet, password);

    if (!Escribir(bcos, TCifradoIdeaCts(password).Cifrar(claro)) || !Escribir(jet, QByteArray()))
        return 0;
    if (!DescifrarFicheroIdea(bcos, jet, password) || Leer(jet) != claro)
        __builtin_trap();
    const QString copia = carpeta.filePath(QStringLiteral("BCO.zdb"));
    try {
        ImportarJet(jet, copia, {});
        TVDBDatabase bd;
        bd.Directorio = carpeta.path();
        bd.NombreBD = QStringLiteral("BCO.zdb");
        bd.Open();
        LeerTCO(bd, nullptr);
    } catch (const std::exception&) {
    }
    return 0;
}
