/*
 * Keeps a working SQLite copy of a legacy Jet database and changes its schema through Jet-style
 * column descriptions. AbrirBaseDatos finds the Jet file and its copy, throws away a copy whose
 * recorded size and Huella no longer match the Jet file, and imports the copy again when needed.
 * Every later query goes through BD(), so a store must be opened or created first. Each schema
 * change runs inside an EnPuntoSeguro savepoint and keeps the JetTablas and JetColumnas tables in
 * step with the physical tables; Traducir turns type words into definitions and PalabraTipo turns
 * them back. TBUS and TBUA build a fresh store under a temporary name with CrearCompleta and
 * rename it only once the whole schema is written.
 */
#include "jetalmacen.h"

#include "vdrdia.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Name of the root record that is seeded into both TCO (BUS.MDB) and Contras (BUA.DB) when those
// tables are empty.
const QString kNombreArchivoContras = QStringLiteral("Archivo de contraseñas");

// Pairs the engine column definition with the Jet-side figures that AnotarColumnas stores in
// JetColumnas and that PalabraTipo later reads back.
struct TipoJetDef {
    TColumnaDef columna;
    // Holds a TTipoJet value as an int so it can be written directly as a SQL parameter.
    int tipoJet = 0;
    // Length in bytes on the Jet side. It stays 0 for LOGICAL, MEMO and IMAGE, which set no size.
    int longitud = 0;
    // True only for COUNTER. It is stored in JetColumnas so that PalabraTipo can tell a COUNTER
    // apart from a plain INTEGER.
    bool contador = false;
};

// Matches the type word after trimming and upper-casing it, so " text(20)" is accepted like
// "TEXT(20)". For TEXT(20) the result is a VarChar of 20 characters with a Jet length of 40. Any
// word not listed throws EJetError. The type is checked before the name, so a column with both an
// unknown type and a bad name reports the type.
TipoJetDef Traducir(const TColumnaJet& c) {
    // Static, so it is compiled once. It only needs to match capitals because t has already been
    // upper-cased; spaces inside the parentheses are allowed.
    static const QRegularExpression texto(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)$"));
    TipoJetDef r;
    r.columna.nombre = c.Nombre;
    const QString t = c.Tipo.trimmed().toUpper();
    if (t == QLatin1String("COUNTER")) {
        r.columna.tipo = TTipoCampo::Int32;
        r.columna.identidad = true;
        r.tipoJet = static_cast<int>(TTipoJet::LongInt);
        r.longitud = 4;
        r.contador = true;
    } else if (t == QLatin1String("INTEGER")) {
        r.columna.tipo = TTipoCampo::Int32;
        r.tipoJet = static_cast<int>(TTipoJet::LongInt);
        r.longitud = 4;
    } else if (const auto m = texto.match(t); m.hasMatch()) {
        r.columna.tipo = TTipoCampo::VarChar;
        r.columna.longitud = m.captured(1).toInt();
        r.tipoJet = static_cast<int>(TTipoJet::Text);
        // Jet counts two bytes per character, so TEXT(50) is recorded with a length of 100.
        // PalabraTipo halves it back.
        r.longitud = r.columna.longitud * 2;
    } else if (t == QLatin1String("LOGICAL") || t == QLatin1String("BIT")) {
        r.columna.tipo = TTipoCampo::Boolean;
        r.tipoJet = static_cast<int>(TTipoJet::Bool);
    } else if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME")) {
        r.columna.tipo = TTipoCampo::DateTime;
        r.tipoJet = static_cast<int>(TTipoJet::DateTime);
        r.longitud = 8;
    } else if (t == QLatin1String("CURRENCY")) {
        r.columna.tipo = TTipoCampo::Currency;
        r.tipoJet = static_cast<int>(TTipoJet::Money);
        r.longitud = 8;
    } else if (t == QLatin1String("FLOAT")) {
        r.columna.tipo = TTipoCampo::Double;
        r.tipoJet = static_cast<int>(TTipoJet::Double);
        r.longitud = 8;
    } else if (t == QLatin1String("MEMO")) {
        r.columna.tipo = TTipoCampo::Memo;
        r.tipoJet = static_cast<int>(TTipoJet::Memo);
    } else if (t == QLatin1String("IMAGE") || t == QLatin1String("LONGBINARY")) {
        r.columna.tipo = TTipoCampo::Picture;
        r.tipoJet = static_cast<int>(TTipoJet::Ole);
    } else {
        throw EJetError(
            QStringLiteral("Tipo de columna desconocido: %1 %2.").arg(c.Nombre, c.Tipo));
    }
    if (!NombreSqlValido(c.Nombre))
        throw EJetError(QStringLiteral("Nombre de columna no válido: \"%1\".").arg(c.Nombre));
    return r;
}

// The type word of a column as JetColumnas describes it.
QString PalabraTipo(int tipoJet, int longitud, bool contador) {
    // Reverse of Traducir for values read from JetColumnas. Byte and Int are both reported as
    // INTEGER, so passing the word back through Traducir widens them to LongInt. A Text length of
    // 40 becomes TEXT(20), and std::max turns a stored 0 or 1 into TEXT(1). Any other type number
    // falls back to MEMO.
    switch (static_cast<TTipoJet>(tipoJet)) {
    case TTipoJet::Bool:
        return QStringLiteral("LOGICAL");
    case TTipoJet::Byte:
    case TTipoJet::Int:
    case TTipoJet::LongInt:
        return contador ? QStringLiteral("COUNTER") : QStringLiteral("INTEGER");
    case TTipoJet::Money:
        return QStringLiteral("CURRENCY");
    case TTipoJet::Float:
    case TTipoJet::Double:
        return QStringLiteral("FLOAT");
    case TTipoJet::DateTime:
        return QStringLiteral("DATETIME");
    case TTipoJet::Text:
        return QStringLiteral("TEXT(%1)").arg(std::max(1, longitud / 2));
    case TTipoJet::Binary:
    case TTipoJet::Ole:
        return QStringLiteral("LONGBINARY");
    default:
        return QStringLiteral("MEMO");
    }
}

} // namespace

