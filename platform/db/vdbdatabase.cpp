/*
 * Wraps one SQLite/SQLCipher connection. Conectar opens or creates the file through the
 * grouped-writes VFS, applies the key and fixed cipher settings, sizes the cache, proves the key
 * with a first read and sets up WAL, undoing everything on failure. Every statement runs through
 * TSentenciaVdr, and result codes pass through Comprobar, which turns errors into EVDBError. The
 * connection keeps per-table layouts cached until DDL or Close, the open datasets that Close shuts
 * first, and a checkpoint helper that exists only in WAL mode. TTransaccionVdr begins on
 * construction and rolls back on destruction unless Commit ran.
 */
#include "vdbdatabase.h"

#include "vdbcifrador.h"
#include "vdbdataset.h"
#include "vdbescrituras.h"
#include "vdbplegado.h"
#include "vdbsentencia.h"
#include "vdbwal.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// The most memory (KiB) a connection keeps of deciphered pages; filled only as pages are read.
constexpr int kCacheKB = 64 * 1024;
} // namespace

TVDBDatabase::TVDBDatabase() = default;

TVDBDatabase::~TVDBDatabase() {
    // Closing here also closes registered datasets and rolls back an open transaction.
    Close();
}

bool TVDBDatabase::AbiertaSoloLectura() const {
    // 1 means main is read-only, which can happen even when read-write was asked for; -1 and 0
    // both give false.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

QString TVDBDatabase::Ruta() const {
    if (Directorio.isEmpty())
        return NombreBD;
    QString d = Directorio;
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d + NombreBD;
}

// The public kVDB codes are passed on as EVDBError codes, so they must equal SQLite's primary
// codes.
static_assert(kVDBSinPermiso == SQLITE_PERM && kVDBSoloLectura == SQLITE_READONLY &&
              kVDBErrorDisco == SQLITE_IOERR && kVDBDiscoLleno == SQLITE_FULL &&
              kVDBNoSeAbre == SQLITE_CANTOPEN);

void TVDBDatabase::Comprobar(int rc, const QString& contexto) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // Extended codes carry the primary code in the low byte: SQLITE_IOERR_READ (266) masks to
    // SQLITE_IOERR (10).
    const int base = rc & 0xff;
    // SQLCipher reports a wrong key as "not a database", so the message names both causes.
    if (base == SQLITE_NOTADB)
        throw EVDBError(QStringLiteral("La clave de %1 no es correcta o el fichero no es una "
                                       "base de datos.")
                            .arg(NombreBD));
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED)
        throw EVDBError(QStringLiteral("La base de datos %1 está en uso.").arg(NombreBD), base);
    const QString detalle =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw EVDBError(QStringLiteral("%1: %2 (%3).").arg(contexto, detalle, NombreBD), base);
}

void TVDBDatabase::Open() {
    Conectar(false);
}

void TVDBDatabase::Create() {
    Conectar(true);
}

