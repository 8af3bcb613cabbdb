// The adding machine's working: its keys acting on the tape, the entry and result displays and
// the five memories; the keyboard table with its sticky Shift; tape files and the printout text.
// The window only wires buttons and keys to TSumadora::Ejecutar.
#pragma once

#include "vdrcuenta.h"
#include "vdrdigit.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <array>
#include <optional>

enum class TOperacionSumadora {
    Digito, // Argumento: 0-9
    DobleCero,
    TripleCero,
    Decimal,
    Suma,
    Resta,
    Multiplicacion,
    Division,
    Cuadrado,
    Cubo,
    Potencia,
    Porcentaje,
    Total,
    BorrarOperando,
    BorrarOperacion,
    CambioSigno,
    Inverso,
    Raiz,
    Pi,
    MasIVA,
    MenosIVA,
    NIF,
    MemoriaSumar, // Argumento: memory 1-5
    MemoriaRestar,
    MemoriaLeer,
    MemoriaBorrar,
    BorrarCinta,
};

struct TAccionSumadora {
    TOperacionSumadora Operacion;
    int Argumento = 0;
    bool operator==(const TAccionSumadora&) const = default;
};

// Width of the tape in characters.
inline constexpr int CaracteresCinta = 22;
inline const QString LetrasNIF = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");

// The check letter of a tax number: its position n mod 23 in LetrasNIF. Negative numbers and
// numbers past 32-bit range have no letter (null QChar).
QChar LetraNIF(long double numero);

class TSumadora {
public:
    TSumadora(TVDRCuenta& cuenta, TVDRLabelNumber& datos, TVDRLabelNumber& operandos,
              const std::array<TVDRLabelNumber*, 5>& memorias);

    // VAT rate in percent.
    long double IVA = 16;

    void Ejecutar(TAccionSumadora accion);
    void Ejecutar(TOperacionSumadora operacion, int argumento = 0) {
        Ejecutar({operacion, argumento});
    }

    // The keyboard table: the action of a key (Windows virtual-key code), looked up in the
    // shifted table when Shift came just before. Shift itself turns the shifted flag on; any key
    // after it turns it off again, Shift included.
    std::optional<TAccionSumadora> Tecla(int codigoVirtual);
    bool Desplazado() const { return desplazado_; }

    long double Memoria(int i) const { return memorias_.at(i - 1)->Valor(); }

private:
    void Refrescar();
    void LineaIgualPendiente();
    TVDRCuenta& cuenta_;
    TVDRLabelNumber& datos_;
    TVDRLabelNumber& operandos_;
    std::array<TVDRLabelNumber*, 5> memorias_;
    bool desplazado_ = false;
};

// Tape files: lines ended by CR LF when written; LF or CR LF read.
bool GuardarCinta(const QString& ruta, const QStringList& lineas, QString* error = nullptr);
std::optional<QStringList> LeerCinta(const QString& ruta, QString* error = nullptr);

// The printed document's lines: a blank line, then (with a heading) the four heading lines and a
// rule of 23 minus signs and a blank line, then the tape. Every line starts with a blank but
// the tape's own.
QStringList LineasImpresionCinta(const QStringList& cinta, bool cabecera,
                                 const QStringList& lineasCabecera);

// The Windows virtual-key code of a Qt key as the keyboard table knows it (0: none). The
// characters Shift gives on a Spanish keyboard ("=", "%", "/", "*"...) map back to the code of
// their key, since the table looks up the key and not the character.
int CodigoVirtual(int teclaQt, bool tecladoNumerico);
