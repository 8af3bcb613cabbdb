// Any bytes: loading either works or raises EZipFileError; every entry then reads, with exactly
// its declared size, or raises its CRC error; writing back never fails.
#include "vdrzip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    TZipFile z;
    try {
        z.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(datos), qsizetype(tamano)));
    } catch (const EZipFileError&) {
        return 0;
    }
    for (int i = 0; i < z.GetCount(); ++i) {
        try {
            if (uint32_t(z.GetUncompressed(i).size()) != z.Local(i).UncompressedSize)
                __builtin_trap();
        } catch (const EZipFileCRCError&) {
        }
        z.GetName(i);
        z.GetDateTime(i);
    }
    TZipFile copia;
    copia.LoadFromBytes(z.SaveToBytes());
    if (copia.GetCount() != z.GetCount())
        __builtin_trap();
    return 0;
}
