// The tasks store against a real Data.db: each action checked against all five tables.
#include "AlmacenTareas.h"
#include "UBaseDatos.h"
#include "entorno.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture that gives each test a fresh Data.db in its own folder, with the full schema and the
// same seed rows, and a store bound to that database.
class BaseTareas : public ::testing::Test {
protected:
    // ASSERT_TRUE stops the test here if the schema cannot be built, so no test runs against a
    // half-made database.
    void SetUp() override {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("tareas"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Create();
        ASSERT_TRUE(CrearEsquemaDataDB(bd, nullptr));
        Sembrar();
    }

    // Every task table back to the same few rows.
    void Sembrar() {
        // Empties the three task tables completely, so repeated calls to Sembrar never pile up
        // rows.
        for (const char* t : {"Tareas", "TareasCompletadas", "TareasArchivoCompletadas"})
            bd.ExecSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The project tables keep their '_VARIOS' row: Sembrar never inserts it, yet Inicial
        // expects it in both TareasProyecto and TareasArchivoProyecto.
        for (const char* t : {"TareasProyecto", "TareasArchivoProyecto"})
            bd.ExecSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t) +
                       QStringLiteral(" WHERE PROYECTO <> '_VARIOS'"));
        // Casa: two pending, one completed; Obra: one pending; history: Viejo.
        almacen.CrearProyecto(QStringLiteral("Casa"));
        // Projects go through the store rather than raw SQL, so creating them uses the same path
        // the scenarios test.
        almacen.CrearProyecto(QStringLiteral("Obra"));
        // Pending tasks are saved with GuardarTarea; only the completed and archived rows are
        // written directly.
        Pendiente(QStringLiteral("Casa"), QStringLiteral("pintar"));
        Pendiente(QStringLiteral("Casa"), QStringLiteral("limpiar"));
        Pendiente(QStringLiteral("Obra"), QStringLiteral("planos"));
        // The completed row gets Fila's fixed values (FECHACOMPLETA 46005, priority 1, COMPLETADO
        // 40), which the undo test later expects to be carried back.
        Fila(QStringLiteral("TareasCompletadas"), QStringLiteral("Casa"), QStringLiteral("comprar"),
             true);
        // Viejo exists only in the archive project table, so it is a history project and not an
        // active one.
        bd.ExecSQL(QStringLiteral(
            "INSERT INTO TareasArchivoProyecto (PROYECTO, COMPLETADO) VALUES ('Viejo', 0)"));
        // The archived project has one open and one closed task, so reactivating it has to send
        // each one to a different active table.
        Fila(QStringLiteral("TareasArchivoCompletadas"), QStringLiteral("Viejo"),
             QStringLiteral("abierta"), false);
        Fila(QStringLiteral("TareasArchivoCompletadas"), QStringLiteral("Viejo"),
             QStringLiteral("cerrada"), true);
    }

    // FECHACOMPLETA is left equal to FECHADUE (46010) on purpose: completing such a task must
    // replace that date with the completion day.
    void Pendiente(const QString& proyecto, const QString& notas) {
        TTarea t;
        t.PROYECTO = proyecto;
        t.NOTAS = notas;
        t.FECHA = 46000;
        t.FECHADUE = 46010;
        t.FECHACOMPLETA = 46010;
        almacen.GuardarTarea(t);
    }
    // Writes a row directly into any task table; the boolean only sets TERMINADO, whatever table
    // is given.
    void Fila(const QString& tabla, const QString& proyecto, const QString& notas, bool hecha) {
        bd.ExecSQL(QStringLiteral("INSERT INTO ") + tabla +
                       QStringLiteral(" (PROYECTO, NOTAS, TERMINADO, FECHA, FECHADUE, "
                                      "FECHACOMPLETA, PRIORIDAD, COMPLETADO) VALUES "
                                      "(?, ?, ?, 46000, 46010, 46005, 1, 40)"),
                   {proyecto, notas, hecha});
    }
    // Looks a row up by its NOTAS text; with no match, the null value converts to 0.
    qint64 Id(const QString& tabla, const QString& notas) {
        return bd
            .ValorSQL(QStringLiteral("SELECT ID FROM ") + tabla +
                          QStringLiteral(" WHERE NOTAS = ?"),
                      {notas})
            .toLongLong();
    }
    // A table as sorted "PROYECTO:NOTAS" lines (project tables: the names alone).
    QString Estado(const QString& tabla) {
        // Only the two project tables end in "Proyecto", and they are listed by name alone.
        const bool proyectos = tabla.endsWith(QStringLiteral("Proyecto"));
        // ORDER BY 1 sorts on the single selected column, so uppercase names come before '_VARIOS'
        // and lowercase ones after, e.g. "Casa Obra _VARIOS xxx".
        TVDBQuery q(&bd, QStringLiteral("SELECT ") +
                             (proyectos ? QStringLiteral("PROYECTO")
                                        : QStringLiteral("PROYECTO || ':' || NOTAS")) +
                             QStringLiteral(" FROM ") + tabla + QStringLiteral(" ORDER BY 1"));
        q.Open();
        QStringList filas;
        // Reads the first and only column of every row.
        for (q.First(); !q.Eof(); q.Next())
            filas << q.GetValue(q.FieldNames().first()).toString();
        // An empty table yields the empty string, which is how the expected states write an
        // emptied table.
        return filas.join(QLatin1Char(' '));
    }

    TVDBDatabase bd;
    TAlmacenTareas almacen{bd};
};

