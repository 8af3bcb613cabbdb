/*
 * Upgrades the legacy BUS store one data version at a time. PasoLegado maps a version number to
 * the ConvertirVersion step that upgrades from it, and each step applies its changes through the
 * shared TTraspaso, whose BUS gives the tables and whose Cambio guards a change under a context
 * text. Most helpers first check for the column or table and return when the change is already in
 * place, so a step that runs over a partly upgraded store only adds what is missing. Tables whose
 * layout changed are rebuilt with their rows, and data moves read the rowids first and write after
 * the read ends. The address-book step rebuilds contact IDs, groups and a per-group A to Z letter
 * index in three passes over one in-memory list of contacts.
 */
#include "PasosLegado.h"

#include "Constantes.h"
#include "Traspaso.h"
#include "vdrdia.h"
#include "vdrfichero.h"

#include <QFile>
#include <QFileInfo>

namespace {

using TCopia = QList<QPair<QString, QString>>;

// Maps 0 to 25 to the letters A to Z, which name the letter-index columns of the group tables; for
// example 6 gives G.
QString Letra(int i) {
    return QString(QLatin1Char(static_cast<char>('A' + i)));
}

// Adds the column when the table lacks it, guarded; the message tells it was added.
void AgregarSiFalta(TTraspaso& t, const QString& tabla, const QString& columna, const QString& tipo,
                    const QString& mensaje, const QString& contexto) {
    // The existence check sits outside the guard, so when the column is already there nothing is
    // logged or shown.
    if (t.BUS().ExisteColumna(tabla, columna))
        return;
    t.Cambio(contexto, [&] {
        t.BUS().AgregarColumna(tabla, {columna, tipo});
        // An empty message means the column is added silently, as steps 9 and 10 do.
        if (!mensaje.isEmpty())
            t.MostrarOperacion(mensaje);
    });
}

// One column to add, kept as narrow strings so a step can list several in an initializer list;
// each field is read as UTF-8, which keeps accented messages intact.
struct TColumnaNueva {
    const char* Tabla;
    const char* Columna;
    const char* Tipo;
    const char* Mensaje;
    const char* Contexto;
};

// Each entry gets its own check and its own guard, so a failed add does not stop the later
// entries.
void AgregarSiFaltan(TTraspaso& t, std::initializer_list<TColumnaNueva> columnas) {
    for (const TColumnaNueva& c : columnas)
        AgregarSiFalta(t, QString::fromUtf8(c.Tabla), QString::fromUtf8(c.Columna),
                       QString::fromUtf8(c.Tipo), QString::fromUtf8(c.Mensaje),
                       QString::fromUtf8(c.Contexto));
}

// Drops the column when the table has it, guarded.
void BorrarSiEsta(TTraspaso& t, const QString& tabla, const QString& columna,
                  const QString& mensaje, const QString& contexto) {
    if (!t.BUS().ExisteColumna(tabla, columna))
        return;
    t.Cambio(contexto, [&] {
        t.BUS().BorrarColumna(tabla, columna);
        t.MostrarOperacion(mensaje);
    });
}

// Widens a column the table has, guarded.
void CambiarSiEsta(TTraspaso& t, const QString& tabla, const QString& columna, const QString& tipo,
                   const QString& mensaje, const QString& contexto) {
    // Only an existing column is retyped; a missing one is not created here.
    if (!t.BUS().ExisteColumna(tabla, columna))
        return;
    t.Cambio(contexto, [&] {
        t.BUS().CambiarColumna(tabla, {columna, tipo});
        t.MostrarOperacion(mensaje);
    });
}

// A table whose layout changed, rebuilt with its rows when it lacks the new column nueva.
// Unlike a drop followed by a create, a failure leaves the old table and its rows in place.
void Reconstruir(TTraspaso& t, const QString& tabla, const QString& nueva, const QString& columnas,
                 const TCopia& copia, const QString& mensaje, const QString& contexto,
                 const std::function<void()>& despues = {}, const QString& orden = QString()) {
    // The new column marks a rebuild that already happened, so a second call returns at once. Step
    // 5 relies on this when it calls for TFF again.
    if (t.BUS().ExisteColumna(tabla, nueva))
        return;
    t.Cambio(contexto, [&] {
        // copia pairs each new column with the old column its values come from, as (new, old);
        // orden is passed on unchanged, and only Tareas gives one (FECHA).
        t.BUS().ReconstruirTabla(tabla, columnas, copia, orden);
        // despues runs inside the same guard, after the rebuild and before the message, so it
        // works on the new table and the message follows it.
        if (despues)
            despues();
        t.MostrarOperacion(mensaje);
    });
}

// The special-dates tables of one date and one text, DESC renamed DESCRI.
void ReconstruirFechas(TTraspaso& t, const QString& tabla, const QString& tipoFecha,
                       const QString& contexto) {
    // The copy takes FECHA as is and fills DESCRI from the old DESC; for TA this gives the layout
    // FECHA DATETIME; DESCRI TEXT(50).
    Reconstruir(t, tabla, QStringLiteral("DESCRI"),
                QStringLiteral("FECHA %1; DESCRI TEXT(50)").arg(tipoFecha),
                {{QStringLiteral("FECHA"), QStringLiteral("FECHA")},
                 {QStringLiteral("DESCRI"), QStringLiteral("DESC")}},
                QStringLiteral("Transformación de la tabla %1.").arg(tabla), contexto);
}

// Rows whose title is blank after trimming get "Título.".
void TitulosEnBlanco(TTraspaso& t, const QString& tabla) {
    TVDBDatabase& bd = t.BUS().BD();
    QList<qint64> blancas;
    TVDBQuery q(&bd, QStringLiteral("SELECT rowid AS Fila, TITULO FROM %1 ORDER BY rowid")
                         .arg(IdentificadorSql(tabla)));
    for (q.Open(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("TITULO")).AsString().trimmed().isEmpty())
            blancas << q.FieldByName(QStringLiteral("Fila")).AsInt64();
    q.Close();
    // The updates go by rowid only after Close, so no write happens while the read is open; a
    // title of only spaces, such as three blanks, counts as blank and is replaced too.
    for (const qint64 fila : blancas)
        bd.ExecSQL(
            QStringLiteral("UPDATE %1 SET TITULO = ? WHERE rowid = ?").arg(IdentificadorSql(tabla)),
            {QStringLiteral("Título."), fila});
}

// Replaces a reference database of the data folder by the program folder's copy. This
// program keeps its reference data elsewhere, so without a copy to take the old file stays.
void ReponerReferencia(TTraspaso& t, const QString& nombre, const QString& hecho,
                       const QString& error) {
    // origen is nombre looked up with BuscarSinCaso in the program folder; the target is looked up
    // the same way in the data folder.
    const QString origen = BuscarSinCaso(t.DirPrograma(), nombre);
    // With no source file the function returns silently: neither the done message nor the error
    // message is shown.
    if (!QFileInfo::exists(origen))
        return;
    QFile f(origen);
    const bool leido = f.open(QIODevice::ReadOnly);
    // The whole source is read into memory and written with GuardarFicheroAtomico; a failed open
    // and a failed save both show the error message.
    if (leido && GuardarFicheroAtomico(BuscarSinCaso(t.DirDatos(), nombre), f.readAll()))
        t.MostrarOperacion(hecho);
    else
        t.MostrarOperacion(error);
}

// Appends the group "_VARIOS" to a group table that has no such group in any letter case.
void GrupoVarios(TTraspaso& t, const QString& tabla, const QString& mensaje,
                 const QString& contexto) {
    t.Cambio(contexto, [&] {
        TVDBDatabase& bd = t.BUS().BD();
        const QString varios = QStringLiteral("_VARIOS");
        TVDBQuery q(&bd, QStringLiteral("SELECT GRUPO FROM %1").arg(IdentificadorSql(tabla)));
        // A return inside the lambda ends only the lambda: a group already present in any case,
        // such as _Varios, means no insert and no message.
        for (q.Open(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("GRUPO"))
                    .AsString()
                    .compare(varios, Qt::CaseInsensitive) == 0)
                return;
        q.Close();
        QStringList columnas{QStringLiteral("GRUPO")}, marcas{QStringLiteral("?")};
        QVariantList valores{varios};
        // Builds the columns GRUPO, A, ..., Z with 27 placeholders and the values _VARIOS followed
        // by 26 false, so the new group starts with no letter marked.
        for (int i = 0; i < 26; ++i) {
            columnas << Letra(i);
            marcas << QStringLiteral("?");
            valores << false;
        }
        bd.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(IdentificadorSql(tabla), columnas.join(QStringLiteral(", ")),
                            marcas.join(QStringLiteral(", "))),
                   valores);
        t.MostrarOperacion(mensaje);
    });
}

