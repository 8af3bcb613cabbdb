// Rows of Citas <-> planner items: the read defaults, the save rules, the deletion of a whole
// series and the purges.
#include "AlmacenCitas.h"
#include "base_citas.h"

namespace {

const TDateTime kHoy = EncodeDate(2026, 12, 13);

using AlmacenCitas = BaseCitas;

TEST_F(AlmacenCitas, UnaCitaPerteneceAlRangoEnQueEmpiezaYLeeLosValoresPorDefecto) {
    const qint64 antes = Fila(kHoy - 0.25, 12, QStringLiteral("cruza la medianoche"));
    const qint64 justo = Fila(kHoy, 1, QStringLiteral("a las 00:00"));
    Fila(kHoy + 1, 1, QStringLiteral("mañana"));
    // A row whose optional columns are null reads their defaults.
    bd.ExecSQL(QStringLiteral("INSERT INTO Citas (COMIENZO) VALUES (?)"), {kHoy + 0.5});
    TAlmacenCitas a(bd);
    const auto items = a.LeerRango(kHoy, kHoy + 1);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Tag, justo);
    EXPECT_EQ(items[0].Texto, QStringLiteral("a las 00:00"));
    EXPECT_EQ(items[0].Color, 0x80FFFF);
    EXPECT_NEAR(items[0].Fin, kHoy + 1 / 24.0, 1e-9);
    const TItemPlanificador& vacia = items[1];
    EXPECT_EQ(vacia.Estado, 2);
    EXPECT_EQ(vacia.Color, clWhite);
    EXPECT_FALSE(vacia.DiaCompleto);
    EXPECT_FALSE(vacia.Privado);
    EXPECT_TRUE(vacia.Texto.isEmpty());
    EXPECT_EQ(vacia.Fin, vacia.Comienzo);
    EXPECT_EQ(a.LeerRango(kHoy - 1, kHoy).first().Tag, antes);
}

TEST_F(AlmacenCitas, GuardarAnyadeSoloConPermisoYCadaVezDaUnCodigoNuevo) {
    TAlmacenCitas a(bd);
    TItemPlanificador item;
    item.Texto = QStringLiteral("Médico");
    item.Comienzo = kHoy + 10 / 24.0;
    item.Fin = kHoy + 11 / 24.0;
    item.Estado = 1;
    item.Color = clYellow;
    EXPECT_FALSE(a.Guardar(item, false, nullptr));
    EXPECT_EQ(Filas(), 0);
    ASSERT_TRUE(a.Guardar(item, true, nullptr));
    ASSERT_NE(item.Tag, 0);
    EXPECT_EQ(Filas(), 1);
    const QString codigo = Valor(QStringLiteral("CODIGO"), item.Tag).toString();
    EXPECT_EQ(codigo.size(), 17);
    EXPECT_EQ(Valor(QStringLiteral("NOTAS"), item.Tag).toString(), QStringLiteral("Médico"));
    EXPECT_EQ(Valor(QStringLiteral("ESTADO"), item.Tag).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("COLOR"), item.Tag).toInt(), clYellow);
    EXPECT_TRUE(Valor(QStringLiteral("RECURSO"), item.Tag).isNull());
    // Saving again edits the same row, with a new key.
    const qint64 id = item.Tag;
    item.Fin = kHoy + 12 / 24.0;
    ASSERT_TRUE(a.Guardar(item, false, nullptr));
    EXPECT_EQ(item.Tag, id);
    EXPECT_EQ(Filas(), 1);
    EXPECT_NE(Valor(QStringLiteral("CODIGO"), id).toString(), codigo);
    EXPECT_NEAR(Valor(QStringLiteral("FIN"), id).toDouble(), kHoy + 12 / 24.0, 1e-9);
    // A row deleted elsewhere: nothing is written, nothing appended.
    bd.ExecSQL(QStringLiteral("DELETE FROM Citas"));
    EXPECT_FALSE(a.Guardar(item, true, nullptr));
    EXPECT_EQ(Filas(), 0);
}

TEST_F(AlmacenCitas, SoloElDialogoEscribeCaducaYLaSerie) {
    TAlmacenCitas a(bd);
    const qint64 id =
        Fila(kHoy, 1, QStringLiteral("serie"), QStringLiteral("20261213100000"), true);
    TItemPlanificador item = a.LeerRango(kHoy, kHoy + 1).first();
    item.Comienzo += 1 / 24.0;
    ASSERT_TRUE(a.Guardar(item, false, nullptr)); // as a drag does
    EXPECT_TRUE(Valor(QStringLiteral("CADUCA"), id).toBool());
    EXPECT_TRUE(Valor(QStringLiteral("CITASREP"), id).toBool());
    EXPECT_EQ(Valor(QStringLiteral("CITASREPCOD"), id).toString(),
              QStringLiteral("20261213100000"));

    struct Caso {
        TExtrasCita extras;
        bool caduca, rep;
        QString codigo;
    };
    const Caso casos[] = {
        {{false, true, QStringLiteral("20270101090000")},
         false,
         true,
         QStringLiteral("20270101090000")},
        // The recurrence panel disabled: the code stays.
        {{true, true, std::nullopt}, true, true, QStringLiteral("20270101090000")},
        // Recurrence off: the code is not written.
        {{false, false, QStringLiteral("20280101090000")},
         false,
         false,
         QStringLiteral("20270101090000")},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(a.Guardar(item, false, &c.extras));
        EXPECT_EQ(Valor(QStringLiteral("CADUCA"), id).toBool(), c.caduca);
        EXPECT_EQ(Valor(QStringLiteral("CITASREP"), id).toBool(), c.rep);
        EXPECT_EQ(Valor(QStringLiteral("CITASREPCOD"), id).toString(), c.codigo);
    }
}

