/*
 * Keeps a temporary table in one binary file: a 44-byte header, one 64-byte descriptor per field,
 * then fixed-size records whose first four bytes are 0 for a live record or link it into a chain
 * of deleted ones. CreateTable writes the header and descriptors. Open validates them and rebuilds
 * the field list and offsets; navigation then reads one record at a time into buffer_. Append or
 * Edit with SetFieldValue change only that buffer until Post, or any move, which posts first,
 * writes it. Delete and Close bring the header's counts in line with vivos_, borrados_ and
 * cadena_, and Sort orders every record in memory and writes them back.
 */
#include "UBinaryDataSet.h"

#include "vdbplegado.h"
#include "vdrcodif.h"
#include "vdrdia.h"
#include "vdrfecha.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr int DiasHastaDelphi = 693594; // day number of 30/12/1899 counting 01/01/0001 as 1
constexpr double MsPorDia = 86400000.0;

// The signature written at the start of every file; LeerCabecera compares only its first six
// bytes.
const char Firma[8] = {5, 'v', 'd', 'r', 'd', 'b', 0, 0};

QString Texto(const char* s) {
    return QString::fromUtf8(s);
}

// Header and descriptor integers are little-endian whatever the platform; en is a byte offset the
// caller keeps inside b.
qint32 LeerI32(const QByteArray& b, int en) {
    return qFromLittleEndian<qint32>(b.constData() + en);
}
void PonerI32(QByteArray& b, int en, qint32 v) {
    qToLittleEndian<qint32>(v, b.data() + en);
}

// Width of a field inside a record; 0 for a type the format does not know.
int AnchuraTipo(int codigo, int tamano) {
    // Text takes its declared length plus four bytes, so a 30-character text field is 34 bytes
    // wide. LeerCabecera calls this with tamano 0 only to learn whether a code is known.
    switch (codigo) {
    case 1:
        return tamano + 4;
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
    case 9:
    case 10:
        return 4;
    case 6:
    case 7:
    case 11:
        return 8;
    default:
        return 0;
    }
}

// A TDateTime split as the file stores it: the day number counted from 01/01/0001 and the
// milliseconds into that day.
struct TSello {
    qint32 Dia;
    qint32 Ms;
};

// Example: 2.5 gives Dia 693596 and Ms 43200000. For a negative value the fraction's magnitude is
// kept, so -1.25 gives Dia 693593 and Ms 21600000.
TSello ASello(double fecha) {
    const double entero = std::trunc(fecha);
    return {qint32(DiasHastaDelphi + entero),
            qint32(std::llround(std::fabs(fecha - entero) * MsPorDia))};
}

// Inverse of ASello: the milliseconds are subtracted for days before 30/12/1899, so Dia 693593
// with Ms 21600000 comes back as -1.25.
double DeSello(qint64 dia, qint64 ms) {
    const double d = double(dia - DiasHastaDelphi);
    return d < 0 ? d - ms / MsPorDia : d + ms / MsPorDia;
}

double NumeroDeVariant(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().AsDouble()
                                                        : v.toDouble();
}

// QDate and QDateTime become a TDateTime through DeQDate and DeQDateTime; anything else is taken
// as a TDateTime number already.
double FechaDeVariant(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return DeQDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return DeQDateTime(v.toDateTime());
    return v.toDouble();
}

} // namespace

// The mutex and the static set keep names apart across threads of this process, and a name stays
// reserved for the life of the process even after its file is removed. carpeta is joined without a
// separator, so it must end with one.
QString NombreTablaTemporal(const QString& carpeta) {
    static QMutex cerrojo;
    static QSet<QString> repartidos;
    QMutexLocker bloqueo(&cerrojo);
    qint64 id = GetIDFromDate().toLongLong();
    for (;;) {
        // The id is zero-padded to 17 digits; on a clash it grows by one until a name is free.
        const QString ruta = carpeta + QStringLiteral("%1.data").arg(id, 17, 10, QLatin1Char('0'));
        if (!repartidos.contains(ruta) && !QFileInfo::exists(ruta)) {
            repartidos.insert(ruta);
            return ruta;
        }
        ++id;
    }
}

// Closing here writes the counts back and, for a table made by CreateTable, removes its file.
TBinaryDataSet::~TBinaryDataSet() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the file is removed at the next start.
    }
}

