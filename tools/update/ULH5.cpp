/*
 * Expands LH5 data with the LHA decoder. The decoder is given the expected size and pulls its
 * input through LeerComprimido, and the expanded bytes go to salida in 64 KB pieces.
 */
#include "ULH5.h"

#include <QIODevice>

extern "C" {
#include <lha_decoder.h>
}

namespace {
struct TOrigen {
    QIODevice* Entrada;
    // Fin bounds the input, so the decoder never reads past the compressed bytes into whatever
    // follows them in the device.
    qint64 Fin;
};

size_t LeerComprimido(void* buf, size_t longitud, void* datos) {
    auto* o = static_cast<TOrigen*>(datos);
    const qint64 quedan = o->Fin - o->Entrada->pos();
    if (quedan <= 0)
        return 0;
    const qint64 n = o->Entrada->read(static_cast<char*>(buf),
                                      qMin<qint64>(quedan, static_cast<qint64>(longitud)));
    // Reaching fin and a failed read both end the input by returning 0.
    return n > 0 ? static_cast<size_t>(n) : 0;
}
} // namespace

bool ExpandirLH5(QIODevice& entrada, qint64 fin, QIODevice& salida, qint64 tamano) {
    char metodo[] = "-lh5-";
    LHADecoderType* tipo = lha_decoder_for_name(metodo);
    TOrigen origen{&entrada, fin};
    LHADecoder* dec =
        tipo ? lha_decoder_new(tipo, LeerComprimido, &origen, static_cast<size_t>(tamano))
             : nullptr;
    if (!dec)
        return false;
    char buffer[65536];
    qint64 total = 0;
    bool bien = true;
    while (total < tamano) {
        const size_t n = lha_decoder_read(dec, reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
        if (n == 0)
            break;
        if (salida.write(buffer, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
            bien = false;
            break;
        }
        total += static_cast<qint64>(n);
    }
    lha_decoder_free(dec);
    // The result is false when a write failed or the output stopped short of tamano; when the
    // decoder could not be created, the function has already returned false above.
    return bien && total == tamano;
}