// When BuscarSinMayusculas returns an empty string, the plain folder/name path is returned
// instead. Callers therefore always get a path, even for a file that does not exist yet.
QString BuscarSinCaso(const QString& carpeta, const QString& nombre) {
    const QString hallado = BuscarSinMayusculas(carpeta, nombre);
    return hallado.isEmpty() ? QDir(carpeta).filePath(nombre) : hallado;
}

// Six named classes, padded with dotted placeholders to exactly 16 entries. TBUS inserts one
// TCIClases row for each entry.
QStringList ClasesCitasIniciales() {
    QStringList clases{QStringLiteral("Sin Clasificar"), QStringLiteral("Trabajo"),
                       QStringLiteral("Reunión"),        QStringLiteral("Viaje de negocios"),
                       QStringLiteral("Vacaciones"),     QStringLiteral("Familiar")};
    while (clases.size() < 16)
        clases << QStringLiteral("..........");
    return clases;
}

// Parses "Name TYPE; Name TYPE" lists. Empty parts are skipped, so a trailing ';' is harmless. The
// name runs up to the first space and the trimmed rest is the type. For example, "ID COUNTER;
// Version INTEGER" gives {ID, COUNTER} and {Version, INTEGER}. Type words are not checked here;
// Traducir rejects unknown ones later.
QList<TColumnaJet> ColumnasJet(const QString& lista) {
    QList<TColumnaJet> r;
    for (const QString& parte : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = parte.trimmed();
        const int blanco = p.indexOf(QLatin1Char(' '));
        // After trimming, a part without any space gives -1 and is refused, because it has a name
        // but no type.
        if (blanco <= 0)
            throw EJetError(QStringLiteral("Columna mal escrita: \"%1\".").arg(p));
        r << TColumnaJet{p.left(blanco), p.mid(blanco + 1).trimmed()};
    }
    return r;
}

// Only stores the folder, the file name and the key. No file is touched until AbrirBaseDatos or
// CrearVacia is called.
TAlmacenLegado::TAlmacenLegado(QString carpeta, QString fichero, QByteArray clave)
    : carpeta_(std::move(carpeta)), fichero_(std::move(fichero)), clave_(std::move(clave)) {}

// Closes any open copy so the engine handle does not outlive the store.
TAlmacenLegado::~TAlmacenLegado() {
    CerrarBaseDatos();
}

// The path is looked up again on every call, so a Jet file whose name differs only in case is
// still found.
QString TAlmacenLegado::RutaJet() const {
    return BuscarSinCaso(carpeta_, fichero_);
}
QString TAlmacenLegado::RutaCopia() const {
    return RutaCopiaTrabajo(RutaJet());
}

// Either file is enough: a store made by CrearVacia has a copy but no Jet file.
bool TAlmacenLegado::ExisteBaseDatos() const {
    return QFileInfo::exists(RutaJet()) || QFileInfo::exists(RutaCopia());
}

// Opens the copy separately and read-only, so the check works whether or not bd_ is open. Any
// EVDBError, such as a wrong key or a damaged file, makes the copy count as stale.
bool TAlmacenLegado::CopiaVigente() const {
    if (!QFileInfo::exists(RutaCopia()))
        return false;
    const QFileInfo jet(RutaJet());
    try {
        TVDBDatabase bd;
        bd.Directorio = QFileInfo(RutaCopia()).absolutePath();
        bd.NombreBD = QFileInfo(RutaCopia()).fileName();
        bd.Clave = clave_;
        bd.SoloLectura = true;
        bd.Open();
        const QString origen = QLatin1String(TablaJetOrigen);
        // Without the origin table, the copy counts as current only when there is no Jet file.
        // That is the case for a store built by CrearCompleta, which AbrirBaseDatos must then keep
        // instead of deleting.
        if (bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                        {origen})
                .toInt() == 0)
            return !jet.exists(); // a store created for a folder without the file
        TVDBQuery q(&bd, QStringLiteral("SELECT Tamano, Huella FROM %1").arg(origen));
        q.Open();
        // A table with no recorded row, or a Jet path that is not a regular file, makes the copy
        // stale.
        if (q.Eof() || !jet.isFile())
            return false;
        // The time alone may change with a copy of the same bytes: size and bytes decide.
        return q.FieldByName(QStringLiteral("Tamano")).AsInt64() == jet.size() &&
               q.FieldByName(QStringLiteral("Huella")).AsString() ==
                   HuellaFicheroJet(jet.absoluteFilePath());
    } catch (const EVDBError&) {
        return false;
    }
}

// The order matters. It closes first, deletes the copy only when both files exist and they no
// longer match, imports when no copy is left, and then opens. A copy with no Jet file beside it is
// always kept.
void TAlmacenLegado::AbrirBaseDatos() {
    CerrarBaseDatos();
    if (QFileInfo::exists(RutaCopia()) && QFileInfo::exists(RutaJet()) && !CopiaVigente())
        QFile::remove(RutaCopia());
    if (!QFileInfo::exists(RutaCopia())) {
        if (!QFileInfo::exists(RutaJet()))
            throw EJetError(QStringLiteral("No existe la base de datos %1.").arg(RutaJet()));
        // TablasALeer is passed to the import so that a subclass can leave out tables; TBUS uses
        // it to skip its discarded tables.
        ImportarJet(RutaJet(), RutaCopia(), clave_, TablasALeer);
    }
    bd_ = std::make_unique<TVDBDatabase>();
    const QFileInfo fi(RutaCopia());
    bd_->Directorio = fi.absolutePath();
    bd_->NombreBD = fi.fileName();
    bd_->Clave = clave_;
    try {
        // If opening fails, bd_ is reset so that no half-opened engine is kept. The error is
        // thrown again with the file name added and the original code kept.
        bd_->Open();
    } catch (const EVDBError& e) {
        bd_.reset();
        throw EVDBError(QStringLiteral("No se puede abrir %1: %2").arg(fichero_, e.Mensaje()),
                        e.Codigo);
    }
}

// Does nothing harmful when no database is open. Both the destructor and AbrirBaseDatos rely on
// this.
void TAlmacenLegado::CerrarBaseDatos() {
    if (bd_)
        bd_->Close();
    bd_.reset();
}

