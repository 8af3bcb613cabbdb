#include "entorno.h"
#include "vdrregistro.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {
// The helper program, run with reg-escribir, reg-leer and reg-muchos.
const QString kAyudante = QStringLiteral(AYUDANTE_WIN);

// Each test of the routines works on a store of its own in memory.
class RegistroMemoria : public ::testing::Test {
protected:
    // A fresh store for each test, so no value carries over between tests.
    void SetUp() override {
        almacen = std::make_shared<TAlmacenRegistroMemoria>();
        UsarAlmacenRegistro(almacen);
    }
    // nullptr removes the memory store once the test ends.
    void TearDown() override { UsarAlmacenRegistro(nullptr); }
    std::shared_ptr<TAlmacenRegistroMemoria> almacen;
};

// Builds an rdString value, since the tests compare whole values with ==.
TValorRegistro Txt(const QString& s) {
    TValorRegistro v;
    v.Tipo = rdString;
    v.Texto = s;
    return v;
}
} // namespace

TEST(DatosRegistro, ElFormatoDelFicheroConservaTextosTiposYNombres) {
    // The full key with the root's name, as TDatosRegistro stores it.
    const QString clave = QStringLiteral("HKEY_CURRENT_USER\\Software\\VELDROM\\Zentilo\\Correo");
    // The texts are: empty, quotes and backslashes with one at the end, CR LF and tab with
    // non-ASCII letters, a text shaped like a section header, and a control character before '='.
    const QStringList textos = {QString(), QStringLiteral("comillas \" y \\ barra\\"),
                                QStringLiteral("línea\r\nsegunda\tcon ñ y €"),
                                QStringLiteral("[no es clave]"),
                                QString(QChar(0x01)) + QStringLiteral("x=y")};
    TDatosRegistro d;
    for (int i = 0; i < textos.size(); ++i)
        ASSERT_TRUE(d.PonerValor(clave, QStringLiteral("T\"%1").arg(i), Txt(textos[i])));
    TValorRegistro n;
    n.Tipo = rdInteger;
    // 0xFFFFFFFE checks the top of the unsigned 32-bit range.
    n.Numero = 0xFFFFFFFEu;
    TValorRegistro b;
    b.Tipo = rdBinary;
    b.Binario = QByteArray("\x00\xff\x10", 3);
    TValorRegistro vacio;
    // A binary value with no bytes.
    vacio.Tipo = rdBinary;
    ASSERT_TRUE(d.PonerValor(clave, QStringLiteral("N"), n));
    ASSERT_TRUE(d.PonerValor(clave, QStringLiteral("B"), b));
    ASSERT_TRUE(d.PonerValor(clave, QStringLiteral("V"), vacio));
    // An empty value name.
    ASSERT_TRUE(d.PonerValor(clave, QString(), Txt(QStringLiteral("sin nombre"))));
    // Names of keys and values are the same whatever their case.
    ASSERT_TRUE(d.PonerValor(clave.toUpper(), QStringLiteral("n"), n));

    // Reading the written text and writing it again must give the same text, so nothing is lost or
    // changed.
    const TDatosRegistro r = TDatosRegistro::Leer(d.Escribir());
    EXPECT_EQ(r.Escribir(), d.Escribir());
    for (int i = 0; i < textos.size(); ++i)
        EXPECT_EQ(r.Valor(clave, QStringLiteral("t\"%1").arg(i)), Txt(textos[i])) << i;
    EXPECT_EQ(r.Valor(clave.toLower(), QStringLiteral("N")), n);
    EXPECT_EQ(r.Valor(clave, QStringLiteral("B")), b);
    EXPECT_EQ(r.Valor(clave, QStringLiteral("V")), vacio);
    EXPECT_EQ(r.Valor(clave, QString()), Txt(QStringLiteral("sin nombre")));
    // A key that is a parent of a stored key exists, and one never stored does not.
    EXPECT_TRUE(r.ExisteClave(QStringLiteral("HKEY_CURRENT_USER\\software\\veldrom")));
    EXPECT_FALSE(r.ExisteClave(QStringLiteral("HKEY_CURRENT_USER\\software\\otro")));
    // A key name the file could not hold is refused, not half-written.
    EXPECT_FALSE(d.PonerValor(QStringLiteral("HKEY_CURRENT_USER\\a\nb"), QStringLiteral("x"), n));
}

