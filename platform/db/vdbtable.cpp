/*
 * Presents one SQLite table as a browsable, editable dataset. The cursor is the vector filas_ of
 * rowids, read by Cargar in the active index's order and under the filter, and the current row's
 * fields are fetched one row at a time through the prepared leerFila_. Reading is lazy:
 * LeerAlNecesitar and Post only mark the list sucio_ with a row to land on, and Asegurar, called
 * before any read of the position, either reads the whole list again or, after a few local edits
 * with no other writes, puts the moved rows in place by binary search in Colocar. Changes collect
 * in cambios_ through SetValue and are written by Post.
 */
#include "vdbtable.h"

#include "vdbsentencia.h"

#include <algorithm>
#include <sqlite3.h>

namespace {
// Past this many rows added or moved, reading every row id once is the cheaper way.
constexpr std::size_t kMaxPendientes = 32;
} // namespace

TVDBTable::TVDBTable(TVDBDatabase* bd, const QString& tabla) : bd_(bd), tabla_(tabla) {}

TVDBTable::~TVDBTable() {
    Close();
}

void TVDBTable::ComprobarActiva() const {
    if (!Active())
        throw EVDBError(QStringLiteral("La tabla %1 no está abierta.").arg(tabla_));
}

void TVDBTable::ComprobarCerrada() const {
    if (Active())
        throw EVDBError(QStringLiteral("La tabla %1 está abierta.").arg(tabla_));
}

void TVDBTable::SetDatabase(TVDBDatabase* bd) {
    ComprobarCerrada();
    bd_ = bd;
}

// Allowed only while closed; the index name is dropped with the old table.
void TVDBTable::SetTableName(const QString& tabla) {
    ComprobarCerrada();
    tabla_ = tabla;
    indice_.clear();
}

// While closed the name is only stored and Open checks it. While open it is checked, pending
// changes are posted, and the current row is remembered so the next access lands on it in the new
// order.
void TVDBTable::SetIndexName(const QString& indice) {
    if (!Active()) {
        indice_ = indice;
        return;
    }
    if (!indice.isEmpty() && !def_.Indice(indice))
        throw EVDBError(
            QStringLiteral("La tabla %1 no tiene el índice %2.").arg(def_.nombre, indice));
    ComprobarNavegacion();
    // Still on the first row of an unread table: that row alone is looked up.
    const qint64 marca =
        sucio_ && alPrincipio_ && filaTras_ == 0 ? BuscarPrimera(QString(), {}) : Bookmark();
    indice_ = indice;
    // An empty name leaves ordenIndice_ empty, which orders the rows by rowid alone.
    ordenIndice_ = indice.isEmpty() ? QStringList() : def_.Indice(indice)->columnas;
    LeerAlNecesitar(marca);
}

void TVDBTable::Open() {
    if (Active())
        return;
    if (!bd_ || !bd_->Connected())
        throw EVDBError(
            QStringLiteral("La base de datos de la tabla %1 no está abierta.").arg(tabla_));
    // The index is checked before anything is prepared, so an unknown name throws with the table
    // still closed.
    def_ = bd_->Tabla(tabla_);
    ordenIndice_.clear();
    if (!indice_.isEmpty()) {
        const TIndiceDef* ind = def_.Indice(indice_);
        if (!ind)
            throw EVDBError(
                QStringLiteral("La tabla %1 no tiene el índice %2.").arg(def_.nombre, indice_));
        ordenIndice_ = ind->columnas;
    }
    QStringList columnas;
    for (const TColumnaDef& c : def_.columnas)
        columnas << IdentificadorSql(c.nombre);
    // Every column is selected in def_ order, so result column i is def_.columnas[i], as
    // LeerActual reads it.
    leerFila_ = std::make_unique<TSentenciaVdr>(
        *bd_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                  .arg(columnas.join(QStringLiteral(", ")), IdentificadorSql(def_.nombre)));
    estado_ = TEstadoDataSet::dsBrowse;
    bd_->Registrar(this);
    // No rows are read yet: the first access reads the list and stays on its first row.
    LeerAlNecesitar(0);
}