// One row of the scenario table: the action to run, the result it must return and the expected
// state of each task table afterwards.
struct Escenario {
    const char* nombre;
    // Actions that need a row ID capture the fixture through this and look the ID up when they
    // run.
    std::function<TResultadoProyecto(BaseTareas&, TAlmacenTareas&)> accion;
    TResultadoProyecto resultado;
    // TareasProyecto, Tareas, TareasCompletadas, TareasArchivoProyecto, TareasArchivoCompletadas
    const char* esperado[5];
};

// Adds a char* overload of Id so scenario lambdas can name tables and notes with plain literals.
class EscenariosTareas : public BaseTareas {
public:
    qint64 IdDe(const char* tabla, const char* notas) {
        return Id(QLatin1String(tabla), QLatin1String(notas));
    }
};

// The state Sembrar leaves, in the same table order as esperado, so a scenario lists only the
// tables it changes.
const char* const Inicial[5] = {"Casa Obra _VARIOS", "Casa:limpiar Casa:pintar Obra:planos",
                                "Casa:comprar", "Viejo _VARIOS", "Viejo:abierta Viejo:cerrada"};

// Turns store methods that return bool into the scenario's result type, so false shows up as
// SinTareas.
TResultadoProyecto Hecho(bool ok) {
    return ok ? TResultadoProyecto::Hecho : TResultadoProyecto::SinTareas;
}

