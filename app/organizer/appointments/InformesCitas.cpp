/*
 * Builds the appointment printouts: a day's list fed from a temporary table, a blank half-hour
 * timetable, and a one-page picture of the planner on screen. The list path runs
 * DefinirTemporalCitas, creates and opens the table, then runs LlenarTemporalCitas. TFInformeCitas
 * then lays out bands bound to that table, and Preparar fills the title and lays the report out.
 * Both forms share Cabecera and Pie, which name the elements TIT and EtiPie that Preparar later
 * looks up by name. The planner picture skips the bands and paints into a QPicture sized to the
 * page.
 */
#include "InformesCitas.h"

#include "planificadores.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>

QString TituloInformeCitas(TDateTime fecha) {
    return FormatDateTime(QStringLiteral("dddd\",\" d \"de\" mmmm \"de\" yyyy\".\""), fecha);
}

void DefinirTemporalCitas(TBinaryDataSet& TEMP) {
    TEMP.FieldDefs.clear();
    TEMP.AddFieldDef(QStringLiteral("HORA"), TFieldType::ftString, 5);
    TEMP.AddFieldDef(QStringLiteral("DESCRI"), TFieldType::ftString, 2048);
}

void LlenarTemporalCitas(TBinaryDataSet& TEMP, TAlmacenCitas& almacen, TDateTime fecha) {
    // The range is the whole calendar day, midnight to the next midnight, whatever the time part
    // of fecha.
    const TDateTime dia = DateOf(fecha);
    for (const auto& fila : almacen.TextosEntre(dia, dia + 1)) {
        const QString texto = fila.Notas.trimmed();
        // Notes made of spaces alone give no row, so they are not counted in the summary either.
        if (texto.isEmpty())
            continue;
        TEMP.Append();
        TEMP.SetFieldValue(QStringLiteral("HORA"),
                           FormatDateTime(QStringLiteral("hh\":\"nn"), fila.Comienzo));
        // Cut to the 2048 characters the DESCRI field was defined with.
        TEMP.SetFieldValue(QStringLiteral("DESCRI"), texto.left(2048));
        TEMP.Post();
    }
}

namespace {

// The printable width in report units: every element is placed within 0..718, e.g. the date box
// runs from x 540 with width 178.
constexpr qreal AnchoUtil = 718;

// Title with TIT and the print date; the footer with an empty EtiPie and the page number.
void Cabecera(TInforme& informe, qreal alto) {
    TBandaInforme& titulo = informe.AnadirBanda(TTipoBanda::Titulo, alto);
    TElementoInforme& tit = titulo.Anadir(TTipoElemento::Etiqueta, {0, 0, 540, 26},
                                          QStringLiteral("Listado de Citas."));
    tit.Nombre = QStringLiteral("TIT");
    tit.Fuente = LetraInforme(14, true);
    TElementoInforme& fecha =
        titulo.Anadir(TTipoElemento::DatoSistema, {540, 0, AnchoUtil - 540, 26});
    fecha.Dato = TDatoSistema::Fecha;
    fecha.Fuente = LetraInforme(9);
    fecha.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
}

void Pie(TInforme& informe, bool conPagina) {
    TBandaInforme& pie = informe.AnadirBanda(TTipoBanda::PiePagina, 24);
    TElementoInforme& etiPie = pie.Anadir(TTipoElemento::Etiqueta, {0, 4, 600, 20});
    etiPie.Nombre = QStringLiteral("EtiPie");
    etiPie.Fuente = LetraInforme(7);
    if (conPagina) {
        TElementoInforme& pagina =
            pie.Anadir(TTipoElemento::DatoSistema, {600, 4, AnchoUtil - 600, 20});
        pagina.Dato = TDatoSistema::NumeroPagina;
        pagina.Fuente = LetraInforme(8);
        pagina.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
    }
}

void Linea(TBandaInforme& banda, qreal y) {
    banda.Anadir(TTipoElemento::Pintura, {0, y, AnchoUtil, 1}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };
}

TInformePreparado Preparar(TInforme& informe, TDateTime fecha) {
    // Elemento is dereferenced without a check, so the report must have been built with Cabecera
    // and Pie, which create TIT and EtiPie.
    informe.Elemento(QStringLiteral("TIT"))->Texto = TituloInformeCitas(fecha);
    // These two reports carry no footer text.
    informe.Elemento(QStringLiteral("EtiPie"))->Texto.clear();
    // The texts are set before Preparar, so the laid-out pages carry them.
    informe.Preparar();
    return informe.Preparado();
}

} // namespace

