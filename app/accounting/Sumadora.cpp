/*
 * Runs the adding machine. Each TAccionSumadora goes through Ejecutar, which changes the entry
 * display datos_, the tape-and-result object cuenta_ (whose value is mirrored in operandos_) and
 * the five memory displays, all borrowed from the caller. Keys reach Ejecutar in two steps:
 * CodigoVirtual turns a Qt key into a Windows virtual-key code, and Tecla turns that code into an
 * action. Operador in cuenta_ records whether the last step was a percentage or VAT step, so that
 * the next such step first writes an " =" line. Tape files and printed lines are handled by plain
 * functions over string lists.
 */
#include "Sumadora.h"

#include "vdrcodif.h"

#include "vdrfichero.h"

#include <QFile>

#include <cmath>
#include <limits>

// Truncates first, so 12345678.9 counts as 12345678. Then 12345678 mod 23 is 14, which picks "Z"
// from LetrasNIF. NaN fails both comparisons and, like a negative number, gets the null QChar.
QChar LetraNIF(long double numero) {
    const long double n = std::trunc(numero);
    if (!(n >= 0 && n <= std::numeric_limits<int32_t>::max()))
        return {};
    return LetrasNIF[static_cast<qsizetype>(static_cast<int64_t>(n) % 23)];
}

// The tape object is told which displays hold the entry and the result. Operador starts blank, so
// no "=" line comes before the first percentage or VAT step.
TSumadora::TSumadora(TVDRCuenta& cuenta, TVDRLabelNumber& datos, TVDRLabelNumber& operandos,
                     const std::array<TVDRLabelNumber*, 5>& memorias)
    : cuenta_(cuenta), datos_(datos), operandos_(operandos), memorias_(memorias) {
    cuenta_.SetXDato(&datos_);
    cuenta_.SetXTotal(&operandos_);
    cuenta_.Operador = QStringLiteral(" ");
}

// Redraws the entry and copies cuenta_.Valor into operandos_. Steps that assign the result
// directly must call this so the result display keeps up.
void TSumadora::Refrescar() {
    datos_.PonerNumero(datos_.Valor());
    operandos_.PonerNumero(cuenta_.Valor);
}

// Writes the current result with " =" only when the previous step left Operador non-blank, as the
// percentage and VAT steps set it to "%" or "I".
void TSumadora::LineaIgualPendiente() {
    if (cuenta_.Operador != QLatin1String(" "))
        cuenta_.AddComoNumero(cuenta_.Valor, QStringLiteral(" ="));
}

