// The METAR reader takes whatever a weather server sends after the station code.
#include "vdrmetar.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    if (tam == 0)
        return 0;
    // The first byte picks today's date, so the month roll-back is exercised too.
    const QDate hoy(2024, 1 + datos[0] % 12, 1 + datos[0] % 28);
    TWeather w;
    w.ObtenerDesdeCadena(QString::fromUtf8(reinterpret_cast<const char*>(datos + 1),
                                           static_cast<qsizetype>(tam - 1)),
                         hoy);
    return 0;
}
