/*
 * Keeps the contact books in the database. Each book, personal or companies, has a contacts table,
 * an index table tied to contacts by IDAgenda, and a groups table whose 26 boolean columns A to Z
 * record which initials occur in each group. Guardar, Borrar, MoverAGrupo and the group add,
 * rename and delete methods each run in one TTransaccionVdr committed after their last step, and
 * they recompute the letter flags of the groups whose contacts changed. Saving also offers the
 * contact's addresses to AGEmail and may write a birthday to Cumple. TFiltrada gives a cursor over
 * the rows where one column equals a value.
 */
#include "AlmacenAgenda.h"

#include "Constantes.h"
#include "vdrvdb.h"

namespace {

const QString kIDx = QStringLiteral("IDx");
// kGRUPO names the column in the contacts and groups tables and kGrupo the one in the index table;
// the two differ only in case.
const QString kGRUPO = QStringLiteral("GRUPO");
const QString kIDAgenda = QStringLiteral("IDAgenda");
const QString kGrupo = QStringLiteral("Grupo");
const QString kLetra = QStringLiteral("Letra");
const QString kIndice = QStringLiteral("Indice");
const QString kEmail = QStringLiteral("Email");
// Longest group name that ErrorNombreGrupo accepts, measured after trimming.
constexpr int kLargoGrupo = 25;
// DESCRI of Cumple holds at most this many characters.
constexpr int kLargoCumple = 50;

QString Texto(const TFicha& ficha, const char* columna) {
    // A missing column gives an empty string.
    return ficha.value(QLatin1String(columna)).toString().trimmed();
}

QString LetraColumna(int n) {
    // Groups-table column for letter n: 0 gives "A" and 25 gives "Z".
    return QString(QChar(u'A' + n));
}

// A table of the book opened with a filter of one column equal to a value.
struct TFiltrada {
    // The table opens inside the constructor, so rows are readable as soon as the object exists; t
    // stays public so callers can read its fields.
    TFiltrada(TVDBDatabase& bd, const QString& tabla, const QString& campo, const QVariant& valor)
        : t(&bd, tabla) {
        // Filtered before it opens: only the matching rows are read.
        t.SetFiltro({{campo, QStringLiteral("="), valor}});
        t.Open();
    }
    // Deletes every row that passes; how many.
    int BorrarTodas() {
        int n = 0;
        // There is no Next call: the loop expects Delete to move the cursor to the following
        // passing row.
        t.First();
        while (!t.Eof()) {
            t.Delete();
            ++n;
        }
        return n;
    }
    // Sets one column of every row that passes (the rows leave the set as they change).
    void CambiarTodas(const QString& columna, const QVariant& valor) {
        // Bookmarks are taken first and the filter is dropped before editing. A row whose filtered
        // column changes no longer passes, so walking the filtered set while editing it would lose
        // rows.
        QList<qint64> filas;
        for (t.First(); !t.Eof(); t.Next())
            filas << t.Bookmark();
        t.QuitarFiltro();
        for (qint64 fila : filas) {
            t.GotoBookmark(fila);
            t.Edit();
            t.SetValue(columna, valor);
            t.Post();
        }
    }
    TVDBTable t;
};

} // namespace

const TTablasLibro& TablasLibro(TLibro libro) {
    // One set of names per book, built once; every value other than Personal gets the company
    // names.
    static const TTablasLibro personal{QStringLiteral("AGPersonal"),
                                       QStringLiteral("AGIndicePer"),
                                       QStringLiteral("AGtpg"),
                                       QStringLiteral("AGMruPer"),
                                       QStringLiteral("IDXAGIndicePer_Indice"),
                                       QStringLiteral("NOMAPEL")};
    static const TTablasLibro empresas{QStringLiteral("AGEmpresa"),
                                       QStringLiteral("AGIndiceEmp"),
                                       QStringLiteral("AGteg"),
                                       QStringLiteral("AGMruEmp"),
                                       QStringLiteral("IDXAGIndiceEmp_Indice"),
                                       QStringLiteral("ORGANIZACION")};
    return libro == TLibro::Personal ? personal : empresas;
}