// One contact as read before any change: its rowid, the value of the naming column, its group and
// its IDXLetra text. All three passes reuse the list of these, and the second pass updates Grupo
// in it.
struct TContactoIndice {
    qint64 Fila = 0;
    QString Nombre, Grupo, Letra;
};

// Identifiers, groups and the letter index of one address book. nombre is the column that
// makes a contact count (the surname or the company name), literally "not empty".
void ReconstruirAgenda(TTraspaso& t, const QString& agenda, const QString& nombre,
                       const QString& grupos, const QString& sufijo) {
    TVDBDatabase& bd = t.BUS().BD();
    const QString a = IdentificadorSql(agenda), g = IdentificadorSql(grupos);
    QList<TContactoIndice> contactos;
    {
        // All contacts are read once, in rowid order, into memory; the query ends with the block,
        // before any update is made.
        TVDBQuery q(&bd, QStringLiteral("SELECT rowid AS Fila, %1 AS Nombre, GRUPO, IDXLetra "
                                        "FROM %2 ORDER BY rowid")
                             .arg(IdentificadorSql(nombre), a));
        for (q.Open(); !q.Eof(); q.Next())
            contactos << TContactoIndice{q.FieldByName(QStringLiteral("Fila")).AsInt64(),
                                         q.FieldByName(QStringLiteral("Nombre")).AsString(),
                                         q.FieldByName(QStringLiteral("GRUPO")).AsString(),
                                         q.FieldByName(QStringLiteral("IDXLetra")).AsString()};
    }
    // Each of the three passes sets the progress maximum to the contact count and advances once
    // per contact, skipped contacts included.
    t.FijarPasoMaximo(static_cast<int>(contactos.size()));
    for (const TContactoIndice& c : contactos) {
        // Only a contact with a non-empty naming column gets a new ID; an empty string counts as
        // no name, but a string of spaces does not.
        if (!c.Nombre.isEmpty()) {
            bd.ExecSQL(QStringLiteral("UPDATE %1 SET ID = ? WHERE rowid = ?").arg(a),
                       {GetIDFromDate(), c.Fila});
            // When a pause hook is set, it is called with 2 after each new ID.
            if (t.Pausa)
                t.Pausa(2);
        }
        t.AvanzarPaso();
    }
    t.MostrarOperacion(QStringLiteral("Actualizados ID agenda %1.").arg(sufijo));

    t.FijarPasoMaximo(static_cast<int>(contactos.size()));
    for (TContactoIndice& c : contactos) {
        // The group test is case-exact: _TODOS or an empty group moves to _VARIOS. The in-memory
        // copy changes too, so the third pass indexes the new group. Example: a named contact in
        // _TODOS becomes _VARIOS; one in _todos stays as it is.
        if (!c.Nombre.isEmpty() && (c.Grupo == QLatin1String("_TODOS") || c.Grupo.isEmpty())) {
            c.Grupo = QStringLiteral("_VARIOS");
            bd.ExecSQL(QStringLiteral("UPDATE %1 SET GRUPO = ? WHERE rowid = ?").arg(a),
                       {c.Grupo, c.Fila});
        }
        t.AvanzarPaso();
    }
    t.MostrarOperacion(QStringLiteral("Reconstruidos grupos en agenda %1.").arg(sufijo));

    // The group rows are read once, and the query is closed with the block, before the letter
    // columns are written.
    QList<QPair<qint64, QString>> filasGrupo;
    {
        TVDBQuery q(&bd,
                    QStringLiteral("SELECT rowid AS Fila, GRUPO FROM %1 ORDER BY rowid").arg(g));
        for (q.Open(); !q.Eof(); q.Next())
            filasGrupo << qMakePair(q.FieldByName(QStringLiteral("Fila")).AsInt64(),
                                    q.FieldByName(QStringLiteral("GRUPO")).AsString());
    }
    // Finds a group's rowid ignoring case, and the first match wins; it returns 0 when the group
    // is not in the table.
    auto filaDe = [&](const QString& grupo) -> qint64 {
        for (const auto& [fila, nombreGrupo] : filasGrupo)
            if (nombreGrupo.compare(grupo, Qt::CaseInsensitive) == 0)
                return fila;
        return 0;
    };
    // One UPDATE with 26 parameters clears A to Z on every group row, so letters from contacts
    // that left a group do not survive the rebuild.
    QStringList apagar;
    for (int i = 0; i < 26; ++i)
        apagar << IdentificadorSql(Letra(i)) + QStringLiteral(" = ?");
    bd.ExecSQL(QStringLiteral("UPDATE %1 SET %2").arg(g, apagar.join(QStringLiteral(", "))),
               QVariantList(26, false));
    // Looked up once; when _TODOS is missing this is 0, and only each contact's own group gets
    // marked.
    const qint64 todos = filaDe(QStringLiteral("_TODOS"));
    t.FijarPasoMaximo(static_cast<int>(contactos.size()));
    for (const TContactoIndice& c : contactos) {
        // Only a single uppercase letter from A to Z is indexed; a lowercase g, an empty letter or
        // GA is skipped.
        const bool enRango =
            c.Letra.size() == 1 && c.Letra >= QLatin1String("A") && c.Letra <= QLatin1String("Z");
        // A contact needs a name, a group and a valid letter. Example: group amigos with letter G,
        // where AMIGOS is at rowid 3 and _TODOS at rowid 1, sets G to true on rows 3 and 1.
        if (!c.Nombre.isEmpty() && !c.Grupo.isEmpty() && enRango) {
            // A group missing from the group table marks only "_TODOS".
            for (const qint64 fila : {filaDe(c.Grupo), todos})
                if (fila > 0)
                    bd.ExecSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                   .arg(g, IdentificadorSql(c.Letra)),
                               {true, fila});
        }
        t.AvanzarPaso();
    }
    t.MostrarOperacion(QStringLiteral("Reconstruidos indices en agenda %1.").arg(sufijo));
}

