/*
 * Tests TvdrIniFile, an INI-style settings store, by writing files through the prueba helpers,
 * reopening them and comparing both the raw bytes on disk and the typed values read back. Each
 * test builds its own file with Fichero. The expected texts fix the on-disk format: CRLF line
 * ends, a blank line after each section, colour names or $-prefixed hex, day/month/year dates and
 * a comma as decimal separator. Other tests check case-insensitive lookup, defaults on bad input,
 * that only real changes set Modificado and reach the disk, and that a failed flush keeps the
 * pending changes.
 */
#include "entorno.h"
#include "vdrini.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {
// Writes the given bytes as p.ini in a folder from prueba::CarpetaNueva and returns its path; an
// empty argument gives an empty file.
QString Fichero(const QByteArray& contenido) {
    const QString ruta = prueba::CarpetaNueva(QStringLiteral("ini")) + QStringLiteral("/p.ini");
    prueba::EscribirFichero(ruta, contenido);
    return ruta;
}
} // namespace

// Writes one value of each supported type, flushes, checks the text format, then reads every value
// back through a second store on the same path.
TEST(AlmacenIni, IdaYVueltaDeCadaTipo) {
    const QString ruta = Fichero("");
    {
        // The enclosing block ends this store before the file is read, so the second TvdrIniFile
        // loads exactly what FlushFile wrote.
        TvdrIniFile ini(ruta);
        // The value holds a non-ASCII letter, spaces and an '=', so the round trip shows that only
        // the first '=' splits key from value and that the text survives decoding the file as
        // UTF-8.
        ini.WriteString(QStringLiteral("S"), QStringLiteral("Texto"), QStringLiteral("año = x"));
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("Entero"), -42);
        ini.WriteBool(QStringLiteral("S"), QStringLiteral("Bool"), true);
        // A colour with a name is stored by that name, any other as '$' plus eight hex digits, as
        // the expected text below shows.
        ini.WriteColor(QStringLiteral("S"), QStringLiteral("Rojo"), clRed);
        ini.WriteColor(QStringLiteral("S"), QStringLiteral("Color"), 0x00FAE8E8);
        ini.WriteDate(QStringLiteral("S"), QStringLiteral("Fecha"), EncodeDate(2026, 12, 13));
        ini.WriteTime(QStringLiteral("S"), QStringLiteral("Hora"), EncodeTime(7, 5, 3));
        ini.WriteDateTime(QStringLiteral("S"), QStringLiteral("FechaHora"),
                          EncodeDate(2026, 1, 2) + EncodeTime(23, 59, 58));
        ini.WriteFloat(QStringLiteral("S"), QStringLiteral("Float"), 16.25);
        TFuenteIni f;
        f.Nombre = QStringLiteral("DejaVu Sans, Mono \"x\"");
        f.Tamano = 11;
        f.Negrita = f.Tachado = true;
        f.Color = 0x123456;
        f.Paso = 2;
        ini.WriteFont(QStringLiteral("S"), QStringLiteral("Letra"), f);
        // Includes a zero byte and one above 0x7F, so the hex encoding must handle both ends;
        // these four bytes become the eight digits 007FFF10.
        const char bytes[] = {0x00, 0x7F, static_cast<char>(0xFF), 0x10};
        ini.WriteBinaryData(QStringLiteral("S"), QStringLiteral("Bin"), bytes, 4);
        // The list goes to its own section as a Numero count followed by keys 1..n; written last,
        // it ends the file.
        ini.WriteNumberedList(QStringLiteral("Lista"), {QStringLiteral("a"), QStringLiteral("b")});
        ini.FlushFile();
    }
    const QString texto = QString::fromUtf8(prueba::LeerFichero(ruta));
    // Lines keep insertion order with CRLF ends, and each section is followed by an empty line,
    // which is why the file ends with two CRLFs.
    EXPECT_TRUE(texto.startsWith(QStringLiteral(
        "[S]\r\nTexto=año = x\r\nEntero=-42\r\nBool=1\r\nRojo=clRed\r\nColor=$00FAE8E8\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Fecha=13/12/2026\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Float=16,25\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Bin=007FFF10\r\n")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("[Lista]\r\nNumero=2\r\n1=a\r\n2=b\r\n\r\n")));

    TvdrIniFile ini(ruta);
    // Section and key lookups ignore case: "s" and "TEXTO" find what was written as "S" and
    // "Texto".
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("TEXTO"), {}),
              QStringLiteral("año = x"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Entero"), 0), -42);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Bool"), false));
    EXPECT_EQ(ini.ReadColor(QStringLiteral("S"), QStringLiteral("Rojo"), clBlack), clRed);
    EXPECT_EQ(ini.ReadColor(QStringLiteral("S"), QStringLiteral("Color"), clBlack), 0x00FAE8E8);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("S"), QStringLiteral("Fecha"), 0),
              EncodeDate(2026, 12, 13));
    // Times and date-times are doubles, so they are compared with a tolerance rather than exactly.
    EXPECT_NEAR(ini.ReadTime(QStringLiteral("S"), QStringLiteral("Hora"), 0), EncodeTime(7, 5, 3),
                1e-9);
    EXPECT_NEAR(ini.ReadDateTime(QStringLiteral("S"), QStringLiteral("FechaHora"), 0),
                EncodeDate(2026, 1, 2) + EncodeTime(23, 59, 58), 1e-9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("Float"), 0), 16.25);
    const TFuenteIni f = ini.ReadFont(QStringLiteral("S"), QStringLiteral("Letra"), TFuenteIni{});
    EXPECT_EQ(f.Nombre, QStringLiteral("DejaVu Sans, Mono \"x\""));
    EXPECT_EQ(f.Tamano, 11);
    EXPECT_TRUE(f.Negrita && f.Tachado && !f.Cursiva);
    EXPECT_EQ(f.Color, 0x123456);
    EXPECT_EQ(f.Paso, 2);
    char leidos[8] = {};
    // Asks for only 3 of the 4 stored bytes; the count copied is returned, and leidos[2] shows the
    // 0xFF byte came back intact.
    EXPECT_EQ(ini.ReadBinaryData(QStringLiteral("S"), QStringLiteral("Bin"), leidos, 3), 3);
    EXPECT_EQ(static_cast<unsigned char>(leidos[2]), 0xFF);
    QBuffer flujo;
    flujo.open(QIODevice::ReadWrite);
    // The stream form writes all 4 decoded bytes into the buffer and returns that count.
    EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("S"), QStringLiteral("Bin"), flujo), 4);
    EXPECT_EQ(flujo.data(), QByteArray("\x00\x7F\xFF\x10", 4));
    QStringList lista;
    ini.ReadNumberedList(QStringLiteral("Lista"), lista, QStringLiteral("?"));
    EXPECT_EQ(lista, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Reads alone never mark the store as changed.
    EXPECT_FALSE(ini.Modificado());
}