void TVDBDatabase::Conectar(bool crear) {
    // An open connection is left as it is. The existence checks make sure an open never creates a
    // file and a create never reuses one.
    if (db_)
        return;
    const QString ruta = Ruta();
    const bool existe = QFile::exists(ruta);
    if (!crear && !existe)
        throw EVDBError(
            QStringLiteral("No existe la base de datos %1.").arg(QDir::toNativeSeparators(ruta)));
    if (crear && existe)
        throw EVDBError(
            QStringLiteral("Ya existe la base de datos %1.").arg(QDir::toNativeSeparators(ruta)));
    int flags = crear ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      : (SoloLectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    // NOMUTEX: the connection does no locking of its own, so it must not be used from two threads
    // at once.
    flags |= SQLITE_OPEN_NOMUTEX;
    const QByteArray r = QFile::encodeName(ruta);
    // A new database is its user's alone; SQLite gives its journal the same mode.
    if (crear) {
        // O_EXCL fails if the file appeared since the exists check, and 0600 fixes the mode before
        // SQLite touches it. errno maps to the public codes, for example ENOSPC to kVDBDiscoLleno.
        const int fd = ::open(r.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int e = errno;
            const int codigo = e == ENOSPC || e == EDQUOT                ? kVDBDiscoLleno
                               : e == EACCES || e == EPERM || e == EROFS ? kVDBSinPermiso
                                                                         : kVDBNoSeAbre;
            throw EVDBError(
                QStringLiteral("No se puede crear la base de datos %1: %2.")
                    .arg(QDir::toNativeSeparators(ruta), QString::fromLocal8Bit(std::strerror(e))),
                codigo);
        }
        ::close(fd);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(r.constData(), &db, flags, VfsEscriturasAgrupadas());
    // Stored even on failure, since SQLite usually returns a handle then too; the catch below
    // closes it.
    db_ = db;
    try {
        Comprobar(rc, QStringLiteral("Abriendo la base de datos"));
        if (!Clave.isEmpty()) {
            // Before the first key: every enciphered connection then uses our provider.
            ActivarCifrador();
            // The key bytes are the passphrase: the sqlcipher shell opens the file with
            // "PRAGMA hexkey = '<key in hexadecimal>'".
            Comprobar(sqlite3_key(db_, Clave.constData(), static_cast<int>(Clave.size())),
                      QStringLiteral("Aplicando la clave"));
            // These must match the values the file was written with, or its pages will not
            // decipher.
            ExecSQL(QStringLiteral("PRAGMA cipher_page_size = %1").arg(CipherPageSize));
            ExecSQL(QStringLiteral("PRAGMA kdf_iter = %1").arg(CipherKdfIter));
            ExecSQL(QStringLiteral("PRAGMA cipher_use_hmac = ON"));
        }
        sqlite3_busy_timeout(db_, EsperaBloqueoMs);
        // Every page read is deciphered and every page written enciphered again: a cache that
        // holds a long-time user's largest tables keeps a long change (the running balances of
        // an account) from spilling to the file before it commits and reading its pages twice.
        ExecSQL(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKB));
        if (SinSincronizar)
            ExecSQL(QStringLiteral("PRAGMA synchronous = OFF"));
        if (!RegistrarPlegado(db_))
            throw EVDBError(QStringLiteral("No se pueden registrar las funciones de texto."));
        // The first read tells a wrong key from a good one.
        ValorSQL(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // EXCLUSIVE locking mode only takes hold at the next lock; the empty BEGIN EXCLUSIVE and
        // COMMIT take the write lock now, and it stays until Close.
        if (Exclusivo && !SoloLectura) {
            ValorSQL(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            ExecSQL(QStringLiteral("COMMIT"));
        }
        if (!SoloLectura)
            PrepararWal();
        // Counted across the process, so a reopened connection gets a higher number than any
        // earlier one.
        static std::atomic<quint64> aperturas{0};
        conexion_ = ++aperturas;
    } catch (...) {
        // Any failure drops the checkpoint helper, closes the handle and, for a create, deletes
        // the half-made file, so a new Create can follow.
        puntos_.reset();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (crear)
            QFile::remove(ruta);
        throw;
    }
}

void TVDBDatabase::LecturaCompleta(const std::function<void()>& lectura) {
    if (!db_) {
        lectura();
        return;
    }
    // cache_size is pages when positive, KiB when negative; each cached page also costs a
    // few hundred bytes of bookkeeping.
    const qint64 tamPagina =
        std::max<qint64>(1, ValorSQL(QStringLiteral("PRAGMA page_size")).toLongLong());
    const qint64 paginas = ValorSQL(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 cache = ValorSQL(QStringLiteral("PRAGMA cache_size")).toLongLong();
    // antesKB is the current limit in KiB either way: -65536 gives 65536, and 2000 pages of 1024
    // bytes give 2000.
    const qint64 antesKB = cache < 0 ? -cache : cache * tamPagina / 1024;
    // No resize is needed when the cache already covers the file. A KiB limit must cover twice its
    // bytes for page bookkeeping, so 65536 KiB is enough for a file of up to 32 MiB.
    if (cache > 0 ? cache >= paginas : -cache * 1024 >= 2 * paginas * tamPagina) {
        lectura();
        return;
    }
    // Positive means pages: one more than the file has, so the whole read fits.
    ExecSQL(QStringLiteral("PRAGMA cache_size = %1").arg(paginas + 1));
    const auto ajustar = qScopeGuard([&] {
        // Room for what is held now: the pages just read stay, the file's others never come.
        int usados = 0, maximo = 0;
        sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &usados, &maximo, 0);
        // CACHE_USED is in bytes; adding 1 after dividing rounds up, so 1500 bytes gives 2 KiB.
        const qint64 usadoKB = usados / 1024 + 1;
        try {
            // The limit never drops below antesKB, so a small read does not shrink the cache.
            ExecSQL(QStringLiteral("PRAGMA cache_size = -%1").arg(std::max(antesKB, usadoKB)));
        } catch (const EVDBError&) {
            // The cache keeps the size of the read; nothing is lost.
        }
    });
    lectura();
}

TVDBDatabase::THuella TVDBDatabase::Huella() {
    // A closed connection gives all zeros, which no open one matches, because conexion_ starts at
    // 1.
    if (!db_)
        return {};
    // data_version moves when another connection commits; total_changes counts this one's rows.
    return {conexion_, sqlite3_total_changes(db_),
            ValorSQL(QStringLiteral("PRAGMA data_version")).toLongLong()};
}

void TVDBDatabase::Close() {
    // Works on a copy because a dataset's Close may deregister it from abiertos_. The newest
    // datasets close first.
    const QList<TDataSetVdr*> abiertos = abiertos_;
    for (auto it = abiertos.crbegin(); it != abiertos.crend(); ++it)
        (*it)->Close();
    abiertos_.clear();
    catalogo_.clear();
    if (!db_)
        return;
    // An open transaction is rolled back before the handle goes; its result is ignored because the
    // close follows anyway.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The checkpoint helper holds db_, so it goes before the close.
    puntos_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void TVDBDatabase::Pack() {
    ExecSQL(QStringLiteral("VACUUM"));
}

void TVDBDatabase::PrepararWal() {
    if (Wal) {
        try {
            ValorSQL(QStringLiteral("PRAGMA journal_mode = WAL"));
        } catch (const EVDBError&) {
            // Another program has the file open: it changes mode at a later opening.
        }
    }
    // The mode is read back, not assumed: a file already in WAL keeps it even when Wal is false,
    // and a refused switch leaves another mode, which gets no checkpoint helper.
    if (ValorSQL(QStringLiteral("PRAGMA journal_mode")).toString() != QLatin1String("wal"))
        return;
    // Every commit syncs the -wal before it returns: a commit made survives a power cut.
    if (!SinSincronizar)
        ExecSQL(QStringLiteral("PRAGMA synchronous = FULL"));
    // puntos_ is set only here, so PuntoControl and PuntoControlPendiente do nothing outside WAL
    // mode.
    puntos_ =
        std::make_unique<TPuntosControl>(db_, ValorSQL(QStringLiteral("PRAGMA page_size")).toInt());
}

void TVDBDatabase::PuntoControl() {
    if (!db_ || !puntos_)
        return;
    const int rc = puntos_->Completo();
    // The helper's code goes through Comprobar, so a busy checkpoint raises the "in use" error.
    Comprobar(rc, QStringLiteral("Pasando el registro de escritura a la base de datos"));
}

bool TVDBDatabase::PuntoControlPendiente() const {
    return puntos_ && puntos_->Pendiente();
}

void TVDBDatabase::BorrarAnexos(const QString& ruta) {
    for (const char* sufijo : {"-journal", "-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(sufijo));
}

void TVDBDatabase::Asentar(const QString& ruta, const QByteArray& clave) {
    TVDBDatabase bd;
    bd.NombreBD = ruta;
    bd.Clave = clave;
    // A read-write open runs PrepararWal, so a WAL file gets the checkpoint helper; bd's
    // destructor closes the connection on return or on exception.
    bd.Open();
    bd.PuntoControl();
}

int TVDBDatabase::ExecSQL(const QString& sql, const QVariantList& valores) {
    TSentenciaVdr st(*this, sql);
    st.EnlazarTodos(valores);
    // Any rows the statement returns are stepped over and discarded.
    while (st.Paso()) {
    }
    // Only statements that begin with CREATE, DROP or ALTER (any case, after leading blanks) clear
    // the cached table layouts.
    const QString inicio = sql.trimmed().left(6).toUpper();
    if (inicio == QLatin1String("CREATE") || inicio.startsWith(QLatin1String("DROP")) ||
        inicio.startsWith(QLatin1String("ALTER")))
        OlvidarCatalogo();
    // SQLite counts the rows of the connection's most recent INSERT, UPDATE or DELETE.
    return sqlite3_changes(db_);
}

int TVDBDatabase::ExecSQLNombres(const QString& sql, const QVariantHash& porNombre) {
    TSentenciaVdr st(*this, sql);
    for (auto it = porNombre.cbegin(); it != porNombre.cend(); ++it)
        st.EnlazarNombre(it.key(), it.value());
    while (st.Paso()) {
    }
    return sqlite3_changes(db_);
}

int TVDBDatabase::ExecSQLLote(const QString& sql, const QList<QVariantList>& filas) {
    TSentenciaVdr st(*this, sql);
    int cambiadas = 0;
    for (const QVariantList& valores : filas) {
        // Resetting before each row lets one prepared statement serve all rows. Counts are summed
        // per row, so UPDATEs touching 1, 0 and 2 rows give 3. An empty list runs nothing and
        // returns 0.
        st.Reiniciar();
        st.EnlazarTodos(valores);
        while (st.Paso()) {
        }
        cambiadas += sqlite3_changes(db_);
    }
    return cambiadas;
}

void TVDBDatabase::RecorrerSQL(const QString& sql, const QVariantList& valores,
                               const std::function<void(const TSentenciaVdr&)>& fila) {
    TSentenciaVdr st(*this, sql);
    st.EnlazarTodos(valores);
    while (st.Paso())
        fila(st);
}

QVariant TVDBDatabase::ValorSQL(const QString& sql, const QVariantList& valores) {
    TSentenciaVdr st(*this, sql);
    st.EnlazarTodos(valores);
    // Only the first row is stepped; any further rows stay unread.
    return st.Paso() ? st.ValorCrudo(0) : QVariant();
}

qint64 TVDBDatabase::UltimoId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

void TVDBDatabase::StartTransaction() {
    // BEGIN IMMEDIATE takes the write lock at once, so a conflict shows up at the start rather
    // than at the first write; read-only connections use a plain BEGIN.
    ExecSQL(SoloLectura ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
}

void TVDBDatabase::Commit() {
    ExecSQL(QStringLiteral("COMMIT"));
}

void TVDBDatabase::Rollback() {
    // Without an open transaction this does nothing, so calling it twice is harmless.
    if (InTransaction())
        ExecSQL(QStringLiteral("ROLLBACK"));
}

bool TVDBDatabase::InTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

QStringList TVDBDatabase::TableNames() {
    QStringList nombres;
    // '\_' is a literal underscore here, so only names that begin with "sqlite_" are left out.
    TSentenciaVdr st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                           "ORDER BY rowid"));
    while (st.Paso())
        nombres << st.ValorCrudo(0).toString();
    return nombres;
}

bool TVDBDatabase::ExisteTabla(const QString& tabla) {
    // A name NombreSqlValido rejects counts as absent without any query; the match ignores case.
    return NombreSqlValido(tabla) &&
           !ValorSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                    "name = ? COLLATE NOCASE"),
                     {tabla})
                .isNull();
}

const TTablaDef& TVDBDatabase::Tabla(const QString& tabla) {
    // Cached under the lower-cased name, so "notas" and "Notas" share one entry; def->nombre keeps
    // the name as the file stores it.
    const QString clave = tabla.toLower();
    if (auto it = catalogo_.constFind(clave); it != catalogo_.constEnd())
        return **it;
    const QVariant real =
        NombreSqlValido(tabla)
            ? ValorSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                      "type = 'table' AND name = ? COLLATE NOCASE"),
                       {tabla})
            : QVariant();
    if (real.isNull())
        throw EVDBError(QStringLiteral("No existe la tabla %1.").arg(tabla));
    auto def = std::make_shared<TTablaDef>();
    def->nombre = real.toString();
    const QString id = IdentificadorSql(def->nombre);
    {
        TSentenciaVdr st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(id));
        while (st.Paso())
            def->columnas << ColumnaDesdeDeclaracion(
                st.ValorCrudo(1).toString(), st.ValorCrudo(2).toString(), st.Entero(5) != 0);
    }
    QStringList indices;
    {
        // sql IS NOT NULL leaves out the indexes SQLite makes for UNIQUE and PRIMARY KEY
        // constraints, keeping only those created by statements.
        TSentenciaVdr st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                               "'index' AND tbl_name = ? AND sql IS NOT NULL "
                                               "ORDER BY rowid"));
        st.Enlazar(1, def->nombre);
        while (st.Paso())
            indices << st.ValorCrudo(0).toString();
    }
    for (const QString& nombre : indices) {
        TIndiceDef ind;
        ind.nombre = nombre;
        TSentenciaVdr st(*this,
                         QStringLiteral("PRAGMA index_info(%1)").arg(IdentificadorSql(nombre)));
        while (st.Paso())
            ind.columnas << st.ValorCrudo(2).toString();
        def->indices << ind;
    }
    // Inserted only after every query succeeded, so a failure leaves nothing half-read in the
    // cache. The returned reference lasts until DDL or Close clears the catalogue.
    catalogo_.insert(clave, def);
    return *def;
}

