/*
 * Upgrade steps 18 to 20 run on the Data.db connection t.BDUS() and are reached through
 * PasoDataDB. Tables and indexes are built from the schema descriptions that TablaEsquemaDataDB
 * returns. Each is skipped when sqlite_master already holds an object of that name in any letter
 * case, so a rerun of a step creates nothing twice. Step 18 moves tasks to the new structure, step
 * 19 adds two indexes and step 20 copies appointment classes into the configuration file.
 */
#include "PasosDataDB.h"

#include "Constantes.h"
#include "Esquema.h"
#include "FilasTraspaso.h"
#include "Traspaso.h"
#include "vdrini.h"

namespace {

// A name absent from the schema throws EVDBError instead of yielding null, so callers can use the
// reference directly.
const TTablaEsquema& Tabla(const QString& nombre) {
    const TTablaEsquema* t = TablaEsquemaDataDB(nombre);
    if (!t)
        throw EVDBError(QStringLiteral("La tabla %1 no está en el esquema.").arg(nombre));
    return *t;
}

// The copy makes Data.db with the whole schema: what a step finds already made is done.
bool Existe(TVDBDatabase& bd, const QString& nombre) {
    // The object type is not filtered, so a table and an index count alike. COLLATE NOCASE makes
    // "tareas" match "Tareas".
    return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ? COLLATE "
                                      "NOCASE"),
                       {nombre})
               .toInt() > 0;
}

// The index is looked up in its table's definition, and an index not found there throws.
void CrearIndice(TVDBDatabase& bd, const QString& tabla, const QString& indice) {
    if (Existe(bd, indice))
        return;
    const TTablaDef& def = Tabla(tabla).def;
    const TIndiceDef* i = def.Indice(indice);
    if (!i)
        throw EVDBError(QStringLiteral("El índice %1 no está en el esquema.").arg(indice));
    bd.ExecSQL(SentenciaCrearIndice(def, *i));
}

// A table of the schema with its indexes and its first rows; the first statement that fails
// stops the rest.
void CrearTabla(TVDBDatabase& bd, const QString& tabla) {
    // Seed rows are inserted before the indexes are built.
    if (Existe(bd, tabla))
        return;
    const TTablaEsquema& t = Tabla(tabla);
    bd.ExecSQL(SentenciaCrearTabla(t.def));
    for (const QVariantHash& fila : t.filas)
        InsertarFila(bd, tabla, fila);
    for (const TIndiceDef& i : t.def.indices)
        bd.ExecSQL(SentenciaCrearIndice(t.def, i));
}

// Projects are looked up by their exact name, as the index on PROYECTO did.
void AnadirProyecto(TVDBDatabase& bd, const QString& proyecto) {
    // The match is exact, so a name that differs only in case or spaces becomes a separate
    // project.
    if (bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM TareasProyecto WHERE PROYECTO = ?"),
                    {proyecto})
            .toInt() == 0)
        bd.ExecSQL(QStringLiteral("INSERT INTO TareasProyecto (PROYECTO) VALUES (?)"), {proyecto});
}

} // namespace

