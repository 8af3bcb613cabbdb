#include "vdbquery.h"

#include "vdbsentencia.h"

TVDBQuery::~TVDBQuery() {
    Close();
}

void TVDBQuery::SetSQL(const QString& sql) {
    Close();
    sql_ = sql;
    Params.clear();
    nombres_.clear();
}

void TVDBQuery::Preparar(TSentenciaVdr& st) const {
    for (int i = 0; i < Params.size(); ++i)
        st.Enlazar(i + 1, Params[i]);
    for (auto it = nombres_.cbegin(); it != nombres_.cend(); ++it)
        st.EnlazarNombre(it.key(), it.value());
}

int TVDBQuery::ExecSQL() {
    if (!bd_)
        throw EVDBError(QStringLiteral("La consulta no tiene base de datos."));
    if (nombres_.isEmpty())
        return bd_->ExecSQL(sql_, Params);
    return bd_->ExecSQLNombres(sql_, nombres_);
}

void TVDBQuery::Open() {
    if (activa_)
        return;
    if (!bd_)
        throw EVDBError(QStringLiteral("La consulta no tiene base de datos."));
    TSentenciaVdr st(*bd_, sql_);
    Preparar(st);
    columnas_.clear();
    filas_.clear();
    for (int i = 0; i < st.Columnas(); ++i) {
        const QString decl = st.TipoDeclarado(i);
        TColumnaDef c = ColumnaDesdeDeclaracion(st.NombreColumna(i), decl, false);
        if (decl.isEmpty())
            c.tipo = TTipoCampo::Memo; // an expression: its value is kept as SQLite gives it
        columnas_ << c;
    }
    while (st.Paso()) {
        QVector<QVariant> fila(columnas_.size());
        for (int i = 0; i < columnas_.size(); ++i)
            fila[i] =
                st.TipoDeclarado(i).isEmpty() ? st.ValorCrudo(i) : st.Valor(i, columnas_[i].tipo);
        filas_ << fila;
    }
    activa_ = true;
    bd_->Registrar(this);
    First();
}

void TVDBQuery::Close() {
    if (!activa_)
        return;
    activa_ = false;
    filas_.clear();
    columnas_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    if (bd_)
        bd_->Desregistrar(this);
}

void TVDBQuery::First() {
    pos_ = filas_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = filas_.isEmpty();
}

void TVDBQuery::Last() {
    pos_ = filas_.size() - 1;
    eof_ = true;
    bof_ = filas_.isEmpty();
}

void TVDBQuery::Next() {
    if (pos_ + 1 < filas_.size()) {
        ++pos_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void TVDBQuery::Prior() {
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

QVariant TVDBQuery::GetValue(const QString& nombre) const {
    const int c = Columna(nombre);
    if (pos_ < 0 || pos_ >= filas_.size())
        return QVariant();
    Q_ASSERT(c < filas_[pos_].size()); // every row was read with all the query's columns
    return filas_[pos_][c];
}
