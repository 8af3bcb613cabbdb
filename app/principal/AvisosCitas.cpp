#include "AvisosCitas.h"

#include "vdbmotor.h"

#include <cmath>

namespace {

// The minute `minutos` after an instant, its seconds dropped.
QDateTime MinutoTras(const QDateTime& ahora, int minutos) {
    const qint64 s = ahora.toSecsSinceEpoch() + qint64(minutos) * 60;
    return QDateTime::fromSecsSinceEpoch(s - ((s % 60) + 60) % 60, Qt::UTC);
}

} // namespace

TDateTime MinutoAviso(TDateTime ahora, int minutos) {
    return DeQDateTime(MinutoTras(InstanteLocal(ahora), minutos).toLocalTime());
}

TTramoAviso TVigiaAvisos::Avanzar(const QDateTime& ahora, int minutos) {
    const QDateTime hasta = MinutoTras(ahora, minutos);
    QDateTime desde = hasta.addSecs(-60);
    // Minutes skipped since the last tick (a reminder window was open) are examined now.
    if (ultimo_ && *ultimo_ < desde)
        desde = *ultimo_;
    ultimo_ = hasta;
    return {desde, hasta};
}

QList<TCitaPorAvisar> CitasPorAvisar(TVDBDatabase& bd, const TTramoAviso& tramo) {
    QList<TCitaPorAvisar> citas;
    // Stored starts are wall-clock times: the span widened by the largest offset change, then
    // each start compared as the instant it stands for, to the second (stored doubles are
    // within half a second of it).
    constexpr double kMargen = 3.0 / 24;
    TVDBQuery q(&bd, QStringLiteral("SELECT ID, COMIENZO, NOTAS, AVISADO FROM Citas WHERE "
                                    "COMIENZO > ? AND COMIENZO <= ? ORDER BY COMIENZO, ID"));
    q.Params << DeQDateTime(tramo.Desde.toLocalTime()) - kMargen
             << DeQDateTime(tramo.Hasta.toLocalTime()) + kMargen;
    q.Open();
    const qint64 desde = tramo.Desde.toSecsSinceEpoch(), hasta = tramo.Hasta.toSecsSinceEpoch();
    for (; !q.Eof(); q.Next()) {
        const TDateTime comienzo = q.FieldByName(QStringLiteral("COMIENZO")).AsDateTime();
        const qint64 instante = std::llround(InstanteLocal(comienzo).toMSecsSinceEpoch() / 1000.0);
        if (instante <= desde || instante > hasta)
            continue;
        TCampoVdr avisado = q.FieldByName(QStringLiteral("AVISADO"));
        if (!avisado.IsNull() && avisado.AsBoolean())
            continue;
        TCampoVdr notas = q.FieldByName(QStringLiteral("NOTAS"));
        citas.append({q.FieldByName(QStringLiteral("ID")).AsInt64(), comienzo,
                      notas.IsNull() ? QString() : notas.AsString()});
    }
    return citas;
}

void MarcarAvisada(TVDBDatabase& bd, qint64 id) {
    TTransaccionVdr tr(bd);
    bd.ExecSQL(QStringLiteral("UPDATE Citas SET AVISADO = ? WHERE ID = ?"), {true, id});
    tr.Commit();
}
