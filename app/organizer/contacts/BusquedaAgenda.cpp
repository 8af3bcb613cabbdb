/*
 * Implements the contacts search. A fixed table per book maps each "Busqueda por:" radio index to
 * the columns it compares, and Aguja turns the typed text into the needle. BuscarContactos streams
 * every contact row, builds one compared text from that choice's columns and turns each hit into a
 * result line. LineaEncontrada writes that line and LeerLineaEncontrada splits it back into name
 * and group. BusquedasAgenda and RecordarBusquedaAgenda read and extend the book's Mru table of
 * remembered texts.
 */
#include "BusquedaAgenda.h"

#include "Constantes.h"
#include "LectorRtf.h"
#include "vdbsentencia.h"

#include <optional>

namespace {

// How one choice of "Busqueda por:" builds its compared text.
struct TOpcion {
    // A UTF-8 literal, decoded with fromUtf8 in OpcionesBusqueda.
    const char* Titulo;
    QStringList Columnas;
    bool Telefono = false;
    // Only the company telephone choice sets "-". Because the needle holds digits only, that dash
    // stops a needle from matching across two numbers. Personal telephones are joined with
    // nothing, so there a needle can span two numbers.
    const char* Union = ""; // between the columns
};

const QList<TOpcion>& Opciones(TLibro libro) {
    static const QList<TOpcion> personal{
        {"Apellidos.", {QStringLiteral("APELLIDOS")}},
        {"Nombre.", {QStringLiteral("NOMBRE")}},
        {"Dirección.", {QStringLiteral("DIRECCION")}},
        {"Población.", {QStringLiteral("POBLACION")}},
        {"Provincia.", {QStringLiteral("PROVINCIA")}},
        {"País.", {QStringLiteral("PAIS")}},
        {"Correo electrónico.", {QStringLiteral("EMAIL"), QStringLiteral("EMAIL2")}},
        {"Teléfono.",
         {QStringLiteral("TELEFONO1"), QStringLiteral("TELEFONO2"), QStringLiteral("TELEFONO3"),
          QStringLiteral("MOVIL"), QStringLiteral("MOVIL2"), QStringLiteral("FAX"),
          QStringLiteral("BUSCAPER"), QStringLiteral("TELTRABAJO1"), QStringLiteral("TELTRABAJO2"),
          QStringLiteral("FAXTRABAJO"), QStringLiteral("MOVILTRABAJO"), QStringLiteral("BUSCA")},
         true},
        {"Notas.", {QStringLiteral("Nota")}},
    };
    static const QList<TOpcion> empresas{
        {"Organización.", {QStringLiteral("ORGANIZACION")}},
        {"Población.", {QStringLiteral("POBLACION")}},
        {"Provincia.", {QStringLiteral("PROVINCIA")}},
        {"País.", {QStringLiteral("PAIS")}},
        {"Correo electrónico.", {QStringLiteral("EMAIL")}},
        {"Persona de contacto.", {QStringLiteral("CONTACTO")}},
        {"Teléfono.",
         {QStringLiteral("TELEFONO1"), QStringLiteral("TELEFONO2"), QStringLiteral("FAXEMPRESA"),
          QStringLiteral("MOVIL")},
         true,
         "-"},
        {"Notas.", {QStringLiteral("Nota")}},
    };
    // Both lists are built once, on the first call, and shared by every later call.
    return libro == TLibro::Personal ? personal : empresas;
}

const TOpcion& Opcion(TLibro libro, int columna) {
    const QList<TOpcion>& o = Opciones(libro);
    // An out-of-range radio index is clamped to the nearest choice. With 9 personal choices, -1
    // selects "Apellidos." and 99 selects "Notas.".
    return o.at(qBound(0, columna, int(o.size()) - 1));
}

QString Aguja(TLibro libro, int columna, const QString& texto) {
    // Only the personal book trims the typed text. Company text is compared as typed, surrounding
    // blanks included.
    const QString t = libro == TLibro::Personal ? texto.trimmed() : texto;
    return Opcion(libro, columna).Telefono ? SoloDigitos(t) : t.toUpper();
}

// Appends what one column of a contact offers to the compared text, before upper-casing.
void AnadirComparado(const TOpcion& o, const QString& columna, const QVariant& v, QString& texto) {
    // Notes are stored as RTF bytes, so only their plain text is compared.
    if (columna == QLatin1String("Nota")) {
        texto += TextoPlanoRtf(v.toByteArray());
    } else if (o.Telefono) {
        // Only ASCII digits are kept, so "+34 600-11" offers "3460011".
        for (const QChar c : v.toString())
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                texto += c;
    } else {
        texto += v.toString();
    }
}

} // namespace

QStringList OpcionesBusqueda(TLibro libro) {
    QStringList r;
    for (const TOpcion& o : Opciones(libro))
        r << QString::fromUtf8(o.Titulo);
    return r;
}

bool BusquedaValida(TLibro libro, const QString& texto) {
    return !(libro == TLibro::Personal ? texto.trimmed() : texto).isEmpty();
}

QString LineaEncontrada(const QString& nombre, const QString& grupo) {
    // The group is trimmed but the name is not. Callers decide whether to trim the name first.
    return nombre + QStringLiteral("   (") + grupo.trimmed() + QLatin1Char(')');
}