// Missing keys, missing sections and unparsable values return the caller's default; a key present
// with an empty value returns an empty string, not the default.
TEST(AlmacenIni, LecturasConDefecto) {
    TvdrIniFile ini(Fichero("[A]\r\nvacio=\r\nhex=0x1F\r\ndolar=$10\r\nletras=abc\r\n"
                            "color=verde\r\nfecha=30/02/2026\r\nx = 1 \r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("vacio"), QStringLiteral("d")),
              QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("falta"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Integers accept both the 0x and the $ hex prefix: 0x1F gives 31 and $10 gives 16; text that
    // is no number falls back to the default.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("hex"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("dolar"), 0), 16);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("letras"), 7), 7);
    // An unknown colour name and a day that does not exist in its month both yield the default.
    EXPECT_EQ(ini.ReadColor(QStringLiteral("A"), QStringLiteral("color"), clBlue), clBlue);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("A"), QStringLiteral("fecha"), 5.0), 5.0);
    // Blanks around the first "=" go when loading; the rest of the value stays.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), {}), QStringLiteral("1 "));
    // Trimming blanks while loading does not count as a change.
    EXPECT_FALSE(ini.Modificado());
}

// Loading skips lines before the first section, a line holding only a control byte, and a second
// section whose name differs only in case; dropping that section marks the store modified so the
// next flush rewrites the file without it.
TEST(AlmacenIni, SeccionDuplicadaSeDescartaAlCargar) {
    const QString ruta = Fichero("basura\r\n[A]\r\nx = 1\r\n\x1A\r\n[a]\r\nx=2\r\n[B]\r\ny=3\r\n");
    TvdrIniFile ini(ruta);
    // Only A, in its first spelling, and B are kept.
    EXPECT_EQ(ini.SectionCount(), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), {}), QStringLiteral("1"));
    EXPECT_TRUE(ini.Modificado());
    ini.FlushFile();
    // The rewrite also shows "x = 1" normalised to "x=1".
    EXPECT_EQ(prueba::LeerFichero(ruta), QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n\r\n"));
}