// Creates a table that is missing; not guarded, so a failure stops the upgrade.
bool CrearSiFalta(TTraspaso& t, const QString& tabla, const QString& columnas) {
    // Returns false when the table exists and true only after creating it; callers use the result
    // to decide whether to report.
    if (t.BUS().ExisteTabla(tabla))
        return false;
    t.BUS().CrearTabla(tabla, columnas);
    return true;
}

} // namespace

// Each drop has its own guard with an empty context, so a failed drop still lets the other tables
// be tried.
void BorrarTablasDescartadas(TTraspaso& t) {
    TBUS& b = t.BUS();
    for (const QString& tabla : TablasDescartadasBUS())
        if (b.ExisteTabla(tabla))
            t.Cambio(QString(), [&] { b.BorrarTabla(tabla); });
}

void ConvertirVersion4(TTraspaso& t) {
    TBUS& b = t.BUS();
    AgregarSiFalta(t, QStringLiteral("TUsuario"), QStringLiteral("PASS"),
                   QStringLiteral("TEXT(20)"),
                   QStringLiteral("Transformación de la tabla de Usuario."),
                   QStringLiteral("Transformando la tabla usuario 521"));
    // TA, TCA and TFV keep DATETIME dates, while TFF stores its date as TEXT(5).
    ReconstruirFechas(t, QStringLiteral("TA"), QStringLiteral("DATETIME"),
                      QStringLiteral("Transformando la tabla TA 521."));
    // TC is rebuilt like the date tables but also keeps EMAIL and ENVIADO under the same names.
    Reconstruir(t, QStringLiteral("TC"), QStringLiteral("DESCRI"),
                QStringLiteral("FECHA DATE; DESCRI TEXT(50); EMAIL TEXT(80); ENVIADO INTEGER"),
                {{QStringLiteral("FECHA"), QStringLiteral("FECHA")},
                 {QStringLiteral("DESCRI"), QStringLiteral("DESC")},
                 {QStringLiteral("EMAIL"), QStringLiteral("EMAIL")},
                 {QStringLiteral("ENVIADO"), QStringLiteral("ENVIADO")}},
                QStringLiteral("Transformación de la tabla TC."),
                QStringLiteral("Transformando la tabla TC 521."));
    ReconstruirFechas(t, QStringLiteral("TCA"), QStringLiteral("DATETIME"),
                      QStringLiteral("Transformando la tabla TCA 521."));
    ReconstruirFechas(t, QStringLiteral("TFF"), QStringLiteral("TEXT(5)"),
                      QStringLiteral("Transformando la tabla TFF 521."));
    ReconstruirFechas(t, QStringLiteral("TFV"), QStringLiteral("DATETIME"),
                      QStringLiteral("Transformando la tabla TFV 521."));

    // Appointments: KEY becomes CODIGO and IMAGE becomes IMAGEN; the series columns only
    // when the old table had them.
    TCopia citas{{QStringLiteral("CODIGO"), QStringLiteral("KEY")}};
    for (const char* c : {"COMIENZO", "FIN", "TITULO", "NOTAS", "COLOR", "RESOURCE"})
        citas << qMakePair(QString::fromLatin1(c), QString::fromLatin1(c));
    citas << qMakePair(QStringLiteral("IMAGEN"), QStringLiteral("IMAGE"));
    for (const char* c : {"CAPTION", "AVISADO"})
        citas << qMakePair(QString::fromLatin1(c), QString::fromLatin1(c));
    // The series columns are copied only when the old TCI has them; otherwise they stay out of the
    // copy list and exist only in the new layout.
    for (const char* c : {"CITASREP", "CITASREPCOD"})
        if (b.ExisteColumna(QStringLiteral("TCI"), QString::fromLatin1(c)))
            citas << qMakePair(QString::fromLatin1(c), QString::fromLatin1(c));
    // The CODIGO marker skips this rebuild once it is done; blank titles get Título. inside the
    // same guard, after the rows are copied.
    Reconstruir(
        t, QStringLiteral("TCI"), QStringLiteral("CODIGO"),
        QStringLiteral("CODIGO TEXT(50); COMIENZO DATETIME; FIN DATETIME; TITULO TEXT(50); NOTAS "
                       "MEMO; COLOR INTEGER; RESOURCE INTEGER; IMAGEN INTEGER; CAPTION LOGICAL; "
                       "AVISADO LOGICAL; CITASREP LOGICAL; CITASREPCOD TEXT(15)"),
        citas, QStringLiteral("Creados nuevos campos en la tabla Citas."),
        QStringLiteral("Creando nuevos campos en Citas 521."),
        [&] { TitulosEnBlanco(t, QStringLiteral("TCI")); });

    // Tareas also takes CODIGO from KEY and keeps the other twelve columns under their own names.
    TCopia tareas{{QStringLiteral("CODIGO"), QStringLiteral("KEY")}};
    for (const char* c :
         {"TITULO", "RESOURCE", "NOTAS", "TERMINADO", "FECHA", "FECHADUE", "FECHACOMPLETA",
          "PRIORIDAD", "COMPLETADO", "IMAGEN", "PROYECTO", "ESTATUS"})
        tareas << qMakePair(QString::fromLatin1(c), QString::fromLatin1(c));
    // The only rebuild here that passes an orden, FECHA.
    Reconstruir(
        t, QStringLiteral("Tareas"), QStringLiteral("CODIGO"),
        QStringLiteral("CODIGO TEXT(50); TITULO TEXT(30); RESOURCE TEXT(30); NOTAS MEMO; "
                       "TERMINADO LOGICAL; FECHA DATETIME; FECHADUE DATETIME; FECHACOMPLETA "
                       "DATETIME; PRIORIDAD INTEGER; COMPLETADO INTEGER; IMAGEN INTEGER; PROYECTO "
                       "TEXT(30); ESTATUS INTEGER"),
        tareas, QStringLiteral("Transformación de la tabla Tareas."),
        QStringLiteral("Transformando la tabla tareas 521."),
        [&] { TitulosEnBlanco(t, QStringLiteral("Tareas")); }, QStringLiteral("FECHA"));

    // The four new TAGPersonal columns share one guard, and each is added only when missing; the
    // message shows whenever the block completes, even when nothing was added.
    t.Cambio(QStringLiteral("Creando campos en la tabla agenda 521."), [&] {
        for (const auto& [columna, tipo] :
             {qMakePair(QStringLiteral("MOVILDESC"), QStringLiteral("TEXT(50)")),
              qMakePair(QStringLiteral("MOVIL2"), QStringLiteral("TEXT(15)")),
              qMakePair(QStringLiteral("MOVIL2DESC"), QStringLiteral("TEXT(50)")),
              qMakePair(QStringLiteral("BUSCAPER"), QStringLiteral("TEXT(15)"))})
            if (!b.ExisteColumna(QStringLiteral("TAGPersonal"), columna))
                b.AgregarColumna(QStringLiteral("TAGPersonal"), {columna, tipo});
        t.MostrarOperacion(QStringLiteral("Creados nuevos campos en la tabla Agenda."));
    });

    // The whole TCO block runs only while PASS is missing, so the passwords are copied once.
    if (!b.ExisteColumna(QStringLiteral("TCO"), QStringLiteral("PASS")))
        t.Cambio(QStringLiteral("Creando campos en la tabla TCO 521."), [&] {
            // The add has its own inner guard with an empty context, so the copy below is still
            // attempted when adding PASS fails.
            t.Cambio(QString(), [&] {
                b.AgregarColumna(QStringLiteral("TCO"),
                                 {QStringLiteral("PASS"), QStringLiteral("TEXT(50)")});
            });
            TVDBDatabase& bd = b.BD();
            QList<QPair<qint64, QString>> claves;
            TVDBQuery q(&bd, QStringLiteral("SELECT rowid AS Fila, PASSWORD FROM TCO"));
            // Keeps only passwords that are not blank after trimming, but stores each value
            // untrimmed; the reading ends before any update.
            for (q.Open(); !q.Eof(); q.Next()) {
                const QString clave = q.FieldByName(QStringLiteral("PASSWORD")).AsString();
                if (!clave.trimmed().isEmpty())
                    claves << qMakePair(q.FieldByName(QStringLiteral("Fila")).AsInt64(), clave);
            }
            q.Close();
            for (const auto& [fila, clave] : claves)
                bd.ExecSQL(QStringLiteral("UPDATE TCO SET PASS = ? WHERE rowid = ?"),
                           {clave, fila});
            t.MostrarOperacion(QStringLiteral("Creados nuevos campos en la tabla TCO."));
        });

    ReponerReferencia(t, QStringLiteral("BCA.MDB"),
                      QStringLiteral("Reconstruida base de datos BCA.MDB"),
                      QStringLiteral("Error reconstruyendo BCA.MDB (2)"));
}

