/*
 * Runs one SQL command on a TVDBDatabase and, for a SELECT, offers its result as a read-only
 * dataset whose cursor moves over filas_. Values reach each statement through Preparar: the
 * positional Params first, then the named ones. Open either reads every row at once or, when
 * Unidireccional, keeps the statement in st_ and reads FilasBloque rows at a time as Next passes
 * the end of the block, with base_ counting the rows before it. Blocks are read on the thread of
 * hilo_, the opening thread, and Close drops the statement and unregisters the query.
 */
#include "vdbquery.h"

#include "vdbsentencia.h"

#include <QThread>
#include <exception>

TVDBQuery::TVDBQuery() = default;

TVDBQuery::TVDBQuery(TVDBDatabase* bd, const QString& sql) : bd_(bd), sql_(sql) {}

TVDBQuery::~TVDBQuery() {
    Close();
}

// Close comes first so a result never outlives the text it came from, and both kinds of value are
// dropped, so they must be set again for each new text.
void TVDBQuery::SetSQL(const QString& sql) {
    Close();
    sql_ = sql;
    Params.clear();
    nombres_.clear();
}

// SQLite numbers parameters from 1, hence i + 1: Params[0] fills the first "?". EnlazarNombre
// raises EVDBError for a name the text does not have.
void TVDBQuery::Preparar(TSentenciaVdr& st) const {
    for (int i = 0; i < Params.size(); ++i)
        st.Enlazar(i + 1, Params[i]);
    for (auto it = nombres_.cbegin(); it != nombres_.cend(); ++it)
        st.EnlazarNombre(it.key(), it.value());
}

// With any named value the command goes through ExecSQLNombres and Params is not passed at all;
// otherwise Params alone is used.
int TVDBQuery::ExecSQL() {
    if (!bd_)
        throw EVDBError(QStringLiteral("La consulta no tiene base de datos."));
    if (nombres_.isEmpty())
        return bd_->ExecSQL(sql_, Params);
    return bd_->ExecSQLNombres(sql_, nombres_);
}

namespace {

// Rows a forward-only query holds at a time.
constexpr int FilasBloque = 512;

} // namespace

// A column with no declared type (an expression) keeps the value as SQLite stores it; a table
// column goes through Valor with the type Open recorded in columnas_.
QVector<QVariant> TVDBQuery::LeerFila(TSentenciaVdr& st) const {
    QVector<QVariant> fila(columnas_.size());
    for (int i = 0; i < columnas_.size(); ++i)
        fila[i] = st.TipoDeclarado(i).isEmpty() ? st.ValorCrudo(i) : st.Valor(i, columnas_[i].tipo);
    return fila;
}

void TVDBQuery::Open() {
    if (activa_)
        return;
    if (!bd_)
        throw EVDBError(QStringLiteral("La consulta no tiene base de datos."));
    // Preparing first means a bad text throws before any state of this query is touched.
    auto st = std::make_unique<TSentenciaVdr>(*bd_, sql_);
    Preparar(*st);
    columnas_.clear();
    filas_.clear();
    base_ = 0;
    for (int i = 0; i < st->Columnas(); ++i) {
        const QString decl = st->TipoDeclarado(i);
        TColumnaDef c = ColumnaDesdeDeclaracion(st->NombreColumna(i), decl, false);
        if (decl.isEmpty())
            c.tipo = TTipoCampo::Memo; // an expression: its value is kept as SQLite gives it
        columnas_ << c;
    }
    if (Unidireccional) {
        // The count reads the index the query would, not its rows' values.
        TSentenciaVdr cuenta(*bd_, QStringLiteral("SELECT count(*) FROM (%1)").arg(sql_));
        Preparar(cuenta);
        total_ = cuenta.Paso() ? int(cuenta.Entero(0)) : 0;
        // hilo_ is created here, so its thread() is the opening thread that LeerBloque reads on.
        st_ = std::move(st);
        hilo_ = std::make_unique<QObject>();
        agotada_ = false;
        // A failed first block drops st_ and hilo_, so the query is left inactive with nothing
        // held.
        try {
            LeerBloque();
        } catch (...) {
            st_.reset();
            hilo_.reset();
            throw;
        }
    } else {
        while (st->Paso())
            filas_ << LeerFila(*st);
    }
    // activa_ is set only once the rows are read, so a throw above leaves the query closed; base_
    // is still 0, so First reads nothing again.
    activa_ = true;
    bd_->Registrar(this);
    First();
}