TEST(DatosRegistro, LasLineasIlegiblesSeSaltan) {
    // The input holds a comment, a value before any section and a good dword. It also has a dword
    // with bad digits, hex with one digit, a junk line, an unclosed name and a good text.
    const TDatosRegistro r = TDatosRegistro::Leer(
        "; "
        "comentario\r\n\"huerfano\"=\"x\"\r\n[HKEY_CURRENT_USER\\A]\r\n\"bien\"=dword:0000002a\r\n"
        "\"mal\"=dword:zz\r\n\"corto\"=hex:1\r\nbasura\r\n\"abierta=\"x\r\n\"t\"=\"ok\"\r\n");
    // dword 0000002a is read as 42.
    EXPECT_EQ(r.Valor(QStringLiteral("HKEY_CURRENT_USER\\A"), QStringLiteral("bien"))->Numero, 42u);
    // The bad lines before it are skipped without stopping the reading.
    EXPECT_EQ(r.Valor(QStringLiteral("HKEY_CURRENT_USER\\A"), QStringLiteral("t"))->Texto,
              QStringLiteral("ok"));
    // A line that fails leaves no value at all, not a zero.
    EXPECT_FALSE(r.Valor(QStringLiteral("HKEY_CURRENT_USER\\A"), QStringLiteral("mal")));
    EXPECT_FALSE(r.Valor(QStringLiteral("HKEY_CURRENT_USER\\A"), QStringLiteral("corto")));
}

TEST_F(RegistroMemoria, RutinasConValoresPorDefectoYTipos) {
    const QString k = QStringLiteral("Software\\Prueba");
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, k, QStringLiteral("x"), QStringLiteral("def")),
              QStringLiteral("def"));
    // An empty value name or an empty key writes nothing, not even the parent key.
    RegSetString(HKEY_CURRENT_USER, k, QString(), QStringLiteral("nada"));
    RegSetString(HKEY_CURRENT_USER, QString(), QStringLiteral("x"), QStringLiteral("nada"));
    EXPECT_FALSE(almacen->ExisteClave(QStringLiteral("HKEY_CURRENT_USER\\Software")));

    RegSetString(HKEY_CURRENT_USER, k, QStringLiteral("Texto"), QStringLiteral("hola"));
    RegSetInteger(HKEY_CURRENT_USER, k, QStringLiteral("Numero"), -7);
    RegSetBoolean(HKEY_CURRENT_USER, k, QStringLiteral("Si"), true);
    // An upper-case key and a lower-case name still find "hola".
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\prueba"),
                           QStringLiteral("texto"), QString()),
              QStringLiteral("hola"));
    EXPECT_EQ(RegGetInteger(HKEY_CURRENT_USER, k, QStringLiteral("Numero"), 0), -7);
    EXPECT_TRUE(RegGetBoolean(HKEY_CURRENT_USER, k, QStringLiteral("Si"), false));
    // Another root, another type, or both names empty: the defaults.
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, k, QStringLiteral("Texto"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, k, QStringLiteral("Numero"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(RegGetInteger(HKEY_CURRENT_USER, k, QStringLiteral("Texto"), 5), 5);
    // A text value read as a boolean gives the default true.
    EXPECT_TRUE(RegGetBoolean(HKEY_CURRENT_USER, k, QStringLiteral("Texto"), true));
    // With key and name both empty the passed default is ignored: the results are an empty text, 0
    // and false.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, QString(), QString(), QStringLiteral("d")),
              QString());
    EXPECT_EQ(RegGetInteger(HKEY_CURRENT_USER, QString(), QString(), 9), 0);
    EXPECT_FALSE(RegGetBoolean(HKEY_CURRENT_USER, QString(), QString(), true));
    // A root that is not a known key gives the passed default.
    EXPECT_EQ(RegGetInteger(0x1234, k, QStringLiteral("Numero"), 3), 3);
}

