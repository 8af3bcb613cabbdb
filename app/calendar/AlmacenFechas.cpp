/*
 * Reads and writes the calendar's date tables with parameterised SQL. Leer builds one SELECT per
 * call from the list's columns, its table name and a WHERE or ORDER tail, and turns each row into
 * a TFilaFecha. Fixed holidays store FECHA as text, with the month in characters 0–1 and the day
 * in 3–4; the other lists store a date. Birthdays also carry EMAIL and ENVIADO. Guardar and
 * Importar wrap their writes in a transaction and both go through Escribir, which inserts when ID
 * is 0, updates otherwise, and records birthday emails in AGEmail.
 */
#include "AlmacenFechas.h"

#include "FechasCSV.h"
#include "vdbmotor.h"

namespace {

bool EsFijos(TListaFechas lista) {
    return lista == TListaFechas::Fijos;
}
bool EsCumple(TListaFechas lista) {
    return lista == TListaFechas::Cumple;
}

QString Columnas(TListaFechas lista) {
    return EsCumple(lista) ? QStringLiteral("ID, FECHA, DESCRI, EMAIL, ENVIADO")
                           : QStringLiteral("ID, FECHA, DESCRI");
}

QString OrdenSQL(TListaFechas lista, TOrdenFechas orden) {
    switch (orden) {
    case TOrdenFechas::Descri:
        // rowid as the second key gives rows with equal values a fixed order.
        return QStringLiteral(" ORDER BY DESCRI, rowid");
    case TOrdenFechas::Email:
        // Ordering by email applies only to birthdays; other lists fall through to ordering by
        // date.
        if (EsCumple(lista))
            return QStringLiteral(" ORDER BY EMAIL, rowid");
        break;
    case TOrdenFechas::Fecha:
        break;
    }
    return QStringLiteral(" ORDER BY FECHA, rowid");
}

QList<TFilaFecha> Leer(TVDBDatabase& bd, TListaFechas lista, const QString& resto,
                       const QVariantList& valores) {
    TVDBQuery q(&bd, QStringLiteral("SELECT ") + Columnas(lista) + QStringLiteral(" FROM ") +
                         NombreTablaFechas(lista) + resto);
    q.Params = valores;
    q.Open();
    QList<TFilaFecha> filas;
    for (q.First(); !q.Eof(); q.Next()) {
        TFilaFecha f;
        f.ID = q.FieldByName(QStringLiteral("ID")).AsInt64();
        f.Descri = q.FieldByName(QStringLiteral("DESCRI")).AsString();
        const TCampoVdr fecha = q.FieldByName(QStringLiteral("FECHA"));
        if (EsFijos(lista)) {
            f.Texto = fecha.AsString();
            bool okM = false, okD = false;
            // For example, "12-25" gives month 12 and day 25. The date is checked against the year
            // 2000, a leap year, so "02-29" counts as valid.
            const int mes = f.Texto.mid(0, 2).toInt(&okM);
            const int dia = f.Texto.mid(3, 2).toInt(&okD);
            f.Valida = okM && okD && TryEncodeDate(2000, mes, dia, f.Fecha);
        } else {
            // A null or non-positive date marks the row invalid and leaves Fecha at 0.
            f.Valida = !fecha.IsNull() && fecha.AsFloat() > 0;
            f.Fecha = f.Valida ? fecha.AsDateTime() : 0;
        }
        if (EsCumple(lista)) {
            f.Email = q.FieldByName(QStringLiteral("EMAIL")).AsString();
            const TCampoVdr enviado = q.FieldByName(QStringLiteral("ENVIADO"));
            // Empty when no year has been recorded; otherwise the year stored by MarcarEnviado, as
            // text.
            f.Enviado = enviado.IsNull() ? QString() : QString::number(enviado.AsInteger());
        }
        filas << f;
    }
    return filas;
}

QVariant ValorFecha(TListaFechas lista, const TFilaFecha& f) {
    if (EsFijos(lista))
        return f.Texto;
    // DateOf drops the time part, so only the day is stored.
    return DateOf(f.Fecha);
}

} // namespace

QString NombreTablaFechas(TListaFechas lista) {
    switch (lista) {
    case TListaFechas::Fijos:
        return QStringLiteral("FESFijos");
    case TListaFechas::Variables:
        return QStringLiteral("FESVariables");
    case TListaFechas::Aniversarios:
        return QStringLiteral("Aniversarios");
    case TListaFechas::Cumple:
        return QStringLiteral("Cumple");
    case TListaFechas::Caducas:
        break;
    }
    // Caducas, and any value the switch does not list, map to the Caducas table.
    return QStringLiteral("Caducas");
}

QList<TFilaFecha> TAlmacenFechas::Filas(TListaFechas lista, TOrdenFechas orden) {
    return Leer(bd_, lista, OrdenSQL(lista, orden), {});
}