void ConvertirVersion5(TTraspaso& t) {
    // Creates _VARIOS in both group tables first, so the index rebuild below finds a group row for
    // the contacts it moves to _VARIOS.
    GrupoVarios(t, QStringLiteral("TAGtpg"),
                QStringLiteral("Creado grupo _VARIOS en agenda personal."),
                QStringLiteral("Creando grupo _VARIOS en agenda personal 532."));
    GrupoVarios(t, QStringLiteral("TAGteg"),
                QStringLiteral("Creado grupo _VARIOS en agenda de empresas."),
                QStringLiteral("Creando grupo _VARIOS en agenda empresas 532."));
    // The ID columns are added before the agenda rebuilds, because the first pass of each rebuild
    // writes ID.
    AgregarSiFaltan(t, {{"TAGPersonal", "ID", "TEXT(20)", "Creado campo ID en la genda personal.",
                         "Creando campo ID en agenda personal 532."},
                        {"TAGEmpresa", "ID", "TEXT(20)", "Creado campo ID en la genda empresas.",
                         "Creando campo ID en agenda empresas 532."},
                        {"TUsuario", "PASS", "TEXT(20)", "Transformación de la tabla de Usuario.",
                         "Modificando tabla usuario 532."}});
    // Each address book is rebuilt inside its own guard, so a failure in the personal book still
    // lets the company book run.
    t.Cambio(QStringLiteral("Reconstruyendo indices en agenda personal."), [&] {
        ReconstruirAgenda(t, QStringLiteral("TAGPersonal"), QStringLiteral("APELLIDOS"),
                          QStringLiteral("TAGtpg"), QStringLiteral("personal"));
    });
    t.Cambio(QStringLiteral("Reconstruyendo indices en agenda empresas 532."), [&] {
        ReconstruirAgenda(t, QStringLiteral("TAGEmpresa"), QStringLiteral("ORGANIZACION"),
                          QStringLiteral("TAGteg"), QStringLiteral("empresa"));
    });
    ReponerReferencia(t, QStringLiteral("BCA.DB"),
                      QStringLiteral("Reconstruida base de datos BCA.DB"),
                      QStringLiteral("Error reconstruyendo BCA.DB"));
    // Repeats the TFF rebuild of step 4; the DESCRI check makes it do nothing when that rebuild
    // succeeded.
    ReconstruirFechas(t, QStringLiteral("TFF"), QStringLiteral("TEXT(5)"),
                      QStringLiteral("Modificando la tabla TFF 532."));
}

