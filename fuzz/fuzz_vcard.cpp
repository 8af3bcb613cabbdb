// vCard files come from any address book or mail program the user exports from.
#include "VCard.h"
#include "WindowsAddressBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    try {
        for (const TTarjetaVCard& t : LeerVCard(bytes))
            for (const TPropiedadVCard& p : t.Propiedades) {
                p.Componentes();
                p.Texto();
            }
    } catch (const EVCard&) {
    }

    // The file as the contacts import reads it: an address book and each contact's properties.
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.path() + QStringLiteral("/libreta.vcf");
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    TWinAddressBook libreta;
    libreta.fileName = ruta;
    try {
        libreta.loadFile();
    } catch (const std::exception&) {
        return 0;
    }
    for (const QString& nombre : libreta.contacts)
        libreta.getPropertiesOf(nombre);
    return 0;
}