// The next rows of a forward-only query (the first ones again, desdeElPrincipio) into filas_,
// read on the opening thread; at the end the statement is reset, which ends its read of the
// database.
void TVDBQuery::LeerBloque(bool desdeElPrincipio) {
    // A block shorter than FilasBloque means the statement is exhausted. For 1200 rows the blocks
    // are 512, 512 and 176, and the third sets agotada_; for exactly 1024 rows a third read finds
    // no rows and sets it then.
    const auto leer = [this, desdeElPrincipio] {
        if (desdeElPrincipio) {
            // Reiniciar also clears the bindings, so the values are bound again before the first
            // step.
            st_->Reiniciar();
            Preparar(*st_);
            agotada_ = false;
        }
        filas_.clear();
        while (filas_.size() < FilasBloque && st_->Paso())
            filas_ << LeerFila(*st_);
        if (filas_.size() < FilasBloque) {
            agotada_ = true;
            st_->Reiniciar();
        }
    };
    // On the opening thread the read runs directly; a blocking queued call made from that same
    // thread would wait on itself.
    if (QThread::currentThread() == hilo_->thread()) {
        leer();
        return;
    }
    // The exception raised on the opening thread is caught there and rethrown here, on the
    // caller's thread.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        hilo_.get(),
        [&] {
            try {
                leer();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void TVDBQuery::Close() {
    if (!activa_)
        return;
    activa_ = false;
    filas_.clear();
    columnas_.clear();
    st_.reset();
    hilo_.reset();
    base_ = total_ = 0;
    pos_ = -1;
    eof_ = bof_ = true;
    if (bd_)
        bd_->Desregistrar(this);
}

// With base_ 0 the first block is still in filas_ and no query runs.
void TVDBQuery::First() {
    if (st_ && base_ > 0) {
        // Past the first block: the query runs again from its start.
        base_ = 0;
        LeerBloque(true);
    }
    pos_ = filas_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = filas_.isEmpty();
}

void TVDBQuery::Last() {
    if (st_)
        SoloAvanza();
    pos_ = filas_.size() - 1;
    eof_ = true;
    bof_ = filas_.isEmpty();
}

// Past the block's end a forward-only query reads the next block: after row 512 base_ becomes 512,
// pos_ 0 and RecNo 513.
void TVDBQuery::Next() {
    if (pos_ + 1 < filas_.size()) {
        ++pos_;
        bof_ = eof_ = false;
        return;
    }
    if (st_ && !agotada_ && pos_ >= 0) {
        base_ += filas_.size();
        LeerBloque();
        pos_ = filas_.isEmpty() ? -1 : 0;
        bof_ = false;
        eof_ = filas_.isEmpty();
        return;
    }
    eof_ = true;
}

// A forward-only query throws before the position changes.
void TVDBQuery::Prior() {
    if (st_)
        SoloAvanza();
    if (pos_ > 0) {
        --pos_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void TVDBQuery::SoloLectura() const {
    throw EVDBError(QStringLiteral("El resultado de una consulta no se puede modificar."));
}

void TVDBQuery::SoloAvanza() const {
    throw EVDBError(QStringLiteral("Esta consulta solo se recorre hacia delante."));
}

void TVDBQuery::Append() {
    SoloLectura();
}

void TVDBQuery::Edit() {
    SoloLectura();
}

void TVDBQuery::Delete() {
    SoloLectura();
}

void TVDBQuery::SetValue(const QString&, const QVariant&) {
    SoloLectura();
}

// The first name matching without regard to case wins; unlike HasField, an unknown name throws.
int TVDBQuery::Columna(const QString& nombre) const {
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    throw EVDBError(QStringLiteral("El campo %1 no existe en la consulta.").arg(nombre));
}

QStringList TVDBQuery::FieldNames() const {
    QStringList n;
    for (const TColumnaDef& c : columnas_)
        n << c.nombre;
    return n;
}

bool TVDBQuery::HasField(const QString& nombre) const {
    for (const TColumnaDef& c : columnas_)
        if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TTipoCampo TVDBQuery::FieldType(const QString& nombre) const {
    return columnas_[Columna(nombre)].tipo;
}

// Columna runs first, so an unknown name throws even when there is no current row.
QVariant TVDBQuery::GetValue(const QString& nombre) const {
    const int c = Columna(nombre);
    if (pos_ < 0 || pos_ >= filas_.size())
        return QVariant();
    Q_ASSERT(c < filas_[pos_].size()); // every row was read with all the query's columns
    return filas_[pos_][c];
}
