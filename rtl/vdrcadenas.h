// Text helpers of the runtime library: Base64, CRC-32, hexadecimal, accents, replacement and
// the small byte scrambler. Byte strings are QByteArray; texts are QString.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <stdexcept>

inline constexpr char Base64_Table[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char Hex[] = "0123456789ABCDEF";
// Values of the letters A to F.
inline constexpr std::array<int, 6> HexInt = {10, 11, 12, 13, 14, 15};
inline constexpr char EOL[] = "\r\n";
inline constexpr char EOL2[] = "\r\n\n";
inline constexpr char EOL3[] = "\r\n\n\n";
// Multiplier and increment of the running key of Encrypt/Decrypt and their file variants.
inline constexpr uint16_t C1 = 52845;
inline constexpr uint16_t C2 = 22719;

// Standard Base64, the last group padded with "=".
QByteArray Base64Encode(const QByteArray& s);
// Groups of four characters; foreign characters (also "=") hold a place but add no bits,
// and a trailing incomplete group is ignored.
QByteArray Base64Decode(const QByteArray& s);

// Raised when a file cannot be opened or read.
class EErrorFichero : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// CRC-32 of the ZIP format over the whole file; raises EErrorFichero when it cannot be read.
uint32_t CRCFromFile(const QString& nombre);
// CRC-32 from the device's current position to its end.
uint32_t CRCFromStream(QIODevice& stream);

QString ByteToHexString(uint8_t b);
QString WordToHexString(uint16_t w);
QString DecToHexString(int32_t i);
// Upper-case hexadecimal only: -1 at the first other character, 0 for an empty text.
int HexToInt(const QString& s);
uint8_t IntToByte(int i);
QString ReverseStr(const QString& s);

// Vowels with acute, grave, diaeresis or circumflex lose the accent; ñ and ç stay.
QString RemovingAccents(const QString& s);
// Replaces every occurrence of Find; text produced by a replacement is never searched again
// when it holds Find itself, so such a replacement cannot loop for ever.
QString Sustituir(const QString& find, const QString& texto, const QString& replacement);

// The byte scrambler: Decrypt(Encrypt(s, k), k) == s.
QByteArray Encrypt(const QByteArray& s, uint16_t key);
QByteArray Decrypt(const QByteArray& s, uint16_t key);
QByteArray EncryptString(const QByteArray& s, uint16_t key);
QByteArray DecryptString(const QByteArray& s, uint16_t key);
// Whole source read into memory; the target is replaced atomically. False on any failure.
bool EncryptFile(const QString& source, const QString& target, uint16_t key);
bool DecryptFile(const QString& source, const QString& target, uint16_t key);

// A search box's items once texto was searched: the trimmed text moved to (or put at) the top.
QStringList BusquedasConPrimera(QStringList items, const QString& texto);
