/*
 * Builds the contact-book reports: cards for one contact or for a group, and simple or extended
 * lists of either book. A list goes through a temporary table: a Crear function defines its string
 * columns, a Llenar function copies the book's contacts into it sorted by the first column, and a
 * form constructor lays out title, footer and detail bands over it. Cards read the contacts table
 * itself, filtered, through a table that shows FNAC as a date. PrepararInformeAgenda picks the
 * path from the request, puts the request's footer text into EtiPie and returns the prepared
 * report.
 */
#include "InformesAgenda.h"

#include "Constantes.h"
#include "vdrlog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Column names used as keys: NOMBRE is a field of the temporary list table, and GRUPO is the
// contacts table's column that the request's group is compared with.
const QString kNOMBRE = QStringLiteral("NOMBRE");
const QString kORGANIZACION = QStringLiteral("ORGANIZACION");
const QString kGRUPO = QStringLiteral("GRUPO");

// One string column of a temporary table: its name and its length.
struct TCampoTemporal {
    const char* Nombre;
    int Ancho;
};

// Clears the previous definitions, so a second call replaces the columns instead of adding to
// them. The order of campos is the column order, and the first column is the sort key in Llenar.
void Definir(TBinaryDataSet& TEMP, const QList<TCampoTemporal>& campos) {
    TEMP.FieldDefs.clear();
    for (const TCampoTemporal& c : campos)
        TEMP.AddFieldDef(QLatin1String(c.Nombre), TFieldType::ftString, c.Ancho);
}

// Copies the group's contacts into TEMP: each field takes the same-named column, but for
// those in `desde` (field → column). Sorted by the first field.
void Llenar(TBinaryDataSet& TEMP, TVDBDatabase& bd, TLibro libro, const QString& grupo,
            const QHash<QString, QString>& desde) {
    // Each book has its own contacts table and its own name column.
    const TTablasLibro& tl = TablasLibro(libro);
    // A failure while reading or appending is only logged. The rows copied so far stay, and the
    // table is still sorted and positioned below.
    try {
        TVDBTable c(&bd, tl.Contactos);
        c.Open();
        // Each TEMP field is read from the column that desde maps it to, else from the column of
        // the same name. For example, in the simple personal list NOMBRE comes from NOMAPEL and
        // TELEFONO1 from TELEFONO1.
        const QStringList campos = TEMP.FieldNames();
        for (c.First(); !c.Eof(); c.Next()) {
            // GrupoTodos takes every contact; any other group takes only contacts whose GRUPO
            // equals it exactly.
            if (grupo != GrupoTodos && c.FieldByName(kGRUPO).AsString() != grupo)
                continue;
            // A contact whose name is blank or only spaces is left out of the list.
            if (c.FieldByName(tl.CampoNombre).AsString().trimmed().isEmpty())
                continue;
            TEMP.Append();
            for (const QString& f : campos)
                TEMP.SetFieldValue(f, c.FieldByName(desde.value(f, f)).AsString());
            TEMP.Post();
        }
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Creando registros en tabla temporal."));
    }
    // value(0) gives an empty key instead of failing when TEMP has no fields. The second First
    // puts the report on the first sorted row.
    TEMP.First();
    TEMP.Sort({TEMP.FieldNames().value(0)});
    TEMP.First();
}

} // namespace

// The simple personal list holds the name (length 90) and four telephones (length 15 each).
void CrearTablaSimplePersonal(TBinaryDataSet& TEMP) {
    Definir(TEMP,
            {{"NOMBRE", 90}, {"TELEFONO1", 15}, {"TELEFONO2", 15}, {"FAX", 15}, {"MOVIL", 15}});
}

void CrearTablaSimpleEmpresa(TBinaryDataSet& TEMP) {
    Definir(TEMP, {{"ORGANIZACION", 60},
                   {"TELEFONO1", 15},
                   {"TELEFONO2", 15},
                   {"FAXEMPRESA", 15},
                   {"MOVIL", 15}});
}

