/*
 * Exercises TVDRCuenta, a list widget that works like a printing calculator's paper tape. Each
 * operand, partial result and total becomes one right-aligned text line, while the running result
 * is kept in Valor and the pending operator in Operador and OperadorActivo. Table-driven cases
 * build sequences of Paso callables, replay them on a fresh widget, and compare the lines, value
 * and operator state that result. Other tests cover comma-decimal formatting and parsing, free
 * lines, clearing, linked TVDRLabelNumber entry and total displays (including ones destroyed while
 * linked), and scrolling to the last line.
 */
#include "vdrcuenta.h"

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A tape line: the number right-aligned in `ancho` characters, then the suffix.
QString L(const char* numero, const char* sufijo = "", int ancho = 15) {
    // rightJustified pads on the left and, with its default truncate flag, never cuts a longer
    // number. For example, L("17", " T") is 13 spaces, then "17", then " T".
    return QString::fromUtf8(numero).rightJustified(ancho, QLatin1Char(' ')) +
           QString::fromUtf8(sufijo);
}
// The separator written before a total is one space and fourteen dashes, which is the default
// width of 15. At width 6 the widget writes " -----" instead, as LineasSueltas expects.
const QString Sep = QStringLiteral(" --------------");

using Paso = std::function<void(TVDRCuenta&)>;
// Each factory captures its operand by value, so a case table can be built before any widget
// exists and replayed on each new instance.
Paso Suma(long double x) {
    return [x](TVDRCuenta& c) { c.Suma(x); };
}
Paso Resta(long double x) {
    return [x](TVDRCuenta& c) { c.Resta(x); };
}
Paso Mult(long double x) {
    return [x](TVDRCuenta& c) { c.Multiplica(x); };
}
Paso Div(long double x) {
    return [x](TVDRCuenta& c) { c.Divide(x); };
}
Paso ElevarN(long double e) {
    return [e](TVDRCuenta& c) { c.ElevarAN(e); };
}
// The steps that take no operand need no factory, so they are plain constants.
const Paso Cuadrado = [](TVDRCuenta& c) { c.ElevarAlCuadrado(); };
const Paso Cubo = [](TVDRCuenta& c) { c.ElevarAlCubo(); };
const Paso Total = [](TVDRCuenta& c) { c.Total(); };

// The expected state after the steps: the tape lines, Valor, Operador as a one-character string,
// and OperadorActivo.
struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
    QStringList lineas;
    long double valor;
    const char* operador;
    bool activo;
};

} // namespace