void ConvertirVersion6(TTraspaso& t) {
    TBUS& b = t.BUS();
    const QString citas = QStringLiteral("TCI");
    // The new TCI columns share one guard, and each is added only when missing; ID is the COUNTER
    // on which step 7 builds its unique index.
    t.Cambio(QStringLiteral("Modificando estructura tabla de citas. 600"), [&] {
        for (const auto& [columna, tipo] :
             {qMakePair(QStringLiteral("ID"), QStringLiteral("COUNTER")),
              qMakePair(QStringLiteral("DIACOMPLETO"), QStringLiteral("BIT")),
              qMakePair(QStringLiteral("ESTADO"), QStringLiteral("INTEGER")),
              qMakePair(QStringLiteral("PRIVADO"), QStringLiteral("BIT")),
              qMakePair(QStringLiteral("RECURSO"), QStringLiteral("TEXT(30)")),
              qMakePair(QStringLiteral("CADUCA"), QStringLiteral("BIT"))})
            if (!b.ExisteColumna(citas, columna))
                b.AgregarColumna(citas, {columna, tipo});
        t.MostrarOperacion(QStringLiteral("Modificada estructura de la tabla de Citas."));
    });
    // The class table and its initial rows from ClasesCitasIniciales are created together, only
    // when TCIClases is absent, so existing classes are never seeded a second time.
    if (!b.ExisteTabla(QStringLiteral("TCIClases")))
        t.Cambio(QStringLiteral("Creando tabla de clases en citas. 600"), [&] {
            b.CrearTabla(QStringLiteral("TCIClases"), QStringLiteral("ID COUNTER; CLASE TEXT(25)"));
            for (const QString& c : ClasesCitasIniciales())
                b.BD().ExecSQL(QStringLiteral("INSERT INTO TCIClases (CLASE) VALUES (?)"), {c});
            t.MostrarOperacion(QStringLiteral("Creada tabla de Clases en Citas."));
        });
    AgregarSiFaltan(
        t, {{"TAGPersonal", "IDx", "COUNTER", "Modificada estructura de la tabla Agenda Personal.",
             "Modificando estructura tabla agenda personal. 600"},
            {"TAGEmpresa", "IDx", "COUNTER", "Modificada estructura de la tabla Agenda Empresa.",
             "Modificando estructura tabla agenda empresas. 600"},
            {"TCO", "ID", "COUNTER", "Modificada estructura de la tabla Contraseñas.",
             "Modificando estructura tabla contraseñas. 600"}});
    // TUsuario ID has its own guard, and its message shows even when the column was already there.
    t.Cambio(QStringLiteral("Modificando estructura tabla usuario. 600"), [&] {
        if (!b.ExisteColumna(QStringLiteral("TUsuario"), QStringLiteral("ID")))
            b.AgregarColumna(QStringLiteral("TUsuario"),
                             {QStringLiteral("ID"), QStringLiteral("COUNTER")});
        t.MostrarOperacion(QStringLiteral("Modificada estructura de la tabla Usuario."));
    });
    AgregarSiFaltan(t, {{"TFV", "ID", "COUNTER", "Modificada estructura de la tabla TFV.",
                         "Modificando estructura tabla TFV. 600"},
                        {"Tareas", "ID", "COUNTER", "Modificada estructura de la tabla Tareas.",
                         "Modificada estructura de la tabla tareas. 600"}});
    // creada and vacia are separate tests: an existing but empty GestorNotas also gets the root
    // row. Example: a table present with 0 rows gives creada false and vacia true, so one insert
    // and the message; a table present with rows gives neither.
    const bool creada = CrearSiFalta(
        t, QStringLiteral("GestorNotas"),
        QStringLiteral("ID COUNTER; Tipo TEXT(3); Nombre TEXT(50); Superior TEXT(50); Nota IMAGE"));
    const bool vacia =
        b.BD().ValorSQL(QStringLiteral("SELECT COUNT(*) FROM GestorNotas")).toInt() == 0;
    if (vacia)
        b.BD().ExecSQL(QStringLiteral("INSERT INTO GestorNotas (Tipo, Nombre) VALUES (?, ?)"),
                       {QStringLiteral("C"), NombreRaizNotas});
    if (creada || vacia)
        t.MostrarOperacion(QStringLiteral("Creada tabla GestorNotas."));
}