// Runs every store action from the same seed and compares all five tables after each one, so side
// effects on untouched tables are caught too.
TEST_F(EscenariosTareas, CadaAccionDejaLasCincoTablasComoDebe) {
    using R = TResultadoProyecto;
    // Leading and trailing spaces in " Jardín " are dropped before the name is stored.
    const QList<Escenario> escenarios = {
        {"crear",
         [](BaseTareas&, TAlmacenTareas& a) { return a.CrearProyecto(QStringLiteral(" Jardín ")); },
         R::Hecho,
         {"Casa Jardín Obra _VARIOS", Inicial[1], Inicial[2], Inicial[3], Inicial[4]}},
        {"crear uno que existe solo lo muestra",
         [](BaseTareas&, TAlmacenTareas& a) { return a.CrearProyecto(QStringLiteral("Casa")); },
         R::Existente,
         {Inicial[0], Inicial[1], Inicial[2], Inicial[3], Inicial[4]}},
        {"completar",
         [this](BaseTareas&, TAlmacenTareas& a) {
             // Moves "pintar" out of Tareas and into TareasCompletadas.
             return Hecho(a.MarcarCompletada(IdDe("Tareas", "pintar"), 46100));
         },
         R::Hecho,
         {Inicial[0], "Casa:limpiar Obra:planos", "Casa:comprar Casa:pintar", Inicial[3],
          Inicial[4]}},
        {"deshacer",
         [this](BaseTareas&, TAlmacenTareas& a) {
             // Undoing "comprar" empties TareasCompletadas and returns the task to the pending
             // list.
             return Hecho(a.DesmarcarCompletada(IdDe("TareasCompletadas", "comprar"), 46100));
         },
         R::Hecho,
         {Inicial[0], "Casa:comprar Casa:limpiar Casa:pintar Obra:planos", "", Inicial[3],
          Inicial[4]}},
        {"mover",
         [this](BaseTareas&, TAlmacenTareas& a) {
             // Only the chosen task changes project; "limpiar" stays in Casa.
             return Hecho(a.MoverTarea(IdDe("Tareas", "pintar"), QStringLiteral("Casa"),
                                       QStringLiteral("Obra")));
         },
         R::Hecho,
         {Inicial[0], "Casa:limpiar Obra:pintar Obra:planos", Inicial[2], Inicial[3], Inicial[4]}},
        {"mover a un proyecto que no existe no hace nada",
         [this](BaseTareas&, TAlmacenTareas& a) {
             // A target that is not a project makes the move return false, and every table stays
             // exactly as seeded.
             return Hecho(a.MoverTarea(IdDe("Tareas", "pintar"), QStringLiteral("Casa"),
                                       QStringLiteral("Nada")));
         },
         R::SinTareas,
         {Inicial[0], Inicial[1], Inicial[2], Inicial[3], Inicial[4]}},
        {"archivar",
         [](BaseTareas&, TAlmacenTareas& a) { return a.ArchivarProyecto(QStringLiteral("Casa")); },
         R::Hecho,
         {"Obra _VARIOS", "Obra:planos", "", "Casa Viejo _VARIOS",
          "Casa:comprar Casa:limpiar Casa:pintar Viejo:abierta Viejo:cerrada"}},
        {"reactivar",
         [](BaseTareas&, TAlmacenTareas& a) {
             // Reactivating Viejo sends "abierta" to Tareas and "cerrada" to TareasCompletadas,
             // and leaves only '_VARIOS' in the archive project table.
             return a.ReactivarProyecto(QStringLiteral("Viejo"));
         },
         R::Hecho,
         {"Casa Obra Viejo _VARIOS", "Casa:limpiar Casa:pintar Obra:planos Viejo:abierta",
          "Casa:comprar Viejo:cerrada", "_VARIOS", ""}},
        {"renombrar",
         [](BaseTareas&, TAlmacenTareas& a) {
             // The rename reaches the project row and both task tables of Casa, but not the
             // archive tables.
             return a.RenombrarProyecto(QStringLiteral("Casa"), QStringLiteral("Hogar"));
         },
         R::Hecho,
         {"Hogar Obra _VARIOS", "Hogar:limpiar Hogar:pintar Obra:planos", "Hogar:comprar",
          Inicial[3], Inicial[4]}},
        {"renombrar como otro proyecto los une",
         [](BaseTareas&, TAlmacenTareas& a) {
             // Renaming onto an existing name merges the two projects: Casa disappears and Obra is
             // listed once, with all the tasks.
             return a.RenombrarProyecto(QStringLiteral("Casa"), QStringLiteral("Obra"));
         },
         R::Hecho,
         {"Obra _VARIOS", "Obra:limpiar Obra:pintar Obra:planos", "Obra:comprar", Inicial[3],
          Inicial[4]}},
        {"borrar",
         [](BaseTareas&, TAlmacenTareas& a) { return a.BorrarProyecto(QStringLiteral("Casa")); },
         R::Hecho,
         {"Obra _VARIOS", "Obra:planos", "", Inicial[3], Inicial[4]}},
        {"borrar del histórico",
         [](BaseTareas&, TAlmacenTareas& a) {
             // Removes Viejo from both archive tables; the active tables are untouched.
             return a.BorrarDelHistorico(QStringLiteral("Viejo"));
         },
         R::Hecho,
         {Inicial[0], Inicial[1], Inicial[2], "_VARIOS", ""}},
        {"borrar completadas",
         [](BaseTareas&, TAlmacenTareas& a) {
             // BorrarCompletadas returns a row count, and Casa has exactly one completed task, so
             // 1 means the right row was removed.
             return Hecho(a.BorrarCompletadas(QStringLiteral("Casa")) == 1);
         },
         R::Hecho,
         {Inicial[0], Inicial[1], "", Inicial[3], Inicial[4]}},
    };
    for (const Escenario& e : escenarios) {
        // Labels any failure below with the scenario's name.
        SCOPED_TRACE(e.nombre);
        // Reseeding before each scenario keeps them independent, so the order of the list does not
        // matter.
        Sembrar();
        // IDs are looked up inside the action, after this reseed, so they match the rows that
        // exist now.
        EXPECT_EQ(e.accion(*this, almacen), e.resultado);
        const char* tablas[5] = {"TareasProyecto", "Tareas", "TareasCompletadas",
                                 "TareasArchivoProyecto", "TareasArchivoCompletadas"};
        // Streams the table name so a failure names the table that differs.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Estado(QLatin1String(tablas[i])), QString::fromUtf8(e.esperado[i]))
                << tablas[i];
    }
}