void TBinaryDataSet::AddFieldDef(const QString& nombre, TFieldType tipo, int tamano) {
    // The size is kept only for text fields; other types store 0, which AnchuraTipo ignores for
    // them.
    FieldDefs.append({nombre, tipo, tipo == TFieldType::ftString ? tamano : 0, 0});
}

void TBinaryDataSet::CreateTable() {
    if (Active())
        throw vdrdbError(Texto("No se puede realizar esta operación con la tabla abierta."));
    // With no TableName the file is default.tbl in the current folder. An existing file at that
    // path is removed first, and the table is left closed, so Open must follow.
    QString ruta = TableName.isEmpty() ? QStringLiteral("default.tbl") : TableName;
    if (QFileInfo::exists(ruta))
        QFile::remove(ruta);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vdrdbError(f.errorString());

    // Header offsets: 8 the version, 12 a flag byte that makes Close remove the file, 16 the
    // record size, 20 the live count, 24 the field count, 32 the head of the deleted chain, 36 the
    // deleted count, 40 the start of the records. Data start and record size are not known yet, so
    // the header is written again after the descriptors.
    QByteArray cab(TamanoCabecera, '\0');
    std::memcpy(cab.data(), Firma, 8);
    PonerI32(cab, 8, 1);
    PonerI32(cab, 24, qint32(FieldDefs.size()));
    PonerI32(cab, 28, -1);
    PonerI32(cab, 32, -1);
    PonerI32(cab, 40, -1);
    cab[12] = 1;
    f.write(cab);

    // Field offsets begin at 4 because each record opens with its four-byte link. A text of 30, an
    // integer and a date give records of 4 + 34 + 4 + 4 = 46 bytes.
    qint32 desplazamiento = 4;
    for (const TFieldDef& def : FieldDefs) {
        const int codigo = int(def.Tipo);
        const int anchura = AnchuraTipo(codigo, def.Tamano);
        if (anchura <= 0)
            throw vdrdbError(Texto("InitFieldsDefs: Tipo de campo no soportado."));
        QByteArray d(TamanoDescriptor, '\0');
        // Descriptor layout: byte 0 holds the name's length, bytes 1 to 50 the CP1252 name (longer
        // names are cut), 51 the type code, 52 the width, 56 the declared text length and 60 the
        // precision.
        const QByteArray nombre = ACp1252(def.Nombre).left(50);
        d[0] = char(nombre.size());
        std::memcpy(d.data() + 1, nombre.constData(), size_t(nombre.size()));
        d[51] = char(codigo);
        PonerI32(d, 52, anchura);
        PonerI32(d, 56, def.Tipo == TFieldType::ftString ? def.Tamano : 0);
        PonerI32(d, 60, def.Precision);
        f.write(d);
        desplazamiento += anchura;
    }
    // The records start right after the last descriptor, at 44 + 64 bytes per field.
    PonerI32(cab, 40, qint32(f.pos()));
    PonerI32(cab, 16, desplazamiento);
    f.seek(0);
    f.write(cab);
    // Failed writes surface only through this final check of the file's error state.
    if (f.error() != QFileDevice::NoError)
        throw vdrdbError(f.errorString());
}

