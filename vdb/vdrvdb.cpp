/*
 * Implements the table classes' lookups and edits through the table cursor. Look-ups call Find or
 * Locate on a named index and, when found, read fields of the row the cursor now stands on; edits
 * use Append or Edit, set fields and Post. Most methods catch std::exception, log it with
 * Registrar, cancel a pending append and return 0, false or empty. NotaSetColor, NotasDelDia and
 * the bank-account methods let failures through. NuevoBanco also cancels its pending row first.
 */
#include "vdrvdb.h"

#include "vdbquery.h"
#include "vdrlog.h"

// Only the date part is stored, the same key BuscarNotaFecha looks up; Cancel drops the
// half-filled row when a Set or Post throws.
void TvdrDBNotas::CrearNotaFecha(TDateTime fecha) {
    try {
        Append();
        FieldByName(QStringLiteral("Fecha")).Set(DateOf(fecha));
        FieldByName(QStringLiteral("Color")).Set(ColorNotaNinguno);
        FieldByName(QStringLiteral("Existe")).Set(false);
        FieldByName(QStringLiteral("Crypt")).Set(false);
        Post();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Creando la nota de una fecha."));
        Cancel();
    }
}

// 0 doubles as "not found", so ExisteNotaFecha treats any positive ID as a note.
int TvdrDBNotas::BuscarNotaFecha(TDateTime fecha) {
    try {
        if (Find(QStringLiteral("IDXNotas"), {DateOf(fecha)}))
            return FieldByName(QStringLiteral("ID")).AsInteger();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando la nota de una fecha."));
    }
    return 0;
}

bool TvdrDBNotas::NotaSetColor(TDateTime fecha, int color) {
    // A successful look-up leaves the cursor on that day's row, which Edit then changes.
    if (BuscarNotaFecha(fecha) <= 0)
        return false;
    Edit();
    FieldByName(QStringLiteral("Color")).Set(color);
    Post();
    return true;
}

bool TvdrDBNotasBreves::OpenTable() {
    try {
        Open();
        // The index is set after opening, then the cursor goes to its first row.
        SetIndexName(QStringLiteral("IDXNotasRapidas"));
        First();
        return true;
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo las notas breves."));
        return false;
    }
}

QList<TNotaBreve> TvdrDBNotasBreves::NotasDelDia(TDateTime fecha, int maximo) {
    // Midnight of the day: a note counts when it starts before the next midnight and ends at or
    // after this one. For example, a note from the day's 18:00 to 20:00 is included, and one that
    // ended at 23:00 the day before is not.
    const TDateTime dia = DateOf(fecha);
    // The index walks the notes in order and stops at the last one wanted: a day with
    // thousands of notes still active reads only those shown.
    TVDBQuery q(Database(),
                QStringLiteral("SELECT ID, FechaDesde, FechaHasta, Imagen, Texto FROM ") +
                    TableName() +
                    QStringLiteral(" WHERE FechaDesde < ? AND FechaHasta >= ? ORDER BY "
                                   "FechaDesde, FechaHasta, ID LIMIT ?"));
    // Bound in the order of the three placeholders: next midnight, this midnight, the limit.
    q.Params << dia + 1 << dia << maximo;
    q.Open();
    QList<TNotaBreve> notas;
    for (; !q.Eof(); q.Next())
        notas << TNotaBreve{q.FieldByName(QStringLiteral("ID")).AsInt64(),
                            q.FieldByName(QStringLiteral("FechaDesde")).AsDateTime(),
                            q.FieldByName(QStringLiteral("FechaHasta")).AsDateTime(),
                            q.FieldByName(QStringLiteral("Imagen")).AsInteger(),
                            q.FieldByName(QStringLiteral("Texto")).AsString()};
    return notas;
}

bool TvdrDBNotasBreves::BorrarNotaBreve(qint64 id) {
    try {
        // Locate puts the cursor on the row with that ID, which Delete removes.
        if (!Locate(QStringLiteral("ID"), id))
            return false;
        Delete();
        return true;
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando una nota breve."));
        return false;
    }
}

bool TvdrDBNotasBreves::NuevoRegistro(TDateTime desde, TDateTime hasta, int imagen,
                                      const QString& texto) {
    try {
        Append();
        FieldByName(QStringLiteral("FechaDesde")).Set(desde);
        FieldByName(QStringLiteral("FechaHasta")).Set(hasta);
        FieldByName(QStringLiteral("Imagen")).Set(imagen);
        FieldByName(QStringLiteral("Texto")).Set(texto);
        // Cancel in the handler drops the row when Post fails, so the table is not left
        // mid-insert.
        Post();
        return true;
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando una nota breve."));
        Cancel();
        return false;
    }
}

