#include "deflado.h"

#include <QtEndian>
#include <map>
#include <stdexcept>
#include <zlib.h>

namespace {

struct TDeflador {
    z_stream z{};
    explicit TDeflador(int nivel) {
        if (deflateInit(&z, nivel) != Z_OK)
            throw std::runtime_error("deflateInit");
    }
    ~TDeflador() { deflateEnd(&z); }
    TDeflador(const TDeflador&) = delete;
    TDeflador& operator=(const TDeflador&) = delete;
};

// Deflates datos into salida from byte desde on; salida ends where the stream does.
void Deflar(const QByteArray& datos, int nivel, QByteArray& salida, qsizetype desde) {
    thread_local std::map<int, TDeflador> estados;
    auto it = estados.find(nivel);
    if (it == estados.end())
        it = estados.try_emplace(nivel, nivel).first;
    z_stream& z = it->second.z;
    if (deflateReset(&z) != Z_OK)
        throw std::runtime_error("deflateReset");
    salida.resize(desde + qsizetype(deflateBound(&z, uLong(datos.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data() + desde);
    z.avail_out = uInt(salida.size() - desde);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    salida.resize(desde + qsizetype(z.total_out));
    // The room asked for is that of the data undeflated: kept, a stored page would hold it.
    salida.squeeze();
}

} // namespace

QByteArray DeflarZlib(const QByteArray& datos, int nivel) {
    QByteArray salida;
    Deflar(datos, nivel, salida, 0);
    return salida;
}

QByteArray ComprimirComoQt(const QByteArray& datos, int nivel) {
    QByteArray salida(4, '\0');
    qToBigEndian(quint32(datos.size()), salida.data());
    Deflar(datos, nivel, salida, 4);
    return salida;
}