// Every query helper in this class goes through here, so using the store before it is opened
// raises EJetError instead of dereferencing a null bd_.
TVDBDatabase& TAlmacenLegado::BD() {
    if (!Abierta())
        throw EJetError(QStringLiteral("La base de datos %1 no está abierta.").arg(fichero_));
    return *bd_;
}

// Checks JetTablas rather than the engine schema, and compares names without regard to case, as
// Jet does.
bool TAlmacenLegado::ExisteTabla(const QString& tabla) {
    return BD().ValorSQL(
                   QStringLiteral("SELECT COUNT(*) FROM JetTablas WHERE Nombre = ? COLLATE NOCASE"),
                   {tabla})
               .toInt() > 0;
}

bool TAlmacenLegado::ExisteColumna(const QString& tabla, const QString& columna) {
    return BD().ValorSQL(
                   QStringLiteral("SELECT COUNT(*) FROM JetColumnas WHERE Tabla = ? COLLATE NOCASE "
                                  "AND Nombre = ? COLLATE NOCASE"),
                   {tabla, columna})
               .toInt() > 0;
}

// Rebuilds the Jet-style column list from JetColumnas in Posicion order, turning the stored
// figures back into type words with PalabraTipo. A table with no recorded columns is reported as
// missing.
QList<TColumnaJet> TAlmacenLegado::ColumnasActuales(const QString& tabla) {
    QList<TColumnaJet> r;
    TVDBQuery q(&BD(), QStringLiteral("SELECT Nombre, TipoJet, Longitud, Contador FROM JetColumnas "
                                      "WHERE Tabla = ? COLLATE NOCASE ORDER BY Posicion"));
    q.Params = {tabla};
    for (q.Open(); !q.Eof(); q.Next())
        r << TColumnaJet{q.FieldByName(QStringLiteral("Nombre")).AsString(),
                         PalabraTipo(q.FieldByName(QStringLiteral("TipoJet")).AsInteger(),
                                     q.FieldByName(QStringLiteral("Longitud")).AsInteger(),
                                     q.FieldByName(QStringLiteral("Contador")).AsBoolean())};
    if (r.isEmpty())
        throw EJetError(QStringLiteral("No existe la tabla %1.").arg(tabla));
    return r;
}