QChar LetraIndice(const QString& nombre) {
    if (nombre.isEmpty())
        return {};
    // An accented capital goes with its letter ("Álvarez" under A); the index has no Ñ, so
    // "Ñandú" goes with N.
    const QString base = QString(nombre.at(0)).normalized(QString::NormalizationForm_D);
    // Decomposition puts the base letter first, so "é" becomes e plus a combining accent and gives
    // E. A digit or symbol gives a null QChar, as does an empty name.
    const QChar c = base.at(0).toUpper();
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? c : QChar();
}

QString ComponerNombreApellidos(const QString& apellidos, const QString& nombre) {
    // "García" and "Ana" give "García, Ana"; when either part is empty, the other is returned
    // alone.
    if (nombre.isEmpty())
        return apellidos;
    return apellidos.isEmpty() ? nombre : apellidos + QStringLiteral(", ") + nombre;
}

QString ComponerDireccion(const QString& codPost, const QString& provincia, const QString& pais) {
    // "28001", "Madrid" and "España" give "28001 - Madrid (España) ", and all empty gives a single
    // space. Only the postcode is trimmed; province and country are tested trimmed but appended as
    // given.
    QString r = codPost.trimmed();
    if (!r.isEmpty())
        r += QStringLiteral(" -");
    if (!provincia.trimmed().isEmpty())
        r += QLatin1Char(' ') + provincia;
    if (!pais.trimmed().isEmpty())
        r += QStringLiteral(" (") + pais + QLatin1Char(')');
    return r + QLatin1Char(' ');
}

bool EsGrupoFijo(const QString& grupo) {
    // The all-contacts and miscellaneous groups cannot be renamed or deleted.
    return grupo == GrupoTodos || grupo == GrupoVarios;
}

bool EsColumnaTelefono(const QString& columna) {
    static const QStringList telefonos{
        QStringLiteral("TELEFONO1"),  QStringLiteral("TELEFONO2"),    QStringLiteral("TELEFONO3"),
        QStringLiteral("MOVIL"),      QStringLiteral("MOVIL2"),       QStringLiteral("FAX"),
        QStringLiteral("BUSCAPER"),   QStringLiteral("TELTRABAJO1"),  QStringLiteral("TELTRABAJO2"),
        QStringLiteral("FAXTRABAJO"), QStringLiteral("MOVILTRABAJO"), QStringLiteral("BUSCA"),
        QStringLiteral("FAXEMPRESA")};
    return telefonos.contains(columna);
}

QString TelefonoQueCabe(const QString& telefono, int longitud) {
    const QString t = telefono.trimmed();
    if (t.size() <= longitud)
        return t;
    // Only for a number too long to fit, spaces and - . / ( ) are stripped: "(91) 555-12-34" (14
    // characters) with a length of 10 becomes "915551234". The result is not cut and may still
    // exceed longitud.
    QString r;
    for (QChar c : t)
        if (!c.isSpace() && c != u'-' && c != u'.' && c != u'/' && c != u'(' && c != u')')
            r += c;
    return r;
}

QString ErrorFicha(TLibro libro, const TFicha& ficha) {
    QString nombre;
    if (libro == TLibro::Personal) {
        // Surnames and given name run together have the same first character that
        // ComponerNombreApellidos puts first in Guardar, so this letter test matches the saved
        // index letter.
        nombre = Texto(ficha, "APELLIDOS") + Texto(ficha, "NOMBRE");
        if (nombre.isEmpty())
            return QStringLiteral("Debe introducir al menos un Nombre y/o Apellido.");
    } else {
        nombre = Texto(ficha, "ORGANIZACION");
        if (nombre.isEmpty())
            return QStringLiteral("El campo <ORGANIZACIÓN> está vacio.");
    }
    // A name whose first character has no index letter is refused.
    return LetraIndice(nombre).isNull() ? MsgPrimerCaracter : QString();
}

QStringList TAlmacenAgenda::Grupos(TLibro libro) const {
    QStringList r;
    TVDBTable t(&bd_, TablasLibro(libro).Grupos);
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        r << t.FieldByName(kGRUPO).AsString();
    return r;
}

