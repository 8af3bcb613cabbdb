// The update list is downloaded from the support site: whatever arrives is read.
#include "vdrlistaactualizacion.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    TListaActualizacion lista;
    for (const QString& texto : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        DividirTextoDelimitado(texto);
        // A local name that could leave the updater's folder is never offered.
        if (LeerListaActualizacion(texto, lista) &&
            (lista.NombreLocal.contains(QLatin1Char('/')) ||
             lista.NombreLocal.contains(QLatin1Char('\\')) ||
             lista.NombreLocal == QLatin1String("..")))
            __builtin_trap();
    }
    return 0;
}