TEST_F(RegistroMemoria, TRegistroLeeYEscribeBajoPathYSeccion) {
    TRegistro r;
    r.SetRootKey(CURRENT_USER);
    r.Path = QStringLiteral("SOFTWARE\\VELDROM\\Zentilo");
    // Clave joins the root's name, Path and the section with backslashes.
    EXPECT_EQ(r.Clave(QStringLiteral("Correo")),
              QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\VELDROM\\Zentilo\\Correo"));
    // A missing value gives whichever default is passed.
    EXPECT_TRUE(r.ReadBool(QStringLiteral("Correo"), QStringLiteral("SA"), true));
    EXPECT_FALSE(r.ReadBool(QStringLiteral("Correo"), QStringLiteral("SA"), false));

    r.WriteBool(QStringLiteral("Correo"), QStringLiteral("SA"), true);
    r.WriteInteger(QStringLiteral("Correo"), QStringLiteral("Puerto"), 587);
    r.WriteString(QStringLiteral("Correo"), QStringLiteral("Nombre"), QStringLiteral("Ana"));
    // Currency, dates, times and floats go in as binary values, checked below for the float.
    r.WriteCurrency(QStringLiteral("Conta"), QStringLiteral("Saldo"), -123456789);
    r.WriteDate(QStringLiteral("Conta"), QStringLiteral("Dia"), 45000.0);
    r.WriteDateTime(QStringLiteral("Conta"), QStringLiteral("Momento"), 45000.75);
    r.WriteTime(QStringLiteral("Conta"), QStringLiteral("Hora"), 0.5);
    r.WriteFloat(QStringLiteral("Conta"), QStringLiteral("Tipo"), 3.25);
    // The routines see what TRegistro wrote, so both use the same store and layout.
    EXPECT_TRUE(RegGetBoolean(HKEY_CURRENT_USER,
                              QStringLiteral("SOFTWARE\\VELDROM\\Zentilo\\Correo"),
                              QStringLiteral("SA"), false));
    EXPECT_EQ(r.ReadInteger(QStringLiteral("Correo"), QStringLiteral("Puerto"), 25), 587);
    EXPECT_EQ(r.ReadString(QStringLiteral("Correo"), QStringLiteral("Nombre"), QString()),
              QStringLiteral("Ana"));
    EXPECT_EQ(r.ReadCurrency(QStringLiteral("Conta"), QStringLiteral("Saldo"), 0), -123456789);
    EXPECT_EQ(r.ReadDate(QStringLiteral("Conta"), QStringLiteral("Dia"), 0), 45000.0);
    EXPECT_EQ(r.ReadDateTime(QStringLiteral("Conta"), QStringLiteral("Momento"), 0), 45000.75);
    EXPECT_EQ(r.ReadTime(QStringLiteral("Conta"), QStringLiteral("Hora"), 0), 0.5);
    EXPECT_EQ(r.ReadFloat(QStringLiteral("Conta"), QStringLiteral("Tipo"), 0), 3.25);
    // The binary layouts: an 8-byte little-endian double and an 8-byte count.
    const auto f = almacen->LeerValor(r.Clave(QStringLiteral("Conta")), QStringLiteral("Tipo"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Tipo, rdBinary);
    // 3.25 is the double 0x400A000000000000, whose bytes little-endian are 00 00 00 00 00 00 0a
    // 40.
    EXPECT_EQ(f->Binario, QByteArray::fromHex("0000000000000a40"));
    // A value of another type or size gives the default.
    EXPECT_EQ(r.ReadFloat(QStringLiteral("Correo"), QStringLiteral("Nombre"), 1.5), 1.5);
    EXPECT_EQ(r.ReadCurrency(QStringLiteral("Correo"), QStringLiteral("Puerto"), 7), 7);
    EXPECT_EQ(r.ReadInteger(QStringLiteral("Conta"), QStringLiteral("Tipo"), 8), 8);
}

TEST_F(RegistroMemoria, ReadPasswordLeeLasClavesDeVersionesAntiguas) {
    TRegistro r;
    r.Path = QStringLiteral("SOFTWARE\\VELDROM\\Zentilo");
    const QString clave = QStringLiteral("smtp.ejemplo.es ñ");
    // XorPasswordAntiguo gives the stored form, and ReadPassword must undo it.
    const QString guardado = XorPasswordAntiguo(clave);
    // Every character changes, so a text stored unchanged would fail here.
    for (int i = 0; i < clave.size(); ++i)
        EXPECT_NE(guardado[i], clave[i]);
    r.WriteString(QStringLiteral("Correo"), QStringLiteral("SS"), guardado);
    EXPECT_EQ(r.ReadPassword(QStringLiteral("Correo"), QStringLiteral("SS"), QString()), clave);
    // A missing value gives the default.
    EXPECT_EQ(r.ReadPassword(QStringLiteral("Correo"), QStringLiteral("SP"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(RegistroFichero, LosValoresPersistenEntreProcesos) {
    const QString k = QStringLiteral("Software\\VELDROM\\Zentilo\\Inicio");
    // The helper writes a value with quotes and a newline from another process.
    ASSERT_EQ(QProcess::execute(kAyudante,
                                {QStringLiteral("reg-escribir"), k, QStringLiteral("BaseDatos"),
                                 QStringLiteral("/datos/mis \"notas\"\n2")}),
              0);
    // This process reads it back using a name in another case.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, k, QStringLiteral("basedatos"), QString()),
              QStringLiteral("/datos/mis \"notas\"\n2"));
    // The store is this file under the test home.
    EXPECT_TRUE(
        QFileInfo::exists(prueba::Home() + QStringLiteral("/.config/Zentilo/Registro.reg")));

    RegSetString(HKEY_CURRENT_USER, k, QStringLiteral("Otro"), QStringLiteral("desde la prueba"));
    QProcess p;
    // The other direction: the helper reads what this process wrote.
    p.start(kAyudante, {QStringLiteral("reg-leer"), k, QStringLiteral("OTRO")});
    ASSERT_TRUE(p.waitForFinished(10000));
    // reg-leer prints the bare text with no newline, so the whole output must match.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("desde la prueba"));
}

// Three processes write 40 values each under one key at once, and all 120 must be there afterward.
// A write therefore cannot replace the file with a copy that lacks the others' values.
TEST(RegistroFichero, DosProcesosEscribiendoALaVezNoPierdenCambios) {
    const QString k = QStringLiteral("Software\\Concurrente");
    const int n = 40;
    QProcess a, b;
    a.start(kAyudante, {QStringLiteral("reg-muchos"), k, QStringLiteral("a"), QString::number(n)});
    b.start(kAyudante, {QStringLiteral("reg-muchos"), k, QStringLiteral("b"), QString::number(n)});
    // These writes interleave with the two helpers'.
    for (int i = 0; i < n; ++i)
        RegSetInteger(HKEY_CURRENT_USER, k, QStringLiteral("c%1").arg(i), i);
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    // The default -1 tells a lost value apart from a stored 0.
    for (const char* pre : {"a", "b", "c"})
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(
                RegGetInteger(HKEY_CURRENT_USER, k, QLatin1String(pre) + QString::number(i), -1), i)
                << pre << i;
}
