/*
 * Reads, edits and writes ZIP archives in three ways. TZipFile holds a whole archive in memory as
 * paired local and central records: LoadFromBytes parses them and SaveToBytes rebuilds them, while
 * entry data stay compressed and are inflated or deflated on request. TZipEscritor streams entries
 * into a seekable device and patches each local header's CRC and sizes once its data have passed;
 * Terminar must follow the last Anadir to write the central directory. TZipLector indexes the
 * local headers of a seekable device and extracts one entry at a time in blocks, checking size and
 * CRC. Failures surface as EZipFileError or EZipFileCRCError.
 */
#include "vdrzip.h"

#include "vdrcodif.h"
#include "vdrfichero.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <zlib.h>

const char* const SZipIndiceFueraDeRango = "Indice fuera de rango.";
// ErrorCRC replaces %s with the entry's name. That error is also raised for unsupported methods
// and broken streams, not only for a CRC mismatch.
const char* const SZipErrorCRC = "CRC Error en \"%s\".";
const char* const SZipArchivoDanado = "Archivo ZIP dañado o incompleto.";

namespace {

constexpr uint32_t FirmaLocal = 0x04034b50;
constexpr uint32_t FirmaCentral = 0x02014b50;
constexpr uint32_t FirmaFin = 0x06054b50;
constexpr uint16_t FlagUtf8 = 0x0800;
// Deflate cannot expand data more than about 1032 times: a larger declared size is a lie.
constexpr qint64 MaxRazonDeflate = 1032;

// Every parse failure goes through here, so a read that failed never hands a value back to its
// caller.
[[noreturn]] void Danado() {
    throw EZipFileError(SZipArchivoDanado);
}

// Reads little-endian fields from the archive bytes; never past the end.
class TLector {
public:
    // Holds a reference, not a copy, so the bytes must outlive the reader. The position starts at
    // 0 and only moves forward.
    explicit TLector(const QByteArray& d) : d_(d) {}
    qint64 Pos() const { return pos_; }
    qint64 Quedan() const { return d_.size() - pos_; }
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    uint16_t U16() {
        Exigir(2);
        const auto* p = reinterpret_cast<const uint8_t*>(d_.constData() + pos_);
        pos_ += 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t U32() {
        Exigir(4);
        const auto* p = reinterpret_cast<const uint8_t*>(d_.constData() + pos_);
        pos_ += 4;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
               (uint32_t(p[3]) << 24);
    }
    QByteArray Bytes(qint64 n) {
        Exigir(n);
        QByteArray r = d_.mid(pos_, n);
        pos_ += n;
        return r;
    }

private:
    // A negative count fails as well as one beyond the remaining bytes, so a length field read
    // from the file can never make a read pass the end.
    void Exigir(qint64 n) const {
        if (n < 0 || n > Quedan())
            Danado();
    }
    const QByteArray& d_;
    qint64 pos_ = 0;
};

// Builds little-endian records in d. U32 is two U16 calls, low half first.
class TEscritor {
public:
    void U16(uint16_t v) {
        d.append(char(v & 0xff));
        d.append(char(v >> 8));
    }
    void U32(uint32_t v) {
        U16(uint16_t(v & 0xffff));
        U16(uint16_t(v >> 16));
    }
    QByteArray d;
};

// Length fields are 16-bit, so a name, extra field or comment over 65535 bytes cannot be stored
// and raises the damaged-archive error.
uint16_t Longitud16(const QByteArray& texto) {
    if (texto.size() > 0xffff)
        throw EZipFileError(SZipArchivoDanado);
    return static_cast<uint16_t>(texto.size());
}

// Offsets and sizes are 32-bit: a negative value, or anything from 4 GiB up, raises the same
// error.
uint32_t Longitud32(qint64 n) {
    if (n < 0 || n > qint64(std::numeric_limits<uint32_t>::max()))
        throw EZipFileError(SZipArchivoDanado);
    return static_cast<uint32_t>(n);
}

// The 26 bytes both records share, from version needed to extra-field length.
template <class R> void LeerComunes(TLector& l, R& r) {
    r.VersionNeeded = l.U16();
    r.Flags = l.U16();
    r.Method = l.U16();
    r.DateTime = l.U32();
    r.Crc32 = l.U32();
    r.CompressedSize = l.U32();
    r.UncompressedSize = l.U32();
    r.NameLength = l.U16();
    r.ExtraLength = l.U16();
}

template <class R> void EscribirComunes(TEscritor& e, const R& r) {
    e.U16(r.VersionNeeded);
    e.U16(r.Flags);
    e.U16(r.Method);
    e.U32(r.DateTime);
    e.U32(r.Crc32);
    e.U32(r.CompressedSize);
    e.U32(r.UncompressedSize);
    e.U16(r.NameLength);
    e.U16(r.ExtraLength);
}

// Raw inflate of exactly `tamano` bytes. nullopt when the data does not inflate to exactly
// that size (a broken stream, fewer bytes, or more): an empty result must never pass for the
// entry's data when its CRC field happens to be 0. The buffer grows with what really comes
// out, so a lying header cannot make us allocate.
std::optional<QByteArray> Inflar(const QByteArray& comprimido, uint32_t tamano) {
    // Example: 10 compressed bytes allow at most (10 + 16) × 1032 = 26832 declared bytes. A
    // declared size of INT_MAX or more is refused as well.
    if (qint64(tamano) > (qint64(comprimido.size()) + 16) * MaxRazonDeflate ||
        qint64(tamano) >= qint64(std::numeric_limits<int>::max()))
        return std::nullopt;
    // An entry added and never given data holds nothing at all.
    if (tamano == 0 && comprimido.isEmpty())
        return QByteArray();
    z_stream z{};
    // Negative window bits select a raw stream, the form ZIP uses for method 8.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray salida;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.constData()));
    z.avail_in = static_cast<uInt>(comprimido.size());
    int r = Z_OK;
    qint64 hechos = 0;
    while (hechos < tamano && r == Z_OK) {
        // Output doubles from a 64 KiB start, capped at the declared size: for 200000 bytes the
        // buffer is 65536, then 131072, then 200000.
        const qint64 nuevo = std::min<qint64>(tamano, std::max<qint64>(hechos * 2, 65536));
        salida.resize(static_cast<qsizetype>(nuevo));
        z.next_out = reinterpret_cast<Bytef*>(salida.data() + hechos);
        z.avail_out = static_cast<uInt>(nuevo - hechos);
        r = inflate(&z, Z_NO_FLUSH);
        // Only bytes actually produced count. A pass that can make no progress (Z_BUF_ERROR) or
        // hits an error ends the loop.
        hechos = nuevo - z.avail_out;
    }
    if (r == Z_OK) {
        // All the declared bytes are out: the stream must end here, with nothing more.
        char resto = 0;
        z.next_out = reinterpret_cast<Bytef*>(&resto);
        z.avail_out = 1;
        // A one-byte probe: if the stream ends with the byte unused, it ended right at the
        // declared size; if a byte comes out, the data are longer.
        r = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0)
            r = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    // Only a finished stream of exactly the declared length is accepted.
    if (r != Z_STREAM_END || hechos != tamano)
        return std::nullopt;
    salida.resize(static_cast<qsizetype>(hechos));
    return salida;
}

// Raw deflate (no zlib header, no Adler-32 trailer), at best compression unless told.
QByteArray Desinflar(const QByteArray& datos, int nivel = Z_BEST_COMPRESSION) {
    z_stream z{};
    if (deflateInit2(&z, nivel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZipFileError("Error de compresión.");
    // deflateBound gives room for the whole output, so the single Z_FINISH call below completes
    // the stream; any result other than Z_STREAM_END is an error.
    QByteArray salida(static_cast<qsizetype>(deflateBound(&z, uLong(datos.size()))),
                      Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = static_cast<uInt>(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = static_cast<uInt>(salida.size());
    const int r = deflate(&z, Z_FINISH);
    const auto escritos = z.total_out;
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        throw EZipFileError("Error de compresión.");
    // Trims the unused tail of the bound-sized buffer.
    salida.truncate(static_cast<qsizetype>(escritos));
    return salida;
}

// Signature, the common fields, name and extra field: the local header before its data.
void EscribirLocal(TEscritor& e, const TLocalFile& lf) {
    // The name and extra field are written at most NameLength and ExtraLength bytes long.
    e.U32(FirmaLocal);
    EscribirComunes(e, lf);
    e.d.append(lf.Name.left(lf.NameLength));
    e.d.append(lf.Extra.left(lf.ExtraLength));
}

// The central record of an entry whose local header is lf; the attributes stay as they were.
void CentralDesdeLocal(const TLocalFile& lf, TFileHeader& c) {
    // Offset 0 is a placeholder: SaveToBytes writes offsets from its own list, and Anadir sets the
    // real one afterwards. ExternalAttributes is not touched; comment and internal attributes are
    // reset.
    c.VersionMadeBy = 20;
    c.VersionNeeded = lf.VersionNeeded;
    c.Flags = lf.Flags;
    c.Method = lf.Method;
    c.DateTime = lf.DateTime;
    c.Crc32 = lf.Crc32;
    c.CompressedSize = lf.CompressedSize;
    c.UncompressedSize = lf.UncompressedSize;
    c.NameLength = lf.NameLength;
    c.ExtraLength = lf.ExtraLength;
    c.CommentLength = 0;
    c.DiskNumberStart = 0;
    c.InternalAttributes = 0;
    c.LocalHeaderOffset = 0;
    c.Name = lf.Name;
    c.Extra = lf.Extra;
    c.Comment.clear();
}

// The central directory starting at inicioCentral and the end record after it.
void EscribirDirectorio(TEscritor& e, const std::vector<TFileHeader>& centrales,
                        const std::vector<uint32_t>& desplazamientos, qint64 inicioCentral,
                        const QByteArray& comentario) {
    if (centrales.size() > 0xffff)
        throw EZipFileError(SZipArchivoDanado);
    // base maps positions in e.d to archive offsets. In SaveToBytes e.d.size() equals
    // inicioCentral (base 0); in Terminar e.d starts empty (base is the device position). Example:
    // a directory starting at 1000 and taking 92 bytes gives finCentral 1092 and a recorded size
    // of 92.
    const qint64 base = inicioCentral - e.d.size();
    for (size_t i = 0; i < centrales.size(); ++i) {
        const TFileHeader& c = centrales[i];
        e.U32(FirmaCentral);
        e.U16(c.VersionMadeBy);
        EscribirComunes(e, c);
        e.U16(c.CommentLength);
        e.U16(c.DiskNumberStart);
        e.U16(c.InternalAttributes);
        e.U32(c.ExternalAttributes);
        // Offsets come from the list passed in, not from c.LocalHeaderOffset.
        e.U32(desplazamientos[i]);
        e.d.append(c.Name.left(c.NameLength));
        e.d.append(c.Extra.left(c.ExtraLength));
        e.d.append(c.Comment.left(c.CommentLength));
    }
    const uint32_t finCentral = Longitud32(base + e.d.size());
    e.U32(FirmaFin);
    // Single-disk archive: both disk numbers are 0 and the entry count is written twice. The check
    // above keeps the count within 16 bits.
    e.U16(0);
    e.U16(0);
    e.U16(static_cast<uint16_t>(centrales.size()));
    e.U16(static_cast<uint16_t>(centrales.size()));
    e.U32(finCentral - Longitud32(inicioCentral));
    e.U32(Longitud32(inicioCentral));
    e.U16(Longitud16(comentario));
    e.d.append(comentario);
}

QString NombreDe(const TLocalFile& lf) {
    // The UTF-8 flag decides first; without it the bytes are tried as UTF-8 and otherwise read as
    // CP437.
    if (lf.Flags & FlagUtf8)
        return QString::fromUtf8(lf.Name);
    // Unix zip tools write the locale's UTF-8 without the flag; DOS and Windows ones, CP437.
    return EsUtf8Valido(lf.Name) ? QString::fromUtf8(lf.Name) : DesdeCp437(lf.Name);
}

// ASCII names are stored as they are; any other is UTF-8 with the flag that says so.
QByteArray NombreParaZip(const QString& nombre, uint16_t& flags) {
    // An empty name counts as ASCII. Only the UTF-8 bit of flags is changed.
    const bool ascii =
        std::all_of(nombre.cbegin(), nombre.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        flags &= ~FlagUtf8;
        // Every character is below 0x80 here, so Latin-1 gives the same bytes as ASCII.
        return nombre.toLatin1();
    }
    flags |= FlagUtf8;
    return nombre.toUtf8();
}

[[noreturn]] void ErrorCRC(const QString& nombre) {
    throw EZipFileCRCError(
        QString::fromUtf8(SZipErrorCRC).replace(QLatin1String("%s"), nombre).toStdString());
}

} // namespace

void TZipFile::ComprobarIndice(int indice) const {
    // Each entry has its local and its central header, added and removed together.
    Q_ASSERT(locales_.size() == centrales_.size());
    // Any index outside 0..GetCount()-1 raises the out-of-range error, and so does every index on
    // an empty archive.
    if (indice < 0 || indice >= GetCount())
        throw EZipFileError(SZipIndiceFueraDeRango);
}

const TLocalFile& TZipFile::Local(int indice) const {
    ComprobarIndice(indice);
    return locales_[indice];
}

const TFileHeader& TZipFile::Central(int indice) const {
    ComprobarIndice(indice);
    return centrales_[indice];
}

void TZipFile::LoadFromFile(const QString& nombre) {
    QFile f(nombre);
    if (!f.open(QIODevice::ReadOnly))
        throw EZipFileError(QStringLiteral("No se puede abrir \"%1\".").arg(nombre).toStdString());
    LoadFromStream(f);
}

void TZipFile::LoadFromStream(QIODevice& stream) {
    // Everything from the device's current position is read into memory before parsing starts.
    const QByteArray datos = stream.readAll();
    LoadFromBytes(datos);
}

void TZipFile::LoadFromBytes(const QByteArray& datos) {
    // Built aside and swapped in at the end: a damaged archive leaves the object as it was.
    std::vector<TLocalFile> locales;
    std::vector<TFileHeader> centrales;
    TEndOfCentralDir fin;
    QByteArray comentario;

    TLector l(datos);
    uint32_t valor = 0;
    bool hallada = false;
    // Leading bytes are consumed four at a time until one word equals the local signature. Data
    // with none load as an empty archive with no comment, replacing what the object held.
    while (l.Quedan() >= 4) {
        valor = l.U32();
        if (valor == FirmaLocal) {
            hallada = true;
            break;
        }
    }
    if (hallada) {
        // Local records follow one another, each with its data inline. Reading stops at the first
        // word that is not a local signature, normally the central directory's.
        while (valor == FirmaLocal) {
            TLocalFile lf;
            LeerComunes(l, lf);
            lf.Name = l.Bytes(lf.NameLength);
            lf.Extra = l.Bytes(lf.ExtraLength);
            lf.Data = l.Bytes(lf.CompressedSize);
            locales.push_back(std::move(lf));
            // Each entry gets a default central record now. Central records read below fill these
            // in order of appearance, so if there are fewer central records than entries, the rest
            // stay default.
            centrales.emplace_back();
            if (l.Quedan() < 4) {
                valor = 0;
                break;
            }
            valor = l.U32();
        }
        size_t siguiente = 0;
        while (valor == FirmaCentral) {
            // More central records than entries: the directory does not belong to this data.
            if (siguiente >= centrales.size())
                Danado();
            TFileHeader& c = centrales[siguiente++];
            c.VersionMadeBy = l.U16();
            LeerComunes(l, c);
            c.CommentLength = l.U16();
            c.DiskNumberStart = l.U16();
            c.InternalAttributes = l.U16();
            c.ExternalAttributes = l.U32();
            // The stored offset is kept but not used for matching: a central record belongs to the
            // entry at the same position in the list.
            c.LocalHeaderOffset = l.U32();
            c.Name = l.Bytes(c.NameLength);
            c.Extra = l.Bytes(c.ExtraLength);
            c.Comment = l.Bytes(c.CommentLength);
            // With fewer than four bytes left, the directory ends without an end record.
            valor = l.Quedan() >= 4 ? l.U32() : 0;
        }
        // Without an end record, fin keeps its defaults and the comment stays empty.
        if (valor == FirmaFin) {
            fin.DiskNumber = l.U16();
            fin.CentralDirStartDisk = l.U16();
            fin.EntriesThisDisk = l.U16();
            fin.TotalEntries = l.U16();
            fin.CentralDirSize = l.U32();
            fin.CentralDirOffset = l.U32();
            fin.CommentLength = l.U16();
            comentario = l.Bytes(fin.CommentLength);
        }
    }
    // Reached only when every read succeeded; a read past the end throws before this point.
    locales_ = std::move(locales);
    centrales_ = std::move(centrales);
    fin_ = fin;
    comentario_ = comentario;
}

QByteArray TZipFile::SaveToBytes() const {
    // The end record counts entries in 16 bits.
    if (locales_.size() > 0xffff)
        throw EZipFileError(SZipArchivoDanado);
    TEscritor e;
    std::vector<uint32_t> desplazamientos;
    for (const TLocalFile& lf : locales_) {
        // Each entry's offset is where its local header begins; Longitud32 throws once the archive
        // passes 4 GiB.
        desplazamientos.push_back(Longitud32(e.d.size()));
        EscribirLocal(e, lf);
        // Only CompressedSize bytes of the stored data are written, matching the header.
        e.d.append(lf.Data.left(qsizetype(lf.CompressedSize)));
    }
    // The central directory starts right after the last entry's data and carries the archive's
    // comment.
    EscribirDirectorio(e, centrales_, desplazamientos, Longitud32(e.d.size()), comentario_);
    return e.d;
}

void TZipFile::SaveToStream(QIODevice& stream) const {
    const QByteArray datos = SaveToBytes();
    // A short write raises an error.
    if (stream.write(datos) != datos.size())
        throw EZipFileError("Error escribiendo el archivo ZIP.");
}

void TZipFile::SaveToFile(const QString& nombre) const {
    QString error;
    // The archive is built fully in memory first. On failure, the text GuardarFicheroAtomico
    // reports becomes the exception message.
    if (!GuardarFicheroAtomico(nombre, SaveToBytes(), &error))
        throw EZipFileError(error.toStdString());
}

QString TZipFile::GetName(int indice) const {
    return NombreDe(Local(indice));
}

void TZipFile::SetName(int indice, const QString& nombre) {
    ComprobarIndice(indice);
    TLocalFile& lf = locales_[indice];
    TFileHeader& c = centrales_[indice];
    // NombreParaZip sets or clears the UTF-8 bit in the local flags. The central record copies
    // only that bit and keeps its other flags.
    const QByteArray bytes = NombreParaZip(nombre, lf.Flags);
    // This runs before any assignment, so a name that is too long leaves the entry unchanged,
    // apart from the local UTF-8 bit NombreParaZip has already set.
    const uint16_t n = Longitud16(bytes);
    lf.Name = c.Name = bytes;
    lf.NameLength = c.NameLength = n;
    c.Flags = (c.Flags & ~FlagUtf8) | (lf.Flags & FlagUtf8);
}

QByteArray TZipFile::GetUncompressed(int indice) const {
    const TLocalFile& lf = Local(indice);
    // The local header's size and CRC are the ones checked. A failed inflation and a CRC mismatch
    // both raise the CRC error naming the entry.
    const std::optional<QByteArray> r = Inflar(lf.Data, lf.UncompressedSize);
    if (!r || ZipCRC32(*r) != lf.Crc32)
        ErrorCRC(GetName(indice));
    return *r;
}

void TZipFile::SetUncompressed(int indice, const QByteArray& datos) {
    ComprobarIndice(indice);
    TLocalFile& lf = locales_[indice];
    TFileHeader& c = centrales_[indice];
    // Deflation happens before any field changes, so a compression error leaves the entry as it
    // was.
    lf.Data = Desinflar(datos);
    lf.VersionNeeded = 20;
    // Every flag but the UTF-8 bit is cleared.
    lf.Flags &= FlagUtf8;
    lf.Method = 8;
    lf.DateTime = DateTimeADos(Now());
    lf.Crc32 = ZipCRC32(datos);
    lf.CompressedSize = Longitud32(lf.Data.size());
    lf.UncompressedSize = Longitud32(datos.size());
    // Recomputed so the length fields match the stored name and extra field.
    lf.NameLength = Longitud16(lf.Name);
    lf.ExtraLength = Longitud16(lf.Extra);
    // The central record is rebuilt from the local one: its external attributes survive, its
    // comment is dropped.
    CentralDesdeLocal(lf, c);
}

void TZipFile::AddFile(const QString& nombre, uint32_t atributos) {
    // At most 65535 entries, the limit of the end record's count.
    if (locales_.size() >= 0xffff)
        throw EZipFileError(SZipArchivoDanado);
    TLocalFile lf;
    lf.Name = NombreParaZip(nombre, lf.Flags);
    lf.NameLength = Longitud16(lf.Name);
    lf.DateTime = DateTimeADos(Now());
    // The central record gets the same name, flags and time. The entry holds no data until
    // SetUncompressed.
    TFileHeader c;
    c.Flags = lf.Flags;
    c.DateTime = lf.DateTime;
    c.NameLength = lf.NameLength;
    c.Name = lf.Name;
    c.ExternalAttributes = atributos;
    locales_.push_back(std::move(lf));
    centrales_.push_back(std::move(c));
}

TDateTime TZipFile::GetDateTime(int indice) const {
    return DosADateTime(Local(indice).DateTime);
}

void TZipFile::SetDateTime(int indice, TDateTime valor) {
    ComprobarIndice(indice);
    // Only the local header's time changes; GetDateTime reads that same field.
    locales_[indice].DateTime = DateTimeADos(valor);
}

uint32_t TZipFile::ZipCRC32(const QByteArray& datos) {
    // Empty data give 0 without calling zlib, the same value crc32 gives for no bytes.
    if (datos.isEmpty())
        return 0;
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                       reinterpret_cast<const Bytef*>(datos.constData()),
                                       static_cast<uInt>(datos.size())));
}

uint32_t TZipFile::DateTimeADos(TDateTime valor) {
    int a, m, d, h, n, s, ms;
    DecodeDate(valor, a, m, d);
    DecodeTime(valor, h, n, s, ms);
    // The year field holds 7 bits counted from 1980, so years are clamped to 1980..2107 (0..127
    // after the offset).
    a = std::clamp(a, 1980, 2107);
    const uint32_t fecha = uint32_t(((a - 1980) << 9) | (m << 5) | d);
    // Seconds are stored halved: 45 s is written as 22 and reads back as 44.
    const uint32_t hora = uint32_t((h << 11) | (n << 5) | (s / 2));
    return (fecha << 16) | hora;
}

TDateTime TZipFile::DosADateTime(uint32_t dos) {
    const uint32_t fecha = dos >> 16, hora = dos & 0xffff;
    TDateTime dia = 0;
    // The fields are taken apart as DateTimeADos packs them. A date TryEncodeDate refuses, or a
    // time past 23:59:59 (the seconds field can read up to 62), gives 0 rather than an error.
    if (!TryEncodeDate(int(fecha >> 9) + 1980, int((fecha >> 5) & 15), int(fecha & 31), dia))
        return 0;
    const int h = int(hora >> 11), n = int((hora >> 5) & 63), s = int(hora & 31) * 2;
    if (h > 23 || n > 59 || s > 59)
        return 0;
    return dia + EncodeTime(h, n, s);
}

namespace {

// Read and write buffers of the streaming classes; the first block of an entry is larger,
// since it decides whether the entry is worth deflating.
constexpr qint64 Bloque = 256 * 1024;
constexpr qint64 Muestra = 1024 * 1024;

[[noreturn]] void ErrorEscritura() {
    throw EZipFileError("Error escribiendo el archivo ZIP.");
}

// Nothing is written when n is 0 or less; any short write raises the write error.
void Escribir(QIODevice& d, const char* datos, qint64 n) {
    if (n > 0 && d.write(datos, n) != n)
        ErrorEscritura();
}

QByteArray LeerBloque(QIODevice& o, qint64 n) {
    // The buffer is cut to the bytes actually read, so at the end of the device the result is
    // empty. A read error raises the device's error text.
    QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
    const qint64 leidos = o.read(b.data(), n);
    if (leidos < 0)
        throw EZipFileError(o.errorString().toStdString());
    b.truncate(static_cast<qsizetype>(leidos));
    return b;
}

// Whether a quick deflate of the sample saves anything worth storing the entry compressed.
bool Comprime(const QByteArray& muestra) {
    // Small entries stay deflated, as readers that know only deflate expect.
    return muestra.size() < 64 * 1024 ||
           Desinflar(muestra, Z_BEST_SPEED).size() < muestra.size() * 99 / 100;
}

// A raw deflate stream at best compression written to d as its input comes.
class TDeflador {
public:
    // The output buffer is one Bloque long, and compressed bytes go straight to d_ each time it
    // fills.
    explicit TDeflador(QIODevice& d) : d_(d), salida_(static_cast<qsizetype>(Bloque), '\0') {
        if (deflateInit2(&z_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw EZipFileError("Error de compresión.");
    }
    // Frees the zlib state even when an exception leaves Anadir midway.
    ~TDeflador() { deflateEnd(&z_); }
    TDeflador(const TDeflador&) = delete;
    TDeflador& operator=(const TDeflador&) = delete;
    // The data must stay alive until Dar returns. Without fin, deflating repeats while the output
    // buffer comes back full, because only a pass that leaves room has taken all the input. With
    // fin, it repeats until Z_STREAM_END.
    void Dar(const QByteArray& datos, bool fin) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
        z_.avail_in = static_cast<uInt>(datos.size());
        int r = Z_OK;
        do {
            z_.next_out = reinterpret_cast<Bytef*>(salida_.data());
            z_.avail_out = static_cast<uInt>(salida_.size());
            r = deflate(&z_, fin ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR)
                throw EZipFileError("Error de compresión.");
            Escribir(d_, salida_.constData(), salida_.size() - z_.avail_out);
        } while (z_.avail_out == 0 || (fin && r != Z_STREAM_END));
    }
    // Counts compressed bytes over the whole stream, which gives the entry's compressed size.
    qint64 Escritos() const { return static_cast<qint64>(z_.total_out); }

private:
    QIODevice& d_;
    QByteArray salida_;
    z_stream z_{};
};

} // namespace

void TZipEscritor::Anadir(const QString& nombre, uint32_t atributos, QIODevice& origen,
                          const TProgresoZip& progreso) {
    // The end record counts entries in 16 bits, so no more than 65535 can be added.
    if (centrales_.size() >= 0xffff)
        throw EZipFileError(SZipArchivoDanado);
    // Used only for progress reports; the stored sizes come from the bytes actually read.
    const qint64 total = origen.size() - origen.pos();
    TLocalFile lf;
    lf.Name = NombreParaZip(nombre, lf.Flags);
    lf.NameLength = Longitud16(lf.Name);
    lf.DateTime = TZipFile::DateTimeADos(Now());
    // The first read takes up to 1 MiB as the sample; later reads take 256 KiB.
    QByteArray bloque = LeerBloque(origen, Muestra);
    // Example: a full 1 MiB sample is stored deflated only if a fast deflate brings it under
    // 1038090 bytes. Below 64 KiB, an empty source included, method 8 is always chosen.
    lf.Method = Comprime(bloque) ? 8 : 0;
    // Position of the local header: needed to patch it and recorded as the entry's offset.
    const qint64 inicio = d_.pos();
    TEscritor cabecera;
    EscribirLocal(cabecera, lf);
    // The header goes out now, before the CRC and sizes are known; they are patched below.
    Escribir(d_, cabecera.d.constData(), cabecera.d.size());

    std::optional<TDeflador> deflador;
    if (lf.Method == 8)
        deflador.emplace(d_);
    // The CRC runs over the uncompressed bytes, block by block.
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 leidos = 0;
    // Progress starts at (0, total) and then reports the running count after each block.
    if (progreso)
        progreso(0, total);
    while (!bloque.isEmpty()) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bloque.constData()),
                    static_cast<uInt>(bloque.size()));
        leidos += bloque.size();
        if (deflador)
            deflador->Dar(bloque, false);
        else
            Escribir(d_, bloque.constData(), bloque.size());
        if (progreso)
            progreso(leidos, total);
        bloque = LeerBloque(origen, Bloque);
    }
    if (deflador)
        deflador->Dar(QByteArray(), true);
    lf.Crc32 = static_cast<uint32_t>(crc);
    // When an entry reaches 4 GiB, these throw after its data are already on the device.
    lf.UncompressedSize = Longitud32(leidos);
    lf.CompressedSize = Longitud32(deflador ? deflador->Escritos() : leidos);

