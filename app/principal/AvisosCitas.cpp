#include "AvisosCitas.h"

#include "vdbmotor.h"

namespace {

constexpr double kMinuto = 1.0 / 1440;
// Stored starts are doubles: half a second either way still counts as the same instant.
constexpr double kHolgura = 0.5 / 86400;

} // namespace

TDateTime MinutoAviso(TDateTime ahora, int minutos) {
    const TDateTime t = ahora + minutos * kMinuto;
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return DateOf(t) + EncodeTime(h, m, 0);
}

TTramoAviso TVigiaAvisos::Avanzar(TDateTime ahora, int minutos) {
    const TDateTime hasta = MinutoAviso(ahora, minutos);
    TDateTime desde = hasta - kMinuto;
    // Minutes skipped since the last tick (a reminder window was open) are examined now.
    if (ultimo_ && *ultimo_ < desde)
        desde = *ultimo_;
    ultimo_ = hasta;
    return {desde, hasta};
}

QList<TCitaPorAvisar> CitasPorAvisar(TVDBDatabase& bd, const TTramoAviso& tramo) {
    QList<TCitaPorAvisar> citas;
    TVDBQuery q(&bd, QStringLiteral("SELECT ID, COMIENZO, NOTAS, AVISADO FROM Citas WHERE "
                                    "COMIENZO > ? AND COMIENZO <= ? ORDER BY COMIENZO, ID"));
    q.Params << tramo.Desde + kHolgura << tramo.Hasta + kHolgura;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TCampoVdr avisado = q.FieldByName(QStringLiteral("AVISADO"));
        if (!avisado.IsNull() && avisado.AsBoolean())
            continue;
        TCampoVdr notas = q.FieldByName(QStringLiteral("NOTAS"));
        citas.append({q.FieldByName(QStringLiteral("ID")).AsInt64(),
                      q.FieldByName(QStringLiteral("COMIENZO")).AsDateTime(),
                      notas.IsNull() ? QString() : notas.AsString()});
    }
    return citas;
}

void MarcarAvisada(TVDBDatabase& bd, qint64 id) {
    TTransaccionVdr tr(bd);
    bd.ExecSQL(QStringLiteral("UPDATE Citas SET AVISADO = ? WHERE ID = ?"), {true, id});
    tr.Commit();
}
