// The notes manager's stored document (compressed RTF behind a signature, or plain RTF) comes
// from the data file, which may be damaged: a blob either loads or is refused, and a loaded
// document stored again loads to the same text.
#include "DocumentoNotas.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray blob(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    QTextDocument doc;
    if (!CargarDocumentoNotas(blob, &doc))
        return 0;
    TextoEnLineas(doc);
    QTextDocument otro;
    if (!CargarDocumentoNotas(GuardarDocumentoNotas(doc), &otro) ||
        otro.toPlainText() != doc.toPlainText())
        __builtin_trap();
    return 0;
}