// Marks the list stale with fila as the row to land on, 0 meaning none; rows waiting to be put in
// place are dropped because a full read will follow.
void TVDBTable::LeerAlNecesitar(qint64 fila) {
    sucio_ = true;
    alPrincipio_ = true;
    filaTras_ = fila;
    posAntes_ = 0;
    pendientes_.clear();
    colocar_ = false;
}

void TVDBTable::Close() {
    if (!Active())
        return;
    cambios_.clear();
    leerFila_.reset();
    filas_.clear();
    pendientes_.clear();
    colocar_ = false;
    posDe_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    filaLeida_ = 0;
    estado_ = TEstadoDataSet::dsInactive;
    if (bd_)
        bd_->Desregistrar(this);
}

// Throws on a closed table as well as on an unknown field.
int TVDBTable::Columna(const QString& nombre) const {
    ComprobarActiva();
    const int i = def_.PosColumna(nombre);
    if (i < 0)
        throw EVDBError(
            QStringLiteral("El campo %1 no existe en la tabla %2.").arg(nombre, def_.nombre));
    return i;
}

// Builds the WHERE text from filtro_ plus an optional extra condition, appending the values to
// valores in the order of their "?" marks. Operators are checked against a fixed list because they
// go into the SQL text; column names pass through IdentificadorSql, and values only ever go as
// parameters.
QString TVDBTable::Where(QVariantList& valores, const QString& extra) const {
    static const QStringList operadores = {
        QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),   QStringLiteral("<="),
        QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("LIKE")};
    QStringList partes;
    for (const TCondicionVdr& c : filtro_) {
        const TColumnaDef& col = def_.columnas[Columna(c.campo)];
        const QString op = c.operador.trimmed().toUpper();
        if (!operadores.contains(op))
            throw EVDBError(QStringLiteral("Operador de filtro no válido: %1.").arg(c.operador));
        if (op == QLatin1String("LIKE")) {
            // LIKE folds both sides through PLEGAR, so a pattern matches without regard to
            // capitals, accents or Ñ/ñ.
            partes << QStringLiteral("PLEGAR(%1) LIKE PLEGAR(?)").arg(IdentificadorSql(col.nombre));
            valores << QVariant(c.valor.toString());
        } else {
            partes << QStringLiteral("%1 %2 ?").arg(IdentificadorSql(col.nombre), op);
            // The value is normalized to the column's type so it compares with the stored form.
            valores << NormalizarValor(col, c.valor, false);
        }
    }
    if (!extra.isEmpty())
        partes << extra;
    return partes.isEmpty() ? QString()
                            : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

// rowid always closes the order, so no two rows tie; Colocar's binary search needs that, and
// Cargar, Colocar and BuscarPrimera use this same text so they agree.
QString TVDBTable::OrderBy() const {
    QStringList orden;
    // Text in index order is a list for the eye: Spanish order, not code points.
    for (const QString& c : ordenIndice_) {
        const int i = def_.PosColumna(c);
        const bool texto = i >= 0 && def_.columnas[i].tipo == TTipoCampo::VarChar;
        orden << IdentificadorSql(c) + (texto ? QStringLiteral(" COLLATE ESPANOL") : QString());
    }
    orden << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
}

// Reads only rowids and starts the cached state over: the position map, the read row and rows
// waiting to be placed.
void TVDBTable::Cargar() const {
    QVariantList valores;
    const QString sql = QStringLiteral("SELECT rowid FROM %1").arg(IdentificadorSql(def_.nombre)) +
                        Where(valores) + OrderBy();
    TSentenciaVdr st(*bd_, sql);
    st.EnlazarTodos(valores);
    filas_.clear();
    while (st.Paso())
        filas_.push_back(st.Entero(0));
    posDe_.clear();
    filaLeida_ = 0;
    sucio_ = false;
    alPrincipio_ = false;
    pendientes_.clear();
    colocar_ = false;
    // This count of the connection's writes lets Post and Delete tell whether anything else has
    // written since the list was read.
    cambiosVistos_ = CambiosConexion();
    // Only a cursor with an order or a filter puts rows in their place later (Colocar).
    versionVista_ = ordenIndice_.isEmpty() && filtro_.isEmpty() ? -1 : VersionFichero();
}