// Replaces every JetColumnas row for the table. Posicion is the list index starting at 0. If
// Traducir throws partway through, the deleted rows are restored only by the caller's savepoint;
// both CrearTabla and Reconstruir call this from inside EnPuntoSeguro.
void TAlmacenLegado::AnotarColumnas(const QString& tabla, const QList<TColumnaJet>& columnas) {
    BD().ExecSQL(QStringLiteral("DELETE FROM JetColumnas WHERE Tabla = ? COLLATE NOCASE"), {tabla});
    for (int i = 0; i < columnas.size(); ++i) {
        const TipoJetDef d = Traducir(columnas[i]);
        BD().ExecSQL(
            QStringLiteral(
                "INSERT INTO JetColumnas (Tabla, Posicion, Nombre, TipoJet, Longitud, Contador) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            {tabla, i, columnas[i].Nombre, d.tipoJet, d.longitud, d.contador});
    }
}

// Uses a named savepoint rather than a transaction, so it can also run inside the transaction
// opened by CrearCompleta. On any exception it rolls back to the savepoint, releases it so that it
// does not linger, and rethrows the same exception.
void TAlmacenLegado::EnPuntoSeguro(const std::function<void()>& cambio) {
    TVDBDatabase& bd = BD();
    bd.ExecSQL(QStringLiteral("SAVEPOINT cambio_legado"));
    try {
        cambio();
        bd.ExecSQL(QStringLiteral("RELEASE cambio_legado"));
    } catch (...) {
        bd.ExecSQL(QStringLiteral("ROLLBACK TO cambio_legado"));
        bd.ExecSQL(QStringLiteral("RELEASE cambio_legado"));
        // A DROP statement makes the engine read the table layouts again after the rollback.
        bd.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS cambio_legado_deshecho"));
        throw;
    }
}

// Refuses a name that JetTablas already lists, creates the physical table, appends the table to
// JetTablas at the next position, and records its columns. Everything runs in one savepoint, so a
// bad type word leaves no trace.
void TAlmacenLegado::CrearTabla(const QString& tabla, const QString& columnas) {
    EnPuntoSeguro([&] {
        if (ExisteTabla(tabla))
            throw EJetError(QStringLiteral("La tabla %1 ya existe.").arg(tabla));
        TTablaDef def;
        def.nombre = tabla;
        const QList<TColumnaJet> cols = ColumnasJet(columnas);
        for (const TColumnaJet& c : cols)
            def.columnas << Traducir(c).columna;
        BD().CrearTabla(def);
        // COALESCE makes the first table get position 0 (-1 + 1). After that each new table gets
        // the highest position plus one.
        const int posicion =
            BD().ValorSQL(QStringLiteral("SELECT COALESCE(MAX(Posicion), -1) + 1 FROM JetTablas"))
                .toInt();
        BD().ExecSQL(QStringLiteral("INSERT INTO JetTablas (Posicion, Nombre) VALUES (?, ?)"),
                     {posicion, tabla});
        AnotarColumnas(tabla, cols);
    });
}

// Drops the physical table and removes its rows from both catalog tables together, so the catalog
// never lists a table that does not exist.
void TAlmacenLegado::BorrarTabla(const QString& tabla) {
    EnPuntoSeguro([&] {
        if (!ExisteTabla(tabla))
            throw EJetError(QStringLiteral("No existe la tabla %1.").arg(tabla));
        BD().ExecSQL(QStringLiteral("DROP TABLE %1").arg(IdentificadorSql(tabla)));
        BD().ExecSQL(QStringLiteral("DELETE FROM JetTablas WHERE Nombre = ? COLLATE NOCASE"),
                     {tabla});
        BD().ExecSQL(QStringLiteral("DELETE FROM JetColumnas WHERE Tabla = ? COLLATE NOCASE"),
                     {tabla});
    });
}

// Rebuilds a table by copying it. It creates tabla_reconstruida from the new definitions, copies
// the rows, drops the old table, renames the new one into place, recreates the indices and
// rewrites JetColumnas. It opens no savepoint of its own, so every caller wraps it in
// EnPuntoSeguro. origen and destino must match pair by pair, and numerar assumes that the last
// entry of nuevas is the column being added.
void TAlmacenLegado::Reconstruir(const QString& tabla, const QList<TColumnaJet>& nuevas,
                                 const QStringList& origen, const QStringList& destino,
                                 bool numerar, const QString& orden) {
    TVDBDatabase& bd = BD();
    const QString provisional = tabla + QStringLiteral("_reconstruida");
    TTablaDef def;
    def.nombre = provisional;
    bool hayIdentidad = false;
    for (const TColumnaJet& c : nuevas) {
        TColumnaDef col = Traducir(c).columna;
        // One identity per table: a second COUNTER keeps its numbers as plain values.
        if (col.identidad && hayIdentidad)
            col.identidad = false;
        hayIdentidad = hayIdentidad || col.identidad;
        def.columnas << col;
    }
    // The index SQL has to be read before the DROP, because dropping the table removes its
    // indices. Indices with NULL sql are the engine's automatic ones, which come back with the
    // table definition.
    QStringList indices;
    TVDBQuery q(
        &bd, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                            "AND sql IS NOT NULL"));
    q.Params = {tabla};
    for (q.Open(); !q.Eof(); q.Next())
        indices << q.FieldByName(QStringLiteral("sql")).AsString();
    // The query is closed before any schema change is made on the same connection.
    q.Close();
    bd.CrearTabla(def);
    QStringList o = origen, d;
    for (const QString& n : destino)
        d << IdentificadorSql(n);
    if (numerar) {
        // Existing rows are numbered 1..n in table order; new rows continue after n.
        o << QStringLiteral(
                 "(SELECT COUNT(*) FROM %1 AS anteriores WHERE anteriores.rowid <= actual.rowid)")
                 .arg(IdentificadorSql(tabla));
        // The count expression fills the last column of nuevas. For example, rows whose rowids are
        // 3, 7 and 9 get the numbers 1, 2 and 3.
        d << IdentificadorSql(nuevas.last().Nombre);
    }
    // When there is nothing to copy, no INSERT runs and the rebuilt table starts empty. When orden
    // is given it sorts first, with rowid as the tie-break: "FECHA" gives "ORDER BY actual.FECHA,
    // actual.rowid", so the new rowids follow that order.
    if (!d.isEmpty())
        bd.ExecSQL(QStringLiteral(
                       "INSERT INTO %1 (%2) SELECT %3 FROM %4 AS actual ORDER BY %5actual.rowid")
                       .arg(IdentificadorSql(provisional), d.join(QStringLiteral(", ")),
                            o.join(QStringLiteral(", ")), IdentificadorSql(tabla),
                            orden.isEmpty() ? QString()
                                            : QStringLiteral("actual.") + IdentificadorSql(orden) +
                                                  QStringLiteral(", ")));
    // The old table is dropped before the rename because the rename needs its name to be free.
    bd.ExecSQL(QStringLiteral("DROP TABLE %1").arg(IdentificadorSql(tabla)));
    bd.ExecSQL(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                   .arg(IdentificadorSql(provisional), IdentificadorSql(tabla)));
    // The saved statements name the original table, which exists again under that name after the
    // rename.
    for (const QString& i : indices)
        bd.ExecSQL(i); // text SQLite itself stored for this table
    // JetColumnas is rewritten from nuevas, so the positions are renumbered from 0 in the new
    // order.
    AnotarColumnas(tabla, nuevas);
}

// Each (new, old) pair copies an old column into a new one. Old names and orden are checked
// against JetColumnas before anything is built, while the new names only need to appear in the
// columnas list. No numbering is done.
void TAlmacenLegado::ReconstruirTabla(const QString& tabla, const QString& columnas,
                                      const QList<QPair<QString, QString>>& copia,
                                      const QString& orden) {
    EnPuntoSeguro([&] {
        QStringList origen, destino;
        for (const auto& [nueva, vieja] : copia) {
            if (!ExisteColumna(tabla, vieja))
                throw EJetError(QStringLiteral("No existe la columna %1 en %2.").arg(vieja, tabla));
            destino << nueva;
            origen << QStringLiteral("actual.") + IdentificadorSql(vieja);
        }
        if (!orden.isEmpty() && !ExisteColumna(tabla, orden))
            throw EJetError(QStringLiteral("No existe la columna %1 en %2.").arg(orden, tabla));
        Reconstruir(tabla, ColumnasJet(columnas), origen, destino, false, orden);
    });
}

// Refuses a name already present, ignoring case. Every current column is copied under its own
// name. A new COUNTER column is filled with 1..n through numerar; any other new column gets no
// value from the copy.
void TAlmacenLegado::AgregarColumna(const QString& tabla, const TColumnaJet& columna) {
    EnPuntoSeguro([&] {
        QList<TColumnaJet> cols = ColumnasActuales(tabla);
        for (const TColumnaJet& c : cols)
            if (c.Nombre.compare(columna.Nombre, Qt::CaseInsensitive) == 0)
                throw EJetError(
                    QStringLiteral("La columna %1 ya existe en %2.").arg(columna.Nombre, tabla));
        QStringList nombres;
        for (const TColumnaJet& c : cols)
            nombres << c.Nombre;
        QStringList origen;
        for (const QString& n : nombres)
            origen << QStringLiteral("actual.") + IdentificadorSql(n);
        const bool contador = Traducir(columna).contador;
        cols << columna;
        Reconstruir(tabla, cols, origen, nombres, contador);
    });
}

// Copies every column except the named one, ignoring case. If no column was skipped, the name was
// not found and nothing is rebuilt.
void TAlmacenLegado::BorrarColumna(const QString& tabla, const QString& columna) {
    EnPuntoSeguro([&] {
        QList<TColumnaJet> cols = ColumnasActuales(tabla), quedan;
        QStringList nombres, origen;
        for (const TColumnaJet& c : cols) {
            if (c.Nombre.compare(columna, Qt::CaseInsensitive) == 0)
                continue;
            quedan << c;
            nombres << c.Nombre;
            origen << QStringLiteral("actual.") + IdentificadorSql(c.Nombre);
        }
        // Equal sizes mean that the loop skipped nothing.
        if (quedan.size() == cols.size())
            throw EJetError(QStringLiteral("No existe la columna %1 en %2.").arg(columna, tabla));
        Reconstruir(tabla, quedan, origen, nombres, false);
    });
}

// Changes the type of one column and copies all columns under their own names. Converting each
// value is left to the engine's INSERT … SELECT.
void TAlmacenLegado::CambiarColumna(const QString& tabla, const TColumnaJet& columna) {
    EnPuntoSeguro([&] {
        QList<TColumnaJet> cols = ColumnasActuales(tabla);
        bool hallada = false;
        QStringList nombres, origen;
        for (TColumnaJet& c : cols) {
            nombres << c.Nombre;
            origen << QStringLiteral("actual.") + IdentificadorSql(c.Nombre);
            if (c.Nombre.compare(columna.Nombre, Qt::CaseInsensitive) == 0) {
                c.Tipo = columna.Tipo;
                hallada = true;
                // Texts too long for the new size are refused, as Jet refuses them.
                const TipoJetDef d = Traducir(c);
                // Only a text type is checked. For example, changing to TEXT(10) while some row
                // holds 12 characters throws, and the savepoint undoes the change.
                if (d.columna.tipo == TTipoCampo::VarChar &&
                    BD().ValorSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LENGTH(%2) > ?")
                                      .arg(IdentificadorSql(tabla), IdentificadorSql(c.Nombre)),
                                  {d.columna.longitud})
                            .toInt() > 0)
                    throw EJetError(
                        QStringLiteral("Hay valores de %1.%2 más largos que %3 caracteres.")
                            .arg(tabla, c.Nombre)
                            .arg(d.columna.longitud));
            }
        }
        // The Tipo change above only affects the local copy of the list, so a missing name leaves
        // the table untouched.
        if (!hallada)
            throw EJetError(
                QStringLiteral("No existe la columna %1 en %2.").arg(columna.Nombre, tabla));
        Reconstruir(tabla, cols, origen, nombres, false);
    });
}