TEST_F(BaseTareas, VariosNoSeBorraNiRenombraNiArchivaNiPierdeSusCompletadas) {
    // Gives '_VARIOS' a completed task, so a BorrarCompletadas that was not protected would have a
    // row to delete.
    Fila(QStringLiteral("TareasCompletadas"), ProyectoVarios, QStringLiteral("suya"), true);
    // A snapshot of the three tables the protected calls could affect, compared again at the end.
    const QString antes = Estado(QStringLiteral("TareasProyecto")) +
                          Estado(QStringLiteral("TareasCompletadas")) +
                          Estado(QStringLiteral("TareasArchivoProyecto"));
    using R = TResultadoProyecto;
    EXPECT_EQ(almacen.BorrarProyecto(ProyectoVarios), R::Protegido);
    EXPECT_EQ(almacen.RenombrarProyecto(ProyectoVarios, QStringLiteral("Otro")), R::Protegido);
    // Surrounding spaces are trimmed before the protected name is checked, so " _VARIOS " is
    // refused too.
    EXPECT_EQ(almacen.ArchivarProyecto(QStringLiteral(" _VARIOS ")), R::Protegido);
    // This call returns a count rather than a result, so protection shows up as zero rows deleted.
    EXPECT_EQ(almacen.BorrarCompletadas(ProyectoVarios), 0);
    EXPECT_EQ(almacen.ReactivarProyecto(ProyectoVarios), R::Protegido);
    EXPECT_EQ(almacen.BorrarDelHistorico(ProyectoVarios), R::Protegido);
    // Nor can another project take its name.
    EXPECT_EQ(almacen.CrearProyecto(QStringLiteral("_VARIOS ")), R::Protegido);
    // Renaming another project to '_VARIOS' is refused as well, even though renaming onto an
    // existing name merges otherwise.
    EXPECT_EQ(almacen.RenombrarProyecto(QStringLiteral("Casa"), ProyectoVarios), R::Protegido);
    EXPECT_EQ(Estado(QStringLiteral("TareasProyecto")) +
                  Estado(QStringLiteral("TareasCompletadas")) +
                  Estado(QStringLiteral("TareasArchivoProyecto")),
              antes);
}

