/*
 * Maps rows of table Citas to planner items and back. Reads go through Leer, which gives a default
 * for any column that is null or cannot be read; writes go through Escribir, which fills the
 * current row from an item. Each method that changes rows opens a TTransaccionVdr and calls Commit
 * only after all its changes. Row IDs link rows to items through their Tag, with 0 meaning an item
 * not yet stored.
 */
#include "AlmacenCitas.h"

#include "vdrdia.h"

namespace {

const QString kCitas = QStringLiteral("Citas");

// A column that cannot be read takes the default.
template <typename T, typename F> T Leer(TDataSetVdr& ds, const QString& campo, T defecto, F leer) {
    // FieldByName throwing and a null value both give the default, so one bad column does not lose
    // the row.
    try {
        TCampoVdr c = ds.FieldByName(campo);
        return c.IsNull() ? defecto : leer(c);
    } catch (const std::exception&) {
        return defecto;
    }
}

} // namespace

QVector<TItemPlanificador> TAlmacenCitas::LeerRango(TDateTime desde, TDateTime hasta) {
    QVector<TItemPlanificador> items;
    // Example: with desde at Monday 00:00 and hasta at Tuesday 00:00, a timed row at Monday 09:00
    // matches the first part, and an all-day row from Saturday with FIN at Tuesday 00:00 matches
    // the second, since it began before desde and ends after it. Ordering by ID as well keeps rows
    // with the same start in a fixed order.
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, COMIENZO, FIN, DIACOMPLETO, ESTADO, PRIVADO, "
                                     "RECURSO, NOTAS, COLOR FROM Citas WHERE (COMIENZO >= ? AND "
                                     "COMIENZO < ?) OR (DIACOMPLETO = ? AND COMIENZO < ? AND "
                                     "FIN > ?) ORDER BY COMIENZO, ID"));
    // Also the all-day appointments that began before the range and still cover its start:
    // they are drawn on every day they cover.
    q.Params << desde << hasta << true << desde << desde;
    q.Open();
    const auto texto = [](TCampoVdr& c) { return c.AsString(); };
    const auto logico = [](TCampoVdr& c) { return c.AsBoolean(); };
    const auto entero = [](TCampoVdr& c) { return c.AsInteger(); };
    const auto fecha = [](TCampoVdr& c) { return c.AsDateTime(); };
    for (; !q.Eof(); q.Next()) {
        TItemPlanificador item;
        // ID is read without Leer, so an unreadable ID throws instead of giving a tag of 0, which
        // Guardar would take for a new item.
        item.Tag = q.FieldByName(QStringLiteral("ID")).AsInt64();
        item.Recurso = Leer(q, QStringLiteral("RECURSO"), QString(), texto);
        item.Texto = Leer(q, QStringLiteral("NOTAS"), QString(), texto);
        item.Comienzo = Leer(q, QStringLiteral("COMIENZO"), TDateTime(0), fecha);
        // An unreadable end defaults to the start, giving a zero-length appointment.
        item.Fin = Leer(q, QStringLiteral("FIN"), item.Comienzo, fecha);
        item.DiaCompleto = Leer(q, QStringLiteral("DIACOMPLETO"), false, logico);
        item.Privado = Leer(q, QStringLiteral("PRIVADO"), false, logico);
        item.Color = Leer(q, QStringLiteral("COLOR"), ColorCitaPorDefecto, entero);
        item.Estado = Leer(q, QStringLiteral("ESTADO"), EstadoPorDefecto, entero);
        items.append(item);
    }
    return items;
}

bool TAlmacenCitas::Guardar(TItemPlanificador& item, bool nuevaPermitida,
                            const TExtrasCita* extras) {
    TTransaccionVdr tr(bd_);
    TVDBTable t(&bd_, kCitas);
    t.Open();
    const bool nueva = item.Tag == 0;
    if (nueva) {
        if (!nuevaPermitida)
            return false;
        t.Append();
    } else {
        // When the row is gone the filter leaves the table empty, so Eof returns false before
        // anything is written or committed.
        t.SetFiltro({{QStringLiteral("ID"), QStringLiteral("="), item.Tag}});
        if (t.Eof())
            return false;
        t.Edit();
    }
    Escribir(t, item, extras);
    t.Post();
    // After Post the posted row is current.
    const qint64 id = t.FieldByName(QStringLiteral("ID")).AsInt64();
    tr.Commit();
    // The tag changes only after Commit has returned.
    item.Tag = id;
    return true;
}