// Adds no catalog row. The index exists only in the engine schema and survives Reconstruir through
// the SQL saved there.
void TAlmacenLegado::CrearIndiceUnico(const QString& indice, const QString& tabla,
                                      const QStringList& columnas) {
    EnPuntoSeguro([&] {
        QStringList c;
        for (const QString& n : columnas)
            c << IdentificadorSql(n);
        BD().ExecSQL(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                         .arg(IdentificadorSql(indice), IdentificadorSql(tabla),
                              c.join(QStringLiteral(", "))));
    });
}

// Used by the schema builders to seed starting rows only when a table has none.
bool TAlmacenLegado::Vacia(const QString& tabla) {
    return BD().ValorSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(IdentificadorSql(tabla)))
               .toInt() == 0;
}

// The order of columns follows QVariantHash iteration, which is unspecified. Names and values are
// appended in the same loop, so they stay paired.
void TAlmacenLegado::Insertar(const QString& tabla, const QVariantHash& fila) {
    QStringList nombres, marcas;
    QVariantList valores;
    for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
        nombres << IdentificadorSql(it.key());
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    BD().ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(IdentificadorSql(tabla), nombres.join(QStringLiteral(", ")),
                          marcas.join(QStringLiteral(", "))),
                 valores);
}

// Refuses when either the Jet file or the copy exists. It builds the file under the copy's name
// plus ".creando", first removing any leftover from an earlier run, and leaves bd_ open on it with
// the two catalog tables, so the CrearTabla calls that follow work at once. The caller must rename
// the file afterwards, as CrearCompleta does with the path it is given.
void TAlmacenLegado::CrearVacia() {
    if (ExisteBaseDatos())
        throw EJetError(QStringLiteral("Ya existe la base de datos %1.").arg(RutaJet()));
    QDir().mkpath(carpeta_);
    const QFileInfo fi(RutaCopia());
    const QString temporal = fi.fileName() + QStringLiteral(".creando");
    QFile::remove(fi.absoluteDir().filePath(temporal));
    bd_ = std::make_unique<TVDBDatabase>();
    bd_->Directorio = fi.absolutePath();
    bd_->NombreBD = temporal;
    bd_->Clave = clave_;
    bd_->Create();
    bd_->CrearTabla(DefinicionJetTablas());
    bd_->CrearTabla(DefinicionJetColumnas());
}

namespace {
// Builds a whole new store under a temporary name and renames it when complete.
void CrearCompleta(TAlmacenLegado& a, const std::function<void()>& esquema,
                   const std::function<void()>& crearVacia,
                   const std::function<QString()>& temporal) {
    // The whole schema is written in one transaction. The database is closed before the rename, so
    // a failure at any step leaves either a finished copy or no file at all. On success no store
    // is left open; AbrirBaseDatos then keeps the file, because there is no Jet file beside it.
    crearVacia();
    try {
        a.BD().StartTransaction();
        esquema();
        a.BD().Commit();
        a.CerrarBaseDatos();
    } catch (...) {
        // Closes before removing, so the temporary file is no longer in use when it is deleted.
        a.CerrarBaseDatos();
        QFile::remove(temporal());
        throw;
    }
    // If the rename fails, the temporary file is removed so that a later CrearVacia starts clean.
    if (!QFile::rename(temporal(), a.RutaCopia())) {
        QFile::remove(temporal());
        throw EJetError(QStringLiteral("No se puede crear %1.").arg(a.RutaCopia()));
    }
}
} // namespace

// --- BUS.MDB

const QStringList& TablasDescartadasBUS() {
    // Tables that the BUS.MDB import leaves out. The check at 518 ignores case, so "tnotas" is
    // skipped as well.
    static const QStringList descartadas{
        QStringLiteral("TCIRecur"),      QStringLiteral("TNotas"),
        QStringLiteral("TNX"),           QStringLiteral("CINEActor"),
        QStringLiteral("CINEDirector"),  QStringLiteral("CINEFilm"),
        QStringLiteral("CINEFilmActor"), QStringLiteral("CINEFilmDirector"),
        QStringLiteral("CINEGenero")};
    return descartadas;
}

