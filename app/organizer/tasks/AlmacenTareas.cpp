/*
 * Reads and writes the task tables through TVDBDatabase with SQL built from one shared column
 * list, so every read, insert and table-to-table copy uses the same fields in the same order. A
 * task moves between tables by an insert without its ID followed by a delete, both inside one
 * TTransaccionVdr, so the moved task gets a new ID and callers must not keep the old one. Project
 * rows live apart from task rows and are kept in step only by name: names are trimmed before they
 * reach SQL, and the protected project is refused before any write. Search reads whole tables and
 * filters in memory.
 */
#include "AlmacenTareas.h"

#include "vdbmotor.h"

#include <algorithm>

namespace {

// Every column but ID, in the order Insertar binds its values; a copy through this list lets the
// target table give each row a fresh ID.
const QString Columnas = QStringLiteral(
    "PROYECTO, NOTAS, TERMINADO, FECHA, FECHADUE, FECHACOMPLETA, PRIORIDAD, COMPLETADO");
// The order of each task table's main index.
QString Orden(TTablaTareas tabla) {
    // Pending tasks sort by priority before date, the other tables by date alone; rowid breaks
    // ties so rows with equal keys keep their insertion order.
    return tabla == TTablaTareas::Pendientes
               ? QStringLiteral(" ORDER BY PROYECTO COLLATE ESPANOL, PRIORIDAD, FECHA, rowid")
               : QStringLiteral(" ORDER BY PROYECTO COLLATE ESPANOL, FECHA, rowid");
}
// One bound parameter; callers pass the trimmed name, since stored names are compared exactly.
const QString DelProyecto = QStringLiteral("PROYECTO = ?");
// A NULL TERMINADO counts as not finished, so with NOT in front this still matches rows whose flag
// was never set.
const QString Terminada = QStringLiteral("COALESCE(TERMINADO, 0) <> 0");

// Deletes the project's rows from each table, in order.
void BorrarDe(TVDBDatabase& bd, std::initializer_list<const char*> tablas, const QString& p) {
    // Runs no transaction of its own; each caller holds a TTransaccionVdr around it.
    for (const char* t : tablas)
        bd.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE ").arg(QLatin1String(t)) + DelProyecto,
                   {p});
}

// A project row in TareasProyecto or TareasArchivoProyecto unless the name has one.
void AnadirProyecto(TVDBDatabase& bd, const char* tabla, const QString& p) {
    const QString t = QLatin1String(tabla);
    // Checked first, so adding a name that is already there leaves one row, which is how archiving
    // or reactivating onto an existing name merges.
    if (bd.ValorSQL(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(t) + DelProyecto, {p}).isNull())
        bd.ExecSQL(QStringLiteral("INSERT INTO %1 (PROYECTO, COMPLETADO) VALUES (?, 0)").arg(t),
                   {p});
}

} // namespace

// Pendientes falls out of the switch to the plain table name.
QString NombreTablaTareas(TTablaTareas tabla) {
    switch (tabla) {
    case TTablaTareas::Completadas:
        return QStringLiteral("TareasCompletadas");
    case TTablaTareas::Archivadas:
        return QStringLiteral("TareasArchivoCompletadas");
    case TTablaTareas::Pendientes:
        break;
    }
    return QStringLiteral("Tareas");
}

int PorcentajeCompletado(int pendientes, int completadas) {
    // Summed in 64 bits so two large counts cannot overflow; a zero or negative total gives 0.
    const qint64 total = qint64(pendientes) + completadas;
    if (total <= 0)
        return 0;
    // Equals completadas * 100 / total, truncated: 1 pending and 2 completed give 20000 / 300 =
    // 66.
    return int(qint64(completadas) * 10000 / (total * 100));
}

bool ProyectoProtegido(const QString& proyecto) {
    // Trimmed but case-sensitive: " _VARIOS " is protected, "_varios" is not.
    return proyecto.trimmed() == ProyectoVarios;
}

QString LineaEncontrada(const TTarea& t, TTablaTareas tabla) {
    QString proyecto = t.PROYECTO;
    // Names of 20 or more characters keep 20 and gain ".."; a name of exactly 20 gets the dots
    // too.
    if (proyecto.size() >= 20)
        proyecto = proyecto.left(20) + QStringLiteral("..");
    QString linea =
        FormatDateTime(QStringLiteral("yyyy/mm/dd"), t.FECHA) + QStringLiteral(", ") + proyecto;
    if (tabla == TTablaTareas::Completadas)
        linea += QStringLiteral(" [COMP]");
    else if (tabla == TTablaTareas::Archivadas)
        linea += QStringLiteral(" [HIST]");
    // A fixed run of 50 spaces, not padding to a column, puts the ID after the text; Buscar sorts
    // hits by this whole line, formatted FECHA first.
    return linea + QString(50, u' ') + u'(' + QString::number(t.ID) + u')';
}