    // The sizes and CRC are known now: back into the header, then on after the data.
    const qint64 fin = d_.pos();
    TEscritor campos;
    campos.U32(lf.Crc32);
    campos.U32(lf.CompressedSize);
    campos.U32(lf.UncompressedSize);
    // Offset 14 is the CRC field: 4 bytes of signature, 2 of version, 2 of flags, 2 of method and
    // 4 of time. The CRC and both sizes follow in 12 bytes. The device must be seekable.
    if (!d_.seek(inicio + 14))
        ErrorEscritura();
    Escribir(d_, campos.d.constData(), campos.d.size());
    // Back to the end of the data, where the next entry or the directory goes.
    if (!d_.seek(fin))
        ErrorEscritura();

    TFileHeader c;
    CentralDesdeLocal(lf, c);
    c.ExternalAttributes = atributos;
    // The central record stays in memory until Terminar.
    c.LocalHeaderOffset = Longitud32(inicio);
    centrales_.push_back(std::move(c));
}

void TZipEscritor::Terminar() {
    std::vector<uint32_t> desplazamientos;
    // Each entry's real header offset, as Anadir set it.
    for (const TFileHeader& c : centrales_)
        desplazamientos.push_back(c.LocalHeaderOffset);
    TEscritor e;
    // The directory starts at the current device position and has no archive comment, which is why
    // Terminar must come after the last Anadir.
    EscribirDirectorio(e, centrales_, desplazamientos, d_.pos(), QByteArray());
    Escribir(d_, e.d.constData(), e.d.size());
}

TZipLector::TZipLector(QIODevice& origen) : o_(origen) {
    const qint64 tamano = o_.size();
    // Reads exactly n bytes or reports a damaged archive.
    auto Leer = [&](qint64 n) {
        const QByteArray b = LeerBloque(o_, n);
        if (b.size() != n)
            Danado();
        return b;
    };
    auto Firma = [&](uint32_t& valor) {
        // With fewer than four bytes left, the scan ends without error.
        if (tamano - o_.pos() < 4)
            return false;
        valor = TLector(Leer(4)).U32();
        return true;
    };
    // Parsing always starts at the beginning of the device, whatever its position.
    if (!o_.seek(0))
        Danado();
    uint32_t valor = 0;
    bool hay = false;
    // Four-byte words are skipped until the local signature; if none is found, the reader has no
    // entries.
    while ((hay = Firma(valor)) && valor != FirmaLocal) {
    }
    // Only local headers are read; the central directory and end record are never parsed. Reading
    // stops at the first word that is not a local signature.
    while (hay && valor == FirmaLocal) {
        TLocalFile lf;
        const QByteArray comunes = Leer(26);
        TLector l(comunes);
        LeerComunes(l, lf);
        lf.Name = Leer(lf.NameLength);
        lf.Extra = Leer(lf.ExtraLength);
        // Start of the entry's data, kept for Extraer.
        const qint64 datos = o_.pos();
        // The data are skipped by seeking; a declared size that reaches past the end of the device
        // counts as damage.
        if (qint64(lf.CompressedSize) > tamano - datos || !o_.seek(datos + lf.CompressedSize))
            Danado();
        locales_.push_back(std::move(lf));
        posiciones_.push_back(datos);
        hay = Firma(valor);
    }
}

QString TZipLector::GetName(int indice) const {
    return NombreDe(Local(indice));
}

const TLocalFile& TZipLector::Local(int indice) const {
    // Same range rule as TZipFile: an index outside 0..GetCount()-1 raises the out-of-range error.
    if (indice < 0 || indice >= GetCount())
        throw EZipFileError(SZipIndiceFueraDeRango);
    return locales_[indice];
}

void TZipLector::Extraer(int indice, QIODevice& destino, const TProgresoZip& progreso) const {
    const TLocalFile& lf = Local(indice);
    Q_ASSERT(posiciones_.size() == locales_.size()); // where each entry's data starts
    const QString nombre = GetName(indice);
    // Only stored (0) and deflated (8) entries can be extracted, and a stored entry must declare
    // equal sizes. Otherwise, or when the data position cannot be reached, the CRC error names the
    // entry.
    if ((lf.Method != 0 && lf.Method != 8) ||
        (lf.Method == 0 && lf.CompressedSize != lf.UncompressedSize) ||
        !o_.seek(posiciones_[indice]))
        ErrorCRC(nombre);
    const qint64 total = lf.UncompressedSize;
    qint64 quedan = lf.CompressedSize;
    qint64 hechos = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    // Every chunk produced passes here. It may not take the output past the declared size, and it
    // updates the CRC, the destination and the progress.
    auto Salida = [&](const char* datos, qint64 n) {
        if (n > total - hechos)
            ErrorCRC(nombre); // more than the header says
        crc = crc32(crc, reinterpret_cast<const Bytef*>(datos), static_cast<uInt>(n));
        Escribir(destino, datos, n);
        hechos += n;
        if (progreso)
            progreso(hechos, total);
    };
    if (progreso)
        progreso(0, total);
    if (lf.Method == 0) {
        while (quedan > 0) {
            // A stored entry is copied in blocks of up to 256 KiB. If the device ends before
            // CompressedSize bytes, the read comes back empty and raises the CRC error.
            const QByteArray b = LeerBloque(o_, std::min(quedan, Bloque));
            if (b.isEmpty())
                ErrorCRC(nombre);
            quedan -= b.size();
            Salida(b.constData(), b.size());
        }
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw EZipFileError("Error de compresión.");
        QByteArray salida(static_cast<qsizetype>(Bloque), Qt::Uninitialized);
        int r = Z_OK;
        try {
            while (r == Z_OK) {
                // With quedan at 0 the read is empty but allowed, so inflate can still hand out
                // output it holds.
                QByteArray b = LeerBloque(o_, std::min(quedan, Bloque));
                if (b.isEmpty() && quedan > 0)
                    ErrorCRC(nombre);
                quedan -= b.size();
                z.next_in = reinterpret_cast<Bytef*>(b.data());
                z.avail_in = static_cast<uInt>(b.size());
                do {
                    z.next_out = reinterpret_cast<Bytef*>(salida.data());
                    z.avail_out = static_cast<uInt>(salida.size());
                    // Repeats while the output block comes back full, since more output may be
                    // waiting.
                    r = inflate(&z, Z_NO_FLUSH);
                    Salida(salida.constData(), salida.size() - z.avail_out);
                } while (r == Z_OK && z.avail_out == 0);
                // Z_BUF_ERROR only means inflate needs more input.
                if (r == Z_BUF_ERROR)
                    r = Z_OK;
                // Every byte given and still no stream end: the entry is cut short.
                if (r == Z_OK && quedan == 0)
                    r = Z_DATA_ERROR;
            }
        } catch (...) {
            // Any exception from reading, writing or Salida frees the inflate state before it
            // propagates.
            inflateEnd(&z);
            throw;
        }
        inflateEnd(&z);
        if (r != Z_STREAM_END)
            ErrorCRC(nombre);
    }
    // The last check: fewer bytes than declared, or a differing CRC, raises the CRC error.
    if (hechos != total || static_cast<uint32_t>(crc) != lf.Crc32)
        ErrorCRC(nombre);
}

QByteArray TZipLector::GetUncompressed(int indice) const {
    // The whole entry is collected in memory; all of Extraer's checks apply unchanged.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    Extraer(indice, b);
    return b.data();
}