// Writing a value equal to the stored one leaves Modificado false; removing the file first proves
// the following FlushFile writes nothing.
TEST(AlmacenIni, SoloSeEscribeLoQueCambia) {
    const QString ruta = Fichero("[A]\r\nx=1\r\ny=2\r\n");
    TvdrIniFile ini(ruta);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(ini.Modificado());
    // A flush of an unchanged store does not touch the disk.
    QFile::remove(ruta);
    ini.FlushFile();
    EXPECT_FALSE(QFile::exists(ruta));

    // Deleting both keys leaves section A empty, so it is dropped on flush, while writing to the
    // missing section C creates it.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("x"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("y"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("z"), QStringLiteral("9"));
    EXPECT_TRUE(ini.Modificado());
    ini.FlushFile();
    // The section that lost its last line is gone from the file.
    EXPECT_EQ(prueba::LeerFichero(ruta), QByteArray("[C]\r\nz=9\r\n\r\n"));
}

// A section without a count reads as an empty list, an oversized count is capped at
// MaxElementosListaNumerada, and rewrites count as changes only when the count or an item differs.
TEST(AlmacenIni, ListasNumeradas) {
    TvdrIniFile ini(Fichero("[L]\r\notra=1\r\n"));
    QStringList lista;
    ini.ReadNumberedList(QStringLiteral("L"), lista, QStringLiteral("?"));
    EXPECT_TRUE(lista.isEmpty());
    // A hand-edited count far beyond the entries: bounded, not millions of defaults.
    TvdrIniFile enorme(Fichero("[L]\r\nNumero=2000000000\r\n1=a\r\n2=b\r\n"));
    enorme.ReadNumberedList(QStringLiteral("L"), lista, QStringLiteral("?"));
    ASSERT_EQ(lista.size(), MaxElementosListaNumerada);
    EXPECT_EQ(lista.mid(0, 3),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("?")}));
    lista.clear();
    // Erasing a list that has no count changes nothing.
    ini.EraseNumberedList(QStringLiteral("L"));
    EXPECT_FALSE(ini.Modificado());

    // With prefix P and start 0 the keys become PNumero, P0, P1 and P2, so the third item is read
    // back from P2.
    ini.WriteNumberedList(QStringLiteral("L"),
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                          QStringLiteral("P"), 0, true);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("L"), QStringLiteral("PNumero"), 0), 3);
    EXPECT_EQ(ini.ReadString(QStringLiteral("L"), QStringLiteral("P2"), {}), QStringLiteral("c"));
    ini.FlushFile();
    // Same count and same items: nothing changes.
    ini.WriteNumberedList(QStringLiteral("L"),
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                          QStringLiteral("P"), 0, true);
    EXPECT_FALSE(ini.Modificado());
    // Same count, another item: modified.
    ini.WriteNumberedList(QStringLiteral("L"),
                          {QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("c")},
                          QStringLiteral("P"), 0, true);
    EXPECT_TRUE(ini.Modificado());
    // Writing a shorter list removes the item keys beyond the new count, so P1 is gone.
    ini.WriteNumberedList(QStringLiteral("L"), {QStringLiteral("z")}, QStringLiteral("P"), 0, true);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("L"), QStringLiteral("P1")));
    // Erasing with the same prefix and start removes the list's keys but keeps unrelated ones such
    // as otra.
    ini.EraseNumberedList(QStringLiteral("L"), QStringLiteral("P"), 0, true);
    QStringList resto;
    ini.ReadSectionValues(QStringLiteral("L"), resto);
    EXPECT_EQ(resto, QStringList{QStringLiteral("otra=1")});
}