bool TvdrDBNotasBreves::BorrarNotasHasta(TDateTime fecha) {
    bool ok = true;
    try {
        // One change: either every old note goes or none does.
        std::optional<TTransaccionVdr> tr;
        // A transaction is opened only when none is running; inside a caller's transaction,
        // committing is left to the caller.
        if (!Database()->InTransaction())
            tr.emplace(*Database());
        // Keeps rows whose FechaHasta is before midnight of fecha's day; the loop deletes the
        // current row until none are left.
        SetFiltro({{QStringLiteral("FechaHasta"), QStringLiteral("<"), DateOf(fecha)}});
        while (!Eof())
            Delete();
        if (tr)
            tr->Commit();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando las notas breves antiguas."));
        ok = false;
    }
    // A separate try, so the filter comes off even when the deletion failed; either failure makes
    // the result false.
    try {
        QuitarFiltro();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando las notas breves antiguas."));
        ok = false;
    }
    return ok;
}

namespace {
QString EmailNormal(const QString& email) {
    // Trims, then lower-cases: " AbC " becomes "abc". Both storing and searching use this form, so
    // case and surrounding spaces never tell two addresses apart.
    return email.trimmed().toLower().trimmed();
}
} // namespace

int TvdrDBEmail::ObtenerIDDesdeEmail(const QString& email) {
    try {
        if (Find(QStringLiteral("IDXAGEmail"), {EmailNormal(email)}))
            return FieldByName(QStringLiteral("ID")).AsInteger();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando una dirección de correo."));
    }
    return 0;
}

int TvdrDBEmail::NuevoEmail(const QString& email) {
    // An address already stored returns 0 rather than its ID.
    if (ExisteEmail(email))
        return 0;
    try {
        Append();
        FieldByName(QStringLiteral("Email")).Set(EmailNormal(email));
        Post();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando una dirección de correo."));
        Cancel();
        return 0;
    }
    // The new ID is read by a second look-up of the address just stored.
    return ObtenerIDDesdeEmail(email);
}

QString TvdrDBEmail::ObtenerEmailDesdeID(int id) {
    try {
        if (Find(QStringLiteral("IDXAGEmailID"), {id}))
            return FieldByName(QStringLiteral("Email")).AsString();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo una dirección de correo."));
    }
    return QString();
}

QString TvdrDBContaBancos::NumeroActual() {
    // Reads the current row, so a Find must position the cursor first.
    return FieldByName(QStringLiteral("CODBanco")).AsString() + QLatin1Char('.') +
           FieldByName(QStringLiteral("CODSucursal")).AsString() + QLatin1Char('.') +
           FieldByName(QStringLiteral("DC")).AsString() + QLatin1Char('.') +
           FieldByName(QStringLiteral("Numero")).AsString();
}

QString TvdrDBContaBancos::InfoActual() {
    return FieldByName(QStringLiteral("Entidad")).AsString() + QStringLiteral("\r\n") +
           NumeroActual();
}

QString TvdrDBContaBancos::ObtAliasBanco(int id) {
    return Find(QStringLiteral("IDXBancos"), {id}) ? FieldByName(QStringLiteral("Alias")).AsString()
                                                   : QString();
}

int TvdrDBContaBancos::ObtIDBanco(const QString& alias) {
    // -1 rather than 0 means "no such alias" here.
    return Find(QStringLiteral("IDXBancosAlias"), {alias})
               ? FieldByName(QStringLiteral("ID")).AsInteger()
               : -1;
}

QString TvdrDBContaBancos::ObtInfoBancoID(int id) {
    return Find(QStringLiteral("IDXBancos"), {id}) ? InfoActual() : QString();
}

QString TvdrDBContaBancos::ObtInfoBanco(const QString& alias) {
    return Find(QStringLiteral("IDXBancosAlias"), {alias}) ? InfoActual() : QString();
}

QString TvdrDBContaBancos::ObtNumCuenta(int id) {
    return Find(QStringLiteral("IDXBancos"), {id}) ? NumeroActual() : QString();
}

int TvdrDBContaBancos::NuevoBanco(const QString& codBanco, const QString& codSucursal,
                                  const QString& dc, const QString& numero, const QString& alias,
                                  const QString& entidad) {
    // When the alias exists, ObtIDBanco's Find leaves the cursor on that row and Edit rewrites it.
    // Append and Edit sit outside the try, so their own failures reach the caller with nothing to
    // cancel.
    if (ObtIDBanco(alias) == -1)
        Append();
    else
        Edit();
    try {
        FieldByName(QStringLiteral("CODBanco")).Set(codBanco);
        FieldByName(QStringLiteral("CODSucursal")).Set(codSucursal);
        FieldByName(QStringLiteral("DC")).Set(dc);
        FieldByName(QStringLiteral("Numero")).Set(numero);
        FieldByName(QStringLiteral("Alias")).Set(alias);
        FieldByName(QStringLiteral("Entidad")).Set(entidad);
        Post();
    } catch (...) {
        // The failure goes to the caller; the half-set row does not stay pending.
        Cancel();
        throw;
    }
    // The ID is found again by alias, for a new row as well as a rewritten one.
    return ObtIDBanco(alias);
}