TBUS::TBUS(const QString& carpeta, const QByteArray& clave)
    : TAlmacenLegado(carpeta, QStringLiteral("BUS.MDB"), clave) {
    // An old table that is dropped anyway must not stop the upgrade when it is damaged.
    TablasALeer = [](const QString& tabla) {
        return !TablasDescartadasBUS().contains(tabla, Qt::CaseInsensitive);
    };
}

// Reads the first TVER row in insertion order. A NULL Version throws instead of being read as 0.
int TBUS::LeerVersion() {
    const QVariant v =
        BD().ValorSQL(QStringLiteral("SELECT Version FROM TVER ORDER BY rowid LIMIT 1"));
    if (v.isNull())
        throw EJetError(QStringLiteral("BUS.MDB no tiene versión."));
    return v.toInt();
}

// Builds a BUS.MDB store at version 18. Every CrearTabla and Insertar call runs inside the single
// transaction opened by CrearCompleta.
void TBUS::CrearBaseDatos() {
    const QString temporal = RutaCopia() + QStringLiteral(".creando");
    CrearCompleta(
        *this,
        [this] {
            CrearTabla(QStringLiteral("TVER"), QStringLiteral("ID COUNTER; Version INTEGER"));
            Insertar(QStringLiteral("TVER"), {{QStringLiteral("Version"), 18}});
            CrearTabla(QStringLiteral("TUsuario"),
                       QStringLiteral(
                           "ID COUNTER; PrimeraVez LOGICAL; PASS TEXT(20); PASSCONTRAS TEXT(20)"));
            Insertar(QStringLiteral("TUsuario"), {{QStringLiteral("PrimeraVez"), true},
                                                  {QStringLiteral("PASS"), QString()},
                                                  {QStringLiteral("PASSCONTRAS"), QString()}});
            CrearTabla(
                QStringLiteral("TNE"),
                QStringLiteral("ID COUNTER; FICHERO TEXT(20); CLAVE TEXT(32); TIPO INTEGER"));
            CrearTabla(QStringLiteral("TA"),
                       QStringLiteral("ID COUNTER; FECHA DATETIME; DESCRI TEXT(50)"));
            CrearTabla(
                QStringLiteral("TC"),
                QStringLiteral(
                    "ID COUNTER; FECHA DATE; DESCRI TEXT(50); EMAIL TEXT(80); ENVIADO INTEGER"));
            CrearTabla(QStringLiteral("TCA"),
                       QStringLiteral("ID COUNTER; FECHA DATETIME; DESCRI TEXT(50)"));
            CrearTabla(QStringLiteral("TFV"),
                       QStringLiteral("ID COUNTER; FECHA DATETIME; DESCRI TEXT(50)"));
            CrearTabla(QStringLiteral("TFF"),
                       QStringLiteral("ID COUNTER; FECHA TEXT(5); DESCRI TEXT(50)"));
            // Adds one LOGICAL column for each letter A to Z, so TAGtpg and TAGteg each end up
            // with 28 columns: ID, GRUPO and 26 letters.
            QString letras;
            for (char l = 'A'; l <= 'Z'; ++l)
                letras += QStringLiteral("; %1 LOGICAL").arg(QLatin1Char(l));
            // Both tables are seeded with the same two groups, _TODOS and _VARIOS.
            for (const QString& t : {QStringLiteral("TAGtpg"), QStringLiteral("TAGteg")}) {
                CrearTabla(t, QStringLiteral("ID COUNTER; GRUPO TEXT(25)") + letras);
                if (Vacia(t)) {
                    Insertar(t, {{QStringLiteral("GRUPO"), QStringLiteral("_TODOS")}});
                    Insertar(t, {{QStringLiteral("GRUPO"), QStringLiteral("_VARIOS")}});
                }
            }
            CrearTabla(QStringLiteral("TCI"),
                       QStringLiteral("ID COUNTER; CODIGO TEXT(20); COMIENZO DATETIME; FIN "
                                      "DATETIME; DIACOMPLETO BIT; ESTADO INTEGER; "
                                      "PRIVADO BIT; RECURSO TEXT(30); NOTAS MEMO; COLOR INTEGER; "
                                      "AVISADO LOGICAL; CITASREP LOGICAL; "
                                      "CADUCA LOGICAL; CITASREPCOD TEXT(15)"));
            CrearTabla(QStringLiteral("TCIClases"), QStringLiteral("ID COUNTER; CLASE TEXT(25)"));
            // Inserts 16 rows: the six named classes followed by ten dotted placeholders.
            for (const QString& c : ClasesCitasIniciales())
                Insertar(QStringLiteral("TCIClases"), {{QStringLiteral("CLASE"), c}});
            // A unique index over ID. It is recorded only in the engine schema, not in JetTablas
            // or JetColumnas.
            CrearIndiceUnico(QStringLiteral("CitasIdx"), QStringLiteral("TCI"),
                             {QStringLiteral("ID")});
            CrearTabla(QStringLiteral("TCO"),
                       QStringLiteral("ID COUNTER; Tipo TEXT(3); Nombre TEXT(30); Superior "
                                      "TEXT(30); Usuario TEXT(30); PASS TEXT(50); "
                                      "Web TEXT(80); XFecha DATETIME; XCaduca DATETIME; Notas "
                                      "MEMO; FIC LONGBINARY; FICNOM TEXT(255)"));
            if (Vacia(QStringLiteral("TCO")))
                Insertar(QStringLiteral("TCO"),
                         {{QStringLiteral("Tipo"), QStringLiteral("C")},
                          {QStringLiteral("Nombre"), kNombreArchivoContras}});
            CrearTabla(QStringLiteral("Tareas"),
                       QStringLiteral("ID COUNTER; NOTAS MEMO; TERMINADO LOGICAL; FECHA DATETIME; "
                                      "FECHADUE DATETIME; FECHACOMPLETA DATETIME; "
                                      "PRIORIDAD INTEGER; COMPLETADO INTEGER; PROYECTO TEXT(30)"));
            // In this table the COUNTER is IDx. ID is a text column that gets its seed value from
            // GetIDFromDate.
            CrearTabla(
                QStringLiteral("TAGEmpresa"),
                QStringLiteral(
                    "IDx COUNTER; ID TEXT(20); GRUPO TEXT(25); ORGANIZACION TEXT(55); TIPO "
                    "TEXT(40); CIF TEXT(15); "
                    "DIRECCION TEXT(55); POLIGONO TEXT(50); POBLACION TEXT(45); PROVINCIA "
                    "TEXT(30); CODPOST TEXT(10); "
                    "PAIS TEXT(25); EMAIL TEXT(50); WEB TEXT(50); TELEFONO1 TEXT(15); TEL1DESC "
                    "TEXT(50); TELEFONO2 TEXT(15); "
                    "TEL2DESC TEXT(50); MOVIL TEXT(15); FAXEMPRESA TEXT(15); CONTACTO TEXT(60); "
                    "Nota IMAGE; OBSERVA MEMO; "
                    "DIRCOMP TEXT(60); IDXLetra TEXT(1); FECHAreg DATETIME; MODIFreg DATETIME"));
            if (Vacia(QStringLiteral("TAGEmpresa")))
                Insertar(QStringLiteral("TAGEmpresa"),
                         {{QStringLiteral("ID"), GetIDFromDate()},
                          {QStringLiteral("ORGANIZACION"), QStringLiteral(" ")}});
            CrearTabla(QStringLiteral("TAGPersonal"),
                       QStringLiteral("IDx COUNTER; ID TEXT(20); GRUPO TEXT(25); NOMBRE TEXT(30); "
                                      "APELLIDOS TEXT(50); SOBRENOMBRE TEXT(40); "
                                      "DNI TEXT(12); DIRECCION TEXT(55); POBLACION TEXT(45); "
                                      "PROVINCIA TEXT(30); CODPOST TEXT(10); PAIS TEXT(25); "
                                      "TELEFONO1 TEXT(15); TEL1DESC TEXT(50); TELEFONO2 TEXT(15); "
                                      "TEL2DESC TEXT(50); TELEFONO3 TEXT(15); "
                                      "TEL3DESC TEXT(50); FAX TEXT(15); MOVIL TEXT(15); MOVILDESC "
                                      "TEXT(50); MOVIL2 TEXT(15); MOVIL2DESC TEXT(50); "
                                      "BUSCAPER TEXT(15); EMAIL TEXT(50); EMAIL2 TEXT(50); WEB "
                                      "TEXT(50); ORGANIZACION TEXT(55); PUESTO TEXT(35); "
                                      "DEPARTAMENTO TEXT(35); OFICINA TEXT(35); TELTRABAJO1 "
                                      "TEXT(15); TEL1TRADESC TEXT(50); TELTRABAJO2 TEXT(15); "
                                      "TEL2TRADESC TEXT(50); FAXTRABAJO TEXT(15); MOVILTRABAJO "
                                      "TEXT(15); BUSCA TEXT(15); EMAILTRABAJO TEXT(50); "
                                      "PROFESION TEXT(40); COMENTARIO MEMO; Nota IMAGE; FNAC "
                                      "DATETIME; FOTO LONGBINARY; FOTOTipo TEXT(5); "
                                      "NOMAPEL TEXT(90); DIRCOMP TEXT(60); IDXLetra TEXT(1); "
                                      "FECHAreg DATETIME; MODIFreg DATETIME"));
            if (Vacia(QStringLiteral("TAGPersonal")))
                Insertar(QStringLiteral("TAGPersonal"),
                         {{QStringLiteral("ID"), GetIDFromDate()},
                          {QStringLiteral("NOMBRE"), QStringLiteral(" ")}});
            // Email addresses are kept once in AGEmail; AGEmailPER and AGEmailEMP refer to them by
            // integer IDEmail.
            CrearTabla(QStringLiteral("AGEmail"), QStringLiteral("ID COUNTER; Email TEXT(250)"));
            CrearTabla(
                QStringLiteral("AGEmailPER"),
                QStringLiteral("ID COUNTER; IDAgenda INTEGER; IDEmail INTEGER; Posicion INTEGER"));
            CrearTabla(
                QStringLiteral("AGEmailEMP"),
                QStringLiteral("ID COUNTER; IDAgenda INTEGER; IDEmail INTEGER; Posicion INTEGER"));
            CrearTabla(
                QStringLiteral("GestorNotas"),
                QStringLiteral(
                    "ID COUNTER; Tipo TEXT(3); Nombre TEXT(50); Superior TEXT(50); Nota IMAGE"));
            if (Vacia(QStringLiteral("GestorNotas")))
                Insertar(QStringLiteral("GestorNotas"),
                         {{QStringLiteral("Tipo"), QStringLiteral("C")},
                          {QStringLiteral("Nombre"), QStringLiteral("Notas")}});
            CrearTabla(QStringLiteral("Mailings"),
                       QStringLiteral("ID COUNTER; Agenda TEXT(20); GRUPO TEXT(25); Sujeto "
                                      "TEXT(250); Fecha DATETIME; Enviados INTEGER; "
                                      "Totales INTEGER; Erroneos INTEGER; Tiempo TEXT(20); AGT "
                                      "TEXT(40); ENT TEXT(40)"));
        },
        [this] { CrearVacia(); }, [temporal] { return temporal; });
}

