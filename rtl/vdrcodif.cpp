/*
 * Converts between cp1252 bytes and QString by hand: bytes 0x00-0x7F and 0xA0-0xFF map to the same
 * code point, and 0x80-0x9F go through kAlto. Text of unknown encoding is tried as strict UTF-8
 * first.
 */
#include "vdrcodif.h"

#include <QStringDecoder>

namespace {
// 0x80-0x9F of cp1252; 0 marks the five undefined bytes, kept as the C1 control of that value.
const char16_t kAlto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString DesdeCp1252(const QByteArray& bytes) {
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // A zero entry leaves the byte as the control character of the same value, so such bytes
        // survive a round trip.
        if (b >= 0x80 && b < 0xA0 && kAlto[b - 0x80] != 0)
            r += QChar(kAlto[b - 0x80]);
        else
            r += QChar(b);
    }
    return r;
}

QByteArray ACp1252(const QString& texto) {
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r += static_cast<char>(u);
            continue;
        }
        char out = '?';
        // This is a linear reverse lookup over the 32 entries; a zero entry matches the code point
        // 0x80 + i itself.
        for (int i = 0; i < 32; ++i) {
            if (kAlto[i] == u || (kAlto[i] == 0 && u == 0x80 + i)) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        }
        r += out;
    }
    return r;
}

bool EsUtf8Valido(const QByteArray& bytes) {
    // hasError reports whether any invalid sequence was met anywhere in the buffer.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString DecodificarTexto(const QByteArray& bytes) {
    if (EsUtf8Valido(bytes)) {
        QString s = QString::fromUtf8(bytes);
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        return s;
    }
    return DesdeCp1252(bytes);
}
