// TVDBDatabase: one enciphered database file (SQLCipher). Set Directorio, NombreBD and Clave,
// then Open() (or Create() for a new file). Exclusive holds the file for this connection
// alone; SoloLectura opens it read-only. Tables and queries name their database; closing the
// database closes them. The catalogue of each table is read from the file itself.
//
//   TVDBDatabase bd;  bd.Directorio = DirDatos;  bd.NombreBD = "Data.db";
//   bd.Clave = ClaveBaseDatos(TClaveBD::BDUS);  bd.Open();
//   TVDBTable t(&bd, "Notas");  t.Open();  t.SetIndexName("IDXNotas");
//   if (t.FindKey({fecha})) { t.Edit(); t.FieldByName("Color").Set(0xFF); t.Post(); }
//   bd.ExecSQL("DELETE FROM NotasRapidas WHERE FechaHasta < ?", {hoy});   // values bound
#pragma once

#include "vdbcatalogo.h"
#include "vdberror.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
class TDataSetVdr;
class TPuntosControl;
class TSentenciaVdr;

// Cipher settings fixed for every file we create or open (those of SQLCipher 3), so a later
// SQLCipher opens our files with the same values ("PRAGMA cipher_compatibility = 3").
inline constexpr int CipherPageSize = 1024;
inline constexpr int CipherKdfIter = 64000;

class TVDBDatabase {
public:
    TVDBDatabase();
    ~TVDBDatabase();
    TVDBDatabase(const TVDBDatabase&) = delete;
    TVDBDatabase& operator=(const TVDBDatabase&) = delete;

    QString Directorio;     // with or without the final "/"
    QString NombreBD;       // file name inside Directorio
    QByteArray Clave;       // key bytes; empty means a file without cipher
    bool Exclusivo = false; // lock the file for this connection until Close
    bool SoloLectura = false;
    int EsperaBloqueoMs = 5000; // how long a statement waits for another program's lock
    // Puts the file in write-ahead-log mode ("<file>-wal" beside it; checkpoints when the
    // program is idle, see vdbwal.h). A file already in that mode keeps it either way.
    bool Wal = false;
    // A file made under a temporary name: SQLite syncs none of its writes, and whoever renames
    // it into place syncs it once first (SincronizarFichero). Tens of milliseconds less for a
    // new Data.db, which is written in a few steps that each synced.
    bool SinSincronizar = false;

    QString Ruta() const;
    bool Connected() const { return db_ != nullptr; }
    // Open asked for reading and writing but the file, its folder or its file system let it
    // be read only: every change would fail.
    bool AbiertaSoloLectura() const;

    // Raises EVDBError: missing file, wrong key ("clave"), not a database, locked.
    void Open();
    // Creates a new, empty, enciphered file at Ruta() and leaves it open; refuses an
    // existing file.
    void Create();
    void Close();
    // Rebuilds the file to reclaim free pages (VACUUM); no transaction may be open.
    void Pack();
    // Before the file is copied or read as a file: every committed change moves from the
    // "-wal" into the file itself and the "-wal" is emptied. Nothing to do outside WAL mode.
    // Raises EVDBError when another connection keeps it from finishing.
    void PuntoControl();
    // A checkpoint waits for the program's next idle moment.
    bool PuntoControlPendiente() const;

    // The files SQLite keeps beside the database at ruta ("-journal", "-wal", "-shm"): one
    // left beside another file would be applied to it and corrupt it, so whoever replaces or
    // removes the file removes them (no connection may be open).
    static void BorrarAnexos(const QString& ruta);
    // Before the file at ruta is copied or read as a file: its hot journal is rolled back and
    // its -wal moved into it, through a read-write connection of its own, so the file alone
    // holds every commit. Raises EVDBError when it cannot be opened or finished.
    static void Asentar(const QString& ruta, const QByteArray& clave);

    // One statement with its values bound in order ("?") or by name (":nombre" keys of
    // `porNombre`). Returns the rows changed.
    int ExecSQL(const QString& sql, const QVariantList& valores = {});
    int ExecSQLNombres(const QString& sql, const QVariantHash& porNombre);
    // One statement prepared once and run for each list of values (long runs of updates).
    // Returns the rows changed in all.
    int ExecSQLLote(const QString& sql, const QList<QVariantList>& filas);
    // Runs a SELECT and hands each row to `fila` as it is read, keeping none (long runs of
    // rows read once): the statement's Entero, Real and ValorCrudo give the columns.
    void RecorrerSQL(const QString& sql, const QVariantList& valores,
                     const std::function<void(const TSentenciaVdr&)>& fila);
    // Runs lectura, which reads a whole table, with room in the cache for every page of the
    // file, and keeps cached what it read (never less than the cache held before): reading the
    // table again deciphers no page. A long-time user's notes outgrow the usual cache, and a
    // walk over more pages than it holds deciphers every page again each time.
    void LecturaCompleta(const std::function<void()>& lectura);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant ValorSQL(const QString& sql, const QVariantList& valores = {});
    qint64 UltimoId() const;

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    QStringList TableNames();
    bool ExisteTabla(const QString& tabla);
    // Table layout as stored in the file (cached; DDL through ExecSQL refreshes it).
    // Raises EVDBError for a table that does not exist.
    const TTablaDef& Tabla(const QString& tabla);
    // Creates a table and its indexes from a catalogue entry.
    void CrearTabla(const TTablaDef& tabla);

    // What the file was like at one moment: the same value later means no row was written
    // through this connection, nor committed by any other, in between. A connection opened
    // again never gives an earlier value; a closed one gives the empty value.
    struct THuella {
        quint64 Conexion = 0;
        int Cambios = 0;
        qint64 Version = 0;
        bool operator==(const THuella&) const = default;
    };
    THuella Huella();

    sqlite3* Handle() const { return db_; }
    // Raises EVDBError with the connection's last message when rc is an error code.
    void Comprobar(int rc, const QString& contexto) const;

    // Datasets register while open so Close() closes them first.
    void Registrar(TDataSetVdr* ds);
    void Desregistrar(TDataSetVdr* ds);

private:
    void Conectar(bool crear);
    void PrepararWal();
    void OlvidarCatalogo() { catalogo_.clear(); }

    sqlite3* db_ = nullptr;
    quint64 conexion_ = 0; // this open's number among the process's opens
    std::unique_ptr<TPuntosControl> puntos_;
    QHash<QString, std::shared_ptr<TTablaDef>> catalogo_;
    QList<TDataSetVdr*> abiertos_;
};

// A transaction that rolls back unless Commit() is called (one per user action).
class TTransaccionVdr {
public:
    explicit TTransaccionVdr(TVDBDatabase& bd);
    ~TTransaccionVdr();
    void Commit();

private:
    TVDBDatabase& bd_;
    bool terminada_ = false;
};