// --- BUA.DB

TBUA::TBUA(const QString& carpeta, const QByteArray& clave)
    : TAlmacenLegado(carpeta, QStringLiteral("BUA.DB"), clave) {}

// Reads the first row of the Version table in insertion order. A NULL Version throws instead of
// being read as 0.
int TBUA::LeerVersion() {
    const QVariant v =
        BD().ValorSQL(QStringLiteral("SELECT Version FROM Version ORDER BY rowid LIMIT 1"));
    if (v.isNull())
        throw EJetError(QStringLiteral("BUA.DB no tiene versión."));
    return v.toInt();
}

// Builds a BUA.DB store at version 18 in one transaction. It seeds one user row, an SMTP row with
// Autenticacion false, a POP row with Puerto 0 and, when Contras is empty, its root record.
void TBUA::CrearBaseDatos() {
    const QString temporal = RutaCopia() + QStringLiteral(".creando");
    CrearCompleta(
        *this,
        [this] {
            CrearTabla(QStringLiteral("Version"), QStringLiteral("ID COUNTER; Version INTEGER"));
            Insertar(QStringLiteral("Version"), {{QStringLiteral("Version"), 18}});
            CrearTabla(QStringLiteral("Usuario"),
                       QStringLiteral(
                           "ID COUNTER; PrimeraVez LOGICAL; PASS TEXT(20); PASSCONTRAS TEXT(20)"));
            Insertar(QStringLiteral("Usuario"), {{QStringLiteral("PrimeraVez"), true},
                                                 {QStringLiteral("PASS"), QString()},
                                                 {QStringLiteral("PASSCONTRAS"), QString()}});
            CrearTabla(
                QStringLiteral("EmailServidorSMTP"),
                QStringLiteral("ID COUNTER; Servidor TEXT(50); Puerto INTEGER; Autenticacion BIT; "
                               "Usuario TEXT(50); Pass TEXT(50); IncluirNombre BIT"));
            Insertar(QStringLiteral("EmailServidorSMTP"),
                     {{QStringLiteral("Autenticacion"), false}});
            CrearTabla(QStringLiteral("EmailCuentasPOP"),
                       QStringLiteral("ID COUNTER; Servidor TEXT(50); Puerto INTEGER; Usuario "
                                      "TEXT(50); Pass TEXT(50); Email TEXT(100)"));
            Insertar(QStringLiteral("EmailCuentasPOP"), {{QStringLiteral("Puerto"), 0}});
            CrearTabla(QStringLiteral("Contras"),
                       QStringLiteral("ID COUNTER; Tipo TEXT(3); Nombre TEXT(35); Superior "
                                      "TEXT(35); Usuario TEXT(35); PASS TEXT(60); Web TEXT(100); "
                                      "XFecha DATETIME; XCaduca DATETIME; Notas MEMO; Nota IMAGE; "
                                      "FIC LONGBINARY; FICNOM TEXT(255)"));
            if (Vacia(QStringLiteral("Contras")))
                Insertar(QStringLiteral("Contras"),
                         {{QStringLiteral("Tipo"), QStringLiteral("C")},
                          {QStringLiteral("Nombre"), kNombreArchivoContras}});
            CrearTabla(QStringLiteral("AGIndicePer"),
                       QStringLiteral("ID COUNTER; IDAgenda INTEGER; Grupo TEXT(25); Letra "
                                      "TEXT(1); Indice TEXT(100)"));
            CrearTabla(QStringLiteral("AGIndiceEmp"),
                       QStringLiteral("ID COUNTER; IDAgenda INTEGER; Grupo TEXT(25); Letra "
                                      "TEXT(1); Indice TEXT(100)"));
            CrearTabla(QStringLiteral("AGMruPer"), QStringLiteral("ID COUNTER; Texto TEXT(100)"));
            CrearTabla(QStringLiteral("AGMruEmp"), QStringLiteral("ID COUNTER; Texto TEXT(100)"));
            CrearTabla(QStringLiteral("Notas"),
                       QStringLiteral("ID COUNTER; Fecha DATETIME; Existe BIT; Nota IMAGE; Color "
                                      "INTEGER; Crypt BIT"));
            // The bank parts are held as text of fixed width, so leading zeros in codes such as
            // CODBanco are kept.
            CrearTabla(
                QStringLiteral("CONTABancos"),
                QStringLiteral("ID COUNTER; CODBanco TEXT(4); CODSucursal TEXT(4); DC TEXT(2); "
                               "Numero TEXT(10); Alias TEXT(50); Entidad TEXT(100)"));
            CrearTabla(
                QStringLiteral("CONTATarjetas"),
                QStringLiteral("ID COUNTER; IDBanco INTEGER; Tipo TEXT(50); Numero TEXT(20); "
                               "FormaPago INTEGER; SaldoLimite CURRENCY; Caduca DATE"));
            CrearTabla(QStringLiteral("CONTACuentas"),
                       QStringLiteral("ID COUNTER; Tipo TEXT(3); Alias TEXT(25); AliasCat "
                                      "TEXT(25); AliasTot TEXT(50); IDx INTEGER; Notas MEMO; "
                                      "Fecha DATETIME; SICobros BIT; SIPagos BIT; CapInicial "
                                      "CURRENCY; Saldo CURRENCY"));
            // Cobro, Pago and Saldo are CURRENCY, stored with a Jet length of 8, while PartiNum
            // and PartiSaldo are FLOAT.
            CrearTabla(QStringLiteral("CONTAMovimientos"),
                       QStringLiteral("ID COUNTER; Fecha DATETIME; CuentaTipo TEXT(3); Cuenta "
                                      "TEXT(25); CuentaCat TEXT(25); CuentaTot TEXT(50); "
                                      "Descripcion TEXT(255); AliasTipo TEXT(3); Alias TEXT(25); "
                                      "AliasCat TEXT(25); AliasTot TEXT(50); Cobro CURRENCY; "
                                      "Pago CURRENCY; Saldo CURRENCY; PartiNum FLOAT; PartiSaldo "
                                      "FLOAT; FecApunte DATETIME; Apuntado BIT"));
            CrearTabla(QStringLiteral("CONTAFondos"),
                       QStringLiteral("ID COUNTER; IDBanco INTEGER; CuentaNum TEXT(30)"));
            CrearTabla(QStringLiteral("CONTAPlanes"),
                       QStringLiteral("ID COUNTER; IDBanco INTEGER; FecInicial DATETIME; "
                                      "Aportacion CURRENCY; Automaticos BIT"));
            CrearTabla(QStringLiteral("CONTAApuntesTarjetas"),
                       QStringLiteral("ID COUNTER; Cuenta TEXT(25); tarjeta TEXT(25); Fecha "
                                      "DATETIME; FechaApunte DATETIME; Concepto TEXT(25); "
                                      "ConceptoCat TEXT(25); ConceptoTot TEXT(50); Descripcion "
                                      "TEXT(255); Pago CURRENCY"));
        },
        [this] { CrearVacia(); }, [temporal] { return temporal; });
}
