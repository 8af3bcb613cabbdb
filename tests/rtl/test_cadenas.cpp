/*
 * Tests for the string and data helpers: Base64 and CRC-32 checked against python3's standard
 * library, custom Base64 decoding, hex conversions, accent removal, repeated substitution and the
 * keyed byte mixer for texts and files. File tests write into fresh folders from
 * prueba::CarpetaNueva.
 */
#include "entorno.h"
#include "vdrcadenas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>

namespace {

// python3's own Base64 and zlib CRC-32 of each file: two lines per file, one run (python
// starts slowly).
QStringList SegunPython(const QStringList& rutas) {
    QProcess py;
    // Starts one python3 process for all files; its output alternates a Base64 line and a CRC line
    // for each file, in argument order.
    py.start(
        QStringLiteral("python3"),
        QStringList{QStringLiteral("-c"), QStringLiteral("import base64,sys,zlib\n"
                                                         "for r in sys.argv[1:]:\n"
                                                         "    d=open(r,'rb').read()\n"
                                                         "    print(base64.b64encode(d).decode())\n"
                                                         "    print(zlib.crc32(d))\n")} +
            rutas);
    EXPECT_TRUE(py.waitForFinished(60000));
    // The final newline leaves an empty last entry, which is why the caller checks the size with
    // >=.
    return QString::fromLatin1(py.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// Gives the same pseudo-random bytes for the same arguments, so the test and python3 read
// identical data; each byte is bits 16 to 23 of a linear congruential state.
QByteArray Bytes(int n, int semilla) {
    QByteArray b(n, Qt::Uninitialized);
    uint32_t x = static_cast<uint32_t>(semilla) * 2654435761u + 1;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<char>(x >> 16);
    }
    return b;
}

} // namespace

TEST(Base64YCrc, CoincidenConPython) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("b64"));
    // Every padding case, a long run and a file larger than one 8192-byte read.
    const int largos[] = {0, 1, 2, 3, 4, 5, 255, 20000};
    QStringList rutas;
    for (int n : largos) {
        rutas += carpeta + QStringLiteral("/d%1.bin").arg(n);
        prueba::EscribirFichero(rutas.last(), Bytes(n, n));
    }
    const QStringList py = SegunPython(rutas);
    ASSERT_GE(py.size(), 2 * rutas.size());
    for (int i = 0; i < rutas.size(); ++i) {
        const QByteArray datos = Bytes(largos[i], largos[i]);
        EXPECT_EQ(QString::fromLatin1(Base64Encode(datos)), py[2 * i]) << largos[i];
        // Base64 takes 4 characters for each started group of 3 bytes; for 5 bytes, (5 + 2) / 3 x
        // 4 = 8.
        EXPECT_EQ(Base64Encode(datos).size(), (largos[i] + 2) / 3 * 4);
        // The CRC is compared with zlib.crc32, which python prints as an unsigned decimal.
        EXPECT_EQ(CRCFromFile(rutas[i]), py[2 * i + 1].toUInt()) << largos[i];
        EXPECT_EQ(Base64Decode(Base64Encode(datos)), datos) << largos[i];
    }
}

TEST(Base64YCrc, CrcDesdeLaPosicionActualYFicheroInexistente) {
    QByteArray datos = Bytes(10000, 7);
    QBuffer buffer(&datos);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(5000);
    const uint32_t esperado = [&] {
        QByteArray resto = datos.mid(5000);
        QBuffer b2(&resto);
        b2.open(QIODevice::ReadOnly);
        return CRCFromStream(b2);
    }();
    // CRCFromStream reads from the current position to the end, so after seek(5000) it equals the
    // CRC of the second half alone.
    EXPECT_EQ(CRCFromStream(buffer), esperado);
    EXPECT_EQ(CRCFromStream(buffer), 0u); // at the end: the CRC of nothing
    // A missing file throws EErrorFichero instead of returning a value.
    EXPECT_THROW(CRCFromFile(prueba::Home() + QStringLiteral("/no-existe.bin")), EErrorFichero);
}

TEST(Base64YCrc, DecodificacionPropia) {
    struct Caso {
        const char* entrada;
        QByteArray salida;
    };
    const Caso casos[] = {
        {"QUI=", QByteArray("AB")},    // last "=" of four: two bytes
        {"QUJD", QByteArray("ABC")},   // a complete group
        {"QU==", QByteArray("A")},     // two counted characters: one byte
        {"Q===", QByteArray()},        // one counted character: nothing
        {"QUI", QByteArray()},         // fewer than four characters
        {"QUJDQQ", QByteArray("ABC")}, // the trailing incomplete group is ignored
        {"QU\nJD", QByteArray("A@")},  // the line break holds a place and shifts the bits
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Base64Decode(QByteArray(c.entrada)), c.salida) << c.entrada;
}

