// The note e-mail turns the editor's RTF into an HTML page line by line; the RTF of a note may
// come from anywhere (pasted, imported, carried from older releases).
#include "RtfAHtml.h"
#include "vdrfichero.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString rtf =
        QString::fromLatin1(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    TVDRBSFRTFConvert c;
    QStringList html;
    QString error;
    c.ConvertirLineas(PartirLineas(rtf), QDate(2026, 12, 14), &html, &error);
    return 0;
}
