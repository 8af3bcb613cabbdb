/*
 * Tests the adding machine TSumadora by driving it one key at a time and comparing what it leaves
 * in a TVDRCuenta: the tape lines, the running value, the displays and the memories. The Maquina
 * fixture wires one machine to an account, two displays and five memory labels, and Teclear turns
 * a short key string into calls to Ejecutar. The other tests are free functions: the NIF letter,
 * the mapping from virtual-key codes to machine actions (where Shift changes only the next key),
 * the mapping from Qt keys to those codes, tape files written with CRLF, and the optional print
 * header. The helper L builds each expected tape line with the same width the fixture gives the
 * machine.
 */
#include "Sumadora.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A tape line: the number right-aligned in the tape's width and its suffix.
QString L(const QString& numero, const QString& sufijo) {
    // rightJustified pads on the left and does not cut a longer number, so "100" plus " +" fills
    // CaracteresCinta and adds two, which is the length the tape test demands of every number
    // line.
    return numero.rightJustified(CaracteresCinta, QLatin1Char(' ')) + sufijo;
}
// One space and CaracteresCinta - 1 dashes make the separator CaracteresCinta long, two shorter
// than a number line, so the length check skips it by comparing against it.
const QString Separador = QLatin1Char(' ') + QString(CaracteresCinta - 1, QLatin1Char('-'));

// The machine as the window sets it up: tape of 22 characters, general format.
class Maquina : public testing::Test {
protected:
    // The account, displays and memories are declared before sumadora so they already exist when
    // it is built from references to them; member initialisation follows declaration order.
    TVDRCuenta cuenta;
    TVDRLabelNumber datos, operandos, m1, m2, m3, m4, m5;
    // Five memory labels are passed in order, so the memory tests can address slots by number up
    // to 5.
    TSumadora sumadora{cuenta, datos, operandos, {&m1, &m2, &m3, &m4, &m5}};

    void SetUp() override {
        // The machine's line width comes from the account, so it must equal the CaracteresCinta
        // that L uses or every expected line would be misaligned.
        cuenta.CaracteresLinea = CaracteresCinta;
        // Every display gets 20 digits, enough for the 8-digit NIF numbers and the results of
        // 100-based IVA cases.
        for (TVDRLabelNumber* d : {&datos, &operandos, &m1, &m2, &m3, &m4, &m5})
            d->SetNumDigits(20);
    }

    // Keys as one character each: digits, ',' decimal, + - * / operations, '=' total,
    // '%' percentage, 'I' + IVA, 'i' - IVA, 'N' NIF, 'C' clear operation, 'E' clear entry.
    void Teclear(const QString& teclas) {
        using Op = TOperacionSumadora;
        // Digits go to Ejecutar with their value as the argument; every other character goes
        // through the table below with no argument.
        for (QChar c : teclas) {
            if (c.isDigit()) {
                sumadora.Ejecutar(Op::Digito, c.digitValue());
                continue;
            }
            // The table is static, so it is built once and shared by every call and test in the
            // process.
            static const QHash<QChar, Op> ops{
                {u',', Op::Decimal},         {u'+', Op::Suma},
                {u'-', Op::Resta},           {u'*', Op::Multiplicacion},
                {u'/', Op::Division},        {u'=', Op::Total},
                {u'%', Op::Porcentaje},      {u'I', Op::MasIVA},
                {u'i', Op::MenosIVA},        {u'N', Op::NIF},
                {u'C', Op::BorrarOperacion}, {u'E', Op::BorrarOperando}};
            // ASSERT_TRUE inside a void helper returns only from Teclear, skipping the remaining
            // keys; the streamed code shows which character had no operation.
            ASSERT_TRUE(ops.contains(c)) << int(c.unicode());
            sumadora.Ejecutar(ops.value(c));
        }
    }
};

// One tape case: a trace name, the keys, the exact expected tape lines and the expected
// cuenta.Valor afterwards.
struct CasoCinta {
    const char* nombre;
    QString teclas;
    QStringList lineas;
    long double valor;
};