// The series' rows the window has loaded go; those it has not loaded (far in the past or
// the future) and other series stay.
TEST_F(AlmacenCitas, BorrarSerieBorraSoloLasCitasCargadas) {
    const QString serie = QStringLiteral("20260105090000");
    QVector<qint64> ocurrencias;
    // One a quarter over three years: most lie far from any view.
    for (int i = 0; i < 12; ++i)
        ocurrencias << Fila(EncodeDate(2026, 1, 5) + 91 * i + 9 / 24.0, 1, QStringLiteral("x"),
                            serie);
    const qint64 otraSerie =
        Fila(kHoy, 1, QStringLiteral("otra"), QStringLiteral("20200101000000"));
    const qint64 normal = Fila(kHoy + 2, 1, QStringLiteral("normal"));
    TAlmacenCitas a(bd);
    const qint64 elegida = ocurrencias[4];
    const QSet<qint64> cargadas = {ocurrencias[3], elegida, ocurrencias[5], otraSerie, normal};
    EXPECT_EQ(a.BorrarSerie(elegida, cargadas), (QVector<qint64>{ocurrencias[3], ocurrencias[5]}));
    EXPECT_EQ(Filas(), 12);
    for (int i : {0, 1, 2, 6, 11})
        EXPECT_TRUE(a.Existe(ocurrencias[i])) << i;
    // The chosen one stays, as an ordinary appointment.
    EXPECT_FALSE(Valor(QStringLiteral("CITASREP"), elegida).toBool());
    EXPECT_TRUE(Valor(QStringLiteral("CITASREPCOD"), elegida).toString().isEmpty());
    EXPECT_TRUE(a.Existe(otraSerie));
    EXPECT_TRUE(a.Existe(normal));
    // An appointment with no series code takes no other with it.
    EXPECT_TRUE(a.BorrarSerie(normal, cargadas).isEmpty());
    EXPECT_TRUE(a.BorrarSerie(elegida, cargadas).isEmpty());
    EXPECT_EQ(Filas(), 12);
    EXPECT_TRUE(a.BorrarSerie(999999, cargadas).isEmpty());
}

TEST_F(AlmacenCitas, Purgas) {
    struct Caso {
        const char* nombre;
        TDateTime comienzo;
        bool caduca;
        bool quedaSinBorrar; // with [Citas] Borrar off
        bool quedaConBorrar; // with Borrar on, 30 days
    };
    const Caso casos[] = {
        {"vieja", kHoy - 31, false, true, false},
        {"en el límite", kHoy - 30, false, true, true},
        {"caducada de ayer", kHoy - 1 + 0.9, true, false, false},
        {"caduca hoy", kHoy + 0.01, true, true, true},
        {"futura", kHoy + 5, false, true, true},
    };
    for (bool borrar : {false, true}) {
        bd.ExecSQL(QStringLiteral("DELETE FROM Citas"));
        QVector<qint64> ids;
        for (const Caso& c : casos)
            ids << Fila(c.comienzo, 1, QString::fromUtf8(c.nombre), std::nullopt, c.caduca);
        TAlmacenCitas a(bd);
        if (borrar)
            a.PurgarAntiguas(kHoy + 0.6, 30);
        a.PurgarCaducadas(kHoy + 0.6);
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ(a.Existe(ids[i]), borrar ? casos[i].quedaConBorrar : casos[i].quedaSinBorrar)
                << casos[i].nombre << " borrar=" << borrar;
    }
    // The purge at every opening walks only what can expire, not every past appointment.
    TVDBQuery q(&bd, QStringLiteral("EXPLAIN QUERY PLAN DELETE FROM Citas WHERE COMIENZO < ? AND "
                                    "CADUCA = ?"));
    q.Params << kHoy << true;
    q.Open();
    QString plan;
    for (q.First(); !q.Eof(); q.Next())
        plan += q.FieldByName(QStringLiteral("detail")).AsString() + QLatin1Char('\n');
    EXPECT_TRUE(plan.contains(QStringLiteral("IDXCitas_Caduca"))) << plan.toStdString();
}

} // namespace
