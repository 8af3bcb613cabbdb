#include "BusquedaAgenda.h"

#include "Constantes.h"
#include "LectorRtf.h"

namespace {

// How one choice of "Busqueda por:" builds its compared text.
struct TOpcion {
    const char* Titulo;
    QStringList Columnas;
    bool Telefono = false;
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
    return libro == TLibro::Personal ? personal : empresas;
}

const TOpcion& Opcion(TLibro libro, int columna) {
    const QList<TOpcion>& o = Opciones(libro);
    return o.at(qBound(0, columna, int(o.size()) - 1));
}

QString Aguja(TLibro libro, int columna, const QString& texto) {
    const QString t = libro == TLibro::Personal ? texto.trimmed() : texto;
    return Opcion(libro, columna).Telefono ? SoloDigitos(t) : t.toUpper();
}

} // namespace

QStringList OpcionesBusqueda(TLibro libro) {
    QStringList r;
    for (const TOpcion& o : Opciones(libro))
        r << QString::fromUtf8(o.Titulo);
    return r;
}

QString TextoComparado(TLibro libro, int columna, const TFicha& ficha) {
    const TOpcion& o = Opcion(libro, columna);
    QStringList partes;
    for (const QString& c : o.Columnas) {
        const QVariant v = ficha.value(c);
        if (c == QLatin1String("Nota"))
            partes << TextoPlanoRtf(v.toByteArray());
        else
            partes << (o.Telefono ? SoloDigitos(v.toString()) : v.toString());
    }
    return partes.join(QLatin1String(o.Union)).toUpper();
}

bool BusquedaValida(TLibro libro, const QString& texto) {
    return !(libro == TLibro::Personal ? texto.trimmed() : texto).isEmpty();
}

bool Coincide(TLibro libro, int columna, const QString& texto, const QString& comparado) {
    // A needle with nothing left (a phone typed without digits) hits nothing.
    const QString aguja = Aguja(libro, columna, texto);
    return !aguja.isEmpty() && comparado.contains(aguja);
}

QString LineaEncontrada(const QString& nombre, const QString& grupo) {
    return nombre + QStringLiteral("   (") + grupo.trimmed() + QLatin1Char(')');
}

void LeerLineaEncontrada(const QString& linea, QString& nombre, QString& grupo) {
    // The group is the last "   (...)": a name may hold parentheses of its own
    // ("O'Brien (Dublin)"), and so may a group.
    const qsizetype abre = linea.lastIndexOf(QStringLiteral("   ("));
    nombre = (abre < 0 ? linea : linea.left(abre)).trimmed();
    grupo.clear();
    if (abre >= 0) {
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
    QStringList columnas{tl.CampoNombre, QStringLiteral("GRUPO")};
    for (const QString& c : o.Columnas)
        columnas << c;
    QStringList sel;
    for (const QString& c : columnas)
        sel << IdentificadorSql(c);
    const int total =
        avance
            ? bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + IdentificadorSql(tl.Contactos))
                  .toInt()
            : 0;
    TVDBQuery q(&bd, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                         .arg(sel.join(QStringLiteral(", ")), IdentificadorSql(tl.Contactos),
                              IdentificadorSql(QStringLiteral("IDx"))));
    q.Open();
    int n = 0;
    TFicha ficha;
    for (q.First(); !q.Eof(); q.Next()) {
        if (avance)
            avance(++n, total);
        for (const QString& c : o.Columnas)
            ficha.insert(c, q.GetValue(c));
        if (!Coincide(b.Libro, b.Columna, b.Texto, TextoComparado(b.Libro, b.Columna, ficha)))
            continue;
        QString nombre = q.FieldByName(tl.CampoNombre).AsString();
        if (b.Libro == TLibro::Empresas)
            nombre = nombre.trimmed();
        r << LineaEncontrada(nombre, q.FieldByName(QStringLiteral("GRUPO")).AsString());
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
    for (const QString& guardado : BusquedasAgenda(bd, libro))
        if (guardado.startsWith(t, Qt::CaseInsensitive))
            return false;
    bd.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                   .arg(IdentificadorSql(TablasLibro(libro).Mru),
                        IdentificadorSql(QStringLiteral("Texto"))),
               {t});
    return true;
}
