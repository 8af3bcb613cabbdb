/*
 * Byte and text helpers: Base64 over 24-bit groups, CRC-32 through zlib in 8 KiB reads, upper-case
 * hexadecimal, and a scrambler that XORs each byte with a running 16-bit key. The plain, string
 * and file scrambler variants share Mezclar and differ only in the multiplier and increment they
 * pass; the file ones read the whole source first.
 */
#include "vdrcadenas.h"

#include "vdrfichero.h"

#include <QFile>
#include <algorithm>
#include <zlib.h>

namespace {

// Second key pair, used by EncryptString/DecryptString only.
constexpr uint16_t kMultCadena = 27183;
constexpr uint16_t kSumaCadena = 31417;

// Gives the value of a Base64 alphabet character, and -1 for anything else, including the '='
// padding.
int ValorBase64(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Each byte is XORed with the high byte of the running key. The key then advances with the
// ciphertext byte (the output when encrypting, the input when decrypting), so both directions
// follow one key sequence; key 0x0100 turns 'A' (0x41) into 0x40.
QByteArray Mezclar(const QByteArray& s, uint16_t key, uint16_t mult, uint16_t suma, bool cifrar) {
    QByteArray r(s.size(), Qt::Uninitialized);
    uint16_t k = key;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const auto entrada = static_cast<uint8_t>(s[i]);
        const auto salida = static_cast<uint8_t>(entrada ^ (k >> 8));
        r[i] = static_cast<char>(salida);
        const uint8_t encadenado = cifrar ? salida : entrada;
        k = static_cast<uint16_t>((k + encadenado) * mult + suma);
    }
    return r;
}

bool MezclarFichero(const QString& source, const QString& target, uint16_t key, bool cifrar) {
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read at once; a read error returns false before any target is written.
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    f.close();
    // The file variants always pass C1 and C2, never the string pair.
    return GuardarFicheroAtomico(target, Mezclar(datos, key, C1, C2, cifrar));
}

} // namespace

QByteArray Base64Encode(const QByteArray& s) {
    QByteArray r;
    r.reserve((s.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < s.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, s.size() - i);
        uint32_t g = static_cast<uint8_t>(s[i]) << 16;
        if (n > 1)
            g |= static_cast<uint8_t>(s[i + 1]) << 8;
        if (n > 2)
            g |= static_cast<uint8_t>(s[i + 2]);
        // Bits are taken 6 at a time from the 24-bit group: "Ma" (0x4D 0x61) gives 19, 22, 4 and a
        // pad, which is "TWE=".
        r += Base64_Table[(g >> 18) & 63];
        r += Base64_Table[(g >> 12) & 63];
        r += n > 1 ? Base64_Table[(g >> 6) & 63] : '=';
        r += n > 2 ? Base64_Table[g & 63] : '=';
    }
    return r;
}

QByteArray Base64Decode(const QByteArray& s) {
    QByteArray r;
    r.reserve(s.size() / 4 * 3);
    for (qsizetype i = 0; i + 4 <= s.size(); i += 4) {
        uint32_t g = 0;
        int contados = 0;
        for (int j = 0; j < 4; ++j) {
            const int v = ValorBase64(s[i + j]);
            // Every character shifts in 6 bits, so an invalid one or '=' leaves zeros in its place
            // and the byte positions stay aligned.
            g <<= 6;
            if (v >= 0) {
                g |= static_cast<uint32_t>(v);
                ++contados;
            }
        }
        // Two valid characters carry one byte, three carry two and four carry three, so "TWE="
        // gives back "Ma".
        if (contados >= 2)
            r += static_cast<char>(g >> 16);
        if (contados >= 3)
            r += static_cast<char>(g >> 8);
        if (contados >= 4)
            r += static_cast<char>(g);
    }
    return r;
}

uint32_t CRCFromStream(QIODevice& stream) {
    // zlib's crc32 with a null buffer returns the starting value; each chunk read then updates it.
    uLong crc = crc32(0L, Z_NULL, 0);
    char buf[8192];
    for (;;) {
        const qint64 n = stream.read(buf, sizeof buf);
        if (n < 0)
            throw EErrorFichero("Error leyendo el fichero.");
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(n));
    }
    return static_cast<uint32_t>(crc);
}

