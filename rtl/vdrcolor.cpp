/*
 * Translates TColor to and from QColor and text. An RGB TColor holds red in its low byte, then
 * green and blue. A Sis value carries a system index in its low byte and is resolved through the
 * application's current palette. kNombres gives the names used for both writing and reading.
 */
#include "vdrcolor.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {
struct NombreColor {
    TColor valor;
    const char* nombre;
};

constexpr TColor Sis(int n) {
    // Setting the top byte makes the value negative as a TColor, which is how ColorAQColor tells a
    // system colour from an RGB one.
    return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(n));
}

// The platform's colour names, in its order (the first name of a value wins when writing).
const std::array<NombreColor, 52> kNombres = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {Sis(26), "clHotLight"},
    {Sis(27), "clGradientActiveCaption"},
    {Sis(28), "clGradientInactiveCaption"},
    {Sis(29), "clMenuHighlight"},
    {Sis(30), "clMenuBar"},
    {Sis(0), "clScrollBar"},
    {Sis(1), "clBackground"},
    {Sis(2), "clActiveCaption"},
    {Sis(3), "clInactiveCaption"},
    {Sis(4), "clMenu"},
    {Sis(5), "clWindow"},
    {Sis(6), "clWindowFrame"},
    {Sis(7), "clMenuText"},
    {Sis(8), "clWindowText"},
    {Sis(9), "clCaptionText"},
    {Sis(10), "clActiveBorder"},
    {Sis(11), "clInactiveBorder"},
    {Sis(12), "clAppWorkSpace"},
    {Sis(13), "clHighlight"},
    {Sis(14), "clHighlightText"},
    {Sis(15), "clBtnFace"},
    {Sis(16), "clBtnShadow"},
    {Sis(17), "clGrayText"},
    {Sis(18), "clBtnText"},
    {Sis(19), "clInactiveCaptionText"},
    {Sis(20), "clBtnHighlight"},
    {Sis(21), "cl3DDkShadow"},
    {Sis(22), "cl3DLight"},
    {Sis(23), "clInfoText"},
    {Sis(24), "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// Indexes not listed, such as 0 for clScrollBar, fall back to the palette's Window colour.
QColor Sistema(int indice) {
    const QPalette pal = QGuiApplication::palette();
    switch (indice) {
    case 5:
        return pal.color(QPalette::Base);
    case 6:
    case 21:
        return pal.color(QPalette::Shadow);
    case 7:
    case 8:
        return pal.color(QPalette::Text);
    case 13:
    case 29:
        return pal.color(QPalette::Highlight);
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 15:
    case 4:
    case 30:
        return pal.color(QPalette::Button);
    case 16:
        return pal.color(QPalette::Dark);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return pal.color(QPalette::ButtonText);
    case 20:
    case 22:
        return pal.color(QPalette::Light);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 26:
        return pal.color(QPalette::Link);
    default:
        return pal.color(QPalette::Window);
    }
}
} // namespace

QColor ColorAQColor(TColor color) {
    // clNone and clDefault are checked before the sign test; clDefault resolves as index 5, the
    // Base colour.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return Sistema(5);
    // Only the low byte of a system value is used, so Sis(13) resolves to the Highlight colour.
    if (color < 0)
        return Sistema(color & 0xFF);
    // Red is the low byte, then green, then blue: 0x00FF8000 gives red 0, green 0x80 and blue
    // 0xFF.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor QColorAColor(const QColor& color) {
    // Alpha is not carried, and the result never has bits above the blue byte.
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QString ColorToString(TColor color) {
    for (const auto& n : kNombres)
        if (n.valor == color)
            return QString::fromLatin1(n.nombre);
    // Unnamed values print as "$" and eight upper-case hex digits; Sis(25) has no name and gives
    // "$FF000019".
    return QStringLiteral("$%1")
        .arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0'))
        .toUpper();
}

bool StringToColor(const QString& texto, TColor& color) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    for (const auto& n : kNombres) {
        if (t.compare(QLatin1String(n.nombre), Qt::CaseInsensitive) == 0) {
            color = n.valor;
            return true;
        }
    }
    bool ok = false;
    qint64 v = 0;
    // After the names come "$" and "0x" for hexadecimal, otherwise decimal; "$FF000005" and
    // "-16777211" both give Sis(5).
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Both the signed and the unsigned 32-bit ranges are accepted; on failure, color is left
    // untouched.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return false;
    color = static_cast<TColor>(static_cast<uint32_t>(v));
    return true;
}
