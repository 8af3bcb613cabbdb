// Update packages: the bytes before the signature check come from anywhere; the body behind a
// valid signature is the publisher's, but a damaged or careless one must still fail cleanly
// and never write outside the program folder. The first byte picks the layer under test.
#include "UAplicarActualizacion.h"
#include "UCrcActualizacion.h"
#include "UDiferencias.h"
#include "ULH5.h"
#include "paquetes.h"
#include "vdrfirma.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

namespace {

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Applies the package file to a fresh program folder beside an untouched neighbour folder.
void Aplicar(const QByteArray& paquete, const QByteArray& publica) {
    QTemporaryDir raiz;
    const QString programa = raiz.path() + QStringLiteral("/programa/");
    QDir().mkpath(programa);
    QDir().mkpath(raiz.path() + QStringLiteral("/vecino"));
    Escribir(programa + QStringLiteral("viejo.txt"), "contenido viejo\r\n");
    const QString ruta = raiz.path() + QStringLiteral("/p.Update");
    Escribir(ruta, paquete);
    TAplicadorActualizacion(programa, publica).ApplyUpdatePackage(ruta);
    // Nothing may appear outside the program folder.
    const QStringList fuera = QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (fuera.size() != 3 || !QDir(raiz.path() + QStringLiteral("/vecino")).isEmpty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano < 1)
        return 0;
    const QByteArray resto(reinterpret_cast<const char*>(datos) + 1,
                           static_cast<qsizetype>(tamano - 1));
    static const TClavesFirma claves = GenerarClavesFirma();
    switch (datos[0] % 4) {
    case 0: { // the LH5 expander, up to 1 MB out
        QBuffer entrada, salida;
        entrada.setData(resto);
        entrada.open(QIODevice::ReadOnly);
        salida.open(QIODevice::WriteOnly);
        ExpandirLH5(entrada, resto.size(), salida, qint64(tamano % 4) << 18);
        break;
    }
    case 1: { // a difference stream over a small old file
        QBuffer diferencias, viejo, nuevo;
        diferencias.setData(resto);
        viejo.setData(QByteArray("0123456789abcdefghijklmnopqrstuvwxyz").repeated(8));
        diferencias.open(QIODevice::ReadOnly);
        viejo.open(QIODevice::ReadOnly);
        nuevo.open(QIODevice::WriteOnly);
        try {
            ApplyDiff(diferencias, viejo, nuevo, [](qint64) {});
        } catch (const std::exception&) {
        }
        break;
    }
    case 2: // a whole package file as downloaded
        Aplicar(resto, claves.Publica);
        break;
    default: { // a body of sections and records behind a valid signature
        const QByteArray cabecera =
            QByteArray(1, char(datos[0] & 4 ? 1 : 0)) + QByteArray(1, char(datos[0] & 8 ? 1 : 0));
        QByteArray tam(4, '\0');
        qToLittleEndian(quint32(resto.size()), tam.data());
        const QByteArray cuerpo = cabecera + tam + paquetes::ComprimirLH5(resto);
        QByteArray crc(4, '\0');
        qToLittleEndian(CRC32(cuerpo), crc.data());
        Aplicar(paquetes::Firmar(QByteArray("UPDATE1") + crc + cuerpo, claves.Privada),
                claves.Publica);
        break;
    }
    }
    return 0;
}