QString MensajeProyecto(TResultadoProyecto r) {
    // Only NombreLargo carries text, built from LargoProyecto.
    if (r == TResultadoProyecto::NombreLargo)
        return QStringLiteral("El nombre del proyecto no puede tener más de %1 caracteres.")
            .arg(LargoProyecto);
    return {};
}

// ---- reading

QVector<TTarea> TAlmacenTareas::Leer(TTablaTareas tabla, const QString& where,
                                     const QVariantList& valores) {
    // `where` is pasted into the SQL as is and its ? marks take `valores` in order; an empty
    // `where` reads the whole table in Orden's order.
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, ") + Columnas + QStringLiteral(" FROM ") +
                          NombreTablaTareas(tabla) +
                          (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                          Orden(tabla));
    q.Params = valores;
    q.Open();
    QVector<TTarea> tareas;
    tareas.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TTarea t;
        t.ID = q.FieldByName(QStringLiteral("ID")).AsInt64();
        t.PROYECTO = q.FieldByName(QStringLiteral("PROYECTO")).AsString();
        t.NOTAS = q.FieldByName(QStringLiteral("NOTAS")).AsString();
        t.TERMINADO = q.FieldByName(QStringLiteral("TERMINADO")).AsBoolean();
        t.FECHA = q.FieldByName(QStringLiteral("FECHA")).AsDateTime();
        t.FECHADUE = q.FieldByName(QStringLiteral("FECHADUE")).AsDateTime();
        t.FECHACOMPLETA = q.FieldByName(QStringLiteral("FECHACOMPLETA")).AsDateTime();
        t.PRIORIDAD = q.FieldByName(QStringLiteral("PRIORIDAD")).AsInteger();
        t.COMPLETADO = q.FieldByName(QStringLiteral("COMPLETADO")).AsInteger();
        tareas << t;
    }
    return tareas;
}

namespace {
// Names come back trimmed, so they compare equal to the trimmed names the other methods pass.
QStringList Nombres(TVDBDatabase& bd, const QString& tabla) {
    TVDBQuery q(&bd, QStringLiteral("SELECT PROYECTO FROM ") + tabla +
                         QStringLiteral(" ORDER BY PROYECTO COLLATE ESPANOL, rowid"));
    q.Open();
    QStringList nombres;
    for (q.First(); !q.Eof(); q.Next())
        nombres << q.FieldByName(QStringLiteral("PROYECTO")).AsString().trimmed();
    return nombres;
}
} // namespace

QStringList TAlmacenTareas::Proyectos() {
    return Nombres(bd_, QStringLiteral("TareasProyecto"));
}

QStringList TAlmacenTareas::ProyectosHistorico() {
    return Nombres(bd_, QStringLiteral("TareasArchivoProyecto"));
}

bool TAlmacenTareas::ExisteProyecto(const QString& proyecto) {
    // Exact match on the trimmed name; only active projects count, not the history.
    return !bd_.ValorSQL(QStringLiteral("SELECT 1 FROM TareasProyecto WHERE PROYECTO = ?"),
                         {proyecto.trimmed()})
                .isNull();
}

QStringList TAlmacenTareas::DestinosMover(const QString& mostrado) {
    QStringList destinos = Proyectos();
    // Proyectos returns trimmed names, so removing the trimmed shown name drops it even when it
    // was passed with spaces.
    destinos.removeAll(mostrado.trimmed());
    return destinos;
}

QVector<TTarea> TAlmacenTareas::Tareas(TTablaTareas tabla, const QString& proyecto) {
    // Filters on the trimmed name; TodasTareas is the unfiltered read.
    return Leer(tabla, DelProyecto, {proyecto.trimmed()});
}

QVector<TTarea> TAlmacenTareas::TodasTareas(TTablaTareas tabla) {
    return Leer(tabla, QString(), {});
}

int TAlmacenTareas::Contar(TTablaTareas tabla, const QString& proyecto) {
    // Counts in whichever of the three tables `tabla` names; ReactivarProyecto uses it on the
    // history.
    return bd_
        .ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + NombreTablaTareas(tabla) +
                      QStringLiteral(" WHERE ") + DelProyecto,
                  {proyecto.trimmed()})
        .toInt();
}

