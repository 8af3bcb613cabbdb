// The comma-separated files of the special dates are imported from wherever the user keeps
// them. Every line the reader accepts must come back the same through the writer.
#include "FechasAviso.h"
#include "FechasCSV.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    const QList<QString> lineas = LineasFicheroCSV(bytes);
    QStringList campos, otra;
    for (const QString& l : lineas) {
        if (!PartirLineaCSV(l, campos))
            continue;
        if (!PartirLineaCSV(LineaCSV(campos), otra) || otra != campos)
            __builtin_trap();
    }
    ImportarFijos({}, lineas);
    ImportarFechas({}, lineas, false, false);
    ImportarFechas({}, lineas, true, true);
    return 0;
}