void CrearTablaExtendidoPersonal(TBinaryDataSet& TEMP) {
    Definir(TEMP, {{"NOMBRE", 90},
                   {"DIRECCION", 60},
                   {"POBLACION", 60},
                   {"PROVINCIA", 60},
                   {"TELEFONO1", 15},
                   {"TELEFONO2", 15},
                   {"FAX", 15},
                   {"MOVIL", 15},
                   {"TELTRABAJO1", 15},
                   {"TELTRABAJO2", 15},
                   {"FAXTRABAJO", 15},
                   {"MOVILTRABAJO", 15}});
}

void CrearTablaExtendidoEmpresa(TBinaryDataSet& TEMP) {
    Definir(TEMP, {{"ORGANIZACION", 60},
                   {"DIRECCION", 60},
                   {"POLIGONO", 60},
                   {"POBLACION", 60},
                   {"DIRCOMP", 60},
                   {"TELEFONO1", 15},
                   {"TELEFONO2", 15},
                   {"FAXEMPRESA", 15},
                   {"MOVIL", 15},
                   {"CONTACTO", 60},
                   {"CIF", 15}});
}

// Personal contacts hold the shown name in NOMAPEL, so NOMBRE is filled from there.
void LlenarTablaSimplePersonal(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo) {
    Llenar(TEMP, bd, TLibro::Personal, grupo, {{kNOMBRE, QStringLiteral("NOMAPEL")}});
}

// Every company list field has a contacts column of the same name, so no mapping is given.
void LlenarTablaSimpleEmpresa(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo) {
    Llenar(TEMP, bd, TLibro::Empresas, grupo, {});
}

void LlenarTablaExtendidoPersonal(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo) {
    // The third address line of the list is the composed one.
    Llenar(TEMP, bd, TLibro::Personal, grupo,
           {{kNOMBRE, QStringLiteral("NOMAPEL")},
            {QStringLiteral("PROVINCIA"), QStringLiteral("DIRCOMP")}});
}

void LlenarTablaExtendidoEmpresa(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo) {
    Llenar(TEMP, bd, TLibro::Empresas, grupo, {});
}

// ---- report forms

