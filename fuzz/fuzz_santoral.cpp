// The saints' days the settings dialog imports from a CSV file: every line that is not blank
// is either a saint's day of the year or named as wrong.
#include "FechasCSV.h"
#include "ReglasConfigurar.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    const QList<QString> lineas = LineasFicheroCSV(bytes);
    const TLecturaSantoral lectura = LeerSantoral(lineas);
    qsizetype llenas = 0;
    for (const QString& l : lineas)
        llenas += !l.trimmed().isEmpty();
    if (lectura.Validas.size() + lectura.Erroneas.size() != llenas)
        __builtin_trap();
    for (const TLineaSantoral& s : lectura.Validas)
        if (ClaveDiaSantoral(QString::number(s.Dia)) != s.Dia)
            __builtin_trap();
    for (int n : lectura.Erroneas)
        if (n < 1 || n > lineas.size())
            __builtin_trap();
    MensajeImportacionSantoral(lectura);
    return 0;
}