uint32_t CRCFromFile(const QString& nombre) {
    QFile f(nombre);
    if (!f.open(QIODevice::ReadOnly))
        throw EErrorFichero(
            QStringLiteral("No se puede abrir el fichero \"%1\".").arg(nombre).toStdString());
    return CRCFromStream(f);
}

QString ByteToHexString(uint8_t b) {
    return QString(QLatin1Char(Hex[b >> 4])) + QLatin1Char(Hex[b & 15]);
}

QString WordToHexString(uint16_t w) {
    return ByteToHexString(static_cast<uint8_t>(w >> 8)) + ByteToHexString(static_cast<uint8_t>(w));
}

QString DecToHexString(int32_t i) {
    // The value goes through uint32_t so negatives print in two's complement, with -1 as FFFFFFFF.
    const auto u = static_cast<uint32_t>(i);
    return WordToHexString(static_cast<uint16_t>(u >> 16)) +
           WordToHexString(static_cast<uint16_t>(u));
}

int HexToInt(const QString& s) {
    int r = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        int v;
        if (u >= '0' && u <= '9')
            v = u - '0';
        else if (u >= 'A' && u <= 'F')
            v = HexInt[u - 'A'];
        else
            return -1;
        // The value accumulates as unsigned, so more than 8 digits keep the low 32 bits; "1F"
        // gives 1 * 16 + 15 = 31.
        r = static_cast<int>(static_cast<unsigned>(r) * 16u + static_cast<unsigned>(v));
    }
    return r;
}

uint8_t IntToByte(int i) {
    return static_cast<uint8_t>(std::clamp(i, 0, 255));
}

QString ReverseStr(const QString& s) {
    QString r(s);
    std::reverse(r.begin(), r.end());
    return r;
}

QString RemovingAccents(const QString& s) {
    static const QString conAcento = QStringLiteral("ÁÉÍÓÚÀÈÌÒÙÄËÏÖÜÂÊÎÔÛáéíóúàèìòùäëïöüâêîôû");
    static const QString sinAcento = QStringLiteral("AEIOUAEIOUAEIOUAEIOUaeiouaeiouaeiouaeiou");
    QString r(s);
    for (QChar& c : r) {
        // The two strings are parallel: a character's index in conAcento picks its plain letter in
        // sinAcento.
        const qsizetype p = conAcento.indexOf(c);
        if (p >= 0)
            c = sinAcento[p];
    }
    return r;
}

QString Sustituir(const QString& find, const QString& texto, const QString& replacement) {
    if (find.isEmpty())
        return texto;
    QString r(texto);
    const bool seRepite = replacement.contains(find);
    qsizetype desde = 0;
    for (;;) {
        // Backing up catches matches formed across a replacement: removing "ab" from "aabb" leaves
        // "ab" after the match at 1, and the next search from 0 removes that too.
        const qsizetype p = r.indexOf(find, desde);
        if (p < 0)
            break;
        r.replace(p, find.size(), replacement);
        // Searching again from the start finds nothing before p - |find| + 1, so start there;
        // a replacement holding Find is skipped whole, or it would be found again for ever.
        desde = seRepite ? p + replacement.size() : std::max<qsizetype>(0, p - find.size() + 1);
    }
    return r;
}

QByteArray Encrypt(const QByteArray& s, uint16_t key) {
    return Mezclar(s, key, C1, C2, true);
}
QByteArray Decrypt(const QByteArray& s, uint16_t key) {
    return Mezclar(s, key, C1, C2, false);
}

QByteArray EncryptString(const QByteArray& s, uint16_t key) {
    return Mezclar(s, key, kMultCadena, kSumaCadena, true);
}

QByteArray DecryptString(const QByteArray& s, uint16_t key) {
    return Mezclar(s, key, kMultCadena, kSumaCadena, false);
}

bool EncryptFile(const QString& source, const QString& target, uint16_t key) {
    return MezclarFichero(source, target, key, true);
}

bool DecryptFile(const QString& source, const QString& target, uint16_t key) {
    return MezclarFichero(source, target, key, false);
}

QStringList BusquedasConPrimera(QStringList items, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return items;
    // Every copy equal to the trimmed text is removed, compared case-sensitively, so it ends up in
    // the list once, at the front.
    items.removeAll(t);
    items.prepend(t);
    return items;
}