std::optional<TTarea> TAlmacenTareas::Tarea(TTablaTareas tabla, qint64 id) {
    // The first row read, or nullopt when the table has none with this ID.
    const QVector<TTarea> t = Leer(tabla, QStringLiteral("ID = ?"), {id});
    if (t.isEmpty())
        return std::nullopt;
    return t.first();
}

// ---- tasks

void TAlmacenTareas::Insertar(TTablaTareas tabla, const TTarea& t) {
    // ID is left out, so the table assigns a new one, which GuardarTarea reads back through
    // UltimoId.
    bd_.ExecSQL(QStringLiteral("INSERT INTO ") + NombreTablaTareas(tabla) + QStringLiteral(" (") +
                    Columnas + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {t.PROYECTO, t.NOTAS, t.TERMINADO, t.FECHA, t.FECHADUE, t.FECHACOMPLETA,
                 t.PRIORIDAD, t.COMPLETADO});
}

qint64 TAlmacenTareas::GuardarTarea(const TTarea& t) {
    // ID 0 means not yet stored: the task goes into Tareas and its new ID is returned.
    if (t.ID == 0) {
        Insertar(TTablaTareas::Pendientes, t);
        return bd_.UltimoId();
    }
    // TERMINADO is left as it stands: the dialog never sets it.
    bd_.ExecSQL(QStringLiteral("UPDATE Tareas SET PROYECTO = ?, NOTAS = ?, FECHA = ?, "
                               "FECHADUE = ?, FECHACOMPLETA = ?, PRIORIDAD = ?, COMPLETADO = ? "
                               "WHERE ID = ?"),
                {t.PROYECTO, t.NOTAS, t.FECHA, t.FECHADUE, t.FECHACOMPLETA, t.PRIORIDAD,
                 t.COMPLETADO, t.ID});
    // Only Tareas is written; an ID with no row there changes nothing and is still returned.
    return t.ID;
}

bool TAlmacenTareas::BorrarTarea(qint64 id) {
    // Only pending tasks; true when ExecSQL reports at least one row removed.
    return bd_.ExecSQL(QStringLiteral("DELETE FROM Tareas WHERE ID = ?"), {id}) > 0;
}

bool TAlmacenTareas::MarcarCompletada(qint64 id, TDateTime hoy) {
    // Insert and delete share one transaction, so the task ends up in exactly one of the two
    // tables; the early return comes before any write.
    TTransaccionVdr tr(bd_);
    std::optional<TTarea> t = Tarea(TTablaTareas::Pendientes, id);
    if (!t)
        return false;
    t->TERMINADO = true;
    // Days are compared without the time: a completion date left equal to the estimate, both 0 as
    // TTarea starts them, becomes today, while one set to another day is kept.
    if (DateOf(t->FECHACOMPLETA) == DateOf(t->FECHADUE))
        t->FECHACOMPLETA = hoy;
    // The completed row gets a new ID, so the pending ID no longer names the task.
    Insertar(TTablaTareas::Completadas, *t);
    bd_.ExecSQL(QStringLiteral("DELETE FROM Tareas WHERE ID = ?"), {id});
    tr.Commit();
    return true;
}

bool TAlmacenTareas::DesmarcarCompletada(qint64 id, TDateTime hoy) {
    TTransaccionVdr tr(bd_);
    std::optional<TTarea> t = Tarea(TTablaTareas::Completadas, id);
    if (!t)
        return false;
    t->TERMINADO = false;
    // Unlike MarcarCompletada, the completion date is replaced whatever it was.
    t->FECHACOMPLETA = hoy;
    Insertar(TTablaTareas::Pendientes, *t);
    bd_.ExecSQL(QStringLiteral("DELETE FROM TareasCompletadas WHERE ID = ?"), {id});
    tr.Commit();
    return true;
}

bool TAlmacenTareas::MoverTarea(qint64 id, const QString& mostrado, const QString& destino) {
    const QString d = destino.trimmed();
    // Refuses an empty target, the task's own project, or a name with no row in TareasProyecto.
    if (d.isEmpty() || d == mostrado.trimmed() || !ExisteProyecto(d))
        return false;
    // The task must still belong to `mostrado`: one already moved elsewhere matches no row and
    // gives false.
    return bd_.ExecSQL(QStringLiteral("UPDATE Tareas SET PROYECTO = ? WHERE ID = ? AND ") +
                           DelProyecto,
                       {d, id, mostrado.trimmed()}) > 0;
}

int TAlmacenTareas::BorrarCompletadas(const QString& proyecto) {
    // The protected project keeps its completed tasks; the result is the count ExecSQL reports.
    if (ProyectoProtegido(proyecto))
        return 0;
    return bd_.ExecSQL(QStringLiteral("DELETE FROM TareasCompletadas WHERE ") + DelProyecto,
                       {proyecto.trimmed()});
}