TLetrasGrupo TAlmacenAgenda::LetrasGrupo(TLibro libro, const QString& grupo) const {
    TLetrasGrupo r{};
    TFiltrada g(bd_, TablasLibro(libro).Grupos, kGRUPO, grupo);
    // A group with no row gives all 26 letters false.
    if (!g.t.Eof())
        for (int n = 0; n < 26; ++n)
            r[n] = g.t.FieldByName(LetraColumna(n)).AsBoolean();
    return r;
}

int TAlmacenAgenda::ContactosEnGrupo(TLibro libro, const QString& grupo) const {
    // The group is passed as a bound parameter, while the table and column names go through
    // IdentificadorSql.
    return bd_
        .ValorSQL(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                .arg(IdentificadorSql(TablasLibro(libro).Contactos), IdentificadorSql(kGRUPO)),
            {grupo})
        .toInt();
}

QStringList TAlmacenAgenda::Organizaciones() const {
    QStringList r;
    // Always reads the companies table in key order, whatever the book, and skips empty names.
    TVDBQuery q(&bd_,
                QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                    .arg(IdentificadorSql(QStringLiteral("ORGANIZACION")),
                         IdentificadorSql(QStringLiteral("AGEmpresa")), IdentificadorSql(kIDx)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString o = q.FieldByName(QStringLiteral("ORGANIZACION")).AsString();
        if (!o.isEmpty())
            r << o;
    }
    return r;
}

TFicha TAlmacenAgenda::Leer(TLibro libro, qint64 idx) const {
    TFicha r;
    // One row by its key: a filtered cursor reads no other.
    TFiltrada t(bd_, TablasLibro(libro).Contactos, kIDx, idx);
    // An unknown key returns an empty map.
    if (!t.t.Eof())
        for (const QString& c : t.t.FieldNames())
            r.insert(c, t.t.GetValue(c));
    return r;
}

qint64 TAlmacenAgenda::Guardar(TLibro libro, qint64 idx, TFicha ficha, const QString& grupoActivo,
                               bool cumpleanos) {
    // Validation throws before the transaction opens, so a refused contact changes nothing.
    const QString error = ErrorFicha(libro, ficha);
    if (!error.isEmpty())
        throw EVDBError(error);
    const TTablasLibro& tl = TablasLibro(libro);
    const bool personal = libro == TLibro::Personal;
    QString nombre;
    if (personal) {
        // Personal names are stored trimmed. The book's name column gets the composed name:
        // surnames, a comma and the given name for people, or the organization for companies.
        ficha[QStringLiteral("APELLIDOS")] = Texto(ficha, "APELLIDOS");
        ficha[QStringLiteral("NOMBRE")] = Texto(ficha, "NOMBRE");
        nombre = ComponerNombreApellidos(Texto(ficha, "APELLIDOS"), Texto(ficha, "NOMBRE"));
    } else {
        nombre = Texto(ficha, "ORGANIZACION");
    }
    ficha[tl.CampoNombre] = nombre;
    const QString letra(LetraIndice(nombre));
    ficha[QStringLiteral("DIRCOMP")] =
        ComponerDireccion(ficha.value(QStringLiteral("CODPOST")).toString(),
                          ficha.value(QStringLiteral("PROVINCIA")).toString(),
                          ficha.value(QStringLiteral("PAIS")).toString());
    ficha[QStringLiteral("IDXLetra")] = letra;
    ficha[QStringLiteral("MODIFreg")] = Now();
    // IDx is never written from the map; the table supplies it for a new row and keeps it for an
    // existing one.
    ficha.remove(kIDx);

    TTransaccionVdr tr(bd_);
    TVDBTable c(&bd_, tl.Contactos);
    c.Open();
    QString grupo;
    QString grupoAnterior;
    if (idx == 0) {
        // A new contact goes to the active group; an empty active group or the all-contacts view
        // files it under GrupoVarios.
        grupo = grupoActivo.trimmed();
        if (grupo.isEmpty() || grupo == GrupoTodos)
            grupo = GrupoVarios;
        ficha[kGRUPO] = grupo;
        // The creation and modification stamps share one Now() value.
        ficha[QStringLiteral("FECHAreg")] = ficha[QStringLiteral("MODIFreg")];
        c.Append();
    } else {
        if (!c.Locate(kIDx, idx))
            throw EVDBError(QStringLiteral("El contacto ya no existe."));
        grupo = c.FieldByName(kGRUPO).AsString();
        // An existing contact keeps its stored group and creation stamp, so the map's values for
        // them are dropped.
        ficha.remove(kGRUPO);
        ficha.remove(QStringLiteral("FECHAreg"));
        c.Edit();
    }
    // Only keys that are columns of the table are written; any other key is ignored.
    for (auto it = ficha.cbegin(); it != ficha.cend(); ++it)
        if (c.HasField(it.key()))
            c.SetValue(it.key(), it.value());
    c.Post();
    // Read after Post, so a new row's assigned key is returned and used for the index row.
    idx = c.FieldByName(kIDx).AsInt64();

    // The index row belongs to the contact by its IDx, never by its name: two contacts may
    // share one.
    TVDBTable i(&bd_, tl.Indice);
    i.Open();
    // The index row's previous group is kept so that its letters can be recomputed if the group
    // changed.
    if (i.Locate(kIDAgenda, idx)) {
        grupoAnterior = i.FieldByName(kGrupo).AsString();
        i.Edit();
    } else {
        i.Append();
    }
    i.FieldByName(kIDAgenda).Set(idx);
    i.FieldByName(kGrupo).Set(grupo);
    i.FieldByName(kLetra).Set(letra);
    i.FieldByName(kIndice).Set(nombre);
    i.Post();

    // Letters are recomputed for the current group, for the previous group when it differs, and
    // for all contacts, all in the same transaction.
    RecalcularLetras(libro, grupo);
    if (!grupoAnterior.isEmpty() && grupoAnterior != grupo)
        RecalcularLetras(libro, grupoAnterior);
    RecalcularLetras(libro, GrupoTodos);
    OfrecerCorreos(libro, ficha);
    // A birthday is written only for the personal book and only when asked.
    if (personal && cumpleanos)
        EscribirCumpleanos(ficha);
    // Nothing is committed until every step above has run; an exception skips the commit.
    tr.Commit();
    return idx;
}

void TAlmacenAgenda::Borrar(TLibro libro, qint64 idx) {
    const TTablasLibro& tl = TablasLibro(libro);
    TTransaccionVdr tr(bd_);
    QStringList grupos;
    // Groups are taken from both the contact row and its index row before deletion, then
    // deduplicated, so each group is recomputed once. An unknown key deletes nothing and
    // recomputes only the all-contacts letters.
    TFiltrada c(bd_, tl.Contactos, kIDx, idx);
    if (!c.t.Eof())
        grupos << c.t.FieldByName(kGRUPO).AsString();
    c.BorrarTodas();
    TFiltrada i(bd_, tl.Indice, kIDAgenda, idx);
    if (!i.t.Eof())
        grupos << i.t.FieldByName(kGrupo).AsString();
    i.BorrarTodas();
    grupos.removeDuplicates();
    for (const QString& g : grupos)
        RecalcularLetras(libro, g);
    RecalcularLetras(libro, GrupoTodos);
    tr.Commit();
}

bool TAlmacenAgenda::MoverAGrupo(TLibro libro, qint64 idx, const QString& grupo) {
    const TTablasLibro& tl = TablasLibro(libro);
    const QString nuevo = grupo.trimmed();
    // Returns false, changing nothing, for an empty or all-contacts target, a missing contact or
    // an unchanged group.
    if (nuevo.isEmpty() || nuevo == GrupoTodos)
        return false;
    TTransaccionVdr tr(bd_);
    TVDBTable c(&bd_, tl.Contactos);
    c.Open();
    if (!c.Locate(kIDx, idx))
        return false;
    const QString viejo = c.FieldByName(kGRUPO).AsString();
    if (viejo == nuevo)
        return false;
    c.Edit();
    c.FieldByName(kGRUPO).Set(nuevo);
    c.Post();
    // The index row follows the contact. The initials of all contacts stay the same, so only the
    // two groups are recomputed.
    TFiltrada(bd_, tl.Indice, kIDAgenda, idx).CambiarTodas(kGrupo, nuevo);
    RecalcularLetras(libro, viejo);
    RecalcularLetras(libro, nuevo);
    tr.Commit();
    return true;
}

void TAlmacenAgenda::BorrarContactosDeGrupo(TLibro libro, const QString& grupo) {
    const TTablasLibro& tl = TablasLibro(libro);
    // Opens no transaction and updates no letters; callers wrap it and recompute.
    TFiltrada(bd_, tl.Contactos, kGRUPO, grupo).BorrarTodas();
    TFiltrada(bd_, tl.Indice, kGrupo, grupo).BorrarTodas();
}

int TAlmacenAgenda::BorrarElementosGrupo(TLibro libro, const QString& grupo) {
    // The all-contacts group is never emptied this way. The result is also 0 when the group has no
    // contacts, and then no transaction is opened.
    if (grupo == GrupoTodos)
        return 0;
    const int n = ContactosEnGrupo(libro, grupo);
    if (n == 0)
        return 0;
    TTransaccionVdr tr(bd_);
    BorrarContactosDeGrupo(libro, grupo);
    RecalcularLetras(libro, grupo);
    RecalcularLetras(libro, GrupoTodos);
    tr.Commit();
    // Returns the count taken before deleting.
    return n;
}

QString TAlmacenAgenda::ErrorNombreGrupo(TLibro libro, const QString& nombre) const {
    const QString n = nombre.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Debe introducir el nombre del grupo.");
    // Length is measured after trimming, and uniqueness is an exact, case-sensitive match against
    // the existing names.
    if (n.size() > kLargoGrupo)
        return QStringLiteral("El nombre del grupo no puede tener más de %1 caracteres.")
            .arg(kLargoGrupo);
    if (Grupos(libro).contains(n))
        return QStringLiteral("Ya existe el grupo \"%1\".").arg(n);
    return {};
}

void TAlmacenAgenda::AnadirGrupo(TLibro libro, const QString& nombre) {
    const QString error = ErrorNombreGrupo(libro, nombre);
    if (!error.isEmpty())
        throw EVDBError(error);
    TTransaccionVdr tr(bd_);
    TVDBTable g(&bd_, TablasLibro(libro).Grupos);
    g.Open();
    g.Append();
    g.FieldByName(kGRUPO).Set(nombre.trimmed());
    for (int n = 0; n < 26; ++n)
        g.FieldByName(LetraColumna(n)).Set(false);
    g.Post();
    tr.Commit();
}

void TAlmacenAgenda::RenombrarGrupo(TLibro libro, const QString& viejo, const QString& nuevo) {
    if (EsGrupoFijo(viejo))
        throw EVDBError(QStringLiteral("El grupo \"%1\" no se puede modificar.").arg(viejo));
    const QString error = ErrorNombreGrupo(libro, nuevo);
    if (!error.isEmpty())
        throw EVDBError(error);
    const TTablasLibro& tl = TablasLibro(libro);
    const QString n = nuevo.trimmed();
    TTransaccionVdr tr(bd_);
    // Contacts, index rows and the group row all move to the new name. The group's initials are
    // unchanged, so no letters are recomputed.
    TFiltrada(bd_, tl.Contactos, kGRUPO, viejo).CambiarTodas(kGRUPO, n);
    TFiltrada(bd_, tl.Indice, kGrupo, viejo).CambiarTodas(kGrupo, n);
    TFiltrada(bd_, tl.Grupos, kGRUPO, viejo).CambiarTodas(kGRUPO, n);
    tr.Commit();
}

void TAlmacenAgenda::BorrarGrupo(TLibro libro, const QString& grupo) {
    if (EsGrupoFijo(grupo))
        throw EVDBError(QStringLiteral("El grupo \"%1\" no se puede borrar.").arg(grupo));
    TTransaccionVdr tr(bd_);
    // The group's own row goes with its contacts, so only the all-contacts letters need
    // recomputing.
    BorrarContactosDeGrupo(libro, grupo);
    TFiltrada(bd_, TablasLibro(libro).Grupos, kGRUPO, grupo).BorrarTodas();
    RecalcularLetras(libro, GrupoTodos);
    tr.Commit();
}

void TAlmacenAgenda::RecalcularLetras(TLibro libro, const QString& grupo) {
    const TTablasLibro& tl = TablasLibro(libro);
    TVDBQuery q(&bd_);
    // For GrupoTodos the whole index is read; for any other group only its rows are read, through
    // a bound parameter.
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2")
                      .arg(IdentificadorSql(kLetra), IdentificadorSql(tl.Indice));
    if (grupo != GrupoTodos)
        sql += QStringLiteral(" WHERE %1 = ?").arg(IdentificadorSql(kGrupo));
    q.SetSQL(sql);
    if (grupo != GrupoTodos)
        q.Params = {grupo};
    q.Open();
    TLetrasGrupo letras{};
    for (q.First(); !q.Eof(); q.Next()) {
        // Stored letters pass through LetraIndice again, so anything outside A to Z is ignored.
        const QChar l = LetraIndice(q.FieldByName(kLetra).AsString());
        if (!l.isNull()) {
            Q_ASSERT(l.unicode() >= u'A' && l.unicode() <= u'Z'); // LetraIndice gives A to Z only
            letras[l.unicode() - u'A'] = true;
        }
    }
    // All 26 columns of every group row with this name are rewritten, cleared letters included;
    // when no row has the name, nothing is written.
    TFiltrada g(bd_, tl.Grupos, kGRUPO, grupo);
    QList<qint64> filas;
    for (g.t.First(); !g.t.Eof(); g.t.Next())
        filas << g.t.Bookmark();
    for (qint64 fila : filas) {
        g.t.GotoBookmark(fila);
        g.t.Edit();
        for (int n = 0; n < 26; ++n)
            g.t.FieldByName(LetraColumna(n)).Set(letras[n]);
        g.t.Post();
    }
}

void TAlmacenAgenda::OfrecerCorreos(TLibro libro, const TFicha& ficha) {
    const QStringList columnas =
        libro == TLibro::Personal ? QStringList{QStringLiteral("EMAIL"), QStringLiteral("EMAIL2"),
                                                QStringLiteral("EMAILTRABAJO")}
                                  : QStringList{QStringLiteral("EMAIL")};
    TvdrDBEmail t(&bd_, QStringLiteral("AGEmail"));
    t.Open();
    for (const QString& c : columnas) {
        const QString e = ficha.value(c).toString().trimmed();
        // Addresses of three characters or fewer, and those already in AGEmail, are not offered.
        if (e.size() <= 3 || t.ExisteEmail(e))
            continue;
        // Stored as the table class keeps every address: trimmed and in lower case.
        t.Append();
        t.FieldByName(kEmail).Set(e.toLower());
        t.Post();
    }
}

void TAlmacenAgenda::EscribirCumpleanos(const TFicha& ficha) {
    const QVariant fnac = ficha.value(QStringLiteral("FNAC"));
    // Only a positive date of birth writes a row.
    if (fnac.isNull() || fnac.toDouble() <= 0)
        return;
    // "Ana" and "García" give "Ana García"; with no given name the surname stands alone, and the
    // result is cut to 50 characters.
    const QString d = (Texto(ficha, "NOMBRE") + QLatin1Char(' ') + Texto(ficha, "APELLIDOS"))
                          .trimmed()
                          .left(kLargoCumple);
    TVDBTable t(&bd_, QStringLiteral("Cumple"));
    t.Open();
    qint64 hallada = 0;
    // The first case-insensitive match wins: its bookmark is taken before the loop's Next runs. 0
    // means none was found, and then the row is appended.
    for (t.First(); !t.Eof() && hallada == 0; t.Next())
        if (t.FieldByName(QStringLiteral("DESCRI")).AsString().compare(d, Qt::CaseInsensitive) == 0)
            hallada = t.Bookmark();
    if (hallada != 0) {
        t.GotoBookmark(hallada);
        t.Edit();
    } else {
        t.Append();
    }
    t.FieldByName(QStringLiteral("DESCRI")).Set(d);
    // The birth date is stored as its numeric value, and the e-mail comes from EMAIL only.
    t.FieldByName(QStringLiteral("FECHA")).Set(fnac.toDouble());
    t.FieldByName(QStringLiteral("EMAIL")).Set(Texto(ficha, "EMAIL"));
    t.Post();
}