TEST_F(Maquina, SecuenciasDeTeclasDejanSusLineasEnLaCinta) {
    // Worked case: "0,1+0,2+=" adds 0,1 and 0,2, then "=" prints the separator, the total 0,3
    // marked " T" and two empty lines, and the value must be 0,3 within 1e-12; "7+C2+" shows that
    // C drops the 7 from the value but not from the tape.
    const QList<CasoCinta> casos{
        {"iva_mas_y_menos",
         QStringLiteral("100+Ii"),
         {L("100", " +"), L("100", " ="), L("16", " %"), L("16", " +"), L("116", " ="),
          L("-16", " %"), L("16", " -")},
         100},
        {"decimales_exactos",
         QStringLiteral("0,1+0,2+="),
         {L("0,1", " +"), L("0,2", " +"), Separador, L("0,3", " T"), "", ""},
         0.3L},
        {"nif", QStringLiteral("12345678N"), {L("12345678", "-Z"), ""}, 0},
        {"nif_multiplo_de_23", QStringLiteral("46N"), {L("46", "-T"), ""}, 0},
        {"porcentaje_tras_suma",
         QStringLiteral("200+15%"),
         {L("200", " +"), L("200", " ="), L("15", " %")},
         30},
        {"porcentaje_sin_operacion", QStringLiteral("15%"), {L("15", " %")}, 0},
        {"mezcla_de_grupos",
         QStringLiteral("5+3*2+="),
         {L("5", " +"), L("5", " ="), L("3", " *"), L("15", " ="), L("2", " +"), Separador,
          L("17", " T"), "", ""},
         17},
        {"borrar_operacion_empieza_de_cero",
         QStringLiteral("7+C2+"),
         {L("7", " +"), L("2", " +")},
         2},
    };
    for (const CasoCinta& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case as on a machine just opened.
        sumadora.Ejecutar(TOperacionSumadora::BorrarCinta);
        cuenta.Operador = QStringLiteral(" ");
        cuenta.OperadorActivo = false;
        Teclear(caso.teclas);
        EXPECT_EQ(cuenta.Lineas(), caso.lineas);
        // The long double values are compared as doubles with a tolerance, so 0,1 + 0,2 passes
        // even if its binary sum is not exactly 0,3.
        EXPECT_NEAR(double(cuenta.Valor), double(caso.valor), 1e-12);
        // Every written line apart from blanks and separators must be the number field plus a
        // two-character suffix such as " +", " %" or "-Z".
        for (const QString& l : cuenta.Lineas()) {
            if (!l.isEmpty() && l != Separador) {
                EXPECT_EQ(l.size(), CaracteresCinta + 2) << l.toStdString();
            }
        }
    }
}

TEST_F(Maquina, IvaDejaElOperadorIyElResultadoEnSuDisplay) {
    Teclear(QStringLiteral("100+I"));
    EXPECT_EQ(cuenta.Operador, QStringLiteral("I"));
    EXPECT_EQ(double(operandos.Valor()), 116.0);
    sumadora.IVA = 21;
    Teclear(QStringLiteral("C200+I"));
    EXPECT_EQ(double(cuenta.Valor), 242.0);
}

// DobleCero and TripleCero append zeros to the entry: 5 becomes 500 and then, after the entry is
// cleared, 5 becomes 5000; "2,5" checks the decimal key.
TEST_F(Maquina, CerosYComaEnLaEntrada) {
    using Op = TOperacionSumadora;
    sumadora.Ejecutar(Op::Digito, 5);
    sumadora.Ejecutar(Op::DobleCero);
    EXPECT_EQ(double(datos.Valor()), 500.0);
    sumadora.Ejecutar(Op::BorrarOperando);
    sumadora.Ejecutar(Op::Digito, 5);
    sumadora.Ejecutar(Op::TripleCero);
    EXPECT_EQ(double(datos.Valor()), 5000.0);
    sumadora.Ejecutar(Op::BorrarOperando);
    Teclear(QStringLiteral("2,5"));
    EXPECT_EQ(double(datos.Valor()), 2.5);
}

