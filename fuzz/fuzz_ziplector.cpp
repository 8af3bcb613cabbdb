// The restore reads a backup archive entry by entry from the file, never whole: any bytes
// either fail to open as EZipFileError or give entries that extract with exactly their
// declared size or raise their CRC error.
#include "vdrzip.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tamano));
    QBuffer origen(&bytes);
    origen.open(QIODevice::ReadOnly);
    try {
        const TZipLector zip(origen);
        for (int i = 0; i < zip.GetCount(); ++i) {
            zip.GetName(i);
            QBuffer destino;
            destino.open(QIODevice::WriteOnly);
            try {
                zip.Extraer(i, destino);
                if (uint32_t(destino.data().size()) != zip.Local(i).UncompressedSize)
                    __builtin_trap();
            } catch (const EZipFileCRCError&) {
            }
        }
    } catch (const EZipFileError&) {
    }
    return 0;
}