namespace {

// AnchoUtil is the usable width of the page: every element lies between x 0 and 718. AltoLinea is
// the height of one line; Lineas makes each element 15 high, which leaves a gap of 1 between
// lines.
constexpr qreal AnchoUtil = 718;
constexpr qreal AltoLinea = 16;
// A card's labels column: as wide as its longest label in the face actually used.
qreal AnchoEtiqueta() {
    // r ends as the widest label measured in bold size 9, the face that Lineas gives to labels.
    qreal r = 0;
    for (const char* e : {"D.N.I.:", "Profesión:", "Teléfonos:", "Fax:", "E-Mail:", "Web:",
                          "Organización:", "Departamento:", "Oficina:"})
        r = std::max(r, AnchoTexto(LetraInforme(9, true), QString::fromUtf8(e)));
    // The width is rounded up, and 6 more are added as a gap before the field. For example, a
    // widest label of 80.3 gives a column 87 wide.
    return std::ceil(r) + 6;
}
// A phone number with its country code ("+34 912 345 678").
constexpr qreal AnchoTelefono = 110;

// One piece of a line: a fixed label (campo null) or a field, from x, that wide.
struct TPieza {
    // Texto is used only when Campo is null. Campo names the data set column, and it also becomes
    // the element's name.
    const char* Texto;
    const char* Campo;
    qreal X;
    qreal Ancho;
    bool Envuelve = false; // a field whose text goes on in more lines, growing the band
};
using TLinea = QList<TPieza>;

// Title with the date at the top right, and the footer with EtiPie and the page number.
void Marco(TInforme& informe, TDataSetVdr* fuente, const QString& titulo) {
    // The report's fields read from this data set.
    informe.Fuente = fuente;
    // The title band is 34 high. The title takes x 0 to 520, and the date takes the remaining 198
    // up to 718.
    TBandaInforme& cabecera = informe.AnadirBanda(TTipoBanda::Titulo, 34);
    TElementoInforme& t = cabecera.Anadir(TTipoElemento::Etiqueta, {0, 0, 520, 26}, titulo);
    t.Nombre = QStringLiteral("EtiTitulo");
    t.Fuente = LetraInforme(14, true);
    TElementoInforme& fecha =
        cabecera.Anadir(TTipoElemento::DatoSistema, {520, 0, AnchoUtil - 520, 26});
    fecha.Dato = TDatoSistema::Fecha;
    fecha.Fuente = LetraInforme(9);
    fecha.Alineacion = Qt::AlignRight | Qt::AlignVCenter;

    TBandaInforme& pie = informe.AnadirBanda(TTipoBanda::PiePagina, 24);
    // EtiPie starts with no text; Preparar finds it by this name and sets the request's footer
    // text.
    TElementoInforme& etiPie = pie.Anadir(TTipoElemento::Etiqueta, {0, 4, 600, 20});
    etiPie.Nombre = QStringLiteral("EtiPie");
    etiPie.Fuente = LetraInforme(7);
    // The page number fills x 600 to 718, aligned right.
    TElementoInforme& pagina =
        pie.Anadir(TTipoElemento::DatoSistema, {600, 4, AnchoUtil - 600, 20});
    pagina.Dato = TDatoSistema::NumeroPagina;
    pagina.Fuente = LetraInforme(8);
    pagina.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
}

// Each line is placed AltoLinea below the last, starting at y, and every piece of a line shares
// that y. Labels are bold and fields are not. The caller's y is a copy, so the caller must add
// lines.size() * AltoLinea itself.
void Lineas(TBandaInforme& banda, qreal y, const QList<TLinea>& lineas) {
    for (const TLinea& l : lineas) {
        for (const TPieza& p : l) {
            const bool campo = p.Campo != nullptr;
            TElementoInforme& e = banda.Anadir(
                campo ? TTipoElemento::Campo : TTipoElemento::Etiqueta,
                {p.X, y, p.Ancho, AltoLinea - 1}, QString::fromUtf8(campo ? p.Campo : p.Texto));
            e.Fuente = LetraInforme(9, !campo);
            // A field element is named after its column.
            if (campo)
                e.Nombre = e.Texto;
            // A wrapped field becomes a Memo bound to its column, with no fixed text, so its text
            // can run on into more lines.
            if (p.Envuelve) {
                e.Tipo = TTipoElemento::Memo;
                e.Campo = e.Nombre;
                e.Texto.clear();
            }
        }
        y += AltoLinea;
    }
}

void Raya(TBandaInforme& banda, qreal y) {
    // The rule is a black strip 1 high across the whole usable width.
    banda.Anadir(TTipoElemento::Pintura, {0, y, AnchoUtil, 1}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };
}

// A card: title field, lines, the rich-text note under them (growing the card) and a rule.
void Ficha(TInforme& informe, const char* titulo, const QList<TLinea>& lineas,
           const char* etiquetaNota, bool foto) {
    // The band starts 0 high; its height is set at the end from the last y.
    TBandaInforme& d = informe.AnadirBanda(TTipoBanda::Detalle, 0);
    // A long note flows on to the next page.
    d.Partible = true;
    // With a photo, the title stops at 590 and leaves x 598 to 718 for the 120 by 150 image.
    TElementoInforme& t =
        d.Anadir(TTipoElemento::Campo, {0, 4, foto ? 590 : AnchoUtil, 22}, QLatin1String(titulo));
    t.Nombre = t.Texto;
    t.Fuente = LetraInforme(12, true);
    if (foto) {
        TElementoInforme& f =
            d.Anadir(TTipoElemento::Imagen, {598, 4, 120, 150}, QStringLiteral("FOTO"));
        f.Nombre = f.Texto;
    }
    // The lines start below the title, which runs from y 4 to 26.
    qreal y = 30;
    Lineas(d, y, lineas);
    // For example, 17 lines move y to 30 + 272 + 4 = 306.
    y += lineas.size() * AltoLinea + 4;
    if (etiquetaNota) {
        Lineas(d, y, {{{etiquetaNota, nullptr, 0, 200}}});
        y += AltoLinea;
    }
    // The note sits at y, and the rule is drawn 22 below it.
    TElementoInforme& nota = d.Anadir(TTipoElemento::TextoRtf, {0, y, AnchoUtil, 18});
    nota.Nombre = QStringLiteral("Nota");
    nota.Campo = nota.Nombre;
    nota.Fuente = LetraInforme(9);
    y += 22;
    Raya(d, y);
    // The band is y + 8 high, but with a photo at least 160, so that the image, which runs from y
    // 4 to 154, fits inside the band.
    d.Alto = qMax<qreal>(y + 8, foto ? 160 : 0);
}

// A list with a column header (when titulos) and a detail of these lines.
void Listado(TInforme& informe, const QList<TLinea>& titulos, const QList<TLinea>& detalle) {
    // A column header is added only when titles are given. It is 22 high, with its line at y 2 and
    // its rule at y 20.
    if (!titulos.isEmpty()) {
        TBandaInforme& c = informe.AnadirBanda(TTipoBanda::CabeceraColumnas, 22);
        Lineas(c, 2, titulos);
        Raya(c, 20);
    }
    // The detail band's height is the number of lines times 16, plus 6. For example, 5 lines give
    // a band 86 high.
    TBandaInforme& d = informe.AnadirBanda(TTipoBanda::Detalle, detalle.size() * AltoLinea + 6);
    Lineas(d, 2, detalle);
    // Without a column header, each record ends with its own rule 2 above the bottom of the band,
    // which separates the records.
    if (titulos.isEmpty())
        Raya(d, d.Alto - 2);
}

// Columns of the basic lists.
QList<TLinea> ColumnasSimples(const char* nombre, const char* fax, bool campos) {
    // With campos false every piece is a label, which gives the header. With campos true every
    // piece is a field, and the titles go unused.
    const char* titulos[] = {nombre, "Teléfono 1", "Teléfono 2", "Fax", "Movil"};
    const char* datos[] = {campos ? nombre : nullptr, "TELEFONO1", "TELEFONO2", fax, "MOVIL"};
    // Four whole phone numbers; a name longer than its column goes on in another line.
    const qreal x[] = {0, 258, 373, 488, 603};
    TLinea l;
    // Five columns: the name is 250 wide and each telephone is 110. Only the name field of the
    // detail wraps.
    for (int i = 0; i < 5; ++i)
        l << TPieza{titulos[i], campos ? datos[i] : nullptr, x[i], i == 0 ? 250 : AnchoTelefono,
                    campos && i == 0};
    return {l};
}

// A line of the extended lists: two phones, the mobile and the fax, each whole.
TLinea Telefonos(const char* etiqueta, const char* uno, const char* dos, const char* movil,
                 const char* fax) {
    // Pieces from left to right: the label (0 to 70), two telephones at 72 and 186, "Movil:" at
    // 300 with the mobile at 345, and "Fax:" at 460 with the fax at 495, ending at 605.
    return {{etiqueta, nullptr, 0, 70},           {nullptr, uno, 72, AnchoTelefono},
            {nullptr, dos, 186, AnchoTelefono},   {"Movil:", nullptr, 300, 45},
            {nullptr, movil, 345, AnchoTelefono}, {"Fax:", nullptr, 460, 35},
            {nullptr, fax, 495, AnchoTelefono}};
}

// The contacts table as the card reports read it: the birth date shows as a date.
class TTablaFichas : public TVDBTable {
public:
    using TVDBTable::TVDBTable;
    // FNAC reports as a Date so that the card shows it as a date. Every other column keeps the
    // table's own type.
    TTipoCampo FieldType(const QString& nombre) const override {
        return nombre == QLatin1String("FNAC") ? TTipoCampo::Date : TVDBTable::FieldType(nombre);
    }
};

} // namespace

