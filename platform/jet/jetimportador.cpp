/*
 * Opens a Jet file with libmdb, then copies each user table it accepts into a new enciphered
 * database. For each table it records the Jet columns in JetColumnas, creates a matching table and
 * inserts every row. Fields are read straight from the row bytes, and long values are followed
 * across their pages and checked. Damage found inside a table is raised as TTablaDanada and turned
 * into EJetDanado by ImportarJet, which deletes the half-written file. Only a complete copy,
 * stamped with the source's size, time and hash in JetOrigen, is renamed to the working-copy path.
 */
#include "jetimportador.h"

#include "vdbmotor.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <mdbtools.h>
// Exported by libmdb but missing from its header: the fields of the row just read.
int mdb_crack_row(MdbTableDef* table, int row_start, size_t row_size, MdbField* fields);
}

// The message names the file and the detail only; the table stays available in Tabla for callers
// that want it.
EJetDanado::EJetDanado(const QString& fichero, const QString& tabla, const QString& detalle)
    : EJetError(QStringLiteral("El fichero %1 está dañado: %2").arg(fichero, detalle)),
      Fichero(fichero), Tabla(tabla), Detalle(detalle) {}

namespace {

// A table that cannot be read whole; ImportarJet names the file.
struct TTablaDanada {
    // Thrown only inside this file and caught by ImportarJet, which adds the file name when it
    // rethrows it as EJetDanado.
    QString Tabla, Detalle;
};

// What libmdb may write into the bound buffer of an OLE or numeric column.
constexpr size_t kTamanoMemo = 16u * 1024u * 1024u;
// Keeps the low 13 bits of a row offset, its position inside the page; the bits above are the
// row's flags, tested in LeerValorLargo.
constexpr int kMascaraDesplazamiento = 0x1fff;

// Deleter for PtrMdb, so every throw after mdb_open still closes the file.
struct CierreMdb {
    void operator()(MdbHandle* m) const {
        if (m)
            mdb_close(m);
    }
};
// Deleter for PtrTabla; frees the table definition on every exit from CopiarTabla.
struct CierreTabla {
    void operator()(MdbTableDef* t) const {
        if (t)
            mdb_free_tabledef(t);
    }
};
using PtrMdb = std::unique_ptr<MdbHandle, CierreMdb>;
using PtrTabla = std::unique_ptr<MdbTableDef, CierreTabla>;

// The file check comes first, so a missing file gives a plain EJetError while an unreadable one
// gives EJetDanado.
PtrMdb AbrirJet(const QString& fichero) {
    if (!QFileInfo(fichero).isFile())
        throw EJetError(QStringLiteral("No existe el fichero %1.").arg(fichero));
    PtrMdb mdb(mdb_open(QFile::encodeName(fichero).constData(), MDB_NOFLAGS));
    const QString nombre = QFileInfo(fichero).fileName();
    if (!mdb)
        throw EJetDanado(nombre, QString(), QStringLiteral("no es una base de datos Jet legible."));
    // The catalog is read into libmdb's own buffers, at its own bind size.
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw EJetDanado(nombre, QString(), QStringLiteral("no se puede leer su catálogo."));
    // Set after the catalog read; the bound buffers CopiarTabla allocates are exactly this size,
    // so libmdb never writes past them.
    mdb_set_bind_size(mdb.get(), kTamanoMemo);
    return mdb;
}

// Catalog order is kept, and system tables are skipped. The entries belong to mdb and stay valid
// only while that handle is open.
QList<MdbCatalogEntry*> EntradasTabla(MdbHandle* mdb) {
    QList<MdbCatalogEntry*> r;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e))
            r << e;
    }
    return r;
}

// Takes ownership of a string libmdb allocated with glib, and frees it after copying.
QString Texto(char* g) {
    const QString r = QString::fromUtf8(g);
    g_free(g);
    return r;
}

// Byte, integer and long integer all widen to Int32. The VarChar length for text is set separately
// in CopiarTabla from the column size.
TTipoCampo TipoCampo(int tipoJet) {
    switch (tipoJet) {
    case MDB_BOOL:
        return TTipoCampo::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return TTipoCampo::Int32;
    case MDB_MONEY:
        return TTipoCampo::Currency;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return TTipoCampo::Double;
    case MDB_DATETIME:
        return TTipoCampo::DateTime;
    case MDB_BINARY:
    case MDB_OLE:
        return TTipoCampo::Picture;
    case MDB_TEXT:
        return TTipoCampo::VarChar;
    default:
        return TTipoCampo::Memo; // memo, replication id, numeric: exact text
    }
}