// -1 stands for unknown; Post and Delete trust cambiosVistos_ only when it is 0 or more.
qint64 TVDBTable::CambiosConexion() const {
    return bd_ && bd_->Handle() ? sqlite3_total_changes(bd_->Handle()) : -1;
}

// SQLite changes data_version when another connection commits to the file, not for this
// connection's own writes.
qint64 TVDBTable::VersionFichero() const {
    return bd_->ValorSQL(QStringLiteral("PRAGMA data_version")).toLongLong();
}

// Each pending row is taken out of filas_, then a binary search asks SQLite which of the row and
// the middle one comes first. With filas_ [4, 9, 2] and row 7 now between 9 and 2: medio 1
// compares 7 with 9, 9 comes first, bajo becomes 2; medio 2 compares 7 with 2, 7 comes first, alto
// becomes 2; 7 goes in at 2, giving [4, 9, 7, 2].
bool TVDBTable::Colocar() const {
    // Which of two rows comes first, in the very order Cargar reads them in.
    TSentenciaVdr orden(*bd_, QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (?, ?)")
                                      .arg(IdentificadorSql(def_.nombre)) +
                                  OrderBy());
    // The lowest index whose row changed, so posDe_ is patched only from there on.
    std::size_t desde = filas_.size();
    for (const qint64 fila : pendientes_) {
        if (const auto it = std::find(filas_.begin(), filas_.end(), fila); it != filas_.end()) {
            desde = std::min(desde, static_cast<std::size_t>(it - filas_.begin()));
            filas_.erase(it);
        }
        std::size_t bajo = 0;
        std::size_t alto = filas_.size();
        while (bajo < alto) {
            const std::size_t medio = bajo + (alto - bajo) / 2;
            // Each comparison rewinds the statement and binds both rows again, since Reiniciar
            // clears them.
            orden.Reiniciar();
            orden.Enlazar(1, fila);
            orden.Enlazar(2, filas_[medio]);
            // A row missing means the table changed behind this cursor: it is read again.
            if (!orden.Paso())
                return false;
            const qint64 primera = orden.Entero(0);
            if (!orden.Paso())
                return false;
            if (primera == fila)
                alto = medio;
            else
                bajo = medio + 1;
        }
        desde = std::min(desde, bajo);
        filas_.insert(filas_.begin() + static_cast<std::ptrdiff_t>(bajo), fila);
    }
    orden.Reiniciar();
    // An empty posDe_ has not been built yet; IrAFila builds it in full when needed.
    if (!posDe_.isEmpty())
        for (std::size_t i = desde; i < filas_.size(); ++i)
            posDe_.insert(filas_[i], static_cast<int>(i));
    pendientes_.clear();
    colocar_ = false;
    sucio_ = false;
    return true;
}

// Does nothing while the list is current. When the target row is not in the new list (0, or the
// row is gone), the cursor stays at the old position clamped to the list, and at the start of a
// fresh list it also reports Bof.
void TVDBTable::Asegurar() const {
    if (!sucio_)
        return;
    const bool alPrincipio = alPrincipio_;
    alPrincipio_ = false;
    // Colocar giving false, when a compared row has vanished, falls back to a full read.
    if (!colocar_ || !Colocar())
        Cargar();
    if (!IrAFila(filaTras_)) {
        QuedarseEn(posAntes_);
        if (alPrincipio)
            bof_ = true;
    }
}