void TSumadora::Ejecutar(TAccionSumadora accion) {
    // v aliases the running result, so assigning v changes cuenta_ itself; a is the entry.
    const long double a = datos_.Valor();
    long double& v = cuenta_.Valor;
    const long double r = IVA;
    TVDRLabelNumber* memoria = nullptr;
    // Only arguments 1 to 5 pick a memory. With any other argument memoria stays null and the four
    // memory operations do nothing.
    if (accion.Argumento >= 1 && accion.Argumento <= 5)
        memoria = memorias_[static_cast<size_t>(accion.Argumento - 1)];
    using Op = TOperacionSumadora;
    switch (accion.Operacion) {
    case Op::Digito:
        datos_.AddDigito(accion.Argumento);
        break;
    case Op::DobleCero:
    case Op::TripleCero:
        for (int i = accion.Operacion == Op::DobleCero ? 2 : 3; i > 0; --i)
            datos_.AddDigito(0);
        break;
    case Op::Decimal:
        datos_.ActivarDecimal();
        break;
    case Op::Suma:
        cuenta_.Sumar();
        break;
    case Op::Resta:
        cuenta_.Restar();
        break;
    case Op::Multiplicacion:
        cuenta_.Multiplicar();
        break;
    case Op::Division:
        cuenta_.Dividir();
        break;
    case Op::Cuadrado:
        cuenta_.ElevarAlCuadrado();
        break;
    case Op::Cubo:
        cuenta_.ElevarAlCubo();
        break;
    case Op::Potencia:
        cuenta_.ElevarAN(a);
        Refrescar();
        break;
    case Op::Porcentaje:
        LineaIgualPendiente();
        cuenta_.AddComoNumero(a, QStringLiteral(" %"));
        // The result becomes a percent of itself: with a result of 200 and 15 entered, v becomes
        // 200 * 15 / 100 = 30.
        v = RedondearCuenta(v * a / 100, v * a / 100);
        cuenta_.Operador = QStringLiteral("%");
        Refrescar();
        break;
    case Op::Total:
        cuenta_.Total();
        break;
    case Op::BorrarOperando:
        datos_.Borrar();
        cuenta_.DecimalActivo = false;
        break;
    case Op::BorrarOperacion:
        cuenta_.BorrarResultado();
        operandos_.Borrar();
        datos_.Borrar();
        break;
    case Op::CambioSigno:
        datos_.CambiarSigno();
        break;
    case Op::Inverso:
        datos_.Inversa();
        break;
    case Op::Raiz:
        datos_.Raiz();
        break;
    case Op::Pi:
        datos_.PonerNumero(3.1415926535897932385L);
        break;
    case Op::MasIVA:
        LineaIgualPendiente();
        // With IVA at 16 and a result of 100, the tape gets "16 %" and "16 +", and the result
        // becomes 116.
        cuenta_.AddComoNumero(r, QStringLiteral(" %"));
        cuenta_.AddComoNumero(r / 100 * v, QStringLiteral(" +"));
        v = SumaCuenta(v, r / 100 * v);
        cuenta_.Operador = QStringLiteral("I");
        Refrescar();
        break;
    case Op::MenosIVA:
        LineaIgualPendiente();
        cuenta_.AddComoNumero(-r, QStringLiteral(" %"));
        // Takes VAT out of a gross amount: 116 / 1.16 gives 100. The tape shows 116 - 100 = 16
        // with " -", and v becomes 100.
        cuenta_.AddComoNumero(v - v / (r / 100 + 1), QStringLiteral(" -"));
        v = RedondearCuenta(v / (r / 100 + 1), v / (r / 100 + 1));
        cuenta_.Operador = QStringLiteral("I");
        Refrescar();
        break;
    case Op::NIF: {
        // A number without a letter leaves the tape as it is.
        const QChar letra = LetraNIF(a);
        if (!letra.isNull()) {
            // The entry's integer part, padded on the left to the tape width, then "-" and the
            // letter. For example, 12345678 ends in "-Z".
            const QString numero = QString::number(static_cast<int64_t>(std::trunc(a)));
            cuenta_.AddCadena(numero.rightJustified(cuenta_.CaracteresLinea, QLatin1Char(' ')) +
                              QLatin1Char('-') + letra);
            cuenta_.AddLineasEnBlanco(1);
        }
        Refrescar();
        break;
    }
    case Op::MemoriaSumar:
        if (memoria)
            memoria->PonerNumero(SumaCuenta(memoria->Valor(), a));
        break;
    case Op::MemoriaRestar:
        if (memoria)
            memoria->PonerNumero(SumaCuenta(memoria->Valor(), -a));
        break;
    case Op::MemoriaLeer:
        if (memoria)
            datos_.PonerNumero(memoria->Valor());
        break;
    case Op::MemoriaBorrar:
        if (memoria)
            memoria->PonerNumero(0);
        break;
    case Op::BorrarCinta:
        cuenta_.BorrarCuenta();
        datos_.Borrar();
        operandos_.Borrar();
        break;
    }
}

namespace {

using Op = TOperacionSumadora;

// The unshifted table. Codes 48-57 and 96-105 (the range CodigoVirtual gives for the numeric pad)
// are digits 0-9. Codes 112-116, which CodigoVirtual gives for F1-F5, add the entry to memory 1-5.
// Unknown codes give nullopt.
std::optional<TAccionSumadora> TeclaNormal(int vk) {
    if (vk >= 48 && vk <= 57)
        return TAccionSumadora{Op::Digito, vk - 48};
    if (vk >= 96 && vk <= 105)
        return TAccionSumadora{Op::Digito, vk - 96};
    if (vk >= 112 && vk <= 116)
        return TAccionSumadora{Op::MemoriaSumar, vk - 111};
    switch (vk) {
    case 106:
        return TAccionSumadora{Op::Multiplicacion};
    case 107:
    case 187:
        return TAccionSumadora{Op::Suma};
    case 109:
    case 189:
        return TAccionSumadora{Op::Resta};
    case 110:
    case 188:
    case 190:
        return TAccionSumadora{Op::Decimal};
    case 111:
        return TAccionSumadora{Op::Division};
    case 8:
        return TAccionSumadora{Op::BorrarOperando};
    case 13:
        return TAccionSumadora{Op::Total};
    case 46:
        return TAccionSumadora{Op::BorrarOperacion};
    case 119:
        return TAccionSumadora{Op::NIF};
    case 120:
        return TAccionSumadora{Op::Porcentaje};
    case 123:
        return TAccionSumadora{Op::MasIVA};
    default:
        return std::nullopt;
    }
}

// The shifted table. F1-F5 subtract from memories instead of adding. Codes 48, 53, 55 and 187 are
// what CodigoVirtual gives for "=", "%", "/" and "*", so these characters yield Total, Porcentaje,
// Division and Multiplicacion.
std::optional<TAccionSumadora> TeclaDesplazada(int vk) {
    if (vk >= 112 && vk <= 116)
        return TAccionSumadora{Op::MemoriaRestar, vk - 111};
    switch (vk) {
    case 48:
        return TAccionSumadora{Op::Total};
    case 53:
        return TAccionSumadora{Op::Porcentaje};
    case 55:
        return TAccionSumadora{Op::Division};
    case 187:
        return TAccionSumadora{Op::Multiplicacion};
    case 123:
        return TAccionSumadora{Op::MenosIVA};
    default:
        return std::nullopt;
    }
}

constexpr int TeclaMayusculas = 16;

} // namespace

