// The five lists of special dates in Data.db (FESFijos, FESVariables, Aniversarios, Cumple,
// Caducas) with the address book AGEmail that birthdays feed. Every action that changes rows
// is one transaction: a failure raises EVDBError and leaves the tables as they were.
#pragma once

#include "FechasAviso.h"
#include "FechasCSV.h"

#include <QList>
#include <QString>
#include <QStringList>

class TVDBDatabase;

// In the order of the inner notebook's grids.
enum class TListaFechas { Fijos, Variables, Aniversarios, Cumple, Caducas };

// Shown when an action of the special-dates windows fails; what it did is undone.
inline const QString MsgFalloFechas =
    QStringLiteral("No se pudo completar la operación. Los datos no se han cambiado.");

QString NombreTablaFechas(TListaFechas lista);
// The columns a grid can be ordered by (its column titles' indexes).
enum class TOrdenFechas { Fecha, Descri, Email };

class TAlmacenFechas {
public:
    explicit TAlmacenFechas(TVDBDatabase& bd) : bd_(bd) {}

    // Every row of a list in the chosen order (ties in the order they were added). Dates are
    // ordered as dates; a fixed holiday's "mm/dd" as text, which is the same.
    QList<TFilaFecha> Filas(TListaFechas lista, TOrdenFechas orden = TOrdenFechas::Fecha);
    // The rows dated from desde to hasta, both days whole, ordered by date.
    QList<TFilaFecha> EntreFechas(TListaFechas lista, TDateTime desde, TDateTime hasta);

    // Adds (ID 0) or rewrites a row; its ID. Fixed holidays store fila.Texto. A birthday's
    // trimmed address longer than 3 characters joins AGEmail unless held there.
    qint64 Guardar(TListaFechas lista, const TFilaFecha& fila);
    bool Borrar(TListaFechas lista, qint64 id);
    // ENVIADO := anyo for a birthday row.
    void MarcarEnviado(qint64 id, int anyo);
    // Deletes the expiry dates before hoy; how many.
    int BorrarCaducadas(TDateTime hoy);

    // Adds what a comma-separated file holds and the list lacks (see ImportarFijos and
    // ImportarFechas), all or nothing; what was read, added, found and skipped.
    TResumenImportacion Importar(TListaFechas lista, const QList<TRegistroCSV>& registros);
    // The fields of each row as the export writes them.
    QList<QStringList> Exportar(TListaFechas lista);

private:
    qint64 Escribir(TListaFechas lista, const TFilaFecha& fila);
    void AnadirEmail(const QString& email);

    TVDBDatabase& bd_;
};