void ConvertirVersion18(TTraspaso& t) {
    TVDBDatabase& bd = t.BDUS();
    const QString varios = QStringLiteral("_VARIOS");
    t.MostrarOperacion(QStringLiteral("Creando nueva estructura de tareas."));
    t.Cambio(QStringLiteral("Creando indices IDXTareas, IDXTareas_ID."), [&] {
        CrearIndice(bd, QStringLiteral("Tareas"), QStringLiteral("IDXTareas_ID"));
        CrearIndice(bd, QStringLiteral("Tareas"), QStringLiteral("IDXTareas"));
    });
    t.Cambio(QStringLiteral("Creando tabla TareasCompletadas."),
             [&] { CrearTabla(bd, QStringLiteral("TareasCompletadas")); });
    t.Cambio(QStringLiteral("Creando tabla TareasArchivoProyecto."),
             [&] { CrearTabla(bd, QStringLiteral("TareasArchivoProyecto")); });
    t.Cambio(QStringLiteral("Creando tabla TareasArchivoCompletadas."),
             [&] { CrearTabla(bd, QStringLiteral("TareasArchivoCompletadas")); });
    t.MostrarOperacion(QStringLiteral("Creando tabla Notas Rápidas."));
    t.Cambio(QStringLiteral("Creando tabla Notas breves."),
             [&] { CrearTabla(bd, QStringLiteral("NotasRapidas")); });
    t.Cambio(QStringLiteral("Creando tabla MRUContras."),
             [&] { CrearTabla(bd, QStringLiteral("MRUContras")); });
    t.Cambio(QStringLiteral("Creando tabla MRUTareas."),
             [&] { CrearTabla(bd, QStringLiteral("MRUTareas")); });

    // Tasks are read again on each call, so the later pass sees the updates the earlier one made.
    const auto tareas = [&] {
        return Filas(bd, QStringLiteral("SELECT * FROM Tareas ORDER BY ID"));
    };
    t.Cambio(QStringLiteral("Traspasando datos en tabla TareasProyecto"), [&] {
        t.MostrarOperacion(QStringLiteral("Actualizando estructura tareas proyecto."));
        AnadirProyecto(bd, varios);
        const QList<QVariantHash> filas = tareas();
        t.FijarPasoMaximo(static_cast<int>(filas.size()));
        t.Progreso.Paso = 1;
        // Each task is updated alone by its ID: PRIORIDAD 1 becomes 3, 3 becomes 1, and NULL
        // becomes 4 through the COALESCE.
        for (const QVariantHash& f : filas) {
            t.AvanzarPaso();
            // Priorities count the other way round from here on.
            bd.ExecSQL(QStringLiteral("UPDATE Tareas SET PRIORIDAD = 4 - COALESCE(PRIORIDAD, 0) "
                                      "WHERE ID = ?"),
                       {f.value(QStringLiteral("ID"))});
            // A blank project is "_VARIOS" (the next pass writes it so): no nameless project.
            const QString proyecto = f.value(QStringLiteral("PROYECTO")).toString();
            // _VARIOS was already added above, so a blank project finds it and adds nothing.
            AnadirProyecto(bd, proyecto.trimmed().isEmpty() ? varios : proyecto);
        }
    });
    t.Cambio(QStringLiteral("Reconstruyendo proyecto _VARIOS."), [&] {
        t.MostrarOperacion(QStringLiteral("Reconstruyendo proyecto _VARIOS."));
        // This runs after the project list is built from the original values.
        bd.ExecSQL(QStringLiteral(
                       "UPDATE Tareas SET PROYECTO = ? WHERE TRIM(COALESCE(PROYECTO, '')) = ''"),
                   {varios});
    });
    t.Cambio(QStringLiteral("Actualizando estructura tareas completadas."), [&] {
        t.MostrarOperacion(QStringLiteral("Actualizando estructura tareas completadas."));
        const QList<QVariantHash> filas = tareas();
        t.FijarPasoMaximo(static_cast<int>(filas.size()));
        for (const QVariantHash& f : filas) {
            t.AvanzarPaso();
            // Only finished tasks are copied. A column the row lacks becomes a null value, and ID
            // is not copied.
            if (!f.value(QStringLiteral("TERMINADO")).toBool())
                continue;
            QVariantHash fila;
            for (const char* c : {"PROYECTO", "NOTAS", "TERMINADO", "FECHA", "FECHADUE",
                                  "FECHACOMPLETA", "PRIORIDAD", "COMPLETADO"})
                fila.insert(QString::fromLatin1(c), f.value(QString::fromLatin1(c)));
            InsertarFila(bd, QStringLiteral("TareasCompletadas"), fila);
        }
        // The delete comes only after every copy. A NULL TERMINADO is kept, just as toBool skipped
        // it above.
        bd.ExecSQL(QStringLiteral("DELETE FROM Tareas WHERE TERMINADO <> 0"));
    });
}

void ConvertirVersion19(TTraspaso& t) {
    TVDBDatabase& bd = t.BDUS();
    // Each table and index pair gets its own Cambio, using init-captures for the bindings.
    for (const auto& [mensaje, tabla, indice] :
         {std::tuple{QStringLiteral("Creando nuevos indices en agenda."), QStringLiteral("AGEmail"),
                     QStringLiteral("IDXAGEmailID")},
          std::tuple{QStringLiteral("Creando nuevos indices en contabilidad."),
                     QStringLiteral("CONTABancos"), QStringLiteral("IDXBancosAlias")}}) {
        t.MostrarOperacion(mensaje);
        t.Cambio(mensaje,
                 [&, &tabla = tabla, &indice = indice] { CrearIndice(bd, tabla, indice); });
    }
}

void ConvertirVersion20(TTraspaso& t) {
    t.MostrarOperacion(QStringLiteral("Creando datos de clases de citas en configuración."));
    t.Cambio(QStringLiteral("Creando datos de clases de citas en configuración (20)"), [&] {
        QStringList clases;
        for (const QVariantHash& f :
             Filas(t.BDUS(), QStringLiteral("SELECT CLASE FROM CitasClases ORDER BY rowid")))
            clases << f.value(QStringLiteral("CLASE")).toString();
        // Nothing is written for 15 classes or fewer, or when no configuration object exists; with
        // 16 or more, FlushFile writes the list at once.
        if (clases.size() <= 15 || !IniConfiguracion)
            return;
        IniConfiguracion->WriteNumberedList(QStringLiteral("Clases de citas"), clases);
        IniConfiguracion->FlushFile();
    });
}

// Versions 18 to 20 map to their steps; any other number gives an empty function.
std::function<void(TTraspaso&)> PasoDataDB(int paso) {
    switch (paso) {
    case 18:
        return ConvertirVersion18;
    case 19:
        return ConvertirVersion19;
    case 20:
        return ConvertirVersion20;
    default:
        return {};
    }
}