// The extra condition is appended after the filter's parts, so rowid goes after the filter's
// values to match the "?" order.
bool TVDBTable::CumpleFiltro(qint64 rowid) const {
    QVariantList valores;
    const QString where = Where(valores, QStringLiteral("rowid = ?"));
    valores << rowid;
    TSentenciaVdr st(*bd_,
                     QStringLiteral("SELECT 1 FROM %1").arg(IdentificadorSql(def_.nombre)) + where);
    st.EnlazarTodos(valores);
    return st.Paso();
}

// Eof, Bof, RecordCount and RecNo each read a stale list before answering.
bool TVDBTable::Eof() const {
    Asegurar();
    return eof_;
}

bool TVDBTable::Bof() const {
    Asegurar();
    return bof_;
}

int TVDBTable::RecordCount() const {
    Asegurar();
    return static_cast<int>(filas_.size());
}

int TVDBTable::RecNo() const {
    Asegurar();
    return pos_ + 1;
}

// The current row is checked first; otherwise the rowid-to-position map is built once per read of
// the list and looked up. 0 is never a row.
bool TVDBTable::IrAFila(qint64 rowid) const {
    Asegurar();
    if (rowid == 0)
        return false;
    if (pos_ >= 0 && pos_ < static_cast<int>(filas_.size()) && filas_[pos_] == rowid) {
        eof_ = bof_ = false;
        return true;
    }
    if (posDe_.isEmpty())
        for (int i = 0; i < static_cast<int>(filas_.size()); ++i)
            posDe_.insert(filas_[i], i);
    const auto it = posDe_.constFind(rowid);
    if (it == posDe_.constEnd())
        return false;
    pos_ = *it;
    eof_ = bof_ = false;
    return true;
}

// The read row is cached by rowid in filaLeida_. With no current row, or a row that is gone, every
// field reads as null; the reset afterwards ends the statement's read.
void TVDBTable::LeerActual() const {
    const qint64 fila = Bookmark();
    if (fila == filaLeida_)
        return;
    actual_.fill(QVariant(), def_.columnas.size());
    filaLeida_ = fila;
    if (fila == 0)
        return;
    Q_ASSERT(leerFila_); // prepared when the table opened; a closed table has no row
    leerFila_->Reiniciar();
    leerFila_->Enlazar(1, fila);
    if (leerFila_->Paso())
        for (int i = 0; i < def_.columnas.size(); ++i)
            actual_[i] = leerFila_->Valor(i, def_.columnas[i].tipo);
    leerFila_->Reiniciar();
}

// A stale list reports its target row without reading, except at the start with no target, where
// the list must be read to know the first row. A closed table or a position outside the list gives
// 0.
qint64 TVDBTable::Bookmark() const {
    if (sucio_ && alPrincipio_ && filaTras_ == 0)
        Asegurar();
    if (sucio_)
        return filaTras_;
    if (!Active() || pos_ < 0 || pos_ >= static_cast<int>(filas_.size()))
        return 0;
    return filas_[pos_];
}

// A row missing from the current list may have been added since it was read, so the list is read
// again once before giving up.
bool TVDBTable::GotoBookmark(qint64 marca) {
    ComprobarNavegacion();
    if (IrAFila(marca))
        return true;
    Cargar();
    return IrAFila(marca);
}

// Moving the cursor first posts any pending Append or Edit.
void TVDBTable::ComprobarNavegacion() {
    ComprobarActiva();
    if (estado_ != TEstadoDataSet::dsBrowse)
        Post();
}

void TVDBTable::Refresh() {
    ComprobarNavegacion();
    const qint64 marca = Bookmark();
    const int antes = sucio_ ? posAntes_ : pos_;
    Cargar();
    if (!IrAFila(marca))
        QuedarseEn(antes);
}

// Clamps to the list: antes 7 with 5 rows gives pos_ 4; with no rows pos_ is -1 and both Eof and
// Bof are true.
void TVDBTable::QuedarseEn(int antes) const {
    const int n = RecordCount();
    pos_ = std::min(std::max(antes, 0), n - 1);
    eof_ = bof_ = n == 0;
}

