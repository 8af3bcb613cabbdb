// The day-note files of older releases ("Notas/yyyymmdd") are carried into the database as
// they are, deciphered first when the note was protected, and then shown and searched as
// rich text or plain text. The first eight bytes name the file, the rest is the note.
#include "LectorRtf.h"
#include "PasosBUA.h"
#include "vdrdec.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (tamano < 8)
        return 0;
    const QString nombre = QString::fromLatin1(reinterpret_cast<const char*>(datos), 8);
    const QByteArray nota(reinterpret_cast<const char*>(datos) + 8,
                          static_cast<qsizetype>(tamano - 8));
    try {
        FechaFicheroNota(nombre);
    } catch (const std::invalid_argument&) {
    }
    for (const QByteArray& n : {nota, TCifradoIdeaCts(nombre.toLatin1()).Descifrar(nota)}) {
        QTextDocument doc;
        CargarTextoORtf(n, &doc);
        TextoPlanoRtf(n);
    }
    return 0;
}
