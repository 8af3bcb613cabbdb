/*
 * Tests for text code pages: Windows-1252 both ways, picking UTF-8 or Windows-1252 from the bytes,
 * and DOS code page 850 checked against the iconv tool. Also tests the TColor helpers that map
 * names and $-prefixed hex strings to colors and convert to and from QColor.
 */
#include "vdrcodif.h"
#include "vdrcolor.h"

#include <gtest/gtest.h>

#include <QProcess>

TEST(Codificacion, Cp1252IdaYVuelta) {
    const QByteArray bytes("\x80 a\xF1o \xE1\xE9\xED\xF3\xFA \x93x\x94 \x81", 17);
    const QString t = DesdeCp1252(bytes);
    EXPECT_EQ(t, QStringLiteral("€ año áéíóú “x” \u0081"));
    EXPECT_EQ(ACp1252(t), bytes);
    // A character outside the code page becomes "?".
    EXPECT_EQ(ACp1252(QStringLiteral("✓")), QByteArray("?"));
}

TEST(Codificacion, Utf8OCp1252SegunLosBytes) {
    EXPECT_EQ(DecodificarTexto(QByteArray("\xEF\xBB\xBF"
                                          "a\xC3\xB1o")),
              QStringLiteral("año"));
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    EXPECT_EQ(DecodificarTexto(QByteArray("a\xF1o")), QStringLiteral("año"));
}

// iconv, which nobody here wrote, judges the whole DOS code page.
TEST(Codificacion, Cp850ComoLoLeeIconv) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        if (b != 0)
            todos += static_cast<char>(b);
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP850"),
                                      QStringLiteral("-t"), QStringLiteral("UTF-8")});
    ASSERT_TRUE(p.waitForStarted());
    p.write(todos);
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0);
    // All 255 non-zero bytes must decode exactly as iconv decodes them.
    EXPECT_EQ(DesdeCp850(todos), QString::fromUtf8(p.readAllStandardOutput()));
    EXPECT_EQ(DesdeCp850(QByteArray("Espa\xA4") + "a \xA0rbol"), QStringLiteral("España árbol"));
}

TEST(Colores, NombresYHexadecimal) {
    EXPECT_EQ(ColorToString(clRed), QStringLiteral("clRed"));
    EXPECT_EQ(ColorToString(0x00FAE8E8), QStringLiteral("$00FAE8E8"));
    EXPECT_EQ(ColorToString(clBtnFace), QStringLiteral("clBtnFace"));
    TColor c = 0;
    EXPECT_TRUE(StringToColor(QStringLiteral("clBlue"), c));
    EXPECT_EQ(c, clBlue);
    EXPECT_TRUE(StringToColor(QStringLiteral("$00949694"), c));
    EXPECT_EQ(c, 0x949694);
    EXPECT_TRUE(StringToColor(QStringLiteral("$FF00000F"), c));
    // "$FF00000F" parses to clBtnFace, the same value that ColorToString names.
    EXPECT_EQ(c, clBtnFace);
    EXPECT_FALSE(StringToColor(QStringLiteral("verde"), c));
    EXPECT_EQ(ColorAQColor(clRed), QColor(255, 0, 0));
    // TColor keeps red in its low byte, so 0x00FAE8E8 means red E8, green E8, blue FA.
    EXPECT_EQ(ColorAQColor(0x00FAE8E8), QColor(0xE8, 0xE8, 0xFA));
    EXPECT_EQ(QColorAColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}