void ConvertirVersion7(TTraspaso& t) {
    // Each dropped Tareas column has its own check and guard, so the list works on a table that
    // has lost only some of them.
    for (const char* c : {"CODIGO", "TITULO", "RESOURCE", "IMAGEN", "ESTATUS"})
        BorrarSiEsta(t, QStringLiteral("Tareas"), QString::fromLatin1(c),
                     QStringLiteral("Modificado campo en la tabla Tareas."),
                     QStringLiteral("Modificando campo en tabla tareas. 630"));
    for (const char* c : {"PASSCONFIG", "PASSAGENDA"})
        BorrarSiEsta(t, QStringLiteral("TUsuario"), QString::fromLatin1(c),
                     QStringLiteral("Modificado campo en la tabla de Usuario."),
                     QStringLiteral("Modificando campo en tabla usuario. 630"));
    // The message shows only when Mailings was created in this run.
    if (CrearSiFalta(t, QStringLiteral("Mailings"),
                     QStringLiteral("ID COUNTER; Agenda TEXT(20); GRUPO TEXT(25); Sujeto "
                                    "TEXT(250); Fecha DATETIME; Enviados INTEGER; Totales "
                                    "INTEGER; Erroneos INTEGER; Tiempo TEXT(20); AGT TEXT(40); "
                                    "ENT TEXT(40)")))
        t.MostrarOperacion(QStringLiteral("Creada tabla Historial de Mailings."));
    // There is no existence check; when CitasIdx already exists or TCI holds repeated ID values,
    // the failure is left to the guard.
    t.Cambio(QStringLiteral("Creando indice en tabla citas. 630"), [&] {
        t.BUS().CrearIndiceUnico(QStringLiteral("CitasIdx"), QStringLiteral("TCI"),
                                 {QStringLiteral("ID")});
    });
}