void TAlmacenCitas::Escribir(TVDBTable& t, const TItemPlanificador& item,
                             const TExtrasCita* extras) {
    // Every write, edits included, gives the row a new CODIGO from GetIDFromDate.
    t.FieldByName(QStringLiteral("CODIGO")).Set(GetIDFromDate());
    // RECURSO is cleared on every write, whatever item.Recurso holds.
    t.FieldByName(QStringLiteral("RECURSO")).Clear();
    t.FieldByName(QStringLiteral("NOTAS")).Set(item.Texto);
    t.FieldByName(QStringLiteral("DIACOMPLETO")).Set(item.DiaCompleto);
    t.FieldByName(QStringLiteral("PRIVADO")).Set(item.Privado);
    t.FieldByName(QStringLiteral("COLOR")).Set(static_cast<int>(item.Color));
    t.FieldByName(QStringLiteral("ESTADO")).Set(item.Estado);
    t.FieldByName(QStringLiteral("COMIENZO")).Set(item.Comienzo);
    t.FieldByName(QStringLiteral("FIN")).Set(item.Fin);
    // Without extras, CADUCA, CITASREP and CITASREPCOD are left alone, so an edit keeps the row's
    // values.
    if (extras) {
        t.FieldByName(QStringLiteral("CADUCA")).Set(extras->Caduca);
        t.FieldByName(QStringLiteral("CITASREP")).Set(extras->Recurrente);
        // The series code is written only for a recurrent save that carries one; otherwise the
        // stored code stays.
        if (extras->Recurrente && extras->CodigoSerie)
            t.FieldByName(QStringLiteral("CITASREPCOD")).Set(*extras->CodigoSerie);
    }
}

QVector<qint64> TAlmacenCitas::GuardarSerie(const TItemPlanificador& modelo,
                                            const QVector<QPair<TDateTime, TDateTime>>& ocurrencias,
                                            const TExtrasCita& extras, qint64 sustituida) {
    QVector<qint64> ids;
    TTransaccionVdr tr(bd_);
    // The replaced row goes in the same transaction as the appends, so it and the new series are
    // committed together.
    if (sustituida != 0)
        bd_.ExecSQL(QStringLiteral("DELETE FROM Citas WHERE ID = ?"), {sustituida});
    TVDBTable t(&bd_, kCitas);
    t.Open();
    // One copy of modelo serves every occurrence; only its start and end change in the loop.
    TItemPlanificador item = modelo;
    for (const auto& o : ocurrencias) {
        item.Comienzo = o.first;
        item.Fin = o.second;
        t.Append();
        Escribir(t, item, &extras);
        t.Post();
        // IDs are appended in the order of ocurrencias.
        ids.append(t.FieldByName(QStringLiteral("ID")).AsInt64());
    }
    tr.Commit();
    return ids;
}

QVector<TAlmacenCitas::TFilaTexto> TAlmacenCitas::Textos() {
    // Bounds of ±1e9 days lie far outside any calendar date, so this reads every row.
    return TextosEntre(-1e9, 1e9);
}

QVector<TAlmacenCitas::TFilaTexto> TAlmacenCitas::TextosEntre(TDateTime desde, TDateTime hasta) {
    QVector<TFilaTexto> filas;
    TVDBQuery q(&bd_, QStringLiteral("SELECT COMIENZO, NOTAS FROM Citas WHERE COMIENZO >= ? AND "
                                     "COMIENZO < ? ORDER BY ID"));
    q.Params << desde << hasta;
    q.Open();
    const auto texto = [](TCampoVdr& c) { return c.AsString(); };
    const auto fecha = [](TCampoVdr& c) { return c.AsDateTime(); };
    for (; !q.Eof(); q.Next())
        filas.append({Leer(q, QStringLiteral("COMIENZO"), TDateTime(0), fecha),
                      Leer(q, QStringLiteral("NOTAS"), QString(), texto)});
    return filas;
}