TEST(Hexadecimal, ConversionesYLimites) {
    EXPECT_EQ(ByteToHexString(0xAB), QStringLiteral("AB"));
    EXPECT_EQ(ByteToHexString(5), QStringLiteral("05"));
    EXPECT_EQ(WordToHexString(0x12F4), QStringLiteral("12F4"));
    // A negative value is shown as its 32-bit two's complement.
    EXPECT_EQ(DecToHexString(-1), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(DecToHexString(0x0102ABCD), QStringLiteral("0102ABCD"));
    EXPECT_EQ(HexToInt(QStringLiteral("FF")), 255);
    // Only upper-case hex digits are accepted; lower case or any other character gives -1, and an
    // empty string gives 0.
    EXPECT_EQ(HexToInt(QStringLiteral("ff")), -1);
    EXPECT_EQ(HexToInt(QString()), 0);
    EXPECT_EQ(HexToInt(QStringLiteral("1G")), -1);
    EXPECT_EQ(HexToInt(QStringLiteral("7FFFFFFF")), 0x7FFFFFFF);
    // IntToByte clamps its input to the range 0 to 255.
    EXPECT_EQ(IntToByte(300), 255);
    EXPECT_EQ(IntToByte(-4), 0);
    EXPECT_EQ(IntToByte(77), 77);
    // The reversal works by character, so ñ stays whole.
    EXPECT_EQ(ReverseStr(QStringLiteral("año")), QStringLiteral("oña"));
}

TEST(Textos, QuitarAcentos) {
    // Acute, grave, diaeresis and circumflex marks are removed from vowels, while ñ, Ñ and ç stay
    // as they are.
    EXPECT_EQ(RemovingAccents(QStringLiteral("Canción ÁÉÍÓÚ àèìòù Ä ü Ô î ñÑ ç")),
              QStringLiteral("Cancion AEIOU aeiou A u O i ñÑ ç"));
}

TEST(Textos, Sustituir) {
    struct Caso {
        QString buscar, texto, reemplazo, esperado;
    };
    const Caso casos[] = {
        {".", "1.234.567,5", ",", "1,234,567,5"},
        {"\\par ", "a\\par b\\par c", "\n", "a\nb\nc"},
        {"aa", "aaaa", "a", "a"}, // the search starts again from the beginning
        {"x", "sin cambios", "y", "sin cambios"},
        {"", "vacío", "z", "vacío"},
        // A replacement that holds the searched text ends instead of looping.
        {"a", "banana", "aa", "baanaanaa"},
        {"{b}", "{b}{b}", "[{b}]", "[{b}][{b}]"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Sustituir(c.buscar, c.texto, c.reemplazo), c.esperado) << c.texto.toStdString();

    QString largo = QStringLiteral("x.") + QString(9998, QLatin1Char('y'));
    // A string of 10000 characters with a single dot checks that only that one character changes
    // and the length stays the same.
    const QString r = Sustituir(QStringLiteral("."), largo, QStringLiteral(","));
    EXPECT_EQ(r.size(), 10000);
    EXPECT_EQ(r, QStringLiteral("x,") + QString(9998, QLatin1Char('y')));
}

TEST(Mezclador, IdaYVueltaEnTextosYFicheros) {
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos += static_cast<char>(i);
    // Every byte value appears twice, 512 bytes in all.
    todos += todos;
    for (uint16_t clave : {uint16_t(0), uint16_t(1234), uint16_t(0xFFFF)}) {
        const QByteArray c = Encrypt(todos, clave);
        EXPECT_EQ(c.size(), todos.size());
        EXPECT_NE(c, todos);
        // The first output byte is the first input byte, 0, XOR the high byte of the key.
        EXPECT_EQ(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(0 ^ (clave >> 8)));
        EXPECT_EQ(Decrypt(c, clave), todos);
        EXPECT_EQ(DecryptString(EncryptString(todos, clave), clave), todos);
        // EncryptString produces a different result from Encrypt for the same data and key.
        EXPECT_NE(EncryptString(todos, clave), c);
    }
    EXPECT_NE(Decrypt(Encrypt(todos, 1), 2), todos);

    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("mezcla"));
    const QString origen = carpeta + QStringLiteral("/o.bin");
    prueba::EscribirFichero(origen, todos);
    ASSERT_TRUE(EncryptFile(origen, carpeta + QStringLiteral("/c.bin"), 99));
    EXPECT_EQ(prueba::LeerFichero(carpeta + QStringLiteral("/c.bin")), Encrypt(todos, 99));
    ASSERT_TRUE(
        DecryptFile(carpeta + QStringLiteral("/c.bin"), carpeta + QStringLiteral("/d.bin"), 99));
    EXPECT_EQ(prueba::LeerFichero(carpeta + QStringLiteral("/d.bin")), todos);
    EXPECT_FALSE(
        EncryptFile(carpeta + QStringLiteral("/falta.bin"), carpeta + QStringLiteral("/x.bin"), 1));
    // When the source file is missing, EncryptFile returns false and creates no output file.
    EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("/x.bin")));
}