TEST_F(BaseTareas, NombresVaciosOLargosNoCambianNada) {
    using R = TResultadoProyecto;
    // A name made only of blanks is empty once trimmed.
    EXPECT_EQ(almacen.CrearProyecto(QStringLiteral("   ")), R::NombreVacio);
    // 30 characters is the longest name accepted: 31 is refused and 30 is created.
    EXPECT_EQ(almacen.CrearProyecto(QString(31, u'x')), R::NombreLargo);
    EXPECT_EQ(almacen.CrearProyecto(QString(30, u'x')), R::Hecho);
    EXPECT_EQ(almacen.RenombrarProyecto(QStringLiteral("Casa"), QString(31, u'y')), R::NombreLargo);
    EXPECT_FALSE(MensajeProyecto(R::NombreLargo).isEmpty());
    // Only the 30-character project was added, and it sorts after '_VARIOS' because 'x' is
    // lowercase.
    EXPECT_EQ(Estado(QStringLiteral("TareasProyecto")),
              QStringLiteral("Casa Obra _VARIOS ") + QString(30, u'x'));
}

TEST_F(BaseTareas, UnNombreConComillasEsUnNombreComoOtro) {
    // Names travel as values, never inside the SQL text.
    const QString raro = QStringLiteral("Casa d'Ana \"x\" OR 1=1");
    // Quotes and SQL words in the name must be stored as ordinary text.
    ASSERT_EQ(almacen.CrearProyecto(raro), TResultadoProyecto::Hecho);
    Pendiente(raro, QStringLiteral("regar"));
    EXPECT_EQ(almacen.Contar(TTablaTareas::Pendientes, raro), 1);
    EXPECT_EQ(almacen.ArchivarProyecto(raro), TResultadoProyecto::Hecho);
    // Archiving the odd name takes "regar" out of Tareas and leaves the seeded rows as they were.
    EXPECT_EQ(Estado(QStringLiteral("Tareas")), QString::fromUtf8(Inicial[1]));
    EXPECT_EQ(almacen.ReactivarProyecto(raro), TResultadoProyecto::Hecho);
    EXPECT_EQ(almacen.Tareas(TTablaTareas::Pendientes, raro).size(), 1);
    // Reactivating the odd name must not drag other history projects with it.
    EXPECT_TRUE(almacen.ProyectosHistorico().contains(QStringLiteral("Viejo")));
}