TFAgendaInformeFijoPersonal::TFAgendaInformeFijoPersonal(TDataSetVdr* datos) {
    // A card has no title text; its title is the contact's name field.
    Marco(QRFijoPersonal, datos, QString());
    // The labels' column is as wide as "Departamento:"; the second labels start at 250 or 400.
    const qreal v = AnchoEtiqueta();
    // The first eight lines (y 30 to 142) lie beside the photo, so each of them ends by 590. From
    // the ninth line on, a line may run to 718. The note has no label.
    Ficha(QRFijoPersonal, "NOMAPEL",
          {{{nullptr, "DIRECCION", 0, 590}},
           {{nullptr, "POBLACION", 0, 590}},
           {{nullptr, "DIRCOMP", 0, 590}},
           {{"D.N.I.:", nullptr, 0, v},
            {nullptr, "DNI", v, 250 - v},
            {"F.Nacimiento:", nullptr, 250, 100},
            {nullptr, "FNAC", 350, 140}},
           {{"Profesión:", nullptr, 0, v}, {nullptr, "PROFESION", v, 490 - v}},
           {{"Teléfonos:", nullptr, 0, v},
            {nullptr, "TELEFONO1", v, AnchoTelefono},
            {nullptr, "TEL1DESC", v + AnchoTelefono + 5, 200}},
           {{nullptr, "TELEFONO2", v, AnchoTelefono},
            {nullptr, "TEL2DESC", v + AnchoTelefono + 5, 200}},
           {{nullptr, "TELEFONO3", v, AnchoTelefono},
            {nullptr, "TEL3DESC", v + AnchoTelefono + 5, 200}},
           {{"Fax:", nullptr, 0, v},
            {nullptr, "FAX", v, 250 - v},
            {"Movil:", nullptr, 250, 100},
            {nullptr, "MOVIL", 350, 140}},
           {{"E-Mail:", nullptr, 0, v},
            {nullptr, "EMAIL", v, 400 - v},
            {nullptr, "EMAIL2", 400, 318}},
           {{"Web:", nullptr, 0, v}, {nullptr, "WEB", v, 590 - v}},
           // A company's name takes its own line.
           {{"Organización:", nullptr, 0, v}, {nullptr, "ORGANIZACION", v, AnchoUtil - v}},
           {{"Departamento:", nullptr, 0, v},
            {nullptr, "DEPARTAMENTO", v, 400 - v},
            {"Puesto:", nullptr, 400, 70},
            {nullptr, "PUESTO", 470, 248}},
           {{"Oficina:", nullptr, 0, v}, {nullptr, "OFICINA", v, 400 - v}},
           {{"Teléfonos:", nullptr, 0, v},
            {nullptr, "TELTRABAJO1", v, AnchoTelefono},
            {nullptr, "TEL1TRADESC", v + AnchoTelefono + 5, 400 - v - AnchoTelefono - 5},
            {nullptr, "TELTRABAJO2", 400, AnchoTelefono},
            {nullptr, "TEL2TRADESC", 400 + AnchoTelefono + 5, 318 - AnchoTelefono - 5}},
           {{"Fax:", nullptr, 0, v},
            {nullptr, "FAXTRABAJO", v, AnchoTelefono},
            {"Busca:", nullptr, 226, 52},
            {nullptr, "BUSCA", 278, AnchoTelefono},
            {"Movil:", nullptr, 400, 70},
            {nullptr, "MOVILTRABAJO", 470, 248}},
           {{"E-Mail:", nullptr, 0, v}, {nullptr, "EMAILTRABAJO", v, 590 - v}}},
          nullptr, true);
}