std::optional<TAccionSumadora> TSumadora::Tecla(int codigoVirtual) {
    // A shifted lookup always clears the flag, even for an unknown key or a second Shift, so Shift
    // twice cancels.
    if (desplazado_) {
        desplazado_ = false;
        return TeclaDesplazada(codigoVirtual);
    }
    // Shift sets the flag but still goes to the unshifted table, which has no entry for 16, so the
    // Shift press itself returns nullopt.
    if (codigoVirtual == TeclaMayusculas)
        desplazado_ = true;
    return TeclaNormal(codigoVirtual);
}

bool GuardarCinta(const QString& ruta, const QStringList& lineas, QString* error) {
    // Lines are joined with CR LF and written by GuardarFicheroAtomico, whose result and error
    // text are passed back.
    return GuardarFicheroAtomico(ruta, UnirLineasCrLf(lineas), error);
}

std::optional<QStringList> LeerCinta(const QString& ruta, QString* error) {
    QFile f(ruta);
    // On an open failure the Qt error text goes to error, if given, and nullopt is returned.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // Files written on the original machines are in the Windows code page (cp1252: "€" is
    // 0x80), ours in UTF-8.
    return PartirLineas(DecodificarTexto(f.readAll()));
}

QStringList LineasImpresionCinta(const QStringList& cinta, bool cabecera,
                                 const QStringList& lineasCabecera) {
    // One blank line comes first. Heading lines and the 23-dash rule get a leading space; tape
    // lines are appended unchanged.
    QStringList r{QStringLiteral(" ")};
    if (cabecera) {
        for (const QString& l : lineasCabecera)
            r << QLatin1Char(' ') + l;
        r << QLatin1Char(' ') + QString(23, QLatin1Char('-')) << QStringLiteral(" ");
    }
    return r + cinta;
}

namespace {

struct TTeclaQt {
    int Qt;
    int Virtual;
};

// The numeric pad's keys; Delete is its decimal key without Num Lock.
constexpr TTeclaQt TeclasNumericas[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},   {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},    {Qt::Key_Delete, 110}, {Qt::Key_Slash, 111}, {Qt::Key_Enter, 13},
};

// The main keys, with the shifted digit row of a Spanish keyboard ("!" is the 1 key...).
constexpr TTeclaQt TeclasPrincipales[] = {
    {Qt::Key_Exclam, 49},      {Qt::Key_QuoteDbl, 50},   {Qt::Key_periodcentered, 51},
    {Qt::Key_Dollar, 52},      {Qt::Key_Percent, 53},    {Qt::Key_Ampersand, 54},
    {Qt::Key_Slash, 55},       {Qt::Key_ParenLeft, 56},  {Qt::Key_ParenRight, 57},
    {Qt::Key_Equal, 48},       {Qt::Key_Plus, 187},      {Qt::Key_Asterisk, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Semicolon, 188}, {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},    {Qt::Key_Colon, 190},
    {Qt::Key_Backspace, 8},    {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},
    {Qt::Key_Delete, 46},      {Qt::Key_Shift, 16},
};

template <size_t N> int Buscar(const TTeclaQt (&tabla)[N], int teclaQt) {
    // The first match wins; 0 means the key is not in the table.
    for (const TTeclaQt& t : tabla)
        if (t.Qt == teclaQt)
            return t.Virtual;
    return 0;
}

} // namespace

int CodigoVirtual(int teclaQt, bool tecladoNumerico) {
    // Pad digits map to 96-105 and pad operators go through TeclasNumericas. A pad key found in
    // neither falls through to the main-key mapping.
    if (tecladoNumerico) {
        if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
            return 96 + teclaQt - Qt::Key_0;
        if (const int codigo = Buscar(TeclasNumericas, teclaQt))
            return codigo;
    }
    // Main digits map to 48-57 and F1-F12 to 112-123. Anything else goes to TeclasPrincipales,
    // where an unknown key gives 0.
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
        return 48 + teclaQt - Qt::Key_0;
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F12)
        return 112 + teclaQt - Qt::Key_F1;
    return Buscar(TeclasPrincipales, teclaQt);
}