TFInformeCitas::TFInformeCitas(TDataSetVdr* TEMP) {
    QRCitas.Fuente = TEMP;
    // The title band is 36 high here; the blank form passes a taller one to hold its timetable.
    Cabecera(QRCitas, 36);
    TBandaInforme& titulos = QRCitas.AnadirBanda(TTipoBanda::CabeceraColumnas, 22);
    // The column headings line up with the detail fields below: the hour at x 0 with width 60, and
    // the description from x 70 to the right edge.
    for (const auto& [texto, x, ancho] :
         {std::tuple{"Hora", 0.0, 60.0}, std::tuple{"Descripción", 70.0, AnchoUtil - 70}}) {
        titulos.Anadir(TTipoElemento::Etiqueta, {x, 0, ancho, 20}, QString::fromUtf8(texto))
            .Fuente = LetraInforme(9, true);
    }
    Linea(titulos, 20);
    TBandaInforme& detalle = QRCitas.AnadirBanda(TTipoBanda::Detalle, 18);
    TElementoInforme& hora = detalle.Anadir(TTipoElemento::Campo, {0, 1, 60, 16});
    hora.Nombre = hora.Texto = QStringLiteral("HORA");
    hora.Fuente = LetraInforme(9);
    TElementoInforme& descri = detalle.Anadir(TTipoElemento::Memo, {70, 1, AnchoUtil - 70, 16});
    // Nombre and the bound field share the name given in DefinirTemporalCitas.
    descri.Nombre = descri.Campo = QStringLiteral("DESCRI");
    descri.Fuente = LetraInforme(9);
    TBandaInforme& resumen = QRCitas.AnadirBanda(TTipoBanda::Resumen, 26);
    // Contador is left empty here; PrepararInformeCitasDiario writes the row count into it before
    // preparing.
    TElementoInforme& cuenta = resumen.Anadir(TTipoElemento::Etiqueta, {0, 6, 60, 18});
    cuenta.Nombre = QStringLiteral("Contador");
    cuenta.Fuente = LetraInforme(9, true);
    resumen.Anadir(TTipoElemento::Etiqueta, {70, 6, 120, 18}, QStringLiteral("Citas")).Fuente =
        LetraInforme(9, true);
    Pie(QRCitas, true);
}

TFInformeCitasBlanco::TFInformeCitasBlanco() {
    // No data: the timetable sits under the title, where a report without rows still prints.
    constexpr qreal fila = 36;
    constexpr int horas = 13; // 08 .. 20
    // Title height is 44 plus 26 rows of 36: 44 + 13*2*36 = 980. The last rule, at 40 + 936 = 976,
    // still falls inside the band.
    Cabecera(QRCitas, 44 + horas * 2 * fila);
    TBandaInforme& titulo = QRCitas.Bandas.front();
    for (int h = 0; h < horas; ++h) {
        // Each hour takes two rows of 36, so hour h starts at y = 40 + 72h; e.g. the 10 o'clock
        // block (h = 2) starts at 184.
        const qreal y = 40 + h * 2 * fila;
        Linea(titulo, y);
        titulo
            .Anadir(TTipoElemento::Etiqueta, {0, y + 2, 40, 2 * fila - 4},
                    QStringLiteral("%1").arg(8 + h, 2, 10, QLatin1Char('0')))
            .Fuente = LetraInforme(20, true);
        for (int media = 0; media < 2; ++media) {
            titulo
                .Anadir(TTipoElemento::Etiqueta, {42, y + media * fila + 2, 30, 16},
                        media == 0 ? QStringLiteral(" 00") : QStringLiteral(" 30"))
                .Fuente = LetraInforme(8);
        }
        // The grey rule at y + fila splits the hour into its 00 and 30 halves, starting at x 75,
        // past the labels.
        titulo.Anadir(TTipoElemento::Pintura, {75, y + fila, AnchoUtil - 75, 1}).Pintar =
            [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::gray); };
    }
    // Closes the block of the last hour.
    Linea(titulo, 40 + horas * 2 * fila);
    Pie(QRCitas, false);
}