TFAgendaInformeFijoEmpresa::TFAgendaInformeFijoEmpresa(TDataSetVdr* datos) {
    Marco(QRFijoEmpresa, datos, QString());
    const qreal v = AnchoEtiqueta();
    // The company card has no photo, so the title runs the full width. Its note is labelled
    // "Observaciones:".
    Ficha(QRFijoEmpresa, "ORGANIZACION",
          {{{nullptr, "CIF", 0, 200}, {nullptr, "TIPO", 210, 380}},
           {{nullptr, "DIRECCION", 0, 590}},
           {{nullptr, "POLIGONO", 0, 590}},
           {{nullptr, "POBLACION", 0, 590}},
           {{nullptr, "DIRCOMP", 0, 590}},
           {{"Teléfonos:", nullptr, 0, v},
            {nullptr, "TELEFONO1", v, AnchoTelefono},
            {nullptr, "TEL1DESC", v + AnchoTelefono + 5, 400 - v - AnchoTelefono - 5},
            {nullptr, "TELEFONO2", 400, AnchoTelefono},
            {nullptr, "TEL2DESC", 400 + AnchoTelefono + 5, 318 - AnchoTelefono - 5}},
           {{"Fax:", nullptr, 0, v},
            {nullptr, "FAXEMPRESA", v, 250 - v},
            {"Movil:", nullptr, 250, 100},
            {nullptr, "MOVIL", 350, 140}},
           {{"E-Mail:", nullptr, 0, v}, {nullptr, "EMAIL", v, 590 - v}},
           {{"Web:", nullptr, 0, v}, {nullptr, "WEB", v, 590 - v}},
           {{"Persona de contacto:", nullptr, 0, 150}, {nullptr, "CONTACTO", 150, 440}}},
          "Observaciones:", false);
}

