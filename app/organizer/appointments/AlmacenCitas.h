// The rows of table Citas as the planners see them: reading a date range into items, the
// save and delete rules, the deletion of a series and the purges made at opening. Each call
// that changes rows is one transaction.
#pragma once

#include "planificador.h"
#include "vdbmotor.h"

#include <QSet>
#include <optional>

// What the appointment dialog adds to a save it makes; a save the planner makes by itself
// (move, resize, text typed in place) carries none and leaves those columns as they are.
struct TExtrasCita {
    bool Caduca = false;
    bool Recurrente = false;
    // The series code, written only while the dialog's recurrence panel is enabled.
    std::optional<QString> CodigoSerie;
};

// Read defaults of a row's columns.
inline constexpr int EstadoPorDefecto = 2;
inline constexpr TColor ColorCitaPorDefecto = clWhite;

class TAlmacenCitas {
public:
    explicit TAlmacenCitas(TVDBDatabase& bd) : bd_(bd) {}

    // The appointments that start in [desde, hasta), and the all-day ones begun before it that
    // still cover desde, as items (tag = ID); an unreadable column takes its default.
    QVector<TItemPlanificador> LeerRango(TDateTime desde, TDateTime hasta);
    // Writes an item: its row when the tag is not 0 (nothing when that row has gone), else a
    // new row, only when nuevaPermitida. Every save gives the row a new CODIGO. A new row's ID
    // goes into the tag. False when nothing was written.
    bool Guardar(TItemPlanificador& item, bool nuevaPermitida, const TExtrasCita* extras);
    // A whole series in one transaction: the row sustituida (0: none) goes and one row per
    // occurrence is appended from modelo with the series code. The new IDs, in order.
    QVector<qint64> GuardarSerie(const TItemPlanificador& modelo,
                                 const QVector<QPair<TDateTime, TDateTime>>& ocurrencias,
                                 const TExtrasCita& extras, qint64 sustituida = 0);
    // False when the row did not exist.
    bool Borrar(qint64 id);
    bool Existe(qint64 id);
    // The row's CADUCA and CITASREP; none when the row has gone.
    std::optional<TExtrasCita> Marcas(qint64 id);
    // Whether the row belongs to a series (CITASREP).
    bool EsRecurrente(qint64 id);
    // The row stays as an ordinary appointment; every other row with its series code among
    // cargadas (the rows the window has loaded, from that occurrence on) is deleted, so the
    // series' other occurrences stay. The IDs deleted (none when the row has gone or has no
    // series code).
    QVector<qint64> BorrarSerie(qint64 id, const QSet<qint64>& cargadas);
    int Cuenta();
    // Rows that start before hoy - dias (midnight); how many went.
    int PurgarAntiguas(TDateTime hoy, int dias);
    // Rows with CADUCA that start before hoy (midnight).
    int PurgarCaducadas(TDateTime hoy);

    // Every row's start and text, in the table's order (by ID).
    struct TFilaTexto {
        TDateTime Comienzo = 0;
        QString Notas;
    };
    QVector<TFilaTexto> Textos();
    // The rows that start in [desde, hasta), in the table's order.
    QVector<TFilaTexto> TextosEntre(TDateTime desde, TDateTime hasta);

private:
    // Fills the columns of the table's current row (in Append or Edit) from an item.
    static void Escribir(TVDBTable& t, const TItemPlanificador& item, const TExtrasCita* extras);
    TVDBDatabase& bd_;
};