// A line without '=' inside a section is not reported as a key; renames keep values, and
// SectionExists ignores case like the readers.
TEST(AlmacenIni, SeccionesYClaves) {
    TvdrIniFile ini(Fichero("[A]\r\nx=1\r\nsin igual\r\n[B]\r\n"));
    QStringList claves;
    ini.ReadSection(QStringLiteral("A"), claves);
    EXPECT_EQ(claves, QStringList{QStringLiteral("x")});
    ini.RenameKey(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("y"), {}), QStringLiteral("1"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
    ini.RenameSection(QStringLiteral("A"), QStringLiteral("Z"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("z")));
    ini.WriteSectionValues(QStringLiteral("Z"), {QStringLiteral("q=1"), QStringLiteral("r=2")});
    QStringList v;
    ini.ReadSectionValues(QStringLiteral("Z"), v);
    EXPECT_EQ(v, (QStringList{QStringLiteral("q=1"), QStringLiteral("r=2")}));
    ini.EraseSection(QStringLiteral("Z"));
    QStringList secciones;
    ini.ReadSections(secciones);
    // A was renamed to Z and then erased, leaving only the empty section B.
    EXPECT_EQ(secciones, QStringList{QStringLiteral("B")});
    QStringList todo;
    // SetStrings replaces the whole content with raw lines; GetStrings returns it in file form,
    // including the empty line that follows each section.
    ini.SetStrings({QStringLiteral("[N]"), QStringLiteral("k=v")});
    ini.GetStrings(todo);
    EXPECT_EQ(todo, (QStringList{QStringLiteral("[N]"), QStringLiteral("k=v"), QString()}));
}

// A failing flush throws std::runtime_error and keeps both the change and the modified flag, so a
// later flush can still write it.
TEST(AlmacenIni, FalloAlGrabarConservaLosCambios) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("fallo"));
    const QString ruta = carpeta + QStringLiteral("/p.ini");
    prueba::EscribirFichero(ruta, "[A]\r\nx=1\r\n");
    TvdrIniFile ini(ruta);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    // A folder where the file should be: the write cannot succeed, even as root.
    QFile::remove(ruta);
    // A directory at the file's path makes the write fail regardless of file permissions.
    QDir().mkpath(ruta + QStringLiteral("/ocupado"));
    EXPECT_THROW(ini.FlushFile(), std::runtime_error);
    EXPECT_TRUE(ini.Modificado());
    QDir(ruta).removeRecursively();
    ini.FlushFile();
    EXPECT_FALSE(ini.Modificado());
    EXPECT_EQ(prueba::LeerFichero(ruta), QByteArray("[A]\r\nx=2\r\n\r\n"));
    // Only p.ini is in the folder afterwards, so no temporary file is left beside it.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("p.ini")});
}

// The settings handed to another program must be on the disk: asked to, a file removed while
// the store was unchanged is written whole; one still there is not touched.
TEST(AlmacenIni, UnFicheroQueFaltaSeEscribeEnteroSiSePide) {
    const QString ruta = Fichero("[A]\r\nx=1\r\ny=2\r\n");
    TvdrIniFile ini(ruta);
    // The file is present and the store unchanged, so nothing is written: the bytes still lack the
    // trailing empty line the store would add.
    ini.FlushFile(true);
    EXPECT_EQ(prueba::LeerFichero(ruta), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
    QFile::remove(ruta);
    ini.FlushFile(true);
    // With the file gone, the same call rewrites it in the store's own format, ending in the blank
    // line.
    EXPECT_EQ(prueba::LeerFichero(ruta), QByteArray("[A]\r\nx=1\r\ny=2\r\n\r\n"));
}