void TBinaryDataSet::Open() {
    if (Active())
        return;
    if (!QFileInfo::exists(TableName))
        throw vdrdbError(Texto("No existe la tabla."));
    fichero_.setFileName(TableName);
    // ReadOnly must be set before Open: it picks the open mode here, and later it blocks Append,
    // Edit, Delete and Sort and keeps Close from writing the header.
    if (!fichero_.open(ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        throw vdrdbError(fichero_.errorString());
    try {
        LeerCabecera(cabecera_);
    } catch (...) {
        fichero_.close();
        campos_.clear();
        throw;
    }
    // A fresh open stands before the first record with both flags set, and the buffer is sized to
    // one record so field reads on it stay in bounds.
    posicion_ = -1;
    eof_ = bof_ = true;
    estado_ = TEstadoDataSet::dsBrowse;
    buffer_ = QByteArray(tamanoRegistro_, '\0');
}

void TBinaryDataSet::LeerCabecera(QByteArray& cab) {
    // Every check compares against the real file size, so a truncated or foreign file is refused
    // before any record is read.
    const qint64 tamanoFichero = fichero_.size();
    cab = fichero_.read(TamanoCabecera);
    if (cab.size() < 8 || std::memcmp(cab.constData(), Firma, 6) != 0)
        throw vdrdbError(Texto("No es una tabla de datos válida."));
    // A short file is padded to the header size so the offsets the error text reads stay inside
    // the array.
    cab.append(QByteArray(TamanoCabecera - cab.size(), '\0'));
    const auto mensajeTamano = [&](qint64 inicio, qint64 registro) {
        return vdrdbError(Texto("Internal open: Tamaño del registro no válido.") +
                          QStringLiteral("\rStartData   : %1\rFRecordCount: %2\rFRecordSize : %3"
                                         "\rFStream.Size: %4")
                              .arg(inicio)
                              .arg(LeerI32(cab, 20))
                              .arg(registro)
                              .arg(tamanoFichero));
    };
    if (tamanoFichero < TamanoCabecera)
        throw mensajeTamano(LeerI32(cab, 40), LeerI32(cab, 16));
    if (LeerI32(cab, 8) != 1)
        throw vdrdbError(Texto("Versión de la la tabla no válida."));

    const qint32 numCampos = LeerI32(cab, 24);
    if (numCampos <= 0)
        throw vdrdbError(Texto("Número de campos no válido."));
    // Example: three fields need a file of at least 44 + 3 × 64 = 236 bytes.
    const qint64 finDescriptores = TamanoCabecera + qint64(TamanoDescriptor) * numCampos;
    if (finDescriptores > tamanoFichero)
        throw mensajeTamano(LeerI32(cab, 40), LeerI32(cab, 16));

    campos_.clear();
    FieldDefs.clear();
    qint64 desplazamiento = 4;
    for (qint32 i = 0; i < numCampos; ++i) {
        const QByteArray d = fichero_.read(TamanoDescriptor);
        TCampo c;
        // The name's length byte is capped at 50, the room the descriptor has for the name.
        const int largo = std::min<int>(quint8(d[0]), 50);
        c.Def.Nombre = DesdeCp1252(d.mid(1, largo));
        const int codigo = quint8(d[51]);
        c.Anchura = LeerI32(d, 52);
        const qint32 tamano = LeerI32(d, 56);
        // This call only tests that the code is known; the stored width is checked next against
        // the declared text length.
        if (AnchuraTipo(codigo, 0) <= 0)
            throw vdrdbError(Texto("InitFieldsDefs: Tipo de campo no soportado."));
        // A width that disagrees with the type would make reads run past the record.
        if (tamano < 0 || tamano > 0x10000 ||
            c.Anchura != AnchuraTipo(codigo, codigo == 1 ? tamano : 0))
            throw vdrdbError(Texto("No es una tabla de datos válida."));
        c.Def.Tipo = TFieldType(codigo);
        c.Def.Tamano = codigo == 1 ? tamano : 0;
        c.Def.Precision = LeerI32(d, 60);
        // Offsets are rebuilt from the widths in descriptor order, starting after the four-byte
        // link, as CreateTable laid them out.
        c.Desplazamiento = int(desplazamiento);
        desplazamiento += c.Anchura;
        campos_.append(c);
        FieldDefs.append(c.Def);
    }
    // The sum is kept in 64 bits so a huge width is caught here before it is narrowed to int.
    if (desplazamiento > 0x7fffffff)
        throw vdrdbError(Texto("No es una tabla de datos válida."));
    tamanoRegistro_ = int(desplazamiento);
    vivos_ = LeerI32(cab, 20);
    borrados_ = LeerI32(cab, 36);
    cadena_ = LeerI32(cab, 32);
    inicioDatos_ = LeerI32(cab, 40);
    // The stored record size is checked only when live records exist.
    if (vivos_ > 0 && LeerI32(cab, 16) != tamanoRegistro_)
        throw vdrdbError(Texto("Internal open: Tamaño del registro incorrecto."));
    // The file must end exactly after its last physical slot: three fields of 46 bytes a record,
    // with 3 live and 1 deleted, need 236 + 4 × 46 = 420 bytes.
    if (vivos_ < 0 || borrados_ < 0 || inicioDatos_ < finDescriptores ||
        tamanoFichero != inicioDatos_ + Fisicos() * tamanoRegistro_)
        throw mensajeTamano(inicioDatos_, tamanoRegistro_);
}

void TBinaryDataSet::EscribirCabecera() {
    fichero_.seek(0);
    // The header is flushed at once so the counts on disk match the record Delete has just
    // rewritten.
    if (fichero_.write(cabecera_) != cabecera_.size() || !fichero_.flush())
        throw vdrdbError(fichero_.errorString());
}

void TBinaryDataSet::Close() {
    if (!Active())
        return;
    // The state goes inactive first, so a throw while writing the header still leaves the object
    // closed.
    estado_ = TEstadoDataSet::dsInactive;
    // Post never stores the live count; it reaches the header here, together with the record size
    // when the stored one is 0.
    if (!ReadOnly && (LeerI32(cabecera_, 20) != vivos_ || LeerI32(cabecera_, 16) == 0)) {
        PonerI32(cabecera_, 20, vivos_);
        PonerI32(cabecera_, 16, tamanoRegistro_);
        fichero_.seek(0);
        fichero_.write(cabecera_);
    }
    fichero_.close();
    campos_.clear();
    // Byte 12 is 1 in every file CreateTable makes, so closing such a table deletes its file.
    if (cabecera_.size() > 12 && cabecera_[12] == 1)
        QFile::remove(TableName);
}

void TBinaryDataSet::ComprobarAbierta() const {
    if (!Active())
        throw vdrdbError(Texto("No se puede realizar esta operación con la tabla cerrada."));
}

QByteArray TBinaryDataSet::LeerRegistro(qint64 posicion) {
    // Positions are physical slots, deleted ones included; a short read means the file ended
    // early.
    fichero_.seek(inicioDatos_ + posicion * tamanoRegistro_);
    QByteArray r = fichero_.read(tamanoRegistro_);
    if (r.size() != tamanoRegistro_)
        throw vdrdbError(Texto("GetRecord: Invalid record"));
    return r;
}

void TBinaryDataSet::EscribirRegistro(qint64 posicion, const QByteArray& registro) {
    fichero_.seek(inicioDatos_ + posicion * tamanoRegistro_);
    if (fichero_.write(registro) != registro.size() || !fichero_.flush())
        throw vdrdbError(fichero_.errorString());
}

bool TBinaryDataSet::RegistroVivo(qint64 posicion) {
    // A live record's link is 0, while a deleted one holds the value Delete stored there, which is
    // never 0. A slot that cannot be read counts as not live.
    fichero_.seek(inicioDatos_ + posicion * tamanoRegistro_);
    char enlace[4];
    if (fichero_.read(enlace, 4) != 4)
        return false;
    return qFromLittleEndian<qint32>(enlace) == 0;
}

bool TBinaryDataSet::Buscar(qint64 desde, int paso) {
    // When nothing is found, posicion_ and buffer_ are left as they were, so Next and Prior stay
    // on the record they had.
    if (vivos_ <= 0)
        return false;
    for (qint64 k = desde; k >= 0 && k < Fisicos(); k += paso) {
        if (RegistroVivo(k)) {
            posicion_ = k;
            buffer_ = LeerRegistro(k);
            return true;
        }
    }
    return false;
}

void TBinaryDataSet::ComprobarNavegable() {
    ComprobarAbierta();
    // Any move commits a pending Append or Edit first, as Post would.
    if (estado_ != TEstadoDataSet::dsBrowse)
        Post();
}

void TBinaryDataSet::First() {
    ComprobarNavegable();
    const bool hay = Buscar(0, 1);
    // On an empty table the position is cleared and both flags end up set.
    if (!hay)
        posicion_ = -1;
    bof_ = true;
    eof_ = !hay;
}

void TBinaryDataSet::Last() {
    ComprobarNavegable();
    const bool hay = Buscar(Fisicos() - 1, -1);
    if (!hay)
        posicion_ = -1;
    eof_ = true;
    bof_ = !hay;
}

void TBinaryDataSet::Next() {
    ComprobarNavegable();
    // At the end the position stays on the last live record and only eof_ changes.
    if (Buscar(posicion_ + 1, 1))
        bof_ = false;
    else
        eof_ = true;
}

void TBinaryDataSet::Prior() {
    ComprobarNavegable();
    // From position 0 or -1 there is no search; bof_ is simply set.
    if (posicion_ > 0 && Buscar(posicion_ - 1, -1))
        eof_ = false;
    else
        bof_ = true;
}

int TBinaryDataSet::RecNo() const {
    // Counts physical slots: with slot 0 deleted, the first live record reports 2.
    return posicion_ < 0 ? 1 : int(posicion_ + 1);
}

void TBinaryDataSet::SetRecNo(int n) {
    ComprobarNavegable();
    // n is compared with the live count but then used as a physical slot, so the move lands on the
    // first live record at or after slot n - 1. Out of range, nothing moves.
    if (n < 1 || n > vivos_)
        return;
    if (Buscar(n - 1, 1)) {
        eof_ = bof_ = false;
    }
}

void TBinaryDataSet::GotoBookmark(int marca) {
    ComprobarNavegable();
    // A bookmark is the physical slot Bookmark returned; one pointing at a deleted slot is
    // refused.
    if (marca < 0 || marca >= Fisicos())
        throw vdrdbError(QStringLiteral("Bookmark %1 no encontrado").arg(marca));
    if (!RegistroVivo(marca))
        throw vdrdbError(Texto("GetRecord: Invalid record"));
    posicion_ = marca;
    buffer_ = LeerRegistro(marca);
    eof_ = bof_ = false;
}

void TBinaryDataSet::Append() {
    ComprobarNavegable();
    if (ReadOnly)
        throw vdrdbError(Texto("La tabla debe ser abierta en modo lectura/escritura."));
    // Nothing reaches the file until Post. The new record is zero-filled, so fields left unset
    // read as zero, false or empty.
    buffer_ = QByteArray(tamanoRegistro_, '\0');
    estado_ = TEstadoDataSet::dsInsert;
}

void TBinaryDataSet::Edit() {
    ComprobarNavegable();
    if (ReadOnly)
        throw vdrdbError(Texto("La tabla debe ser abierta en modo lectura/escritura."));
    // A current record is needed: an empty table, or one never positioned, cannot be edited.
    if (posicion_ < 0 || (eof_ && bof_))
        throw vdrdbError(Texto("GetRecord: Invalid record"));
    estado_ = TEstadoDataSet::dsEdit;
}

void TBinaryDataSet::Post() {
    ComprobarAbierta();
    if (estado_ == TEstadoDataSet::dsEdit) {
        // An edited record is rewritten in place, its link still 0.
        EscribirRegistro(posicion_, buffer_);
    } else if (estado_ == TEstadoDataSet::dsInsert) {
        // A link of 0 marks the record live. New records always go after the last physical slot,
        // and deleted slots are not reused. The position is taken before vivos_ grows: with 3 live
        // and 1 deleted, the record goes to slot 4 and posicion_ becomes 4.
        PonerI32(buffer_, 0, 0);
        EscribirRegistro(Fisicos(), buffer_);
        posicion_ = Fisicos();
        ++vivos_;
        eof_ = bof_ = false;
    }
    estado_ = TEstadoDataSet::dsBrowse;
}

void TBinaryDataSet::Cancel() {
    ComprobarAbierta();
    if (estado_ == TEstadoDataSet::dsBrowse)
        return;
    estado_ = TEstadoDataSet::dsBrowse;
    // The current record is reloaded to drop unsaved changes. When there is none, as after Append
    // on an empty table, First resets the position.
    if (posicion_ >= 0 && RegistroVivo(posicion_))
        buffer_ = LeerRegistro(posicion_);
    else
        First();
}

void TBinaryDataSet::Delete() {
    ComprobarAbierta();
    // A record not yet posted is only discarded.
    if (estado_ == TEstadoDataSet::dsInsert) {
        Cancel();
        return;
    }
    // A pending Edit is dropped without being written.
    estado_ = TEstadoDataSet::dsBrowse;
    if (ReadOnly)
        throw vdrdbError(Texto("La tabla debe ser abierta en modo lectura/escritura."));
    if (posicion_ < 0 || !RegistroVivo(posicion_))
        throw vdrdbError(Texto("GetRecord: Invalid record"));
    QByteArray r = LeerRegistro(posicion_);
    // Deleted slots form a chain through their links: the slot takes the old head, and the head
    // becomes the slot + 1. From head -1, deleting slot 2 stores -1 and makes the head 3; deleting
    // slot 0 then stores 3 and makes the head 1.
    PonerI32(r, 0, cadena_);
    EscribirRegistro(posicion_, r);
    cadena_ = qint32(posicion_ + 1);
    ++borrados_;
    --vivos_;
    // Unlike Post, Delete writes every count to the header at once.
    PonerI32(cabecera_, 32, cadena_);
    PonerI32(cabecera_, 36, borrados_);
    PonerI32(cabecera_, 20, vivos_);
    PonerI32(cabecera_, 16, tamanoRegistro_);
    EscribirCabecera();
    // Resynchronise on the next live record, else the previous one.
    const qint64 borrado = posicion_;
    if (Buscar(borrado + 1, 1)) {
        eof_ = bof_ = false;
    } else if (Buscar(borrado - 1, -1)) {
        eof_ = true;
        bof_ = false;
    } else {
        posicion_ = -1;
        eof_ = bof_ = true;
    }
}

int TBinaryDataSet::FieldIndex(const QString& nombre) const {
    // Names match without regard to case, and the first matching field wins.
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_[i].Def.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TBinaryDataSet::CampoObligatorio(const QString& nombre) const {
    // Any field access on a closed table throws here as well.
    ComprobarAbierta();
    const int i = FieldIndex(nombre);
    if (i < 0)
        throw vdrdbError(QStringLiteral("Campo '%1' no encontrado").arg(nombre));
    return i;
}

QVariant TBinaryDataSet::LeerCampo(const QByteArray& r, int indice) const {
    Q_ASSERT(indice >= 0 && indice < campos_.size());
    const TCampo& c = campos_[indice];
    Q_ASSERT(c.Desplazamiento + c.Anchura <= r.size()); // records are read whole
    const char* p = r.constData() + c.Desplazamiento;
    switch (c.Def.Tipo) {
    case TFieldType::ftString: {
        const int maximo = c.Def.Tamano;
        // Text is read up to the first zero byte or the declared length; the four extra bytes of
        // its width are never read.
        const int largo = int(qstrnlen(p, size_t(maximo)));
        return DesdeCp1252(QByteArray(p, largo));
    }
    case TFieldType::ftSmallint:
        return int(qFromLittleEndian<qint16>(p));
    case TFieldType::ftInteger:
        return int(qFromLittleEndian<qint32>(p));
    case TFieldType::ftWord:
        // Words are unsigned 16-bit values, while smallints are signed.
        return int(qFromLittleEndian<quint16>(p));
    case TFieldType::ftBoolean:
        // Any nonzero value reads as true.
        return qFromLittleEndian<qint16>(p) != 0;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return qFromLittleEndian<double>(p);
    case TFieldType::ftDate:
        // Dates keep only the day number, so they come back whole.
        return DeSello(qFromLittleEndian<qint32>(p), 0);
    case TFieldType::ftTime:
        // Times keep only milliseconds, so 43200000 reads as 0.5.
        return qFromLittleEndian<qint32>(p) / MsPorDia;
    case TFieldType::ftDateTime: {
        const double v = qFromLittleEndian<double>(p);
        // Values that are not finite or lie beyond ±1e18 read as 0.0, which keeps the integer
        // conversion below defined.
        if (!std::isfinite(v) || std::fabs(v) > 1e18)
            return 0.0;
        const qint64 total = qint64(v);
        // The double holds day × 86400000 + milliseconds; 2.5 is stored as 693596 × 86400000 +
        // 43200000 and split back into those two parts.
        return DeSello(total / 86400000, std::llabs(total % 86400000));
    }
    }
    return {};
}

void TBinaryDataSet::EscribirCampo(QByteArray& r, int indice, const QVariant& valor) const {
    Q_ASSERT(indice >= 0 && indice < campos_.size());
    const TCampo& c = campos_[indice];
    Q_ASSERT(c.Desplazamiento + c.Anchura <= r.size());
    char* p = r.data() + c.Desplazamiento;
    // The whole width is zeroed first, so shorter text keeps a terminating zero and a null value
    // leaves the field cleared.
    std::memset(p, 0, size_t(c.Anchura));
    if (!valor.isValid() || valor.isNull())
        return; // a clear leaves zero, false or empty text
    switch (c.Def.Tipo) {
    case TFieldType::ftString: {
        // Text is cut to its declared length, counted in CP1252 bytes.
        const QByteArray b = ACp1252(valor.toString()).left(c.Def.Tamano);
        std::memcpy(p, b.constData(), size_t(b.size()));
        break;
    }
    case TFieldType::ftSmallint:
        qToLittleEndian<qint16>(qint16(valor.toInt()), p);
        break;
    case TFieldType::ftInteger:
        qToLittleEndian<qint32>(qint32(valor.toInt()), p);
        break;
    case TFieldType::ftWord:
        qToLittleEndian<quint16>(quint16(valor.toUInt()), p);
        break;
    case TFieldType::ftBoolean:
        qToLittleEndian<qint16>(valor.toBool() ? 1 : 0, p);
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        qToLittleEndian<double>(NumeroDeVariant(valor), p);
        break;
    case TFieldType::ftDate:
        // Dates drop the time of day and times drop the day, both through the same split.
        qToLittleEndian<qint32>(ASello(FechaDeVariant(valor)).Dia, p);
        break;
    case TFieldType::ftTime:
        qToLittleEndian<qint32>(ASello(FechaDeVariant(valor)).Ms, p);
        break;
    case TFieldType::ftDateTime: {
        const TSello s = ASello(FechaDeVariant(valor));
        qToLittleEndian<double>(double(s.Dia) * MsPorDia + s.Ms, p);
        break;
    }
    }
}

QVariant TBinaryDataSet::FieldValue(const QString& nombre) const {
    const int i = CampoObligatorio(nombre);
    // With no live records and no pending insert the buffer holds no record, so values come from a
    // zeroed one instead.
    const QVariant v = vivos_ == 0 && estado_ == TEstadoDataSet::dsBrowse
                           ? LeerCampo(QByteArray(tamanoRegistro_, '\0'), i)
                           : LeerCampo(buffer_, i);
    if (campos_[i].Def.Tipo == TFieldType::ftCurrency)
        return QVariant::fromValue(Money::DesdeDouble(v.toDouble()));
    return v;
}

QStringList TBinaryDataSet::FieldNames() const {
    QStringList r;
    for (const TCampo& c : campos_)
        r << c.Def.Nombre;
    return r;
}

TTipoCampo TBinaryDataSet::FieldType(const QString& nombre) const {
    // Smallint, integer and word fields all report Int32.
    switch (campos_[CampoObligatorio(nombre)].Def.Tipo) {
    case TFieldType::ftString:
        return TTipoCampo::VarChar;
    case TFieldType::ftBoolean:
        return TTipoCampo::Boolean;
    case TFieldType::ftFloat:
        return TTipoCampo::Double;
    case TFieldType::ftCurrency:
        return TTipoCampo::Currency;
    case TFieldType::ftDate:
        return TTipoCampo::Date;
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return TTipoCampo::DateTime;
    default:
        return TTipoCampo::Int32;
    }
}

QString TBinaryDataSet::AsString(const QString& nombre) const {
    const QVariant v = FieldValue(nombre);
    // Booleans print as True or False, and floating values, Money included, go through
    // FormatoFloat.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::Double)
        return FormatoFloat(v.toDouble());
    if (v.metaType() == QMetaType::fromType<Money>())
        return FormatoFloat(v.value<Money>().AsDouble());
    return v.toString();
}

void TBinaryDataSet::SetFieldValue(const QString& nombre, const QVariant& valor) {
    const int i = CampoObligatorio(nombre);
    // Setting a value in browse mode starts an Edit of the current record, which throws when there
    // is none.
    if (estado_ == TEstadoDataSet::dsBrowse)
        Edit();
    EscribirCampo(buffer_, i, valor);
}

int TBinaryDataSet::CompararRegistros(const QByteArray& a, const QByteArray& b,
                                      const QList<int>& campos) const {
    for (int i : campos) {
        const QVariant va = LeerCampo(a, i);
        const QVariant vb = LeerCampo(b, i);
        int r = 0;
        switch (campos_[i].Def.Tipo) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
            // Integer types compare as integers; floats, currency, dates and times compare by
            // their double value.
            r = (va.toInt() > vb.toInt()) - (va.toInt() < vb.toInt());
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            r = (va.toDouble() > vb.toDouble()) - (va.toDouble() < vb.toDouble());
            break;
        default: {
            // Texts in the order the windows show them: "Álvarez" beside "Alonso", "Ñúñez"
            // after "Núñez", never after "Zamora" as bytes would put them.
            // Capitals aside: equal but for case, the next field decides.
            const auto texto = [](const QVariant& v) {
                // Booleans fall to the text branch and compare as the words TRUE and FALSE.
                if (v.typeId() == QMetaType::Bool)
                    return QStringLiteral("%1").arg(v.toBool() ? "TRUE" : "FALSE");
                return v.toString().toUpper();
            };
            const int c = CompararEspanol(texto(va), texto(vb));
            r = (c > 0) - (c < 0);
        }
        }
        // The first field that differs decides; later fields only break ties.
        if (r != 0)
            return r;
    }
    return 0;
}

void TBinaryDataSet::Sort(const QStringList& nombres) {
    // A pending Append or Edit is posted first, and every name is resolved before any record is
    // read, so an unknown field leaves the file as it was.
    ComprobarNavegable();
    if (ReadOnly)
        throw vdrdbError(Texto("La tabla debe ser abierta en modo lectura/escritura."));
    QList<int> campos;
    for (const QString& n : nombres)
        campos.append(CampoObligatorio(n));

    // The records are sorted in memory and written back once: the same order, fewer reads.
    const qint64 total = Fisicos();
    // Every physical slot is read, deleted ones included.
    std::vector<QByteArray> r;
    r.reserve(size_t(total));
    for (qint64 k = 0; k < total; ++k)
        r.push_back(LeerRegistro(k));
    const auto cmp = [&](qint64 a, qint64 b) {
        return CompararRegistros(r[size_t(a)], r[size_t(b)], campos);
    };
    const auto swap = [&](qint64 a, qint64 b) { std::swap(r[size_t(a)], r[size_t(b)]); };

    // Sorts r[L .. L+N-1] in place by quicksort; the loop takes the place of the second recursive
    // call.
    std::function<void(qint64, qint64)> ordenar = [&](qint64 L, qint64 N) {
        for (;;) {
            if (N <= 2) {
                if (N == 2 && cmp(L, L + 1) > 0)
                    swap(L, L + 1);
                return;
            }
            // The median of L, M and R ends at L as the pivot, with r[M] ≤ r[L] ≤ r[R]. For three
            // records one swap of L and M then sorts them: 3, 1, 2 becomes 2, 1, 3 after the L and
            // R swap, then 1, 2, 3.
            const qint64 R = L + N - 1, M = L + N / 2;
            if (cmp(M, R) > 0)
                swap(M, R);
            if (cmp(M, L) > 0)
                swap(M, L);
            else if (cmp(L, R) > 0)
                swap(L, R);
            if (N == 3) {
                swap(L, M);
                return;
            }
            // Records equal to the pivot are gathered from L+1, with p just past them. i climbs
            // over records not greater than the pivot, j descends over greater ones, and pairs on
            // the wrong side are swapped.
            qint64 p = L + 1, i = L + 1, j = R;
            bool fin = false;
            while (j > i && !fin) {
                int c;
                while ((c = cmp(i, L)) <= 0) {
                    if (c == 0) {
                        swap(i, p);
                        ++p;
                    }
                    if (j <= i) {
                        fin = true;
                        break;
                    }
                    ++i;
                }
                if (fin)
                    break;
                while (j > i) {
                    if (cmp(L, j) < 0) {
                        --j;
                    } else {
                        const bool igual = cmp(j, L) == 0;
                        swap(i, j);
                        if (!igual) {
                            ++i;
                            --j;
                        }
                        break;
                    }
                }
            }
            // i is stepped past a record that is not greater than the pivot, so it marks where the
            // greater records begin.
            if (!(cmp(i, L) > 0))
                ++i;
            // The equal block, pivot included, is swapped to sit just before i. The smaller
            // records then start at L, and their count is i - p.
            for (qint64 l = L, d = i - 1; l < p && d >= p; ++l, --d)
                swap(l, d);
            const qint64 nMenor = i - p, nMayor = N + L - i;
            // Recursing into the smaller side and looping on the larger keeps the recursion depth
            // logarithmic.
            if (nMenor <= nMayor) {
                ordenar(L, nMenor);
                L = i;
                N = nMayor;
            } else {
                ordenar(i, nMayor);
                N = nMenor;
            }
        }
    };
    ordenar(0, total);
    // The sorted records are written back over the same slots, and the table is then positioned on
    // the first live one.
    for (qint64 k = 0; k < total; ++k)
        EscribirRegistro(k, r[size_t(k)]);
    First();
}
