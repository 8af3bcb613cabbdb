#include "ImportarAgenda.h"

#include "Constantes.h"
#include "EscritorRtf.h"
#include "WindowsAddressBook.h"
#include "mensajemime.h"
#include "vdrdia.h"
#include "vdrfecha.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

const QString kIndice = QStringLiteral("Indice");

// Whether the text fits the column.
bool Cabe(const TTablaDef& def, const QString& columna, const QString& texto) {
    const TColumnaDef* c = def.Columna(columna);
    return !c || c->longitud <= 0 || texto.size() <= c->longitud;
}

int Longitud(const TTablaDef& def, const QString& columna) {
    const TColumnaDef* c = def.Columna(columna);
    return c ? c->longitud : 0;
}

// A plain address, every character printable (a binary file's bytes are not).
bool EsDireccion(const QString& texto) {
    for (QChar c : texto)
        if (!c.isPrint() || c == QChar::ReplacementCharacter)
            return false;
    return DireccionCorreoValida(texto);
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

namespace {

// One address of a list line: the address and the name shown with it (empty when none).
struct TDireccionLista {
    QString Direccion;
    QString Nombre;
    QString Texto; // as written, for the summary
};

// The parts of a line split at `separadores` outside double quotes and angle brackets.
QStringList PartirFueraDeComillas(const QString& linea, const QString& separadores) {
    QStringList r{QString()};
    bool comillas = false;
    bool angulo = false;
    for (QChar c : linea) {
        if (c == u'"' && !angulo)
            comillas = !comillas;
        else if (c == u'<' && !comillas)
            angulo = true;
        else if (c == u'>' && !comillas)
            angulo = false;
        if (!comillas && !angulo && separadores.contains(c))
            r.append(QString());
        else
            r.last() += c;
    }
    return r;
}

// "a@b.es", "Nombre Apellido <a@b.es>" or "\"Peña, Begoña\" <b@x.es>".
TDireccionLista LeerDireccion(const QString& parte) {
    static const QRegularExpression conNombre(QStringLiteral("^(.*)<([^<>]*)>$"));
    TDireccionLista d;
    d.Texto = parte.trimmed();
    const QRegularExpressionMatch m = conNombre.match(d.Texto);
    if (!m.hasMatch()) {
        d.Direccion = d.Texto;
        return d;
    }
    d.Direccion = m.captured(2).trimmed();
    QString nombre = m.captured(1).trimmed();
    if (nombre.size() >= 2 && nombre.startsWith(u'"') && nombre.endsWith(u'"'))
        nombre =
            nombre.mid(1, nombre.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    d.Nombre = nombre.trimmed();
    return d;
}

// A column's header that names the contact.
bool EsCabeceraNombre(const QString& texto) {
    static const QStringList nombres{QStringLiteral("nombre"), QStringLiteral("name"),
                                     QStringLiteral("nombre completo"), QStringLiteral("full name"),
                                     QStringLiteral("display name")};
    return nombres.contains(texto.trimmed().remove(u'"').toCaseFolded());
}

// The addresses of each line (by line number from 1). A .csv whose addresses all stand in one
// of several columns gives that column (with the name of a column headed "Nombre"); any other
// file gives every address each line holds, separated by ",", ";" or a tab.
QList<std::pair<int, TDireccionLista>> DireccionesLista(const QStringList& lineas, bool csv) {
    const QString separadores = QStringLiteral(",;\t");
    QList<QStringList> partes;
    for (const QString& l : lineas)
        partes << PartirFueraDeComillas(l, separadores);
    int columna = -1;
    int columnaNombre = -1;
    int cabecera = -1;
    if (csv) {
        QList<int> conDireccion;
        for (const QStringList& p : partes)
            for (int c = 0; c < p.size(); ++c) {
                if (conDireccion.size() <= c)
                    conDireccion.resize(c + 1);
                if (EsDireccion(LeerDireccion(p[c]).Direccion))
                    ++conDireccion[c];
            }
        // Several columns, of which one alone holds addresses.
        if (conDireccion.size() > 1 && conDireccion.count(0) == conDireccion.size() - 1)
            for (int c = 0; c < conDireccion.size(); ++c)
                if (conDireccion[c] > 0)
                    columna = c;
        // The first line that is not blank is a header when it holds no address.
        for (int i = 0; columna >= 0 && i < partes.size(); ++i) {
            if (lineas[i].trimmed().isEmpty())
                continue;
            if (!EsDireccion(LeerDireccion(partes[i].value(columna)).Direccion)) {
                cabecera = i;
                for (int c = 0; c < partes[i].size(); ++c)
                    if (c != columna && EsCabeceraNombre(partes[i][c]))
                        columnaNombre = c;
            }
            break;
        }
    }
    QList<std::pair<int, TDireccionLista>> r;
    for (int i = 0; i < partes.size(); ++i) {
        if (i == cabecera)
            continue;
        if (columna >= 0) {
            if (lineas[i].trimmed().isEmpty())
                continue;
            TDireccionLista d = LeerDireccion(partes[i].value(columna));
            if (d.Texto.isEmpty())
                d.Texto = lineas[i].trimmed();
            if (d.Nombre.isEmpty() && columnaNombre >= 0)
                d.Nombre = partes[i].value(columnaNombre).trimmed().remove(u'"');
            r.append({i + 1, d});
            continue;
        }
        for (const QString& p : partes[i])
            if (!p.trimmed().isEmpty())
                r.append({i + 1, LeerDireccion(p)});
    }
    return r;
}

// Whole name and address, case aside: how a contact named in a list is found again.
QSet<QString> NombresYCorreos(TVDBDatabase& bd, TLibro libro) {
    const TTablasLibro& tl = TablasLibro(libro);
    QSet<QString> r;
    TVDBQuery q(&bd, QStringLiteral("SELECT %1, EMAIL FROM %2")
                         .arg(IdentificadorSql(tl.CampoNombre), IdentificadorSql(tl.Contactos)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        r << (q.FieldByName(tl.CampoNombre).AsString() + QLatin1Char('\n') +
              q.FieldByName(QStringLiteral("EMAIL")).AsString())
                 .toCaseFolded();
    return r;
}

} // namespace

TResumenImportacion ImportarListaCorreos(TAlmacenAgenda& almacen, TLibro libro,
                                         const QString& grupoActivo, const QStringList& lineas,
                                         const TAvanceImportar& avance, bool csv) {
    TVDBDatabase& bd = almacen.Database();
    const TTablasLibro& tl = TablasLibro(libro);
    const bool personal = libro == TLibro::Personal;
    QString grupo = grupoActivo.trimmed();
    if (grupo.isEmpty() || grupo == GrupoTodos)
        grupo = GrupoVarios;
    const TTablaDef& defC = bd.Tabla(tl.Contactos);
    const TTablaDef& defI = bd.Tabla(tl.Indice);

    TResumenImportacion r;
    TTransaccionVdr tr(bd);
    QSet<QString> indexados = NombresIndexados(bd, libro);
    QSet<QString> conNombre = NombresYCorreos(bd, libro);
    TVDBTable c(&bd, tl.Contactos);
    c.Open();
    TVDBTable i(&bd, tl.Indice);
    i.Open();
    int avanzado = 0;
    for (const auto& [linea, leida] : DireccionesLista(lineas, csv)) {
        // Named copies: a lambda may not capture a structured binding before C++20's clang.
        const int n = linea;
        const auto& d = leida;
        if (avance && n != avanzado)
            avance(avanzado = n, int(lineas.size()));
        ++r.Leidos;
        const QString& direccion = d.Direccion;
        const auto omitir = [&](const QString& motivo) {
            r.Omitidos
                << QStringLiteral("Línea %1: «%2» %3").arg(n).arg(TextoLegible(d.Texto), motivo);
        };
        if (!EsDireccion(direccion)) {
            omitir(QStringLiteral("no es una dirección de correo."));
            continue;
        }
        // The name shown with the address, "Apellidos, Nombre" split for a person; else the
        // address itself.
        QString apellidos = d.Nombre.isEmpty() ? direccion : d.Nombre;
        QString nombrePila;
        if (personal && !d.Nombre.isEmpty() && d.Nombre.contains(u',')) {
            apellidos = d.Nombre.section(u',', 0, 0).trimmed();
            nombrePila = d.Nombre.section(u',', 1).trimmed();
        }
        QString nombre = personal ? ComponerNombreApellidos(apellidos, nombrePila) : apellidos;
        const QChar inicial = LetraIndice(nombre);
        const QString letra = inicial.isNull() ? QStringLiteral("X") : QString(inicial);
        if (inicial.isNull()) {
            nombre.prepend(letra);
            apellidos.prepend(letra);
        }
        if ((d.Nombre.isEmpty() ? nombre : direccion).size() <= 4) {
            omitir(QStringLiteral("es demasiado corta."));
            continue;
        }
        if (d.Nombre.isEmpty()
                ? indexados.contains(nombre)
                : conNombre.contains((nombre + QLatin1Char('\n') + direccion).toCaseFolded())) {
            ++r.Existentes;
            continue;
        }
        if (!Cabe(defC, QStringLiteral("EMAIL"), direccion) ||
            !Cabe(defC, tl.CampoNombre, nombre) ||
            (personal && (!Cabe(defC, QStringLiteral("APELLIDOS"), apellidos) ||
                          !Cabe(defC, QStringLiteral("NOMBRE"), nombrePila))) ||
            !Cabe(defI, kIndice, nombre)) {
            omitir(QStringLiteral("es demasiado larga (el correo admite %1 caracteres).")
                       .arg(Longitud(defC, QStringLiteral("EMAIL"))));
            continue;
        }
        c.Append();
        c.FieldByName(QStringLiteral("ID")).Set(GetIDFromDate());
        c.FieldByName(QStringLiteral("GRUPO")).Set(grupo);
        if (personal) {
            c.FieldByName(QStringLiteral("APELLIDOS")).Set(apellidos);
            if (!nombrePila.isEmpty())
                c.FieldByName(QStringLiteral("NOMBRE")).Set(nombrePila);
        }
        c.FieldByName(tl.CampoNombre).Set(nombre);
        c.FieldByName(QStringLiteral("FECHAreg")).Set(Now());
        c.FieldByName(QStringLiteral("EMAIL")).Set(direccion);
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
        conNombre << (nombre + QLatin1Char('\n') + direccion).toCaseFolded();
        ++r.Importados;
        if (DireccionNoAscii(direccion))
            r.Avisos << QStringLiteral("Línea %1: «%2» lleva letras acentuadas o eñes: sólo la "
                                       "aceptan los servidores de correo que admiten SMTPUTF8.")
                            .arg(n)
                            .arg(TextoLegible(direccion));
    }
    if (avance)
        avance(int(lineas.size()), int(lineas.size()));
    almacen.ActualizarLetrasGrupo(libro, grupo);
    almacen.ActualizarLetrasGrupo(libro, GrupoTodos);
    tr.Commit();
    return r;
}

// ---- address book

namespace {

// Property of the address book → personal column, and the column's caption.
struct TColumnaImportada {
    const char* propiedad;
    const char* columna;
    const char* etiqueta;
};
const QList<TColumnaImportada>& Columnas() {
    static const QList<TColumnaImportada> c{
        {"WEBPERSONAL", "WEB", "Página web"},
        {"CALLE", "DIRECCION", "Dirección"},
        {"CIUDAD", "POBLACION", "Población"},
        {"PROVINCIA", "PROVINCIA", "Provincia"},
        {"CODIGOPOSTAL", "CODPOST", "Código postal"},
        {"PAIS", "PAIS", "País"},
        {"EMPRESA", "ORGANIZACION", "Organización"},
        {"PUESTO", "PUESTO", "Puesto"},
        {"DEPARTAMENTO", "DEPARTAMENTO", "Departamento"},
        {"OFICINA", "OFICINA", "Oficina"},
        {"PROFESION", "PROFESION", "Profesión"},
    };
    return c;
}

// The columns of each kind of e-mail and telephone, in the order they are filled, and the
// caption a value that finds none of them free has in the note.
struct TColumnasDato {
    TClaseDato clase;
    const char* etiqueta;
    QList<const char*> columnas;
};
const QList<TColumnasDato>& ColumnasDatos() {
    static const QList<TColumnasDato> c{
        {TClaseDato::Correo, "Correo electrónico", {"EMAIL", "EMAIL2"}},
        {TClaseDato::CorreoTrabajo, "Correo electrónico del trabajo", {"EMAILTRABAJO"}},
        {TClaseDato::Telefono, "Teléfono", {"TELEFONO1", "TELEFONO2", "TELEFONO3"}},
        {TClaseDato::TelefonoTrabajo, "Teléfono del trabajo", {"TELTRABAJO1", "TELTRABAJO2"}},
        {TClaseDato::Movil, "Móvil", {"MOVIL", "MOVIL2"}},
        {TClaseDato::MovilTrabajo, "Móvil del trabajo", {"MOVILTRABAJO"}},
        {TClaseDato::Fax, "Fax", {"FAX"}},
        {TClaseDato::FaxTrabajo, "Fax del trabajo", {"FAXTRABAJO"}},
        {TClaseDato::Busca, "Busca", {"BUSCAPER"}},
        {TClaseDato::BuscaTrabajo, "Busca del trabajo", {"BUSCA"}},
    };
    return c;
}

QString NombrePropiedad(const QString& linea) {
    return linea.section(QLatin1Char('='), 0, 0);
}

// The first index letter of a name; null when it does not start with "A".."Z". One
// character always: "ß" upper-cased is two.
QString LetraDe(const QString& nombre) {
    const QChar c = LetraIndice(nombre);
    return c.isNull() ? QString() : QString(c);
}

} // namespace

QString ValorPropiedad(const QString& linea) {
    const int igual = linea.indexOf(QLatin1Char('='));
    const QString v = igual < 0 ? QString() : linea.mid(igual + 1);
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
    n.Letra = LetraDe(n.Apellidos);
    if (n.Letra.isEmpty()) {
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
        for (const TColumnaImportada& c : Columnas())
            if (p == QLatin1String(c.propiedad))
                f.insert(QLatin1String(c.columna), v);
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

namespace {

// Makes every text of the contact fit its column without cutting what the user typed in
// their address book: a telephone loses its separators; any other value too long for its
// column leaves it for the note, and a name too long is shortened with the whole of it in
// the note. Returns the warnings, the lines added to the note in `nota`.
QStringList AjustarAColumnas(const TTablaDef& def, TFicha& f, const QString& mostrado,
                             QStringList& nota) {
    QStringList avisos;
    for (const TColumnaImportada& c : Columnas()) {
        const QString columna = QLatin1String(c.columna);
        const QString v = f.value(columna).toString();
        const int max = Longitud(def, columna);
        if (max <= 0 || v.size() <= max)
            continue;
        if (EsColumnaTelefono(columna)) {
            const QString t = TelefonoQueCabe(v, max);
            if (t.size() <= max) {
                f[columna] = t;
                continue;
            }
        }
        f.remove(columna);
        nota << QStringLiteral("%1: %2").arg(QString::fromUtf8(c.etiqueta), v);
        avisos << QStringLiteral(
                      "%1: %2 «%3» no cabe en su campo (%4 caracteres); está en la nota.")
                      .arg(mostrado, QString::fromUtf8(c.etiqueta), TextoLegible(v))
                      .arg(max);
    }
    bool acortado = false;
    for (const char* columna : {"APELLIDOS", "NOMBRE", "NOMAPEL"}) {
        const QString col = QLatin1String(columna);
        const int max = Longitud(def, col);
        const QString v = f.value(col).toString();
        if (max > 0 && v.size() > max) {
            f[col] = v.left(max);
            acortado = true;
        }
    }
    if (acortado) {
        nota << QStringLiteral("Nombre completo: %1").arg(mostrado);
        avisos << QStringLiteral("%1: el nombre no cabe entero; está completo en la nota.")
                      .arg(TextoLegible(mostrado));
    }
    // The composed address line is made of values that are stored whole.
    const int maxDir = Longitud(def, QStringLiteral("DIRCOMP"));
    if (maxDir > 0)
        f[QStringLiteral("DIRCOMP")] = f.value(QStringLiteral("DIRCOMP")).toString().left(maxDir);
    return avisos;
}

// The columns that tell one person from another of the same name.
const QStringList& ColumnasDatosContacto() {
    static const QStringList c{QStringLiteral("EMAIL"),        QStringLiteral("EMAIL2"),
                               QStringLiteral("EMAILTRABAJO"), QStringLiteral("TELEFONO1"),
                               QStringLiteral("TELEFONO2"),    QStringLiteral("TELEFONO3"),
                               QStringLiteral("MOVIL"),        QStringLiteral("MOVIL2"),
                               QStringLiteral("FAX"),          QStringLiteral("BUSCAPER"),
                               QStringLiteral("TELTRABAJO1"),  QStringLiteral("TELTRABAJO2"),
                               QStringLiteral("FAXTRABAJO"),   QStringLiteral("MOVILTRABAJO"),
                               QStringLiteral("BUSCA")};
    return c;
}

// A contact's e-mails (case aside) and telephones (their digits) as comparable keys.
QSet<QString> DatosContacto(const TFicha& f) {
    QSet<QString> r;
    for (const QString& col : ColumnasDatosContacto()) {
        const QString v = f.value(col).toString().trimmed();
        if (v.isEmpty())
            continue;
        if (EsColumnaTelefono(col)) {
            const QString digitos = SoloDigitos(v);
            if (!digitos.isEmpty())
                r << QStringLiteral("t:") + digitos;
        } else {
            r << QStringLiteral("c:") + v.toCaseFolded();
        }
    }
    return r;
}

// The e-mails and telephones of the contact read last: every one the address book gives, or,
// from a source that gives one value per property, those of its property lines.
QList<TDatoLibreta> DatosLeidos(const TWinAddressBook& libreta) {
    if (!libreta.Datos.isEmpty())
        return libreta.Datos;
    static const QList<std::pair<const char*, TClaseDato>> propiedades{
        {"CORREO", TClaseDato::Correo},
        {"TELEFONO", TClaseDato::Telefono},
        {"TELEFONO2", TClaseDato::Telefono},
        {"MOVIL", TClaseDato::Movil},
        {"FAX", TClaseDato::Fax},
        {"TELEFONOTRABAJO", TClaseDato::TelefonoTrabajo},
        {"FAXTRABAJO", TClaseDato::FaxTrabajo},
        {"BUSCATRABAJO", TClaseDato::BuscaTrabajo}};
    QList<TDatoLibreta> r;
    for (const QString& l : libreta.properties)
        for (const auto& [propiedad, clase] : propiedades)
            if (NombrePropiedad(l) == QLatin1String(propiedad) && !ValorPropiedad(l).isEmpty())
                r.append({clase, ValorPropiedad(l)});
    return r;
}

// Each e-mail and telephone into the first free column of its kind (a telephone without its
// separators when it needs that to fit); one that finds none, or does not fit, goes to the
// note, named in the warnings returned. The same value twice in a kind is stored once.
QStringList ColocarDatos(const TTablaDef& def, TFicha& f, const QList<TDatoLibreta>& datos,
                         const QString& mostrado, QStringList& nota) {
    QStringList avisos;
    QSet<QString> vistos;
    for (const TDatoLibreta& d : datos) {
        const QString v = d.Texto.trimmed();
        const TColumnasDato* clase = nullptr;
        for (const TColumnasDato& c : ColumnasDatos())
            if (c.clase == d.Clase)
                clase = &c;
        if (v.isEmpty() || !clase)
            continue;
        const bool telefono = EsColumnaTelefono(QLatin1String(clase->columnas.first()));
        const QString clave = QString::number(int(d.Clase)) + QLatin1Char(':') +
                              (telefono ? SoloDigitos(v) : v.toCaseFolded());
        if (vistos.contains(clave))
            continue;
        vistos << clave;
        const QString etiqueta = QString::fromUtf8(clase->etiqueta);
        QString libre;
        for (const char* c : clase->columnas)
            if (f.value(QLatin1String(c)).toString().isEmpty()) {
                libre = QLatin1String(c);
                break;
            }
        if (libre.isEmpty()) {
            nota << QStringLiteral("%1: %2").arg(etiqueta, v);
            avisos << QStringLiteral("%1: %2 «%3» no tiene un campo libre; está en la nota.")
                          .arg(mostrado, etiqueta, TextoLegible(v));
            continue;
        }
        const int max = Longitud(def, libre);
        const QString guardado = telefono && max > 0 ? TelefonoQueCabe(v, max) : v;
        if (max > 0 && guardado.size() > max) {
            nota << QStringLiteral("%1: %2").arg(etiqueta, v);
            avisos << QStringLiteral(
                          "%1: %2 «%3» no cabe en su campo (%4 caracteres); está en la nota.")
                          .arg(mostrado, etiqueta, TextoLegible(v))
                          .arg(max);
            continue;
        }
        f[libre] = guardado;
    }
    return avisos;
}

// A photo as the contacts window shows it: JPEG, as the file has it or converted. Empty when
// the bytes are no picture.
QByteArray FotoJpeg(const QByteArray& datos) {
    QBuffer b;
    b.setData(datos);
    b.open(QIODevice::ReadOnly);
    QImageReader lector(&b);
    const QByteArray formato = lector.format().toLower();
    const QImage imagen = lector.read();
    if (imagen.isNull())
        return {};
    if (formato == "jpeg" || formato == "jpg")
        return datos;
    QByteArray jpeg;
    QBuffer salida(&jpeg);
    salida.open(QIODevice::WriteOnly);
    return imagen.save(&salida, "JPEG", 90) ? jpeg : QByteArray();
}

} // namespace

TResumenImportacion ImportarLibreta(TAlmacenAgenda& almacen, TWinAddressBook& libreta,
                                    const TAvanceImportar& avance) {
    TVDBDatabase& bd = almacen.Database();
    const TTablasLibro& tl = TablasLibro(TLibro::Personal);
    const TTablaDef& defC = bd.Tabla(tl.Contactos);
    TResumenImportacion r;
    // A line outside every card is one more row read and skipped.
    r.Leidos = libreta.ElementosLeidos();
    r.Omitidos = libreta.EntradasOmitidas + libreta.LineasOmitidas;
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
    // Whole name (case aside) → the e-mails and telephones of each contact of that name.
    QHash<QString, QList<QSet<QString>>> existentes;
    {
        QStringList columnas{tl.CampoNombre};
        columnas << ColumnasDatosContacto();
        QStringList sql;
        for (const QString& col : columnas)
            sql << IdentificadorSql(col);
        TVDBQuery q(&bd, QStringLiteral("SELECT %1 FROM %2")
                             .arg(sql.join(QStringLiteral(", ")), IdentificadorSql(tl.Contactos)));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            TFicha f;
            for (const QString& col : columnas)
                f.insert(col, q.FieldByName(col).AsString());
            existentes[f.value(tl.CampoNombre).toString().toCaseFolded()] << DatosContacto(f);
        }
    }
    TVDBTable c(&bd, tl.Contactos);
    c.Open();
    TVDBTable i(&bd, tl.Indice);
    i.Open();
    for (int e = 0; e < libreta.contacts.size(); ++e) {
        if (avance)
            avance(e + 1, int(libreta.contacts.size()));
        // By position: two entries of one display name are two people.
        libreta.LeerPropiedadesEn(e);
        const TNombreImportado nombre = ConstruirNombre(libreta.properties);
        TFicha f = FichaImportada(libreta.properties, nombre);
        QStringList nota;
        QStringList avisos = AjustarAColumnas(defC, f, nombre.Mostrado, nota);
        avisos << ColocarDatos(defC, f, DatosLeidos(libreta), nombre.Mostrado, nota);
        if (!libreta.Foto.isEmpty()) {
            const QByteArray jpeg = FotoJpeg(libreta.Foto);
            if (jpeg.isEmpty())
                avisos << QStringLiteral("%1: Línea %2: la foto no se puede leer.")
                              .arg(TextoLegible(nombre.Mostrado))
                              .arg(libreta.LineaFoto);
            else
                f[QStringLiteral("FOTO")] = jpeg;
        }
        const QString mostrado = f.value(QStringLiteral("NOMAPEL")).toString();
        // The same person: the same whole name and the same e-mail or telephone, or neither
        // with any; two people who share a name are both kept.
        const QSet<QString> datos = DatosContacto(f);
        QList<QSet<QString>>& homonimos = existentes[mostrado.toCaseFolded()];
        const bool esta = std::any_of(homonimos.cbegin(), homonimos.cend(), [&](const auto& h) {
            return h.intersects(datos) || (h.isEmpty() && datos.isEmpty());
        });
        if (esta) {
            ++r.Existentes;
            continue;
        }
        r.Avisos << avisos;
        for (const QString& o : libreta.PropiedadesOmitidas)
            r.Avisos << QStringLiteral("%1: %2").arg(TextoLegible(mostrado), o);
        if (!nota.isEmpty()) {
            const QString comentario = [&] {
                for (const QString& l : libreta.properties)
                    if (NombrePropiedad(l) == QLatin1String("COMENTARIO"))
                        return ValorPropiedad(l).trimmed();
                return QString();
            }();
            if (!comentario.isEmpty())
                nota.prepend(comentario);
            f[QStringLiteral("Nota")] = TextoARtf(nota.join(QLatin1Char('\n')));
        }
        f[QStringLiteral("ID")] = GetIDFromDate();
        f[QStringLiteral("FECHAreg")] = Now();
        c.Append();
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            c.FieldByName(it.key()).Set(it.value());
        c.Post();
        i.Append();
        i.FieldByName(QStringLiteral("IDAgenda"))
            .Set(c.FieldByName(QStringLiteral("IDx")).AsInt64());
        i.FieldByName(QStringLiteral("Letra")).Set(nombre.Letra);
        i.FieldByName(QStringLiteral("Grupo")).Set(GrupoImportados);
        i.FieldByName(kIndice).Set(mostrado);
        i.Post();
        homonimos << datos;
        ++r.Importados;
    }
    almacen.ActualizarLetrasGrupo(TLibro::Personal, GrupoImportados);
    almacen.ActualizarLetrasGrupo(TLibro::Personal, GrupoTodos);
    tr.Commit();
    return r;
}