// Goes through memcpy so values at any byte offset in a page buffer are read without an aligned
// pointer cast.
template <typename T> T Leer(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A memo or OLE value whose pages do not hold what its header declares.
struct TValorLargoDanado {
    QString Causa;
};

// The bytes of a long value (memo or OLE) as stored: inline, on one long-value page, or on
// a chain of them. libmdb returns what it found on damaged pages with at most a warning on
// stderr, so every page is checked here: its type, its long-value mark, the row's bounds,
// and the total read against the length the header declares.
QByteArray LeerValorLargo(MdbHandle* mdb, const unsigned char* campo, int tam) {
    // Even a short value must carry its full header of MDB_MEMO_OVERHEAD bytes.
    if (tam < MDB_MEMO_OVERHEAD)
        throw TValorLargoDanado{QStringLiteral("su cabecera está incompleta")};
    const auto cabecera = Leer<uint32_t>(campo);
    // The low 30 bits hold the length; the two top bits choose the storage. For example,
    // 0x80000005 is 5 bytes stored inline.
    const qsizetype declarado = static_cast<qsizetype>(cabecera & 0x3fffffffu);
    if (cabecera & 0x80000000u) {
        // Inline: the bytes follow the header inside the row.
        if (tam - MDB_MEMO_OVERHEAD != declarado)
            throw TValorLargoDanado{QStringLiteral("declara %1 bytes y la fila guarda %2")
                                        .arg(declarado)
                                        .arg(tam - MDB_MEMO_OVERHEAD)};
        return QByteArray(reinterpret_cast<const char*>(campo + MDB_MEMO_OVERHEAD), declarado);
    }
    // With neither storage bit set the value is a page chain, and then the top byte must be zero.
    if ((cabecera & 0xc0000000u) == 0 && (cabecera & 0xff000000u) != 0)
        throw TValorLargoDanado{QStringLiteral("su cabecera no es válida")};
    // Set: the whole value is one row of one long-value page, with no next pointer.
    const bool unaPagina = (cabecera & 0x40000000u) != 0;
    const qsizetype tamPagina = mdb->fmt->pg_size;
    const int cuenta = mdb->fmt->row_count_offset;
    QByteArray r;
    r.reserve(declarado);
    // A page-and-row pointer: the page number sits above the low 8 bits, the row in them. For
    // example, 0x00001203 is page 18, row 3.
    auto filaPagina = Leer<uint32_t>(campo + 4);
    // Remembers every pointer followed, so a chain that loops back is reported instead of read
    // forever.
    QSet<uint32_t> vistas;
    while (true) {
        const uint32_t pagina = filaPagina >> 8, fila = filaPagina & 0xffu;
        if (pagina == 0 || vistas.contains(filaPagina))
            throw TValorLargoDanado{QStringLiteral("su cadena de páginas está rota")};
        vistas.insert(filaPagina);
        // Reads into the alternate buffer, so pg_buf, which still holds the data row Valor is
        // reading, stays intact.
        if (mdb_read_alt_pg(mdb, pagina) != tamPagina)
            throw TValorLargoDanado{
                QStringLiteral("la página %1 no está en el fichero").arg(pagina)};
        const unsigned char* b = mdb->alt_pg_buf;
        // A long-value page has type byte 0x01 and the mark "LVAL" at offset 4.
        if (b[0] != 0x01 || std::memcmp(b + 4, "LVAL", 4) != 0)
            throw TValorLargoDanado{
                QStringLiteral("la página %1 no es una página de valores largos").arg(pagina)};
        // The row count is followed by one 2-byte offset per row.
        const int filas = Leer<uint16_t>(b + cuenta);
        if (static_cast<int>(fila) >= filas)
            throw TValorLargoDanado{
                QStringLiteral("la página %1 no tiene la fila %2").arg(pagina).arg(fila)};
        const int desp = Leer<uint16_t>(b + cuenta + 2 + 2 * fila);
        const int inicio = desp & kMascaraDesplazamiento;
        // Rows are packed back from the page end: row 0 ends at the page size, and row k ends
        // where row k-1 starts.
        const int fin = fila == 0 ? static_cast<int>(tamPagina)
                                  : Leer<uint16_t>(b + cuenta + 2 * fila) & kMascaraDesplazamiento;
        // Deleted (0x8000) or moved (0x4000) rows hold no value.
        if ((desp & 0xc000) != 0 || inicio >= fin || fin > tamPagina)
            throw TValorLargoDanado{
                QStringLiteral("la fila %1 de la página %2 no es válida").arg(fila).arg(pagina)};
        const char* datos = reinterpret_cast<const char*>(b + inicio);
        // A single-page value is the whole row.
        if (unaPagina) {
            r.append(datos, fin - inicio);
            break;
        }
        // In a chain each row starts with the 4-byte pointer to the next page and row, then holds
        // data.
        if (fin - inicio < 4)
            throw TValorLargoDanado{
                QStringLiteral("la fila %1 de la página %2 no es válida").arg(fila).arg(pagina)};
        r.append(datos + 4, fin - inicio - 4);
        // Stops once more bytes than declared have been gathered; the length check below then
        // reports it.
        if (r.size() > declarado)
            break;
        filaPagina = Leer<uint32_t>(b + inicio);
        // A zero pointer ends the chain.
        if (filaPagina == 0)
            break;
    }
    // Whether the chain ended or ran long, the total must equal the declared length.
    if (r.size() != declarado)
        throw TValorLargoDanado{QStringLiteral("declara %1 bytes y sus páginas guardan %2")
                                    .arg(declarado)
                                    .arg(r.size())};
    return r;
}

// Stored text bytes as text, in a buffer the size of the value: libmdb's own conversion
// takes its whole bind size (16 MB) for every value.
QString TextoJet(MdbHandle* mdb, const char* bytes, size_t tam) {
    // The output buffer allows three bytes per stored byte plus 16; n is the number of bytes
    // libmdb wrote.
    std::vector<char> texto(tam * 3 + 16);
    const int n = mdb_unicode2ascii(mdb, bytes, tam, texto.data(), texto.size());
    return QString::fromUtf8(texto.data(), n);
}

// A memo's stored bytes as text.
QString TextoMemo(MdbHandle* mdb, const QByteArray& bytes) {
    // An empty memo never reaches the converter.
    if (bytes.isEmpty())
        return QString();
    return TextoJet(mdb, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The value of one field as the working copy stores it.
// OLE objects and numerics come through libmdb's binding (enlazado); the rest from the row.
QVariant Valor(MdbHandle* mdb, MdbColumn* col, const MdbField& f, const QString& tabla,
               const char* enlazado) {
    // Tested before is_null, since for yes/no columns the null bit is the value itself.
    if (col->col_type == MDB_BOOL)
        return QVariant(!f.is_null); // Jet keeps yes/no in the null mask
    if (f.is_null)
        return QVariant();
    // p points into the page that holds the current row, at this field's offset.
    const unsigned char* p = mdb->pg_buf + f.start;
    // Rejects a field shorter than the type needs, or one whose bytes would run past pg_buf.
    const auto corto = [&](int n) {
        if (f.siz < n || f.start + n > static_cast<int>(sizeof mdb->pg_buf))
            throw TTablaDanada{tabla,
                               QStringLiteral("valor ilegible en la columna %1 de la tabla %2.")
                                   .arg(QString::fromUtf8(col->name), tabla)};
    };
    switch (col->col_type) {
    case MDB_BYTE:
        corto(1);
        return QVariant(static_cast<int>(p[0]));
    case MDB_INT:
        corto(2);
        return QVariant(static_cast<int>(Leer<int16_t>(p)));
    case MDB_LONGINT:
        corto(4);
        return QVariant(static_cast<int>(Leer<int32_t>(p)));
    case MDB_MONEY:
        corto(8);
        return QVariant::fromValue(Money::DesdeDiezmilesimas(Leer<int64_t>(p)));
    case MDB_FLOAT:
        corto(4);
        return QVariant(static_cast<double>(Leer<float>(p)));
    case MDB_DOUBLE:
    case MDB_DATETIME:
        corto(8);
        return QVariant(Leer<double>(p));
    case MDB_NUMERIC:
        // Numeric values arrive as text in the bound buffer, which holds "" until libmdb writes to
        // it.
        return QString::fromUtf8(enlazado);
    case MDB_OLE:
    case MDB_MEMO:
        // A zero-length value has no header.
        if (f.siz == 0)
            return col->col_type == MDB_OLE ? QVariant(QByteArray()) : QVariant(QString());
        corto(f.siz);
        if (col->col_type == MDB_OLE)
            return LeerValorLargo(mdb, p, f.siz);
        return TextoMemo(mdb, LeerValorLargo(mdb, p, f.siz));
    // Read through libmdb, which allocates the bytes; a null result is damage only when the field
    // has bytes.
    case MDB_BINARY: {
        size_t tam = 0;
        void* datos = mdb_ole_read_full(mdb, col, &tam);
        if (!datos && f.siz > 0)
            throw TTablaDanada{tabla,
                               QStringLiteral("objeto ilegible en la columna %1 de la tabla %2.")
                                   .arg(QString::fromUtf8(col->name), tabla)};
        QByteArray r(static_cast<const char*>(datos), static_cast<qsizetype>(tam));
        g_free(datos);
        return r;
    }
    case MDB_TEXT:
        // A negative size reads as an empty string, not as null.
        if (f.siz < 0)
            return QString::fromUtf8("");
        corto(f.siz);
        return TextoJet(mdb, reinterpret_cast<const char*>(p), static_cast<size_t>(f.siz));
    // Other types, such as replication ids, use libmdb's own text conversion, which Texto then
    // frees.
    default: {
        return Texto(mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, f.siz));
    }
    }
}

void CopiarTabla(MdbHandle* mdb, MdbCatalogEntry* entrada, TVDBDatabase& bd, int posicion) {
    const QString nombre = QString::fromUtf8(entrada->object_name);
    // Names are checked before they go into any SQL; the same check applies to each column below.
    if (!NombreSqlValido(nombre))
        throw EJetError(QStringLiteral("La tabla \"%1\" tiene un nombre que no se puede importar.")
                            .arg(nombre));
    PtrTabla tabla(mdb_read_table(entrada));
    if (!tabla || !mdb_read_columns(tabla.get()))
        throw TTablaDanada{
            nombre, QStringLiteral("no se pueden leer las columnas de la tabla %1.").arg(nombre)};
    TTablaDef def;
    def.nombre = nombre;
    QList<MdbColumn*> columnas;
    for (unsigned i = 0; i < tabla->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(tabla->columns, i));
        const QString nc = QString::fromUtf8(c->name);
        if (!NombreSqlValido(nc))
            throw EJetError(
                QStringLiteral("La columna \"%1\" de %2 tiene un nombre que no se puede importar.")
                    .arg(nc, nombre));
        TColumnaDef cd;
        cd.nombre = nc;
        cd.tipo = TipoCampo(c->col_type);
        cd.identidad = c->is_long_auto != 0; // COUNTER: new rows continue after the highest
        if (c->col_type == MDB_TEXT)
            cd.longitud = std::max(1, c->col_size / 2);
        def.columnas << cd;
        columnas << c;
        // Keeps the raw Jet type, byte size and counter flag of each column, by position, beside
        // the converted layout.
        bd.ExecSQL(
            QStringLiteral(
                "INSERT INTO JetColumnas (Tabla, Posicion, Nombre, TipoJet, Longitud, Contador) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            {nombre, static_cast<int>(i), nc, c->col_type, c->col_size, c->is_long_auto != 0});
    }
    // Created only after every column name has passed its check.
    bd.CrearTabla(def);
    // posicion counts only the accepted tables, so positions run 0, 1, 2… without gaps.
    bd.ExecSQL(QStringLiteral("INSERT INTO JetTablas (Posicion, Nombre) VALUES (?, ?)"),
               {posicion, nombre});

    QStringList nombres, marcas;
    for (const TColumnaDef& c : def.columnas) {
        nombres << IdentificadorSql(c.nombre);
        marcas << QStringLiteral("?");
    }
    // One placeholder per column, in table order; each row's values are placed by column number to
    // match it.
    const QString insertar = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(IdentificadorSql(nombre), nombres.join(QStringLiteral(", ")),
                                      marcas.join(QStringLiteral(", ")));
    // Buffers for the bound columns, as large as libmdb may fill.
    // Left untouched until libmdb writes them: large buffers cost nothing until used.
    std::vector<std::unique_ptr<char[]>> enlaces(tabla->num_cols);
    std::vector<int> longitudes(tabla->num_cols, 0);
    for (unsigned i = 0; i < tabla->num_cols; ++i) {
        const int tipo = columnas[static_cast<int>(i)]->col_type;
        // Only these types get a bound buffer; Valor reads the others straight from the row.
        if (tipo == MDB_OLE || tipo == MDB_BINARY || tipo == MDB_NUMERIC) {
            enlaces[i] = std::make_unique_for_overwrite<char[]>(kTamanoMemo);
            // An empty string until libmdb writes, so an unwritten numeric reads as "".
            enlaces[i][0] = '\0';
            // libmdb numbers bound columns from 1.
            mdb_bind_column(tabla.get(), static_cast<int>(i) + 1, enlaces[i].get(), &longitudes[i]);
        }
    }
    mdb_rewind_table(tabla.get());
    // At least 256 slots and always one more than the table's columns, as room for mdb_crack_row.
    std::vector<MdbField> campos(std::max<unsigned>(256, tabla->num_cols + 1));
    const auto filaDanada = [&] {
        return TTablaDanada{nombre, QStringLiteral("fila ilegible en la tabla %1.").arg(nombre)};
    };
    unsigned long leidas = 0;
    while (mdb_fetch_row(tabla.get())) {
        int inicio = 0;
        size_t tam = 0;
        // After a fetch cur_row is one past the row just read; mdb_find_row gives its offset and
        // size, and a nonzero result means failure.
        if (mdb_find_row(mdb, static_cast<int>(tabla->cur_row) - 1, &inicio, &tam))
            throw filaDanada();
        const int n =
            mdb_crack_row(tabla.get(), inicio & kMascaraDesplazamiento, tam, campos.data());
        // n counts the columns the row was written with; later columns read as null.
        if (n < 0)
            throw filaDanada();
        QVariantList valores;
        valores.resize(tabla->num_cols);
        for (unsigned i = 0; i < tabla->num_cols; ++i) {
            const MdbField& f = campos[i];
            // A field claiming a column the table lacks means the row is damaged.
            if (f.colnum < 0 || f.colnum >= static_cast<int>(tabla->num_cols))
                throw filaDanada();
            try {
                valores[f.colnum] = Valor(mdb, columnas[f.colnum], f, nombre,
                                          enlaces[f.colnum] ? enlaces[f.colnum].get() : "");
            } catch (const TValorLargoDanado& d) {
                // The row is named by its place and, when read, its first column.
                QString fila = QString::number(leidas + 1);
                // The first column is quoted only when it was already read in this row, as in "12
                // (ID 345)".
                if (f.colnum > 0 && !valores[0].isNull())
                    fila += QStringLiteral(" (%1 %2)")
                                .arg(def.columnas[0].nombre, valores[0].toString());
                throw TTablaDanada{
                    nombre,
                    QStringLiteral("en la tabla %1, fila %2, el valor de "
                                   "la columna %3 está dañado: %4.")
                        .arg(nombre, fila, QString::fromUtf8(columnas[f.colnum]->name), d.Causa)};
            }
        }
        // Every insert runs inside the single transaction ImportarJet opened.
        bd.ExecSQL(insertar, valores);
        ++leidas;
    }
    // Pages that were zeroed or overwritten are passed over by the reader without a word:
    // only the table's own row count shows the rows they held.
    if (leidas < tabla->num_rows)
        throw TTablaDanada{nombre, QStringLiteral("de la tabla %1 se han leído %2 de sus %3 filas.")
                                       .arg(nombre)
                                       .arg(leidas)
                                       .arg(tabla->num_rows)};
}

} // namespace

// Describes JetTablas: one row per imported table, in import order.
TTablaDef DefinicionJetTablas() {
    TTablaDef t;
    t.nombre = QString::fromLatin1(TablaJetTablas);
    t.columnas = {{QStringLiteral("Posicion"), TTipoCampo::Int32},
                  {QStringLiteral("Nombre"), TTipoCampo::VarChar, 64}};
    return t;
}

// Describes JetColumnas: one row per imported column, with its Jet type, byte size and counter
// flag.
TTablaDef DefinicionJetColumnas() {
    TTablaDef t;
    t.nombre = QString::fromLatin1(TablaJetColumnas);
    t.columnas = {{QStringLiteral("Tabla"), TTipoCampo::VarChar, 64},
                  {QStringLiteral("Posicion"), TTipoCampo::Int32},
                  {QStringLiteral("Nombre"), TTipoCampo::VarChar, 64},
                  {QStringLiteral("TipoJet"), TTipoCampo::Int32},
                  {QStringLiteral("Longitud"), TTipoCampo::Int32},
                  {QStringLiteral("Contador"), TTipoCampo::Boolean}};
    return t;
}

// The file is streamed into the hash; an unopenable or unreadable file yields an empty string.
QString HuellaFicheroJet(const QString& fichero) {
    QFile f(fichero);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return QString();
    return QString::fromLatin1(h.result().toHex());
}

// For example, "BUS.MDB" becomes "BUS.MDB.zdb".
QString RutaCopiaTrabajo(const QString& ficheroJet) {
    return ficheroJet + QStringLiteral(".zdb");
}

// Opens the file only for this call; PtrMdb closes it on return or on a throw.
QStringList TablasJet(const QString& ficheroJet) {
    PtrMdb mdb = AbrirJet(ficheroJet);
    QStringList r;
    for (MdbCatalogEntry* e : EntradasTabla(mdb.get()))
        r << QString::fromUtf8(e->object_name);
    return r;
}

void ImportarJet(const QString& ficheroJet, const QString& destino, const QByteArray& clave,
                 const TTablasALeer& leer) {
    // Opened first, so a missing or unreadable file fails before anything is written.
    PtrMdb mdb = AbrirJet(ficheroJet);
    // What the copy is made from, taken before the read: a file changed meanwhile then
    // fails the check of the next open instead of passing it.
    const QFileInfo jet(ficheroJet);
    const qint64 tamano = jet.size();
    const qint64 fecha = jet.lastModified().toMSecsSinceEpoch();
    const QString huella = HuellaFicheroJet(ficheroJet);
    const QFileInfo fi(destino);
    // Example: destino /d/BUS.MDB.zdb is built as /d/BUS.MDB.zdb.importando.
    const QString temporal = fi.fileName() + QStringLiteral(".importando");
    // Any file already under the temporary name is removed, so Create starts a new database.
    QFile::remove(fi.absolutePath() + QLatin1Char('/') + temporal);
    TVDBDatabase bd;
    bd.Directorio = fi.absolutePath();
    bd.NombreBD = temporal;
    bd.Clave = clave;
    try {
        bd.Create();
        // One transaction covers every table and row.
        bd.StartTransaction();
        bd.CrearTabla(DefinicionJetTablas());
        bd.CrearTabla(DefinicionJetColumnas());
        int posicion = 0;
        for (MdbCatalogEntry* e : EntradasTabla(mdb.get()))
            if (!leer || leer(QString::fromUtf8(e->object_name)))
                CopiarTabla(mdb.get(), e, bd, posicion++);
        // Records the size, time and hash taken before the read, not after it.
        bd.ExecSQL(QStringLiteral("CREATE TABLE %1 (Tamano INTEGER, Fecha INTEGER, Huella TEXT)")
                       .arg(QLatin1String(TablaJetOrigen)));
        bd.ExecSQL(QStringLiteral("INSERT INTO %1 (Tamano, Fecha, Huella) VALUES (?, ?, ?)")
                       .arg(QLatin1String(TablaJetOrigen)),
                   {tamano, fecha, huella});
        // Committed and closed before the rename moves the file.
        bd.Commit();
        bd.Close();
    } catch (const TTablaDanada& d) {
        bd.Close();
        QFile::remove(bd.Ruta());
        throw EJetDanado(QFileInfo(ficheroJet).fileName(), d.Tabla, d.Detalle);
    } catch (const EVDBError& e) {
        bd.Close();
        QFile::remove(bd.Ruta());
        // The engine's code stays: a full disk is told as such.
        throw EVDBError(
            QStringLiteral("Importando %1: %2").arg(QFileInfo(ficheroJet).fileName(), e.Mensaje()),
            e.Codigo);
    } catch (...) {
        // Anything else, such as a bad name's EJetError, is rethrown as it came, after the same
        // cleanup.
        bd.Close();
        QFile::remove(bd.Ruta());
        throw;
    }
    // QFile::rename does not replace an existing file, so the old copy is removed first.
    QFile::remove(destino);
    // On failure the temporary file goes as well, leaving no copy at destino.
    if (!QFile::rename(bd.Ruta(), destino)) {
        QFile::remove(bd.Ruta());
        throw EJetError(QStringLiteral("No se puede crear la copia de trabajo %1.").arg(destino));
    }
}