bool TAlmacenCitas::Borrar(qint64 id) {
    // ID 0 never names a row and gives false without a query; otherwise false when no row was
    // deleted.
    return id != 0 && bd_.ExecSQL(QStringLiteral("DELETE FROM Citas WHERE ID = ?"), {id}) > 0;
}

bool TAlmacenCitas::Existe(qint64 id) {
    // ValorSQL gives a null value when no row has that ID.
    return !bd_.ValorSQL(QStringLiteral("SELECT ID FROM Citas WHERE ID = ?"), {id}).isNull();
}

std::optional<TExtrasCita> TAlmacenCitas::Marcas(qint64 id) {
    TVDBQuery q(&bd_, QStringLiteral("SELECT CADUCA, CITASREP FROM Citas WHERE ID = ?"));
    q.Params << id;
    q.Open();
    if (q.Eof())
        return std::nullopt;
    const auto logico = [](TCampoVdr& c) { return c.AsBoolean(); };
    TExtrasCita m;
    m.Caduca = Leer(q, QStringLiteral("CADUCA"), false, logico);
    m.Recurrente = Leer(q, QStringLiteral("CITASREP"), false, logico);
    return m;
}

bool TAlmacenCitas::EsRecurrente(qint64 id) {
    const QVariant v =
        bd_.ValorSQL(QStringLiteral("SELECT CITASREP FROM Citas WHERE ID = ?"), {id});
    // False both for a row that is gone and for a null CITASREP.
    return !v.isNull() && v.toBool();
}

QVector<qint64> TAlmacenCitas::BorrarSerie(qint64 id, const QSet<qint64>& cargadas) {
    QVector<qint64> borradas;
    if (id == 0 || !Existe(id))
        return borradas;
    TTransaccionVdr tr(bd_);
    const QString codigo =
        bd_.ValorSQL(QStringLiteral("SELECT CITASREPCOD FROM Citas WHERE ID = ?"), {id}).toString();
    // The chosen row is unlinked first, so it keeps existing as an ordinary appointment and no
    // longer matches the series query below.
    bd_.ExecSQL(QStringLiteral("UPDATE Citas SET CITASREP = ?, CITASREPCOD = ? WHERE ID = ?"),
                {false, QString(), id});
    // Without a code there is no series: an empty code would name every ordinary appointment.
    if (!codigo.isEmpty()) {
        TVDBQuery q(&bd_, QStringLiteral("SELECT ID FROM Citas WHERE CITASREPCOD = ? ORDER BY ID"));
        q.Params << codigo;
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const qint64 otra = q.FieldByName(QStringLiteral("ID")).AsInt64();
            // Only rows in cargadas are deleted; rows with the code that the window has not loaded
            // stay in the table.
            if (cargadas.contains(otra))
                borradas.append(otra);
        }
        // IDs are collected and the query closed before deleting, so no row is deleted while the
        // cursor is still reading.
        q.Close();
        for (const qint64 otra : borradas)
            bd_.ExecSQL(QStringLiteral("DELETE FROM Citas WHERE ID = ?"), {otra});
    }
    tr.Commit();
    return borradas;
}

int TAlmacenCitas::Cuenta() {
    return bd_.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Citas")).toInt();
}

int TAlmacenCitas::PurgarAntiguas(TDateTime hoy, int dias) {
    TTransaccionVdr tr(bd_);
    // DateOf drops the time: with dias = 30 and hoy at 15:00, the bound is midnight 30 days
    // earlier, and a row starting exactly then stays.
    const int n =
        bd_.ExecSQL(QStringLiteral("DELETE FROM Citas WHERE COMIENZO < ?"), {DateOf(hoy) - dias});
    tr.Commit();
    return n;
}

int TAlmacenCitas::PurgarCaducadas(TDateTime hoy) {
    TTransaccionVdr tr(bd_);
    // The bound is midnight of hoy, so an expiring appointment from earlier today stays until the
    // next day's purge.
    const int n = bd_.ExecSQL(QStringLiteral("DELETE FROM Citas WHERE COMIENZO < ? AND CADUCA = ?"),
                              {DateOf(hoy), true});
    tr.Commit();
    return n;
}