void TVDBDatabase::CrearTabla(const TTablaDef& tabla) {
    ExecSQL(SentenciaCrearTabla(tabla));
    // Indexes are created after their table, in the entry's order.
    for (const TIndiceDef& ind : tabla.indices)
        ExecSQL(SentenciaCrearIndice(tabla, ind));
}

void TVDBDatabase::Registrar(TDataSetVdr* ds) {
    Q_ASSERT(ds);
    // Registering a dataset twice keeps one entry.
    if (!abiertos_.contains(ds))
        abiertos_ << ds;
}

void TVDBDatabase::Desregistrar(TDataSetVdr* ds) {
    abiertos_.removeAll(ds);
}

TTransaccionVdr::TTransaccionVdr(TVDBDatabase& bd) : bd_(bd) {
    bd_.StartTransaction();
}

TTransaccionVdr::~TTransaccionVdr() {
    if (!terminada_) {
        // A destructor must not throw, perhaps while another exception unwinds, so rollback errors
        // are swallowed.
        try {
            bd_.Rollback();
        } catch (...) {
        }
    }
}

void TTransaccionVdr::Commit() {
    Q_ASSERT(!terminada_); // a second commit would end a transaction someone else began
    bd_.Commit();
    // Marked done only after Commit returns, so a failed commit is still rolled back by the
    // destructor.
    terminada_ = true;
}
