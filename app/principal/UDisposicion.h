// DisposicionVentana: the main window's layout record of a skin archive (1,628 bytes,
// little-endian): the current layout (block 0), presets for 800, 850, 900, 950 and 1000
// pixels (blocks 1-5), a reserved block and eight colours.
#pragma once

#include <QByteArray>
#include <cstdint>

class QIODevice;

inline constexpr int PalabrasBloque = 57;
inline constexpr int BloquesDisposicion = 7;
inline constexpr int ColoresDisposicion = 8;
inline constexpr int TamanoDisposicion = 1628;

// Words of a block.
enum TPalabraDisposicion {
    dvAncho = 0,
    dvAlto = 1,
    dvReloj = 2, // left, top, width, height
    dvBotonZentilo = 6,
    dvBotonAgenda = 8,
    dvBotonContrasenas = 10,
    dvBotonNotas = 12,
    dvBotonCitas = 14,
    dvBotonTareas = 16,
    dvBotonConta = 18,
    dvBotonMinimo = 20,
    dvBotonSalir = 22,
    dvBotonMinimizar = 24,
    dvBotonMenu = 26,
    dvHoyDia = 28,
    dvTamanoHoyDia = 30,
    dvHoyDiaSemana = 31,
    dvHoyHoroscopo = 33,
    dvImagenDia = 35,
    dvLuna = 37,
    dvDiasQueFaltan = 39,
    dvSemana = 41,
    dvMensual = 43,    // left, top, width, height
    dvSantoDia = 47,   // left, top, width, height
    dvPanelNotas = 51, // left, top, width, height
    dvEtiTemperatura = 55,
};

// Colours ($00BBGGRR).
enum TColorDisposicion {
    dcInicial = 0,
    dcFinal = 1,
    dcDiaActual = 2,
    dcEventos = 3,
    dcFestivos = 4,
    dcFestivosSecundarios = 5,
    dcFondoReloj = 6,
    dcDigitosReloj = 7,
};

struct TDisposicionVentana {
    int32_t Bloques[BloquesDisposicion][PalabrasBloque];
    int32_t Colores[ColoresDisposicion];
};
static_assert(sizeof(TDisposicionVentana) == TamanoDisposicion);

extern TDisposicionVentana DisposicionVentana;

// Defaults into block 0 and the colours, then block 0 into the five presets.
void DisposicionPorDefecto();
// Reads up to 1,628 bytes over the record; bytes not given keep their values.
void LeerDisposicion(QIODevice& stream);
void LeerDisposicion(const QByteArray& datos);
// The record as stored in a skin archive.
QByteArray DisposicionABytes();

// Preset block for a window width (800 -> 1 ... 1000 -> 5), 0 for any other width.
int BloqueDeAncho(int ancho);
void UsarDisposicion(int bloque);
void GuardarDisposicion(int bloque);
inline void UsarDisposicion800() {
    UsarDisposicion(1);
}
inline void UsarDisposicion850() {
    UsarDisposicion(2);
}
inline void UsarDisposicion900() {
    UsarDisposicion(3);
}
inline void UsarDisposicion950() {
    UsarDisposicion(4);
}
inline void UsarDisposicion1000() {
    UsarDisposicion(5);
}
inline void GuardarDisposicion800() {
    GuardarDisposicion(1);
}
inline void GuardarDisposicion850() {
    GuardarDisposicion(2);
}
inline void GuardarDisposicion900() {
    GuardarDisposicion(3);
}
inline void GuardarDisposicion950() {
    GuardarDisposicion(4);
}
inline void GuardarDisposicion1000() {
    GuardarDisposicion(5);
}

// Window height for a width: W / 1.3333333333333333 rounded half to even (850 -> 638).
int AltoDeAncho(int ancho);