// Version 8 needs no changes, but the step exists so that PasoLegado returns a callable for it.
void ConvertirVersion8(TTraspaso&) {}

void ConvertirVersion9(TTraspaso& t) {
    // Only adds the ID counter to TNE; step 10 repeats the same guarded add, which does nothing
    // once the column is there.
    AgregarSiFalta(t, QStringLiteral("TNE"), QStringLiteral("ID"), QStringLiteral("COUNTER"),
                   QString(), QStringLiteral("Modificando tabla notas encriptadas. 641"));
}

void ConvertirVersion10(TTraspaso& t) {
    // FIC and FICNOM are checked and guarded each on its own, silently; the summary message below
    // shows even when both already existed.
    for (const auto& [columna, tipo] :
         {qMakePair(QStringLiteral("FIC"), QStringLiteral("LONGBINARY")),
          qMakePair(QStringLiteral("FICNOM"), QStringLiteral("TEXT(255)"))})
        AgregarSiFalta(t, QStringLiteral("TCO"), columna, tipo, QString(),
                       QStringLiteral("Modificando tabla contraseñas. 642"));
    t.MostrarOperacion(QStringLiteral("Modificada estructura del gestor de contraseñas."));
    // Drops the discarded tables between the two column changes, each drop under its own guard.
    BorrarTablasDescartadas(t);
    AgregarSiFalta(t, QStringLiteral("TNE"), QStringLiteral("ID"), QStringLiteral("COUNTER"),
                   QString(), QStringLiteral("Modificando tabla notas encriptadas. 642"));
}