// The display value 40 is added twice to memory 3 (80) and subtracted once from memory 5 (-40);
// reading memory 3 into a cleared entry gives 80, and memory 1, never touched, stays 0.
TEST_F(Maquina, MemoriasSumanRestanLeenYBorran) {
    using Op = TOperacionSumadora;
    Teclear(QStringLiteral("40"));
    sumadora.Ejecutar(Op::MemoriaSumar, 3);
    sumadora.Ejecutar(Op::MemoriaSumar, 3);
    sumadora.Ejecutar(Op::MemoriaRestar, 5);
    EXPECT_EQ(double(sumadora.Memoria(3)), 80.0);
    EXPECT_EQ(double(sumadora.Memoria(5)), -40.0);
    sumadora.Ejecutar(Op::BorrarOperando);
    sumadora.Ejecutar(Op::MemoriaLeer, 3);
    EXPECT_EQ(double(datos.Valor()), 80.0);
    sumadora.Ejecutar(Op::MemoriaBorrar, 3);
    EXPECT_EQ(double(sumadora.Memoria(3)), 0.0);
    EXPECT_EQ(double(sumadora.Memoria(1)), 0.0);
}

// Only the integer part counts (12345678,9 gives the same letter as 12345678), 0 and 23 × 1000
// share a letter, the largest int is checked against LetrasNIF at n % 23, and negatives or
// 2147483648 give a null QChar.
TEST(LetraNIF, TablaYLimites) {
    const QList<std::pair<long double, QChar>> casos{{12345678, u'Z'},
                                                     {0, u'T'},
                                                     {23 * 1000, u'T'},
                                                     {22, u'E'},
                                                     {1, u'R'},
                                                     {12345678.9L, u'Z'},
                                                     {2147483647, LetrasNIF[2147483647 % 23]},
                                                     {-5, QChar()},
                                                     {2147483648.0L, QChar()}};
    for (const auto& [n, letra] : casos)
        EXPECT_EQ(LetraNIF(n), letra) << double(n);
}

// CambioSigno turns 5 into -5, and a negative number has no letter, so N must leave the tape
// empty.
TEST_F(Maquina, NifSinLetraNoEscribeEnLaCinta) {
    Teclear(QStringLiteral("5"));
    sumadora.Ejecutar(TOperacionSumadora::CambioSigno);
    Teclear(QStringLiteral("N"));
    EXPECT_TRUE(cuenta.Lineas().isEmpty());
}

// Each row: keys pressed in order (virtual-key codes) and the action of the last one.
struct CasoTeclado {
    const char* nombre;
    QList<int> teclas;
    // nullopt means the last key produced no action.
    std::optional<TAccionSumadora> accion;
};

// Code 16 is Shift and affects only the next key: Shift then 5 gives Porcentaje, a second 5 is a
// plain digit again, a second Shift or a key outside the table (65) also uses up the Shift.
TEST(TecladoSumadora, TablaNormalYDesplazada) {
    using Op = TOperacionSumadora;
    const QList<CasoTeclado> casos{
        {"digito", {55}, TAccionSumadora{Op::Digito, 7}},
        {"digito_teclado_numerico", {99}, TAccionSumadora{Op::Digito, 3}},
        {"por_numerico", {106}, TAccionSumadora{Op::Multiplicacion}},
        {"mas", {187}, TAccionSumadora{Op::Suma}},
        {"menos_numerico", {109}, TAccionSumadora{Op::Resta}},
        {"coma", {188}, TAccionSumadora{Op::Decimal}},
        {"punto", {190}, TAccionSumadora{Op::Decimal}},
        {"entrar", {13}, TAccionSumadora{Op::Total}},
        {"retroceso", {8}, TAccionSumadora{Op::BorrarOperando}},
        {"suprimir", {46}, TAccionSumadora{Op::BorrarOperacion}},
        {"f3", {114}, TAccionSumadora{Op::MemoriaSumar, 3}},
        {"f8", {119}, TAccionSumadora{Op::NIF}},
        {"f9", {120}, TAccionSumadora{Op::Porcentaje}},
        {"f12", {123}, TAccionSumadora{Op::MasIVA}},
        {"mayus_5", {16, 53}, TAccionSumadora{Op::Porcentaje}},
        {"mayus_0", {16, 48}, TAccionSumadora{Op::Total}},
        {"mayus_7", {16, 55}, TAccionSumadora{Op::Division}},
        {"mayus_mas", {16, 187}, TAccionSumadora{Op::Multiplicacion}},
        {"mayus_f2", {16, 113}, TAccionSumadora{Op::MemoriaRestar, 2}},
        {"mayus_f12", {16, 123}, TAccionSumadora{Op::MenosIVA}},
        {"mayus_mayus_5", {16, 16, 53}, TAccionSumadora{Op::Digito, 5}},
        {"mayus_solo_una_vez", {16, 53, 53}, TAccionSumadora{Op::Digito, 5}},
        {"mayus_tecla_fuera_de_tabla", {16, 65, 53}, TAccionSumadora{Op::Digito, 5}},
        {"fuera_de_tabla", {65}, std::nullopt},
    };
    for (const CasoTeclado& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TVDRCuenta cuenta;
        TVDRLabelNumber datos, operandos;
        // A fresh machine per case, with no memory labels, so a Shift left by one case cannot
        // change the next.
        TSumadora sumadora(cuenta, datos, operandos, {});
        std::optional<TAccionSumadora> ultima;
        // Only the result of the last key is kept; earlier keys only set up the Shift state.
        for (int t : caso.teclas)
            ultima = sumadora.Tecla(t);
        EXPECT_EQ(ultima, caso.accion);
    }
}

