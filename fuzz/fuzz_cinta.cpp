// The adding machine's tape files (.calc) are opened from anywhere: what is read goes on the
// tape, and the tape saved and opened again gives the same lines.
#include "Sumadora.h"
#include "vdrcuenta.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("cuenta.calc"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(datos), qint64(tamano));
    }
    const auto lineas = LeerCinta(ruta);
    if (!lineas)
        __builtin_trap();
    TVDRCuenta cuenta;
    cuenta.addItems(*lineas);
    const QStringList cinta = cuenta.Lineas();
    if (!GuardarCinta(ruta, cinta))
        return 0;
    const auto otra = LeerCinta(ruta);
    if (!otra || *otra != cinta)
        __builtin_trap();
    LineasImpresionCinta(cinta, true, {QStringLiteral("a"), QString(), QString(), QString()});
    return 0;
}