void ConvertirVersion11(TTraspaso& t) {
    // The return values are ignored, so nothing is reported, and these creates are not guarded.
    CrearSiFalta(t, QStringLiteral("AGEmail"), QStringLiteral("ID COUNTER; Email TEXT(250)"));
    for (const char* tabla : {"AGEmailPER", "AGEmailEMP"})
        CrearSiFalta(t, QString::fromLatin1(tabla),
                     QStringLiteral("ID COUNTER; IDAgenda INTEGER; IDEmail INTEGER; Posicion "
                                    "INTEGER"));
    const QString personal = QStringLiteral("TAGPersonal"), empresas = QStringLiteral("TAGEmpresa");
    const QString ctxPersonal = QStringLiteral("Modificando campo en agenda personal. 650");
    const QString ctxEmpresas = QStringLiteral("Modificando campo en agenda empresas. 650");
    // CODPOST and Provincia are retyped in both books only when present, and each change is
    // guarded and reported on its own.
    CambiarSiEsta(t, personal, QStringLiteral("CODPOST"), QStringLiteral("TEXT(10)"),
                  QStringLiteral("Modificado campo Codigo Postal en la Agenda Personal."),
                  ctxPersonal);
    CambiarSiEsta(t, empresas, QStringLiteral("CODPOST"), QStringLiteral("TEXT(10)"),
                  QStringLiteral("Modificado campo Codigo Postal en la Agenda Empresas."),
                  ctxEmpresas);
    CambiarSiEsta(t, personal, QStringLiteral("Provincia"), QStringLiteral("TEXT(30)"),
                  QStringLiteral("Modificado campo Provincia en la Agenda Personal."), ctxPersonal);
    CambiarSiEsta(t, empresas, QStringLiteral("Provincia"), QStringLiteral("TEXT(30)"),
                  QStringLiteral("Modificado campo Provincia en la Agenda Empresas."), ctxEmpresas);
    // Step 6 already adds CADUCA as BIT; this add acts only where the column is still missing, and
    // then uses the LOGICAL type.
    AgregarSiFalta(t, QStringLiteral("TCI"), QStringLiteral("CADUCA"), QStringLiteral("LOGICAL"),
                   QStringLiteral("Añadido campo a la tabla de Citas."),
                   QStringLiteral("Modificando tabla citas. 650"));
}

std::function<void(TTraspaso&)> PasoLegado(int paso) {
    // Versions 4 to 11 have steps; any other number, including 0 and negative ones, gives an empty
    // function, which tests false.
    switch (paso) {
    case 4:
        return ConvertirVersion4;
    case 5:
        return ConvertirVersion5;
    case 6:
        return ConvertirVersion6;
    case 7:
        return ConvertirVersion7;
    case 8:
        return ConvertirVersion8;
    case 9:
        return ConvertirVersion9;
    case 10:
        return ConvertirVersion10;
    case 11:
        return ConvertirVersion11;
    default:
        return {};
    }
}
