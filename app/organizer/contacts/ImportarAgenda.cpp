#include "ImportarAgenda.h"

#include "EscritorRtf.h"
#include "WindowsAddressBook.h"
#include "vdrdia.h"
#include "vdrfecha.h"

#include <QSet>

namespace {

const QString kIndice = QStringLiteral("Indice");

// The text cut to what the column holds.
QString Cabe(const TTablaDef& def, const QString& columna, const QString& texto) {
    const TColumnaDef* c = def.Columna(columna);
    return c && c->longitud > 0 ? texto.left(c->longitud) : texto;
}

QSet<QString> NombresIndexados(TVDBDatabase& bd, TLibro libro) {
    QSet<QString> r;
    TVDBQuery q(&bd,
                QStringLiteral("SELECT %1 FROM %2")
                    .arg(IdentificadorSql(kIndice), IdentificadorSql(TablasLibro(libro).Indice)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName(kIndice).AsString();
    return r;
}

} // namespace

int ImportarListaCorreos(TAlmacenAgenda& almacen, TLibro libro, const QString& grupoActivo,
                         const QStringList& lineas, const TAvanceImportar& avance) {
    TVDBDatabase& bd = almacen.Database();
    const TTablasLibro& tl = TablasLibro(libro);
    const bool personal = libro == TLibro::Personal;
    QString grupo = grupoActivo.trimmed();
    if (grupo.isEmpty() || grupo == GrupoTodos)
        grupo = GrupoVarios;
    const TTablaDef& defC = bd.Tabla(tl.Contactos);
    const TTablaDef& defI = bd.Tabla(tl.Indice);

    TTransaccionVdr tr(bd);
    QSet<QString> indexados = NombresIndexados(bd, libro);
    TVDBTable c(&bd, tl.Contactos);
    c.Open();
    TVDBTable i(&bd, tl.Indice);
    i.Open();
    int anadidos = 0;
    int n = 0;
    for (const QString& linea : lineas) {
        if (avance)
            avance(++n, int(lineas.size()));
        const QString direccion = linea.trimmed();
        QString nombre = direccion;
        QString letra = direccion.left(1).toUpper();
        if (LetraIndice(letra).isNull()) {
            letra = QStringLiteral("X");
            nombre = letra + direccion;
        }
        nombre = Cabe(defI, kIndice, Cabe(defC, tl.CampoNombre, nombre));
        if (nombre.size() <= 4 || indexados.contains(nombre))
            continue;
        c.Append();
        c.FieldByName(QStringLiteral("ID")).Set(GetIDFromDate());
        c.FieldByName(QStringLiteral("GRUPO")).Set(grupo);
        if (personal)
            c.FieldByName(QStringLiteral("APELLIDOS"))
                .Set(Cabe(defC, QStringLiteral("APELLIDOS"), nombre));
        c.FieldByName(tl.CampoNombre).Set(nombre);
        c.FieldByName(QStringLiteral("FECHAreg")).Set(Now());
        c.FieldByName(QStringLiteral("EMAIL")).Set(Cabe(defC, QStringLiteral("EMAIL"), direccion));
        c.FieldByName(QStringLiteral("IDXLetra")).Set(letra);
        c.Post();
        i.Append();
        i.FieldByName(QStringLiteral("IDAgenda"))
            .Set(c.FieldByName(QStringLiteral("IDx")).AsInt64());
        i.FieldByName(QStringLiteral("Grupo")).Set(grupo);
        i.FieldByName(QStringLiteral("Letra")).Set(letra);
        i.FieldByName(kIndice).Set(nombre);
        i.Post();
        indexados << nombre;
        ++anadidos;
    }
    almacen.ActualizarLetrasGrupo(libro, grupo);
    almacen.ActualizarLetrasGrupo(libro, GrupoTodos);
    tr.Commit();
    return anadidos;
}

// ---- address book

namespace {

// Property of the address book → personal column.
const QList<std::pair<const char*, const char*>>& Columnas() {
    static const QList<std::pair<const char*, const char*>> c{
        {"CORREO", "EMAIL"},
        {"WEBPERSONAL", "WEB"},
        {"CALLE", "DIRECCION"},
        {"CIUDAD", "POBLACION"},
        {"PROVINCIA", "PROVINCIA"},
        {"CODIGOPOSTAL", "CODPOST"},
        {"PAIS", "PAIS"},
        {"TELEFONO", "TELEFONO1"},
        {"TELEFONO2", "TELEFONO2"},
        {"FAX", "FAX"},
        {"MOVIL", "MOVIL"},
        {"EMPRESA", "ORGANIZACION"},
        {"PUESTO", "PUESTO"},
        {"DEPARTAMENTO", "DEPARTAMENTO"},
        {"OFICINA", "OFICINA"},
        {"TELEFONOTRABAJO", "TELTRABAJO1"},
        {"FAXTRABAJO", "FAXTRABAJO"},
        {"BUSCATRABAJO", "BUSCA"},
        {"PROFESION", "PROFESION"},
    };
    return c;
}

QString NombrePropiedad(const QString& linea) {
    return linea.section(QLatin1Char('='), 0, 0);
}

} // namespace

QString ValorPropiedad(const QString& linea) {
    const int igual = linea.indexOf(QLatin1Char('='));
    const QString v = igual < 0 ? QString() : linea.mid(igual + 1).left(255);
    return v.contains(QLatin1String("[Binary")) || v.contains(QLatin1String("[Unk")) ? QString()
                                                                                     : v;
}

TNombreImportado ConstruirNombre(const QStringList& propiedades) {
    TNombreImportado n;
    for (const QString& l : propiedades) {
        const QString p = NombrePropiedad(l);
        const QString v = ValorPropiedad(l).trimmed();
        if (p == QLatin1String("APELLIDOS"))
            n.Apellidos = v;
        else if (p == QLatin1String("NOMBRE"))
            n.Nombre = v;
        else if (p == QLatin1String("SEGNOMBRE"))
            n.SegNombre = v;
        else if (p == QLatin1String("APODO"))
            n.Apodo = v;
        else if (p == QLatin1String("NOMBRECOMPLETO"))
            n.NombreCompleto = v;
    }
    n.Nombres = (n.Nombre + QLatin1Char(' ') + n.SegNombre).trimmed();
    if (n.Apellidos.isEmpty()) {
        n.Apellidos = n.NombreCompleto;
        n.Nombres.clear();
    }
    n.Apellidos = n.Apellidos.trimmed();
    n.Letra = n.Apellidos.left(1).toUpper();
    if (LetraIndice(n.Letra).isNull()) {
        n.Apellidos.prepend(QLatin1Char('X'));
        n.Letra = QStringLiteral("X");
    }
    const int abre = n.Apellidos.indexOf(QLatin1Char('('));
    if (abre >= 0)
        n.Apellidos[abre] = QLatin1Char('[');
    const int cierra = n.Apellidos.indexOf(QLatin1Char(')'));
    if (cierra >= 0)
        n.Apellidos[cierra] = QLatin1Char(']');
    n.Mostrado = ComponerNombreApellidos(n.Apellidos, n.Nombres);
    return n;
}

TFicha FichaImportada(const QStringList& propiedades, const TNombreImportado& nombre) {
    TFicha f;
    for (const QString& l : propiedades) {
        const QString p = NombrePropiedad(l);
        const QString v = ValorPropiedad(l);
        for (const auto& [propiedad, columna] : Columnas())
            if (p == QLatin1String(propiedad))
                f.insert(QLatin1String(columna), v);
        if (p == QLatin1String("BIRTHDAY")) {
            TDateTime fecha = 0;
            if (LeerFecha(v.left(10), fecha))
                f.insert(QStringLiteral("FNAC"), fecha);
        } else if (p == QLatin1String("COMENTARIO") && !v.trimmed().isEmpty()) {
            // The book has no column for the comment: it becomes the contact's note.
            f.insert(QStringLiteral("Nota"), TextoARtf(v));
        }
    }
    f.insert(QStringLiteral("APELLIDOS"), nombre.Apellidos);
    f.insert(QStringLiteral("NOMBRE"), nombre.Nombres + QLatin1Char(' '));
    f.insert(QStringLiteral("GRUPO"), GrupoImportados);
    f.insert(QStringLiteral("IDXLetra"), nombre.Letra);
    f.insert(QStringLiteral("NOMAPEL"), nombre.Mostrado);
    f.insert(QStringLiteral("DIRCOMP"),
             ComponerDireccion(f.value(QStringLiteral("CODPOST")).toString(),
                               f.value(QStringLiteral("PROVINCIA")).toString(),
                               f.value(QStringLiteral("PAIS")).toString()));
    return f;
}

int ImportarLibreta(TAlmacenAgenda& almacen, TWinAddressBook& libreta,
                    const TAvanceImportar& avance) {
    TVDBDatabase& bd = almacen.Database();
    const TTablasLibro& tl = TablasLibro(TLibro::Personal);
    const TTablaDef& defC = bd.Tabla(tl.Contactos);
    TTransaccionVdr tr(bd);
    bool hayGrupo = false;
    for (const QString& g : almacen.Grupos(TLibro::Personal))
        hayGrupo = hayGrupo || g.startsWith(GrupoImportados, Qt::CaseInsensitive);
    if (!hayGrupo) {
        TVDBTable g(&bd, tl.Grupos);
        g.Open();
        g.Append();
        g.FieldByName(QStringLiteral("GRUPO")).Set(GrupoImportados);
        for (int n = 0; n < 26; ++n)
            g.FieldByName(QString(QChar(u'A' + n))).Set(false);
        g.Post();
    }
    QStringList existentes;
    {
        TVDBQuery q(&bd,
                    QStringLiteral("SELECT %1 FROM %2")
                        .arg(IdentificadorSql(tl.CampoNombre), IdentificadorSql(tl.Contactos)));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            existentes << q.FieldByName(tl.CampoNombre).AsString();
    }
    TVDBTable c(&bd, tl.Contactos);
    c.Open();
    TVDBTable i(&bd, tl.Indice);
    i.Open();
    int importados = 0;
    for (int e = 0; e < libreta.contacts.size(); ++e) {
        if (avance)
            avance(e + 1, int(libreta.contacts.size()));
        libreta.getPropertiesOf(libreta.contacts.at(e));
        const TNombreImportado nombre = ConstruirNombre(libreta.properties);
        const QString mostrado = Cabe(defC, tl.CampoNombre, nombre.Mostrado);
        if (std::any_of(existentes.cbegin(), existentes.cend(), [&](const QString& x) {
                return x.startsWith(mostrado, Qt::CaseInsensitive);
            }))
            continue;
        TFicha f = FichaImportada(libreta.properties, nombre);
        f[QStringLiteral("NOMAPEL")] = mostrado;
        f[QStringLiteral("ID")] = GetIDFromDate();
        f[QStringLiteral("FECHAreg")] = Now();
        c.Append();
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            c.FieldByName(it.key()).Set(it.value().typeId() == QMetaType::QString
                                            ? QVariant(Cabe(defC, it.key(), it.value().toString()))
                                            : it.value());
        c.Post();
        i.Append();
        i.FieldByName(QStringLiteral("IDAgenda"))
            .Set(c.FieldByName(QStringLiteral("IDx")).AsInt64());
        i.FieldByName(QStringLiteral("Letra")).Set(nombre.Letra);
        i.FieldByName(QStringLiteral("Grupo")).Set(GrupoImportados);
        i.FieldByName(kIndice).Set(mostrado);
        i.Post();
        existentes << mostrado;
        ++importados;
    }
    almacen.ActualizarLetrasGrupo(TLibro::Personal, GrupoImportados);
    almacen.ActualizarLetrasGrupo(TLibro::Personal, GrupoTodos);
    tr.Commit();
    return importados;
}