TEST(Cuenta, ValoresInicialesYLista) {
    TVDRCuenta c;
    EXPECT_EQ(c.CaracteresLinea, 15);
    EXPECT_FALSE(c.DecimalActivo);
    EXPECT_EQ(c.Decimales, 3);
    EXPECT_TRUE(c.FormatoGeneral);
    EXPECT_EQ(c.Operador, QStringLiteral(" "));
    EXPECT_FALSE(c.OperadorActivo);
    EXPECT_EQ(c.PosicionDecimal, 1);
    EXPECT_FALSE(c.SeparadorMiles);
    EXPECT_EQ(c.Valor, 0);
    EXPECT_EQ(c.XDato(), nullptr);
    EXPECT_EQ(c.XTotal(), nullptr);
    EXPECT_EQ(c.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(c.isSortingEnabled());
    EXPECT_EQ(c.cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(c.count(), 0);
}

TEST(Cuenta, SecuenciasDeOperaciones) {
    // Trace of the first case. Suma(5) writes "5 +". Switching to * writes the partial "5 =" and
    // then "3 *", and 5*3 = 15. Switching back to + writes "15 =" and "2 +". Total writes Sep, "17
    // T" and two blank lines, then resets the operator to " " and marks it inactive. In the "mismo
    // grupo" case, * followed by / writes no "=" line, but moving to + writes "0 =" because 0*2/4
    // is 0.
    const std::vector<Caso> casos = {
        {"suma, producto, suma y total",
         {Suma(5), Mult(3), Suma(2), Total},
         {L("5", " +"), L("5", " ="), L("3", " *"), L("15", " ="), L("2", " +"), Sep, L("17", " T"),
          "", ""},
         17,
         " ",
         false},
        {"tras el total se empieza de cero",
         {Suma(5), Total, Suma(4), Resta(1)},
         {L("5", " +"), Sep, L("5", " T"), "", "", L("4", " +"), L("1", " -")},
         3,
         "-",
         true},
        {"operando cero no deja linea", {Suma(0), Resta(0), Mult(0), Div(0)}, {}, 0, " ", false},
        {"division por cero no cambia nada",
         {Suma(8), Div(0), Div(4)},
         {L("8", " +"), L("8", " ="), L("4", " /")},
         2,
         "/",
         true},
        {"mismo grupo sin linea intermedia",
         {Mult(2), Div(4), Suma(9), Resta(3)},
         {L("2", " *"), L("4", " /"), L("0", " ="), L("9", " +"), L("3", " -")},
         6,
         "-",
         true},
        {"negativos y decimales",
         {Resta(2.5L), Mult(-2), Total},
         {L("2,5", " -"), L("-2,5", " ="), L("-2", " *"), Sep, L("5", " T"), "", ""},
         5,
         " ",
         false},
        {"cuadrado sin operacion en curso no hace nada", {Cuadrado, ElevarN(3)}, {}, 0, " ", false},
        {"cuadrado, otra vez cuadrado y suma",
         {Suma(3), Cuadrado, Cuadrado, Suma(1)},
         {L("3", " +"), L("3", " ="), L("2", " ^"), L("2", " ^"), L("81", " ="), L("1", " +")},
         82,
         "+",
         true},
        {"cubo tras cuadrado y suma tras cubo",
         {Suma(2), Cuadrado, Cubo, Suma(1)},
         {L("2", " +"), L("2", " ="), L("2", " ^"), L("4", " ="), L("3", " ^"), L("1", " +")},
         65,
         "+",
         true},
        {"potencia n y exponente cero",
         {Suma(4), ElevarN(0), ElevarN(0.5L), ElevarN(3)},
         {L("4", " +"), L("4", " ="), L("0,5", " ^"), L("2", " ="), L("3", " ^")},
         8,
         "^",
         true},
        {"total de una potencia",
         {Suma(3), Cubo, Total},
         {L("3", " +"), L("3", " ="), L("3", " ^"), Sep, L("27", " T"), "", ""},
         27,
         " ",
         false},
    };
    // Every case starts from a new widget, so no state carries over. SCOPED_TRACE labels any
    // failure with the case name.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TVDRCuenta c;
        for (const Paso& p : k.pasos)
            p(c);
        EXPECT_EQ(c.Lineas(), k.lineas);
        // Every expected value here is a small integer, which a double holds exactly, so the
        // conversion from long double loses nothing.
        EXPECT_EQ(double(c.Valor), double(k.valor));
        EXPECT_EQ(c.Operador, QString::fromLatin1(k.operador));
        EXPECT_EQ(c.OperadorActivo, k.activo);
    }
}

// Results a long double cannot hold, and powers with no real value, change nothing.
TEST(Cuenta, ResultadosImposiblesNoCambianNada) {
    // Three quarters of the maximum is itself representable, but adding it again, multiplying it
    // by 1e10 or cubing it exceeds the long double range.
    const long double enorme = std::numeric_limits<long double>::max() * 0.75L;
    struct {
        const char* nombre;
        std::vector<Paso> previos;
        Paso imposible;
    } casos[] = {
        {"desbordamiento del producto", {Suma(enorme)}, Mult(1e10L)},
        {"desbordamiento de la suma", {Suma(enorme)}, Suma(enorme)},
        {"raiz de un negativo", {Resta(4)}, ElevarN(0.5L)},
        {"cubo desbordado", {Suma(enorme)}, Cubo},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        TVDRCuenta c;
        for (const Paso& p : k.previos)
            p(c);
        // The state is captured before the impossible step; afterwards the lines, value and
        // operator must be identical.
        const QStringList lineas = c.Lineas();
        const long double valor = c.Valor;
        const QString operador = c.Operador;
        k.imposible(c);
        EXPECT_EQ(c.Lineas(), lineas);
        EXPECT_EQ(c.Valor, valor);
        EXPECT_EQ(c.Operador, operador);
    }
}

// F pads to CaracteresLinea exactly as L does. In fixed format, halves round away from zero even
// where the binary value lies just below them: 1.005 gives "1,01" and -1.005 gives "-1,01". A
// result that rounds to zero drops its sign, so -0.0004 gives "0,000". General format hides binary
// noise, so 0.1+0.2 gives "0,3".
TEST(Cuenta, FormatoDeNumeros) {
    struct {
        bool general;
        bool miles;
        int decimales;
        long double x;
        const char* texto;
    } casos[] = {
        {true, false, 3, 0, "0"},
        {true, false, 3, 1234567.5L, "1234567,5"},
        {true, false, 3, -0.125L, "-0,125"},
        {true, false, 3, 0.1L + 0.2L, "0,3"},
        {true, false, 3, 1e25L, "1E25"},
        {false, false, 3, 2, "2,000"},
        {false, false, 2, 1.005L, "1,01"},
        {false, false, 2, 2.675L, "2,68"},
        {false, false, 2, -1.005L, "-1,01"},
        {false, false, 2, 9.995L, "10,00"},
        {false, false, 0, 2.5L, "3"},
        {false, false, 3, -0.0004L, "0,000"},
        {false, false, 3, 0.0005L, "0,001"},
        {false, true, 2, 1234567.891L, "1.234.567,89"},
        {false, true, 2, -999999.999L, "-1.000.000,00"},
        {false, true, 3, 123, "123,000"},
        // Wider than the line: the whole number, never cut.
        {false, true, 3, 123456789012.5L, "123.456.789.012,500"},
        {true, false, 3, 123456789012345678.0L, "123456789012345678"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        TVDRCuenta c;
        c.FormatoGeneral = k.general;
        c.SeparadorMiles = k.miles;
        c.Decimales = k.decimales;
        EXPECT_EQ(c.F(k.x), L(k.texto));
    }
    // Changing CaracteresLinea changes the padding: 7 is padded to 22 characters.
    TVDRCuenta c;
    c.CaracteresLinea = 22;
    EXPECT_EQ(c.F(7), L("7", "", 22));
}

// ConvertirANumero reads dots as thousands separators and the comma as the decimal point, and
// ignores surrounding spaces. Empty or non-numeric text yields 0.
TEST(Cuenta, TextosComoNumeros) {
    struct {
        const char* texto;
        long double valor;
    } casos[] = {
        {"12,5", 12.5L}, {"1.234,5", 1234.5L}, {"-12,5", -12.5L}, {"  7 ", 7}, {"", 0}, {"abc", 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        EXPECT_EQ(TVDRCuenta::ConvertirANumero(QString::fromUtf8(k.texto)), k.valor);
    }
    // FS parses the text and then formats it with the widget's settings, so "-1234,5" becomes
    // "-1.234,50".
    TVDRCuenta c;
    c.FormatoGeneral = false;
    c.SeparadorMiles = true;
    c.Decimales = 2;
    EXPECT_EQ(c.FS(QStringLiteral("-1234,5")), L("-1.234,50"));
}

// With the width set to 6, AddCadena keeps its text exactly, spaces and overlength included. The
// number lines are padded to 6 before their suffix. AddLineasEnBlanco(0) adds nothing. AddTotal
// writes a separator, the total and two blank lines.
TEST(Cuenta, LineasSueltas) {
    TVDRCuenta c;
    c.CaracteresLinea = 6;
    c.AddCadena(QStringLiteral("  Cabecera "));
    c.AddComoCadena(QStringLiteral("3,5"), QStringLiteral(" %"));
    c.AddComoNumero(-2, QStringLiteral(" +"));
    c.AddSeparador();
    c.AddLineasEnBlanco(2);
    c.AddLineasEnBlanco(0);
    c.AddTotal(42);
    EXPECT_EQ(c.Lineas(), (QStringList{"  Cabecera ", "   3,5 %", "    -2 +", " -----", "", "",
                                       " -----", "    42 T", "", ""}));
    // AddTotal writes the given number; the running result stays.
    EXPECT_EQ(c.Valor, 0);

    // BorrarCuenta empties the tape and also zeroes the running result left by Suma(1).
    c.Suma(1);
    c.BorrarCuenta();
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.Valor, 0);
}

// BorrarResultado zeroes Valor and DecimalActivo but keeps the pending +. The next Suma(2) then
// adds to 0, giving the two lines "5 +" and "2 +".
TEST(Cuenta, BorrarResultadoDejaElOperador) {
    TVDRCuenta c;
    c.Suma(5);
    c.DecimalActivo = true;
    c.BorrarResultado();
    EXPECT_EQ(c.Valor, 0);
    EXPECT_FALSE(c.DecimalActivo);
    EXPECT_TRUE(c.OperadorActivo);
    c.Suma(2);
    EXPECT_EQ(c.Valor, 2);
    EXPECT_EQ(c.count(), 2);
}

// Trace: 12 + gives 12. Then 3 × gives 36, and squaring gives 1296. Then 6 ÷ gives 216. Then 1 −
// first closes the division and subtracts, giving 215. Total shows 215 on both displays. The "215
// T" line is third from the end because two blank lines follow it.
TEST(Cuenta, DisplaysEnlazados) {
    TVDRCuenta c;
    TVDRLabelNumber dato, total;
    c.SetXDato(&dato);
    c.SetXTotal(&total);
    ASSERT_EQ(c.XDato(), &dato);

    // 1 2 + 3 X: the entry is taken from the entry display and ended.
    dato.AddDigito(1);
    dato.AddDigito(2);
    c.Sumar();
    EXPECT_FALSE(dato.EntradaActiva());
    EXPECT_EQ(double(total.Valor()), 12);
    dato.AddDigito(3);
    EXPECT_EQ(double(dato.Valor()), 3); // a new entry replaces the shown 12
    c.Multiplicar();
    EXPECT_EQ(double(total.Valor()), 36);
    EXPECT_EQ(total.Text().trimmed(), QStringLiteral("36"));
    c.ElevarAlCuadrado();
    EXPECT_EQ(double(total.Valor()), 1296);
    dato.AddDigito(6);
    c.Dividir();
    dato.AddDigito(1);
    c.Restar();
    EXPECT_EQ(double(c.Valor), 215);
    c.Total();
    EXPECT_EQ(double(dato.Valor()), 215);
    EXPECT_EQ(double(total.Valor()), 215);
    EXPECT_EQ(c.Lineas().mid(c.count() - 3, 1), QStringList{L("215", " T")});
    // With no operation in progress Total adds the entry as a new sum.
    c.Total();
    EXPECT_TRUE(c.OperadorActivo);
    EXPECT_EQ(c.Lineas().last(), L("215", " +"));
}

// With no entry display, Sumar has no operand to take, so the tape stays empty.
TEST(Cuenta, SinDisplaysOConDisplaysDestruidos) {
    TVDRCuenta c;
    c.Sumar(); // nothing to take the operand from
    EXPECT_EQ(c.count(), 0);
    {
        TVDRLabelNumber total;
        c.SetXTotal(&total);
        c.Suma(4);
        c.Sumar();
        EXPECT_EQ(double(total.Valor()), 4);
    }
    // Destroying the linked total display clears the link, so later operations cannot reach it.
    EXPECT_EQ(c.XTotal(), nullptr);
    {
        auto* dato = new TVDRLabelNumber;
        c.SetXDato(dato);
        delete dato;
    }
    // The deleted entry display must not be touched. Total still closes the pending sum, and the
    // tape ends in a blank line.
    c.Sumar();
    c.Total();
    EXPECT_EQ(c.Lineas().last(), QString());
}

// Forty lines cannot fit in 80 pixels. processEvents lets layout and scrolling run before the test
// checks that the scroll bar sits at its maximum.
TEST(Cuenta, LaUltimaLineaQuedaALaVista) {
    TVDRCuenta c;
    c.resize(200, 80);
    c.show();
    for (int i = 1; i <= 40; ++i)
        c.Suma(i);
    QApplication::processEvents();
    ASSERT_GT(c.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(c.verticalScrollBar()->value(), c.verticalScrollBar()->maximum());
}