// Each multi-table action must leave every table unchanged when a later step fails.
TEST_F(BaseTareas, UnFalloEntreCopiarYBorrarNoPierdeNiDuplicaTareas) {
    // Every delete from the pending table fails, after the copies were written.
    bd.ExecSQL(QStringLiteral("CREATE TRIGGER falla BEFORE DELETE ON Tareas "
                              "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    // The five task tables, in the same order as the expected states.
    const QStringList tablas = {"TareasProyecto", "Tareas", "TareasCompletadas",
                                "TareasArchivoProyecto", "TareasArchivoCompletadas"};
    // The '|' separators keep an emptied table visible in the combined string.
    auto todo = [&] {
        QString s;
        for (const QString& t : tablas)
            s += Estado(t) + u'|';
        return s;
    };
    const QString antes = todo();
    // Archiving copies Casa's rows to the archive tables before the failing delete from Tareas.
    EXPECT_THROW(almacen.ArchivarProyecto(QStringLiteral("Casa")), EVDBError);
    // Completing copies to TareasCompletadas and then deletes from Tareas, which fails.
    EXPECT_THROW(
        almacen.MarcarCompletada(Id(QStringLiteral("Tareas"), QStringLiteral("pintar")), 46100),
        EVDBError);
    // Deleting a project also deletes from Tareas, so it fails as well.
    EXPECT_THROW(almacen.BorrarProyecto(QStringLiteral("Obra")), EVDBError);
    bd.ExecSQL(QStringLiteral("DROP TRIGGER falla"));
    // Moves the failure to the archive project table so reactivation fails after its copies into
    // the active tables.
    bd.ExecSQL(QStringLiteral("CREATE TRIGGER falla BEFORE DELETE ON TareasArchivoProyecto "
                              "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    EXPECT_THROW(almacen.ReactivarProyecto(QStringLiteral("Viejo")), EVDBError);
    // Every partial copy was rolled back.
    EXPECT_EQ(todo(), antes);
    // No transaction is left open after the exceptions.
    EXPECT_FALSE(bd.InTransaction());
}

TEST_F(BaseTareas, LaFechaDeTerminadaEsHoySiSeDejoIgualALaEstimada) {
    // "pintar" came from Pendiente, so its FECHACOMPLETA equals FECHADUE (46010).
    const qint64 igual = Id(QStringLiteral("Tareas"), QStringLiteral("pintar"));
    // "limpiar" gets a date different from FECHADUE and non-default values, to show they are kept
    // on completion.
    bd.ExecSQL(QStringLiteral("UPDATE Tareas SET FECHACOMPLETA = 46003, PRIORIDAD = 4, "
                              "COMPLETADO = 70 WHERE NOTAS = 'limpiar'"));
    const qint64 distinta = Id(QStringLiteral("Tareas"), QStringLiteral("limpiar"));
    ASSERT_TRUE(almacen.MarcarCompletada(igual, 46100));
    ASSERT_TRUE(almacen.MarcarCompletada(distinta, 46100));
    // The ID now belongs to a completed row, so a second completion finds no pending task and
    // returns false.
    EXPECT_FALSE(almacen.MarcarCompletada(igual, 46100)) << "ya no está pendiente";
    QVector<TTarea> hechas = almacen.Tareas(TTablaTareas::Completadas, QStringLiteral("Casa"));
    // Casa now has three completed tasks: the seeded "comprar" plus the two just completed.
    ASSERT_EQ(hechas.size(), 3);
    for (const TTarea& t : hechas) {
        EXPECT_TRUE(t.TERMINADO);
        if (t.NOTAS == QLatin1String("pintar")) {
            // The completion day 46100 replaced the unchanged 46010.
            EXPECT_EQ(t.FECHACOMPLETA, 46100);
        }
        if (t.NOTAS == QLatin1String("limpiar")) {
            // A date that had been changed by hand is kept as it was.
            EXPECT_EQ(t.FECHACOMPLETA, 46003);
            EXPECT_EQ(t.PRIORIDAD, 4);
            EXPECT_EQ(t.COMPLETADO, 70);
        }
    }
    // And back: not done, completed today, the rest copied.
    const qint64 comprar = Id(QStringLiteral("TareasCompletadas"), QStringLiteral("comprar"));
    ASSERT_TRUE(almacen.DesmarcarCompletada(comprar, 46200));
    // At this point "comprar" is the only pending Casa task, because "pintar" and "limpiar" were
    // completed above.
    const TTarea vuelta = almacen.Tareas(TTablaTareas::Pendientes, QStringLiteral("Casa")).first();
    EXPECT_EQ(vuelta.NOTAS, QStringLiteral("comprar"));
    EXPECT_FALSE(vuelta.TERMINADO);
    // The undo day 46200 becomes the new FECHACOMPLETA.
    EXPECT_EQ(vuelta.FECHACOMPLETA, 46200);
    EXPECT_EQ(vuelta.FECHA, 46000);
    EXPECT_EQ(vuelta.FECHADUE, 46010);
    EXPECT_EQ(vuelta.PRIORIDAD, 1) << "the index puts priority 1 first";
    EXPECT_EQ(vuelta.COMPLETADO, 40);
}

// Covers 0/0 returning 0 rather than dividing by zero, 1 of 4 done giving 25, 1 of 3 done giving
// 33, and the 0 and 100 limits.
TEST(Tareas, PorcentajeCompletado) {
    const struct {
        int pendientes, completadas, porcentaje;
    } casos[] = {{0, 0, 0}, {3, 1, 25}, {2, 1, 33}, {0, 4, 100}, {1, 0, 0}};
    for (const auto& c : casos)
        EXPECT_EQ(PorcentajeCompletado(c.pendientes, c.completadas), c.porcentaje)
            << c.pendientes << "/" << c.completadas;
}

// Every project except the one shown is offered as a move target, '_VARIOS' included.
TEST_F(BaseTareas, TodoProyectoSalvoElMostradoEsDestinoDeMover) {
    // The one the project index puts first ("Casa") is a target too.
    EXPECT_EQ(almacen.DestinosMover(QStringLiteral("Obra")),
              (QStringList{QStringLiteral("Casa"), ProyectoVarios}));
    EXPECT_EQ(almacen.DestinosMover(ProyectoVarios),
              (QStringList{QStringLiteral("Casa"), QStringLiteral("Obra")}));
}

TEST_F(BaseTareas, BusquedaConEtiquetasEIdentificadores) {
    // Gives the matching task a project name longer than the label width, to check how it is cut.
    bd.ExecSQL(QStringLiteral("UPDATE Tareas SET NOTAS = 'Pintar la valla', PROYECTO = ? WHERE "
                              "NOTAS = 'pintar'"),
               {QStringLiteral("Un proyecto de nombre largo")});
    // Every completed row and every archived row below also contains "pin", but only the pending
    // table is searched by default.
    bd.ExecSQL(QStringLiteral("UPDATE TareasCompletadas SET NOTAS = 'pintar puerta'"));
    bd.ExecSQL(QStringLiteral("UPDATE TareasArchivoCompletadas SET NOTAS = 'PINTAR ' || NOTAS"));
    const qint64 idValla = Id(QStringLiteral("Tareas"), QStringLiteral("Pintar la valla"));

    TBusquedaTareas b;
    // "Pintar" matches "pin", so the match ignores case; "limpiar" and "planos" do not contain
    // "pin".
    b.Texto = QStringLiteral("pin");
    QVector<TEncontrada> r = almacen.Buscar(b);
    ASSERT_EQ(r.size(), 1);
    // The project name is cut to its first 20 characters plus "..", followed by 50 spaces and the
    // row ID in parentheses.
    EXPECT_EQ(r[0].Texto, QStringLiteral("2025/12/09, Un proyecto de nombr..") + QString(50, u' ') +
                              QStringLiteral("(") + QString::number(idValla) + u')');
    EXPECT_EQ(r[0].ID, idValla);
    EXPECT_EQ(r[0].Tabla, TTablaTareas::Pendientes);

    b.Completadas = b.Historico = true;
    r = almacen.Buscar(b);
    ASSERT_EQ(r.size(), 4);
    QStringList etiquetas;
    for (const TEncontrada& e : r)
        etiquetas << e.Texto.section(u'(', 0, 0).trimmed().section(u',', 1);
    EXPECT_EQ(etiquetas, (QStringList{" Casa [COMP]", " Un proyecto de nombr..", " Viejo [HIST]",
                                      " Viejo [HIST]"}));

    // Each searched table yields at most one hit: pending, completed and history give 3.
    b.Detener = true; // one per table
    EXPECT_EQ(almacen.Buscar(b).size(), 3);

    // "pi" is part of every match above, so the empty result comes from the short search text and
    // not from a lack of matches.
    b.Texto = QStringLiteral("pi");
    EXPECT_TRUE(almacen.Buscar(b).isEmpty());
}

TEST_F(BaseTareas, HistorialDeBusquedas) {
    const struct {
        const char* texto;
        bool guardado;
    } pasos[] = {{"factura luz", true},        {"FACTURA", false}, {"  ", false},
                 {"factura luz y agua", true}, {"cita", true},     {"Cita", false}};
    // Blank texts are refused, and so are texts already found, ignoring case, inside a saved
    // search, while a longer text that contains a saved one is kept.
    for (const auto& p : pasos)
        EXPECT_EQ(almacen.RecordarBusqueda(QString::fromUtf8(p.texto)), p.guardado) << p.texto;
    EXPECT_EQ(almacen.Busquedas(), (QStringList{"factura luz", "factura luz y agua", "cita"}));
    // The trimmed text moves to the front without being duplicated, and the other entries keep
    // their order.
    EXPECT_EQ(BusquedasConPrimera({"a", "cita", "b"}, QStringLiteral(" cita ")),
              (QStringList{"cita", "a", "b"}));
    EXPECT_EQ(BusquedasConPrimera({"a"}, QStringLiteral("nueva")), (QStringList{"nueva", "a"}));
}

} // namespace