// ---- projects

TResultadoProyecto TAlmacenTareas::ComprobarNombre(const QString& nombre) const {
    // Checks run on the trimmed name in this order, so "   " is NombreVacio, "_VARIOS" is
    // Protegido before any length test, and a 31-character name is NombreLargo.
    const QString n = nombre.trimmed();
    if (n.isEmpty())
        return TResultadoProyecto::NombreVacio;
    if (n == ProyectoVarios)
        return TResultadoProyecto::Protegido;
    if (n.size() > LargoProyecto)
        return TResultadoProyecto::NombreLargo;
    return TResultadoProyecto::Hecho;
}

TResultadoProyecto TAlmacenTareas::CrearProyecto(const QString& nombre) {
    const TResultadoProyecto r = ComprobarNombre(nombre);
    if (r != TResultadoProyecto::Hecho)
        return r;
    // Existence is tested after validation, so an invalid name is reported as invalid even when a
    // row of it exists.
    if (ExisteProyecto(nombre))
        return TResultadoProyecto::Existente;
    AnadirProyecto(bd_, "TareasProyecto", nombre.trimmed());
    return TResultadoProyecto::Hecho;
}

TResultadoProyecto TAlmacenTareas::BorrarProyecto(const QString& proyecto) {
    if (ProyectoProtegido(proyecto))
        return TResultadoProyecto::Protegido;
    TTransaccionVdr tr(bd_);
    // Active tables only, tasks before the project row; the history keeps its rows, and Hecho
    // comes back even when no project had the name.
    BorrarDe(bd_, {"TareasCompletadas", "Tareas", "TareasProyecto"}, proyecto.trimmed());
    tr.Commit();
    return TResultadoProyecto::Hecho;
}

TResultadoProyecto TAlmacenTareas::RenombrarProyecto(const QString& proyecto,
                                                     const QString& nuevo) {
    // The old name is checked for protection and the new one for validity, so a rename onto
    // "_VARIOS" is refused as Protegido by ComprobarNombre.
    if (ProyectoProtegido(proyecto))
        return TResultadoProyecto::Protegido;
    const TResultadoProyecto r = ComprobarNombre(nuevo);
    if (r != TResultadoProyecto::Hecho)
        return r;
    const QString p = proyecto.trimmed(), n = nuevo.trimmed();
    // A rename to the same trimmed name writes nothing.
    if (n == p)
        return TResultadoProyecto::Hecho;
    TTransaccionVdr tr(bd_);
    // The history tables keep the old name; only active tasks and the project row are renamed.
    bd_.ExecSQL(QStringLiteral("UPDATE TareasCompletadas SET PROYECTO = ? WHERE ") + DelProyecto,
                {n, p});
    bd_.ExecSQL(QStringLiteral("UPDATE Tareas SET PROYECTO = ? WHERE ") + DelProyecto, {n, p});
    // Onto a project that exists the two become one: no second row of the same name.
    if (ExisteProyecto(n))
        BorrarDe(bd_, {"TareasProyecto"}, p);
    else
        bd_.ExecSQL(QStringLiteral("UPDATE TareasProyecto SET PROYECTO = ? WHERE ") + DelProyecto,
                    {n, p});
    tr.Commit();
    return TResultadoProyecto::Hecho;
}

void TAlmacenTareas::Copiar(TTablaTareas de, TTablaTareas a, const QString& where,
                            const QVariantList& valores) {
    // ORDER BY rowid inserts the rows in their old order, so the copies keep their relative order
    // in the target; `where` may hold ? marks for `valores`.
    bd_.ExecSQL(QStringLiteral("INSERT INTO ") + NombreTablaTareas(a) + QStringLiteral(" (") +
                    Columnas + QStringLiteral(") SELECT ") + Columnas + QStringLiteral(" FROM ") +
                    NombreTablaTareas(de) + QStringLiteral(" WHERE ") + where +
                    QStringLiteral(" ORDER BY rowid"),
                valores);
}