void LeerLineaEncontrada(const QString& linea, QString& nombre, QString& grupo) {
    // The group is the last "   (...)": a name may hold parentheses of its own
    // ("O'Brien (Dublin)"), and so may a group.
    const qsizetype abre = linea.lastIndexOf(QStringLiteral("   ("));
    // Example: in "O'Brien (Dublin)   (Amigos)" the last separator starts at 16, so the name is
    // "O'Brien (Dublin)". A line without a separator is all name, and its group stays empty.
    nombre = (abre < 0 ? linea : linea.left(abre)).trimmed();
    grupo.clear();
    if (abre >= 0) {
        // Adding 4 skips the three blanks and the "(".
        QString resto = linea.mid(abre + 4);
        if (resto.endsWith(QLatin1Char(')')))
            resto.chop(1);
        grupo = resto.trimmed();
    }
}

QStringList BuscarContactos(TVDBDatabase& bd, const TBusquedaAgenda& b,
                            const std::function<void(int, int)>& avance) {
    QStringList r;
    if (!BusquedaValida(b.Libro, b.Texto))
        return r;
    const TTablasLibro& tl = TablasLibro(b.Libro);
    const TOpcion& o = Opcion(b.Libro, b.Columna);
    // The columns are selected in a fixed order: the name at 0, the group at 1 and the choice's
    // columns from 2. The loop below depends on this order, hence valor(i + 2).
    QStringList sel{IdentificadorSql(tl.CampoNombre), IdentificadorSql(QStringLiteral("GRUPO"))};
    for (const QString& c : o.Columnas)
        sel << IdentificadorSql(c);
    // The extra COUNT query runs only when there is a progress callback to receive the total.
    const int total =
        avance
            ? bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + IdentificadorSql(tl.Contactos))
                  .toInt()
            : 0;
    // A needle with nothing left (a phone typed without digits) hits nothing.
    const QString aguja = Aguja(b.Libro, b.Columna, b.Texto);
    // The rows stream by with their columns by position, each read as its declared type, the
    // compared text built in one buffer: a walk over every contact of a long-kept book.
    TSentenciaVdr st(bd, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(sel.join(QStringLiteral(", ")), IdentificadorSql(tl.Contactos),
                                  IdentificadorSql(QStringLiteral("IDx"))));
    // As a query reads them: a table column by its declared type, anything else as stored.
    QVector<std::optional<TTipoCampo>> tipos;
    for (int i = 0; i < st.Columnas(); ++i) {
        const QString decl = st.TipoDeclarado(i);
        // A selected column with no declared type, such as an expression, is read raw.
        tipos << (decl.isEmpty()
                      ? std::nullopt
                      : std::optional(
                            ColumnaDesdeDeclaracion(st.NombreColumna(i), decl, false).tipo));
    }
    const auto valor = [&](int i) { return tipos[i] ? st.Valor(i, *tipos[i]) : st.ValorCrudo(i); };
    int n = 0;
    QString comparado;
    while (st.Paso()) {
        // Progress is reported for every row, before any skip, so an empty needle still walks and
        // reports the whole book.
        if (avance)
            avance(++n, total);
        if (aguja.isEmpty())
            continue;
        // Resizing to 0 keeps the buffer's capacity, so it is reused from row to row.
        comparado.resize(0);
        for (qsizetype i = 0; i < o.Columnas.size(); ++i) {
            if (i > 0)
                comparado += QLatin1String(o.Union);
            AnadirComparado(o, o.Columnas[i], valor(int(i) + 2), comparado);
        }
        // Telephone text is digits only, so only other choices are upper-cased to match the
        // upper-cased needle.
        if (!(o.Telefono ? comparado : comparado.toUpper()).contains(aguja))
            continue;
        QString nombre = valor(0).toString();
        // Company names are trimmed, as the company needle is not; personal names are kept as
        // read.
        if (b.Libro == TLibro::Empresas)
            nombre = nombre.trimmed();
        r << LineaEncontrada(nombre, valor(1).toString());
        // With Detener set, the walk ends at the first hit.
        if (b.Detener)
            break;
    }
    return r;
}

QStringList BusquedasAgenda(TVDBDatabase& bd, TLibro libro) {
    TVDBQuery q(&bd, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                         .arg(IdentificadorSql(QStringLiteral("Texto")),
                              IdentificadorSql(TablasLibro(libro).Mru),
                              IdentificadorSql(QStringLiteral("ID"))));
    // Ordered by ID, so the oldest remembered text comes first.
    q.Open();
    QStringList textos;
    for (q.First(); !q.Eof(); q.Next())
        textos << q.FieldByName(QStringLiteral("Texto")).AsString();
    return textos;
}

bool RecordarBusquedaAgenda(TVDBDatabase& bd, TLibro libro, const QString& texto) {
    // The column holds 100 characters.
    const QString t = texto.trimmed().left(100);
    if (t.isEmpty())
        return false;
    // The comparison is a case-insensitive prefix test. Storing "mar" is skipped when "María" is
    // already there, but "María" is stored when only "mar" exists.
    for (const QString& guardado : BusquedasAgenda(bd, libro))
        if (guardado.startsWith(t, Qt::CaseInsensitive))
            return false;
    // The text is bound as a parameter, not spliced into the SQL string.
    bd.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                   .arg(IdentificadorSql(TablasLibro(libro).Mru),
                        IdentificadorSql(QStringLiteral("Texto"))),
               {t});
    return true;
}