QList<TFilaFecha> TAlmacenFechas::EntreFechas(TListaFechas lista, TDateTime desde,
                                              TDateTime hasta) {
    // A half-open range that still includes the whole last day: from 1 May to 31 May becomes FECHA
    // >= 1 May and FECHA < 1 June.
    return Leer(bd_, lista,
                QStringLiteral(" WHERE FECHA >= ? AND FECHA < ?") +
                    OrdenSQL(lista, TOrdenFechas::Fecha),
                {DateOf(desde), DateOf(hasta) + 1});
}

qint64 TAlmacenFechas::Guardar(TListaFechas lista, const TFilaFecha& fila) {
    TTransaccionVdr tr(bd_);
    const qint64 id = Escribir(lista, fila);
    tr.Commit();
    return id;
}

qint64 TAlmacenFechas::Escribir(TListaFechas lista, const TFilaFecha& fila) {
    const QString tabla = NombreTablaFechas(lista);
    // The description is cut to 50 characters and the email to 100.
    QVariantList valores{ValorFecha(lista, fila), fila.Descri.left(50)};
    QString columnas = QStringLiteral("FECHA, DESCRI");
    if (EsCumple(lista)) {
        columnas += QStringLiteral(", EMAIL");
        valores << fila.Email.trimmed().left(100);
    }
    qint64 id = fila.ID;
    if (id == 0) {
        QString marcas = QStringLiteral("?, ?");
        if (EsCumple(lista))
            marcas += QStringLiteral(", ?");
        bd_.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, columnas, marcas),
                    valores);
        id = bd_.UltimoId();
    } else {
        QString asignaciones = QStringLiteral("FECHA = ?, DESCRI = ?");
        if (EsCumple(lista))
            asignaciones += QStringLiteral(", EMAIL = ?");
        valores << id;
        bd_.ExecSQL(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(tabla, asignaciones),
                    valores);
    }
    // The email is recorded on updates as well as inserts.
    if (EsCumple(lista))
        AnadirEmail(fila.Email);
    return id;
}

void TAlmacenFechas::AnadirEmail(const QString& email) {
    const QString e = email.trimmed();
    // Emails of 3 characters or fewer are ignored, and an address already present is not added
    // again.
    if (e.size() <= 3)
        return;
    if (bd_.ValorSQL(QStringLiteral("SELECT 1 FROM AGEmail WHERE Email = ?"), {e}).isNull())
        bd_.ExecSQL(QStringLiteral("INSERT INTO AGEmail (Email) VALUES (?)"), {e});
}

bool TAlmacenFechas::Borrar(TListaFechas lista, qint64 id) {
    // True only when a row was actually deleted.
    return bd_.ExecSQL(QStringLiteral("DELETE FROM ") + NombreTablaFechas(lista) +
                           QStringLiteral(" WHERE ID = ?"),
                       {id}) > 0;
}

void TAlmacenFechas::MarcarEnviado(qint64 id, int anyo) {
    bd_.ExecSQL(QStringLiteral("UPDATE Cumple SET ENVIADO = ? WHERE ID = ?"), {anyo, id});
}

int TAlmacenFechas::BorrarCaducadas(TDateTime hoy) {
    // Returns the number of rows deleted; rows dated today are kept.
    return bd_.ExecSQL(QStringLiteral("DELETE FROM Caducas WHERE FECHA < ?"), {DateOf(hoy)});
}

TResumenImportacion TAlmacenFechas::Importar(TListaFechas lista,
                                             const QList<TRegistroCSV>& registros) {
    TResumenImportacion r;
    TTransaccionVdr tr(bd_);
    // The current rows are read inside the same transaction and handed to the import helpers.
    const QList<TFilaFecha> tenidas = Filas(lista);
    QList<TFilaFecha> nuevas;
    if (EsFijos(lista)) {
        QStringList fechas;
        for (const TFilaFecha& f : tenidas)
            fechas << f.Texto;
        for (const QStringList& campos : ImportarFijos(fechas, registros, &r)) {
            TFilaFecha f;
            // Field 0 is the date text and field 1 the description. The new rows have ID 0, so
            // Escribir inserts them.
            f.Texto = campos[0];
            f.Descri = campos[1];
            nuevas << f;
        }
    } else {
        // The third argument is true for every list except Variables.
        nuevas = ImportarFechas(tenidas, registros, lista != TListaFechas::Variables,
                                EsCumple(lista), &r);
    }
    for (const TFilaFecha& f : nuevas)
        Escribir(lista, f);
    tr.Commit();
    return r;
}

QList<QStringList> TAlmacenFechas::Exportar(TListaFechas lista) {
    QList<QStringList> r;
    for (const TFilaFecha& f : Filas(lista)) {
        QStringList campos{
            EsFijos(lista) ? f.Texto : (f.Valida ? FormatoFecha(f.Fecha) : QString()), f.Descri};
        if (EsCumple(lista))
            campos << f.Email;
        r << campos;
    }
    return r;
}
