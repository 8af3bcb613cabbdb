/*
 * Keeps the main window's layout record in one global, DisposicionVentana, which every function
 * here reads or writes. LeerDisposicion and DisposicionABytes convert it word by word to and from
 * the little-endian bytes of a skin archive, and DisposicionPorDefecto fills it. UsarDisposicion
 * and GuardarDisposicion copy between the working block 0 and the presets 1-5. A caller reads the
 * record and then calls UsarDisposicion(BloqueDeAncho(width)), so block 0 holds the layout for
 * that width.
 */
#include "UDisposicion.h"

#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <cstring>

// The reserved block 6 is never set by the defaults; only LeerDisposicion writes it.
TDisposicionVentana DisposicionVentana{};

void DisposicionPorDefecto() {
    static const int32_t defecto[PalabrasBloque] = {
        800, 600,                                                                 // window
        32,  31,  148, 31,                                                        // Reloj
        222, 30,  278, 30,  334, 30, 390, 30, 446, 30, 502, 30, 558, 30, 614, 30, // big buttons
        768, 1,                                                                   // BotonSalir
        752, 1,                                                                   // BotonMinimizar
        730, 30,                                                                  // BotonMenu
        48,  100, 72,       // HoyDia and its font size
        48,  200,           // HoyDiaSemana
        48,  232,           // HoyHoroscopo
        208, 152,           // ImagenDia
        272, 120,           // Luna
        264, 200,           // DiasQueFaltan
        264, 232,           // Semana
        42,  272, 320, 217, // Mensual
        42,  496, 320, 65,  // SantoDia
        440, 96,  330, 470, // PanelNotas
        28,  100,           // EtiTemperatura
    };
    static const int32_t colores[ColoresDisposicion] = {9737364, 15132390, 65535,    16777215,
                                                        255,     16711680, 15658734, 1118481};
    std::memcpy(DisposicionVentana.Bloques[0], defecto, sizeof defecto);
    std::memcpy(DisposicionVentana.Colores, colores, sizeof colores);
    // Each preset starts as a copy of the defaults, so a record too short to hold its presets
    // still leaves usable layouts for every preset width.
    for (int b = 1; b <= 5; ++b)
        GuardarDisposicion(b);
}

void LeerDisposicion(const QByteArray& datos) {
    // Over the record's own bytes: a short record leaves the rest as it was.
    QByteArray imagen = DisposicionABytes();
    // As many bytes are put in as are taken out, so the image stays 1,628 bytes long: an 8-byte
    // input changes only block 0's width and height words.
    imagen.replace(0, std::min<qsizetype>(datos.size(), TamanoDisposicion),
                   datos.left(TamanoDisposicion));
    auto* palabras = reinterpret_cast<int32_t*>(&DisposicionVentana);
    for (int i = 0; i < TamanoDisposicion / 4; ++i)
        palabras[i] = qFromLittleEndian<int32_t>(imagen.constData() + 4 * i);
}

void LeerDisposicion(QIODevice& stream) {
    LeerDisposicion(stream.read(TamanoDisposicion));
}

QByteArray DisposicionABytes() {
    QByteArray r(TamanoDisposicion, Qt::Uninitialized);
    const auto* palabras = reinterpret_cast<const int32_t*>(&DisposicionVentana);
    for (int i = 0; i < TamanoDisposicion / 4; ++i)
        qToLittleEndian<int32_t>(palabras[i], r.data() + 4 * i);
    return r;
}

int BloqueDeAncho(int ancho) {
    switch (ancho) {
    case 800:
        return 1;
    case 850:
        return 2;
    case 900:
        return 3;
    case 950:
        return 4;
    case 1000:
        return 5;
    }
    // The 0 makes UsarDisposicion do nothing, so block 0 stays as it was read.
    return 0;
}

void UsarDisposicion(int bloque) {
    if (bloque >= 1 && bloque <= 5)
        std::memcpy(DisposicionVentana.Bloques[0], DisposicionVentana.Bloques[bloque],
                    sizeof DisposicionVentana.Bloques[0]);
}

void GuardarDisposicion(int bloque) {
    if (bloque >= 1 && bloque <= 5)
        std::memcpy(DisposicionVentana.Bloques[bloque], DisposicionVentana.Bloques[0],
                    sizeof DisposicionVentana.Bloques[0]);
}

int AltoDeAncho(int ancho) {
    // In double the quotient of 850 or 950 is exactly a half, which goes to the even neighbour.
    return static_cast<int>(std::nearbyint(static_cast<double>(ancho) / 1.3333333333333333));
}