TInformePreparado PrepararInformeCitasDiario(TAlmacenCitas& almacen, TDateTime fecha,
                                             const QString& carpeta) {
    TBinaryDataSet TEMP;
    DefinirTemporalCitas(TEMP);
    TEMP.TableName = NombreTablaTemporal(carpeta);
    // Set up before the table is created, so it is already in place if creating, filling or laying
    // out throws.
    TCierreTemporal cierre{TEMP};
    TEMP.CreateTable();
    TEMP.Open();
    LlenarTemporalCitas(TEMP, almacen, fecha);
    // Rewinds after the appends so the report starts from the first row.
    TEMP.First();
    TFInformeCitas forma(&TEMP);
    // RecordCount is the number of rows LlenarTemporalCitas appended, that is, the appointments
    // with non-blank notes.
    forma.QRCitas.Elemento(QStringLiteral("Contador"))->Texto = QString::number(TEMP.RecordCount());
    // TEMP and the form live only in this function, so the report is fully prepared before the
    // return.
    return Preparar(forma.QRCitas, fecha);
}

TInformePreparado PrepararInformeCitasBlanco(TDateTime fecha) {
    TFInformeCitasBlanco forma;
    return Preparar(forma.QRCitas, fecha);
}

TInformePreparado PrepararVisorCitas(TPlanificadorBase& planner, TTipoPlanner tipo) {
    TInformePreparado informe;
    // The page size comes from the same default-built TInformePreparado that the picture is
    // appended to.
    const QSize pagina = informe.TamanoPagina;
    QPicture dibujo;
    QPainter p(&dibujo);
    // Sized in pixels of the page, as the report engine's, so the page looks the same on the
    // printer as here: the planner's rows and columns are laid out in these pixels.
    QFont letra = LetraInforme(9);
    letra.setPixelSize(12);
    p.setFont(letra);
    // The margin is the pixel height of a "0" in the 12-pixel font, applied on all four sides.
    const int margen = p.fontMetrics().boundingRect(QLatin1Char('0')).height();
    QRect area(margen, margen, pagina.width() - 2 * margen, pagina.height() - 2 * margen);
    // The heading on a line of its own above the planner, never over its first cells.
    QString titulo;
    if (tipo == TTipoPlanner::Anual) {
        // tipo must match the planner's actual class, because these casts are not checked.
        titulo = QString::number(static_cast<TPlanificadorAnual&>(planner).Anyo());
    } else if (tipo == TTipoPlanner::Mes) {
        auto& mes = static_cast<TPlanificadorMes&>(planner);
        titulo = NombreMesLargo(mes.Mes()) + QLatin1Char(' ') + QString::number(mes.Anyo());
    } else {
        titulo = FormatDateTime(QStringLiteral("mmmm yyyy"),
                                static_cast<TPlanificadorDia&>(planner).Fecha());
    }
    QFont cabecera = letra;
    cabecera.setPixelSize(20);
    cabecera.setBold(true);
    p.setFont(cabecera);
    const int alto = p.fontMetrics().height();
    p.drawText(QRect(area.left(), area.top(), area.width(), alto), Qt::AlignLeft | Qt::AlignVCenter,
               titulo);
    // The planner's area starts one margin below the heading line.
    area.setTop(area.top() + alto + margen);
    p.setFont(letra);
    // The 12-pixel body font is restored so the planner does not draw in the heading font.
    planner.Pintar(p, area, false);
    // The painter is ended before the picture is stored as a page.
    p.end();
    informe.Paginas << dibujo;
    // Each page has its own list of texts; this single page carries just the heading.
    informe.Textos << QStringList{titulo};
    return informe;
}

bool ImprimirVisorCitas(QPrinter& impresora, TPlanificadorBase& planner, TTipoPlanner tipo,
                        bool ajustar) {
    impresora.setDocName(QStringLiteral("Citas"));
    // Our planners lay out what they show on one page, fitted or not.
    (void)ajustar;
    // Returns whatever Imprimir reports for the one-page report.
    return PrepararVisorCitas(planner, tipo).Imprimir(impresora);
}