// First and Last always read the list again, so they also pick up other writes.
void TVDBTable::First() {
    ComprobarNavegacion();
    Cargar();
    pos_ = filas_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = filas_.empty();
}

void TVDBTable::Last() {
    ComprobarNavegacion();
    Cargar();
    pos_ = static_cast<int>(filas_.size()) - 1;
    eof_ = true;
    bof_ = filas_.empty();
}

void TVDBTable::Next() {
    ComprobarNavegacion();
    Asegurar();
    if (pos_ + 1 < static_cast<int>(filas_.size())) {
        ++pos_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void TVDBTable::Prior() {
    ComprobarNavegacion();
    Asegurar();
    if (pos_ > 0) {
        --pos_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

// The first rowid in cursor order matching both the filter and the condition, or 0 when none does;
// an empty condition gives the cursor's first row.
qint64 TVDBTable::BuscarPrimera(const QString& condicion, const QVariantList& valores) {
    QVariantList todos;
    const QString where = Where(todos, condicion);
    todos += valores;
    TSentenciaVdr st(*bd_,
                     QStringLiteral("SELECT rowid FROM %1").arg(IdentificadorSql(def_.nombre)) +
                         where + OrderBy() + QStringLiteral(" LIMIT 1"));
    // The filter's values come first in the text, the look-up's after them.
    st.EnlazarTodos(todos);
    return st.Paso() ? st.Entero(0) : 0;
}

// A key may give fewer values than the index has columns: with an index on two columns and one
// value, the first row matching that one column is found.
bool TVDBTable::FindKey(const QVariantList& valores) {
    ComprobarNavegacion();
    if (indice_.isEmpty())
        throw EVDBError(QStringLiteral("La tabla %1 no tiene índice activo.").arg(def_.nombre));
    if (valores.isEmpty() || valores.size() > ordenIndice_.size())
        throw EVDBError(QStringLiteral("Clave no válida para el índice %1.").arg(indice_));
    QStringList partes;
    QVariantList normalizados;
    for (int i = 0; i < valores.size(); ++i) {
        const TColumnaDef& col = def_.columnas[Columna(ordenIndice_[i])];
        partes << QStringLiteral("%1 = ?").arg(IdentificadorSql(col.nombre));
        normalizados << NormalizarValor(col, valores[i], false);
    }
    const qint64 fila = BuscarPrimera(partes.join(QStringLiteral(" AND ")), normalizados);
    return fila != 0 && GotoBookmark(fila);
}

// The index changes only when the name differs without regard to case; SetIndexName throws for a
// name the table lacks.
bool TVDBTable::Find(const QString& indice, const QVariantList& valores) {
    if (indice.compare(indice_, Qt::CaseInsensitive) != 0)
        SetIndexName(indice);
    return FindKey(valores);
}

// sinMayusculas compares the text folded through PLEGAR; otherwise the value is normalized to the
// column's type first.
bool TVDBTable::Locate(const QString& campo, const QVariant& valor, bool sinMayusculas) {
    ComprobarNavegacion();
    const TColumnaDef& col = def_.columnas[Columna(campo)];
    const QString id = IdentificadorSql(col.nombre);
    const qint64 fila =
        sinMayusculas
            ? BuscarPrimera(QStringLiteral("PLEGAR(%1) = PLEGAR(?)").arg(id), {valor.toString()})
            : BuscarPrimera(QStringLiteral("%1 = ?").arg(id), {NormalizarValor(col, valor, false)});
    return fila != 0 && GotoBookmark(fila);
}

// While closed the conditions are only stored; while open First applies them at once, and Where
// throws there on an unknown field or operator.
void TVDBTable::SetFiltro(const QVector<TCondicionVdr>& condiciones) {
    if (Active()) {
        ComprobarNavegacion();
        const QVector<TCondicionVdr> anterior = filtro_;
        filtro_ = condiciones;
        try {
            First();
        } catch (...) {
            // A refused filter leaves the table as it was.
            filtro_ = anterior;
            First();
            throw;
        }
    } else {
        filtro_ = condiciones;
    }
}

// A pending change is dropped, not posted, before every row is deleted.
void TVDBTable::EmptyTable() {
    ComprobarActiva();
    Cancel();
    bd_->ExecSQL(QStringLiteral("DELETE FROM %1").arg(IdentificadorSql(def_.nombre)));
    First();
}

// Pending changes are posted first; an Append with no values set inserts the table's defaults.
void TVDBTable::Append() {
    ComprobarNavegacion();
    cambios_.clear();
    estado_ = TEstadoDataSet::dsInsert;
}

// Already editing or inserting, the collected changes are kept.
void TVDBTable::Edit() {
    ComprobarActiva();
    if (estado_ != TEstadoDataSet::dsBrowse)
        return;
    if (Bookmark() == 0)
        throw EVDBError(QStringLiteral("No hay registro actual en la tabla %1.").arg(def_.nombre));
    cambios_.clear();
    estado_ = TEstadoDataSet::dsEdit;
}

void TVDBTable::Post() {
    ComprobarActiva();
    if (estado_ == TEstadoDataSet::dsBrowse)
        return;
    // Sorted column numbers keep the names and values in the same order.
    QList<int> columnas = cambios_.keys();
    std::sort(columnas.begin(), columnas.end());
    QStringList nombres;
    QVariantList valores;
    for (int c : columnas) {
        nombres << IdentificadorSql(def_.columnas[c].nombre);
        valores << cambios_.value(c);
    }
    const QString tabla = IdentificadorSql(def_.nombre);
    // Whether filas_ has seen every write of the connection but this one.
    const bool propios = cambiosVistos_ >= 0 && CambiosConexion() == cambiosVistos_;
    qint64 fila = 0;
    if (estado_ == TEstadoDataSet::dsInsert) {
        if (nombres.isEmpty()) {
            bd_->ExecSQL(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabla));
        } else {
            QStringList marcas;
            for (int i = 0; i < nombres.size(); ++i)
                marcas << QStringLiteral("?");
            bd_->ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(tabla, nombres.join(QStringLiteral(", ")),
                                  marcas.join(QStringLiteral(", "))),
                         valores);
        }
        // The new row's rowid, which the cursor follows below.
        fila = bd_->UltimoId();
    } else {
        // An edit that changed no column writes nothing.
        fila = Bookmark();
        if (!nombres.isEmpty()) {
            QStringList asignaciones;
            for (const QString& n : nombres)
                asignaciones << n + QStringLiteral(" = ?");
            valores << fila;
            bd_->ExecSQL(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                             .arg(tabla, asignaciones.join(QStringLiteral(", "))),
                         valores);
        }
    }
    // If another write happened in between, -1 turns off placing rows in place until the list is
    // read again.
    cambiosVistos_ = propios ? CambiosConexion() : -1;
    const bool anadida = estado_ == TEstadoDataSet::dsInsert;
    // An edit moves the row only through a column of the order or of the filter.
    bool mueve = anadida;
    for (const QString& c : ordenIndice_)
        mueve = mueve || columnas.contains(def_.PosColumna(c));
    for (const TCondicionVdr& c : filtro_)
        mueve = mueve || columnas.contains(def_.PosColumna(c.campo));
    cambios_.clear();
    estado_ = TEstadoDataSet::dsBrowse;
    filaLeida_ = 0;
    // Only a current list in rowid order with no filter can simply take the new row at its end.
    if (anadida && !sucio_ && filtro_.isEmpty() && ordenIndice_.isEmpty()) {
        // In the order rows were added a new row is the last one.
        filas_.push_back(fila);
        if (!posDe_.isEmpty())
            posDe_.insert(fila, static_cast<int>(filas_.size()) - 1);
        pos_ = static_cast<int>(filas_.size()) - 1;
        eof_ = bof_ = false;
        return;
    }
    if (!mueve)
        return; // the row keeps its place
    // Where the cursor falls back to if the row is not found after the list is read.
    const int antes = sucio_ ? posAntes_ : pos_;
    if (!filtro_.isEmpty() && !CumpleFiltro(fila)) {
        // The row left the filtered set: stay at the same place in it.
        Cargar();
        QuedarseEn(antes);
        return;
    }
    // Another connection's commit since filas_ was read leaves its place unknown.
    if (propios && (!sucio_ || colocar_) && pendientes_.size() < kMaxPendientes &&
        versionVista_ >= 0 && VersionFichero() == versionVista_) {
        // Placing in place needs: no other write on this connection, a current list or one already
        // waiting to place rows, fewer than kMaxPendientes rows waiting, and no other connection's
        // commit. Otherwise the next access reads the whole list.
        pendientes_.push_back(fila);
        colocar_ = true;
    } else {
        pendientes_.clear();
        colocar_ = false;
    }
    // The cursor follows the posted row once the list is brought up to date.
    sucio_ = true;
    alPrincipio_ = false;
    filaTras_ = fila;
    posAntes_ = antes;
}

void TVDBTable::Cancel() {
    if (!Active())
        return;
    cambios_.clear();
    estado_ = TEstadoDataSet::dsBrowse;
}

// During an insert Delete only drops the unsaved row. Asegurar brings filas_ up to date so pos_
// indexes the row that is erased.
void TVDBTable::Delete() {
    ComprobarActiva();
    if (estado_ == TEstadoDataSet::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    Asegurar();
    const qint64 fila = Bookmark();
    if (fila == 0)
        throw EVDBError(QStringLiteral("No hay registro actual en la tabla %1.").arg(def_.nombre));
    const bool propios = cambiosVistos_ >= 0 && CambiosConexion() == cambiosVistos_;
    bd_->ExecSQL(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(IdentificadorSql(def_.nombre)),
        {fila});
    cambiosVistos_ = propios ? CambiosConexion() : -1;
    const int antes = pos_;
    // The other rows keep their order: no need to read them again.
    filas_.erase(filas_.begin() + antes);
    // Positions after the deleted row have shifted, so the map is rebuilt when next needed.
    posDe_.clear();
    filaLeida_ = 0;
    const int n = static_cast<int>(filas_.size());
    // Deleting the last of 5 rows (antes 4) leaves pos_ 3 with Eof true; deleting the only row
    // leaves none current.
    if (n == 0) {
        pos_ = -1;
        eof_ = bof_ = true;
    } else if (antes >= n) {
        pos_ = n - 1;
        eof_ = true;
        bof_ = false;
    } else {
        pos_ = antes;
        eof_ = false;
        bof_ = antes == 0;
    }
}

QStringList TVDBTable::FieldNames() const {
    QStringList nombres;
    for (const TColumnaDef& c : def_.columnas)
        nombres << c.nombre;
    return nombres;
}

bool TVDBTable::HasField(const QString& nombre) const {
    return def_.PosColumna(nombre) >= 0;
}

TTipoCampo TVDBTable::FieldType(const QString& nombre) const {
    return def_.columnas[Columna(nombre)].tipo;
}

// While editing, a column not yet set reads from the stored row; while inserting it reads as null.
QVariant TVDBTable::GetValue(const QString& nombre) const {
    const int c = Columna(nombre);
    if (estado_ != TEstadoDataSet::dsBrowse) {
        if (const auto it = cambios_.constFind(c); it != cambios_.constEnd())
            return *it;
        if (estado_ == TEstadoDataSet::dsInsert)
            return QVariant();
    }
    LeerActual();
    return actual_.value(c);
}

// Values are normalized to the column's type as they are set, so Post writes the normalized form.
void TVDBTable::SetValue(const QString& nombre, const QVariant& valor) {
    const int c = Columna(nombre);
    if (estado_ == TEstadoDataSet::dsBrowse)
        throw EVDBError(QStringLiteral("La tabla %1 no está en modo de edición.").arg(def_.nombre));
    cambios_.insert(c, NormalizarValor(def_.columnas[c], valor));
}
