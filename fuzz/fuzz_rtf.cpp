// RTF reader: day notes, pasted text and imported files come from anywhere.
#include "EscritorRtf.h"
#include "LectorRtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray rtf(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TextoPlanoRtf(rtf);
    QTextDocument doc;
    if (!LeerRtf(rtf, &doc))
        return 0;
    // What we write back must read again to the same text.
    const QByteArray escrito = EscribirRtf(doc);
    QTextDocument otra;
    if (!LeerRtf(escrito, &otra) || otra.toPlainText() != doc.toPlainText()) {
        fprintf(stderr, "leido:   %s\nescrito: %s\nrtf: %s\n",
                qPrintable(doc.toPlainText().toUtf8().toPercentEncoding(" ")),
                qPrintable(otra.toPlainText().toUtf8().toPercentEncoding(" ")),
                escrito.constData());
        abort();
    }
    return 0;
}