TFAgendaInformeSimplePersonal::TFAgendaInformeSimplePersonal(TDataSetVdr* TEMP) {
    // The header line holds the labels, and the detail holds the fields at the same x positions.
    Marco(QRSimplePersonal, TEMP, QStringLiteral("Listado de Agenda Personal."));
    Listado(QRSimplePersonal, ColumnasSimples("Nombre", "FAX", false),
            ColumnasSimples("NOMBRE", "FAX", true));
}

TFAgendaInformeSimpleEmpresa::TFAgendaInformeSimpleEmpresa(TDataSetVdr* TEMP) {
    Marco(QRSimpleEmpresa, TEMP, QStringLiteral("Listado de Agenda Empresas."));
    Listado(QRSimpleEmpresa, ColumnasSimples("Nombre empresa", "FAXEMPRESA", false),
            ColumnasSimples("ORGANIZACION", "FAXEMPRESA", true));
}

TFAgendaInformeExtendidoPersonal::TFAgendaInformeExtendidoPersonal(TDataSetVdr* TEMP) {
    Marco(QRExtendidoPersonal, TEMP, QStringLiteral("Listado de Agenda Personal."));
    // The extended list has no column header, so each record ends with its own rule. PROVINCIA is
    // filled from DIRCOMP by the Llenar function.
    Listado(QRExtendidoPersonal, {},
            {{{nullptr, "NOMBRE", 0, AnchoUtil}},
             {{nullptr, "DIRECCION", 0, 350}, {nullptr, "POBLACION", 360, 358}},
             {{nullptr, "PROVINCIA", 0, 350}},
             Telefonos("Teléfonos:", "TELEFONO1", "TELEFONO2", "MOVIL", "FAX"),
             Telefonos("Trabajo:", "TELTRABAJO1", "TELTRABAJO2", "MOVILTRABAJO", "FAXTRABAJO")});
}

TFAgendaInformeExtendidoEmpresa::TFAgendaInformeExtendidoEmpresa(TDataSetVdr* TEMP) {
    Marco(QRExtendidoEmpresa, TEMP, QStringLiteral("Listado de Agenda Empresas."));
    Listado(QRExtendidoEmpresa, {},
            {{{nullptr, "ORGANIZACION", 0, AnchoUtil}},
             {{nullptr, "DIRECCION", 0, 350}, {nullptr, "POLIGONO", 360, 358}},
             {{nullptr, "POBLACION", 0, 350}, {nullptr, "DIRCOMP", 360, 358}},
             Telefonos("Teléfonos:", "TELEFONO1", "TELEFONO2", "MOVIL", "FAXEMPRESA"),
             {{"C.I.F.:", nullptr, 0, 70},
              {nullptr, "CIF", 70, 150},
              {"Contacto:", nullptr, 300, 70},
              {nullptr, "CONTACTO", 370, 348}}});
}

