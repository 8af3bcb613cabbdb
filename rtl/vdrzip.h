// TZipFile: a small in-memory ZIP reader and writer (deflate, no data descriptors, no ZIP64,
// one disk). Entries are addressed by position; their compressed bytes stay in memory.
// Archives come from outside (skins can be imported), so every size, offset and count is
// checked against the data before it is used.
#pragma once

#include "vdrfecha.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

// Bad index, damaged or truncated archive, failed write.
class EZipFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry whose data does not match its CRC-32 (or cannot be inflated).
class EZipFileCRCError : public EZipFileError {
public:
    using EZipFileError::EZipFileError;
};

// "Indice fuera de rango."
extern const char* const SZipIndiceFueraDeRango;
// "CRC Error en "%s"."
extern const char* const SZipErrorCRC;
// A truncated or inconsistent archive.
extern const char* const SZipArchivoDanado;

struct TLocalFile {
    uint16_t VersionNeeded = 20;
    uint16_t Flags = 0;
    uint16_t Method = 8;
    uint32_t DateTime = 0; // DOS format: time in the low word, date in the high word
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint16_t NameLength = 0;
    uint16_t ExtraLength = 0;
    QByteArray Name;
    QByteArray Extra;
    QByteArray Data;
};

struct TFileHeader {
    uint16_t VersionMadeBy = 20;
    uint16_t VersionNeeded = 20;
    uint16_t Flags = 0;
    uint16_t Method = 8;
    uint32_t DateTime = 0;
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint16_t NameLength = 0;
    uint16_t ExtraLength = 0;
    uint16_t CommentLength = 0;
    uint16_t DiskNumberStart = 0;
    uint16_t InternalAttributes = 0;
    uint32_t ExternalAttributes = 0;
    uint32_t LocalHeaderOffset = 0;
    QByteArray Name;
    QByteArray Extra;
    QByteArray Comment;
};

struct TEndOfCentralDir {
    uint16_t DiskNumber = 0;
    uint16_t CentralDirStartDisk = 0;
    uint16_t EntriesThisDisk = 0;
    uint16_t TotalEntries = 0;
    uint32_t CentralDirSize = 0;
    uint32_t CentralDirOffset = 0;
    uint16_t CommentLength = 0;
};

class TZipFile {
public:
    // Reads the whole file (EZipFileError when it cannot be opened or is damaged).
    void LoadFromFile(const QString& nombre);
    void LoadFromStream(QIODevice& stream);
    void LoadFromBytes(const QByteArray& datos);
    // Replaces the file atomically: a failed save leaves the previous archive whole.
    void SaveToFile(const QString& nombre) const;
    void SaveToStream(QIODevice& stream) const;
    QByteArray SaveToBytes() const;

    int GetCount() const { return static_cast<int>(locales_.size()); }
    // Names are cp1252 text unless the entry says UTF-8 (flag bit 11).
    QString GetName(int indice) const;
    // Changes the name in both records, with its length.
    void SetName(int indice, const QString& nombre);
    // The entry's data; EZipFileCRCError when it cannot be inflated or fails its CRC-32.
    QByteArray GetUncompressed(int indice) const;
    void SetUncompressed(int indice, const QByteArray& datos);
    void AddFile(const QString& nombre, uint32_t atributos);
    // 0 for a DOS date-time that is no valid date.
    TDateTime GetDateTime(int indice) const;
    void SetDateTime(int indice, TDateTime valor);

    const TLocalFile& Local(int indice) const;
    const TFileHeader& Central(int indice) const;
    const QByteArray& Comentario() const { return comentario_; }

    static uint32_t ZipCRC32(const QByteArray& datos);
    static uint32_t DateTimeADos(TDateTime valor);
    static TDateTime DosADateTime(uint32_t dos);

private:
    void ComprobarIndice(int indice) const;
    std::vector<TLocalFile> locales_;
    std::vector<TFileHeader> centrales_;
    TEndOfCentralDir fin_;
    QByteArray comentario_;
};

// Archives too large to hold in memory (a user's backup), written and read entry by entry
// between devices through fixed-size buffers.
using TProgresoZip = std::function<void(qint64 posicion, qint64 total)>;

// Writes deflate at best compression, or stores (method 0) an entry whose first megabyte does
// not compress, so an enciphered file costs no deflate time and the archive is no larger.
class TZipEscritor {
public:
    // destino: open for writing and seekable (each local header is completed after its data).
    explicit TZipEscritor(QIODevice& destino) : d_(destino) {}
    // Adds origen's remaining bytes (origen.size() is the total the progress reports).
    void Anadir(const QString& nombre, uint32_t atributos, QIODevice& origen,
                const TProgresoZip& progreso = {});
    // The central directory and the end record: the archive is complete.
    void Terminar();

private:
    QIODevice& d_;
    std::vector<TFileHeader> centrales_;
};

// Reads the local headers only; entries are copied out (stored) or inflated (deflate) on
// demand, each checked against its sizes and CRC-32.
class TZipLector {
public:
    // EZipFileError when a header or an entry's data runs past the end of origen.
    explicit TZipLector(QIODevice& origen);
    int GetCount() const { return static_cast<int>(locales_.size()); }
    QString GetName(int indice) const;
    // The entry's header; its Data stays empty.
    const TLocalFile& Local(int indice) const;
    // Writes the entry's data to destino; EZipFileCRCError when it cannot be read back whole
    // or fails its CRC-32 (destino may then hold part of it).
    void Extraer(int indice, QIODevice& destino, const TProgresoZip& progreso = {}) const;
    QByteArray GetUncompressed(int indice) const;

private:
    QIODevice& o_;
    std::vector<TLocalFile> locales_;
    std::vector<qint64> posiciones_; // of each entry's data
};