// The numeric flag picks the keypad code for the same Qt key (Key_7 gives 55 or 103, Key_Plus 187
// or 107), shifted characters map back to the key that produces them, and an unmapped key gives 0.
TEST(TecladoSumadora, TeclasDeQtComoCodigosVirtuales) {
    struct Caso {
        int tecla;
        bool numerico;
        int codigo;
    };
    const Caso casos[] = {
        {Qt::Key_7, false, 55},
        {Qt::Key_7, true, 103},
        {Qt::Key_Plus, true, 107},
        {Qt::Key_Plus, false, 187},
        {Qt::Key_Asterisk, true, 106},
        {Qt::Key_Slash, true, 111},
        {Qt::Key_Comma, true, 110},
        {Qt::Key_Period, false, 190},
        {Qt::Key_F1, false, 112},
        {Qt::Key_F12, false, 123},
        {Qt::Key_Return, false, 13},
        {Qt::Key_Enter, true, 13},
        {Qt::Key_Backspace, false, 8},
        {Qt::Key_Delete, false, 46},
        {Qt::Key_Shift, false, 16},
        // What Shift gives on a Spanish keyboard maps back to its key.
        {Qt::Key_Percent, false, 53},
        {Qt::Key_Equal, false, 48},
        {Qt::Key_Slash, false, 55},
        {Qt::Key_Asterisk, false, 187},
        {Qt::Key_A, false, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CodigoVirtual(c.tecla, c.numerico), c.codigo) << c.tecla << " " << c.numerico;
}

// GuardarCinta ends every line, the empty one included, with CRLF: three lines give three "\r\n"
// and no bare '\n'; LeerCinta reads back the same list.
TEST(FicheroCinta, SeEscribeConCrLfYSeLeeConCualquierFinal) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("cuenta.calc"));
    const QStringList lineas{L("100", " +"), QString(), L("116", " T")};
    ASSERT_TRUE(GuardarCinta(ruta, lineas));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    EXPECT_EQ(escrito.count("\r\n"), 3);
    EXPECT_EQ(escrito.count('\n'), 3);
    EXPECT_EQ(LeerCinta(ruta), lineas);

    const QString lf = dir.filePath(QStringLiteral("lf.calc"));
    QFile g(lf);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // An LF-only file reads as three lines, so the final newline adds no empty entry; a missing
    // file reads as false and fills the error text.
    g.write("   5 +\n\n  5 T\n");
    g.close();
    EXPECT_EQ(LeerCinta(lf), (QStringList{"   5 +", "", "  5 T"}));

    QString error;
    EXPECT_FALSE(LeerCinta(dir.filePath(QStringLiteral("no.calc")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Without a header the four fields are ignored and only a " " line precedes the tape; with one,
// each field gets a leading space (an empty field becomes " "), followed by 23 dashes and a blank
// line.
TEST(ImpresionCinta, CabeceraOpcional) {
    const QStringList cinta{L("1", " +")};
    EXPECT_EQ(LineasImpresionCinta(cinta, false, {"a", "b", "c", "d"}),
              (QStringList{" ", L("1", " +")}));
    EXPECT_EQ(LineasImpresionCinta(cinta, true, {"Casa", "", "C/ Mayor", "2026"}),
              (QStringList{" ", " Casa", " ", " C/ Mayor", " 2026", " " + QString(23, u'-'), " ",
                           L("1", " +")}));
}

} // namespace