namespace {

// The form must contain EtiPie, which Marco adds. The footer text is set before Preparar lays out
// the report.
TInformePreparado Preparar(TInforme& informe, const QString& pie) {
    informe.Elemento(QStringLiteral("EtiPie"))->Texto = pie;
    informe.Preparar();
    return informe.Preparado();
}

// FichaActiva filters on the trimmed name, giving one contact's card. Otherwise the filter is on
// the group, and GrupoTodos gives every contact. The filter is set before Open.
TInformePreparado Fichas(TVDBDatabase& bd, const TPeticionInformeAgenda& p) {
    const TTablasLibro& tl = TablasLibro(p.Libro);
    TTablaFichas datos(&bd, tl.Contactos);
    QVector<TCondicionVdr> filtro;
    if (p.Tipo == TTipoInformeAgenda::FichaActiva)
        filtro.append({tl.CampoNombre, QStringLiteral("="), p.Nombre.trimmed()});
    else if (p.Grupo != GrupoTodos)
        filtro.append({kGRUPO, QStringLiteral("="), p.Grupo});
    datos.SetFiltro(filtro);
    datos.Open();
    datos.First();
    // The personal book uses the personal card with a photo, and any other book uses the company
    // card.
    if (p.Libro == TLibro::Personal) {
        TFAgendaInformeFijoPersonal forma(&datos);
        return Preparar(forma.QRFijoPersonal, p.Pie);
    }
    TFAgendaInformeFijoEmpresa forma(&datos);
    return Preparar(forma.QRFijoEmpresa, p.Pie);
}

} // namespace

TInformePreparado PrepararInformeAgenda(TVDBDatabase& bd, const TPeticionInformeAgenda& p,
                                        const QString& carpeta) {
    // Cards read the contacts table directly and need no temporary table.
    if (p.Tipo == TTipoInformeAgenda::FichaActiva || p.Tipo == TTipoInformeAgenda::FichasGrupo)
        return Fichas(bd, p);
    const bool personal = p.Libro == TLibro::Personal;
    const bool simple = p.Tipo == TTipoInformeAgenda::Simple;
    // Order for lists: define the columns, name the table, create it, open it, fill it, then build
    // the form over it and prepare.
    TBinaryDataSet TEMP;
    if (simple)
        personal ? CrearTablaSimplePersonal(TEMP) : CrearTablaSimpleEmpresa(TEMP);
    else
        personal ? CrearTablaExtendidoPersonal(TEMP) : CrearTablaExtendidoEmpresa(TEMP);
    TEMP.TableName = NombreTablaTemporal(carpeta);
    // cierre is built before CreateTable, so it exists on every return below.
    TCierreTemporal cierre{TEMP};
    TEMP.CreateTable();
    TEMP.Open();
    if (simple) {
        if (personal) {
            LlenarTablaSimplePersonal(TEMP, bd, p.Grupo);
            TFAgendaInformeSimplePersonal forma(&TEMP);
            return Preparar(forma.QRSimplePersonal, p.Pie);
        }
        LlenarTablaSimpleEmpresa(TEMP, bd, p.Grupo);
        TFAgendaInformeSimpleEmpresa forma(&TEMP);
        return Preparar(forma.QRSimpleEmpresa, p.Pie);
    }
    if (personal) {
        LlenarTablaExtendidoPersonal(TEMP, bd, p.Grupo);
        TFAgendaInformeExtendidoPersonal forma(&TEMP);
        return Preparar(forma.QRExtendidoPersonal, p.Pie);
    }
    LlenarTablaExtendidoEmpresa(TEMP, bd, p.Grupo);
    TFAgendaInformeExtendidoEmpresa forma(&TEMP);
    return Preparar(forma.QRExtendidoEmpresa, p.Pie);
}