TResultadoProyecto TAlmacenTareas::ArchivarProyecto(const QString& proyecto) {
    if (ProyectoProtegido(proyecto))
        return TResultadoProyecto::Protegido;
    const QString p = proyecto.trimmed();
    TTransaccionVdr tr(bd_);
    // Completed and pending tasks both land in TareasArchivoCompletadas; their TERMINADO flag is
    // what ReactivarProyecto later splits them by.
    Copiar(TTablaTareas::Completadas, TTablaTareas::Archivadas, DelProyecto, {p});
    Copiar(TTablaTareas::Pendientes, TTablaTareas::Archivadas, DelProyecto, {p});
    AnadirProyecto(bd_, "TareasArchivoProyecto", p);
    // Deletion comes only after both copies and the history row, inside the transaction, so a
    // failure leaves the project active and whole.
    BorrarDe(bd_, {"TareasCompletadas", "Tareas", "TareasProyecto"}, p);
    tr.Commit();
    return TResultadoProyecto::Hecho;
}

TResultadoProyecto TAlmacenTareas::ReactivarProyecto(const QString& proyecto) {
    if (ProyectoProtegido(proyecto))
        return TResultadoProyecto::Protegido;
    // A history project with no tasks cannot come back: SinTareas, nothing written.
    if (Contar(TTablaTareas::Archivadas, proyecto) == 0)
        return TResultadoProyecto::SinTareas;
    const QString p = proyecto.trimmed();
    TTransaccionVdr tr(bd_);
    // Finished rows go to TareasCompletadas, the rest, NULL flag included, to Tareas.
    Copiar(TTablaTareas::Archivadas, TTablaTareas::Completadas,
           DelProyecto + QStringLiteral(" AND ") + Terminada, {p});
    Copiar(TTablaTareas::Archivadas, TTablaTareas::Pendientes,
           DelProyecto + QStringLiteral(" AND NOT ") + Terminada, {p});
    // If an active project of the name exists, the tasks join it.
    AnadirProyecto(bd_, "TareasProyecto", p);
    BorrarDe(bd_, {"TareasArchivoCompletadas", "TareasArchivoProyecto"}, p);
    tr.Commit();
    return TResultadoProyecto::Hecho;
}

TResultadoProyecto TAlmacenTareas::BorrarDelHistorico(const QString& proyecto) {
    if (ProyectoProtegido(proyecto))
        return TResultadoProyecto::Protegido;
    TTransaccionVdr tr(bd_);
    BorrarDe(bd_, {"TareasArchivoCompletadas", "TareasArchivoProyecto"}, proyecto.trimmed());
    tr.Commit();
    return TResultadoProyecto::Hecho;
}

// ---- search

QVector<TEncontrada> TAlmacenTareas::Buscar(const TBusquedaTareas& b) {
    // Upper-casing both sides makes the match case-insensitive; the length test runs on the
    // untrimmed text, so "ab" finds nothing while " ab" is searched.
    const QString aguja = b.Texto.toUpper();
    QVector<TEncontrada> encontradas;
    if (aguja.size() <= 2)
        return encontradas;
    // Pending tasks are searched first, then the tables the flags add, each read whole.
    QVector<TTablaTareas> tablas{TTablaTareas::Pendientes};
    if (b.Completadas)
        tablas << TTablaTareas::Completadas;
    if (b.Historico)
        tablas << TTablaTareas::Archivadas;
    for (TTablaTareas tabla : tablas)
        for (const TTarea& t : TodasTareas(tabla))
            if (t.NOTAS.toUpper().contains(aguja)) {
                encontradas << TEncontrada{LineaEncontrada(t, tabla), tabla, t.ID};
                // The first hit ends the walk of this table; the next tables are still searched.
                if (b.Detener)
                    break;
            }
    // stable_sort keeps hits with equal lines in the order the tables were walked.
    std::stable_sort(encontradas.begin(), encontradas.end(),
                     [](const TEncontrada& a, const TEncontrada& c) { return a.Texto < c.Texto; });
    return encontradas;
}

QStringList TAlmacenTareas::Busquedas() {
    TVDBQuery q(&bd_, QStringLiteral("SELECT Texto FROM MRUTareas ORDER BY ID"));
    q.Open();
    QStringList textos;
    for (q.First(); !q.Eof(); q.Next())
        textos << q.FieldByName(QStringLiteral("Texto")).AsString();
    return textos;
}

bool TAlmacenTareas::RecordarBusqueda(const QString& texto) {
    // The column holds 100 characters.
    const QString t = texto.trimmed().left(100);
    // Blank or all-space text is not stored.
    if (t.isEmpty())
        return false;
    // A stored "Factura luz" blocks storing "factura", but "Factura luz agua" is still stored
    // because no stored text begins with it.
    for (const QString& guardado : Busquedas())
        if (guardado.startsWith(t, Qt::CaseInsensitive))
            return false;
    bd_.ExecSQL(QStringLiteral("INSERT INTO MRUTareas (Texto) VALUES (?)"), {t});
    return true;
}
