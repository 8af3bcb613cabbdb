/*
 * Builds the day note's report and writes its RTF copy. The constructor lays out the title, detail
 * and footer bands on QRNota, which is bound to the notes table and limited to that table's
 * current row. Preparar positions the table on the date, fills the two texts the layout leaves
 * blank and prepares the pages. PrepararNota runs a short-lived form and copies out the result,
 * and ImprimirNota previews it or says why it could not.
 */
#include "UNotaImprimir.h"

#include "Constantes.h"
#include "UBaseDatos.h"
#include "UPrevisualizar.h"
#include "prompter.h"
#include "vdrfichero.h"
#include "vdrlog.h"
#include "vdrvdb.h"

#include <QFileInfo>
#include <QPainter>

const QString MsgNotaSinFila = QStringLiteral("No hay ninguna nota en esta fecha.");

namespace {

// Usable width of an upright page: 794 pixels less two margins of 38.
constexpr qreal AnchoUtil = 718;

// A named element of a band with its font.
TElementoInforme& Elemento(TBandaInforme& banda, TTipoElemento tipo, const QRectF& rect,
                           const QString& nombre, const QFont& letra) {
    TElementoInforme& e = banda.Anadir(tipo, rect);
    e.Nombre = nombre;
    e.Fuente = letra;
    return e;
}

// The date of printing or the page number, at the right edge of the page.
void DatoALaDerecha(TBandaInforme& banda, qreal izquierda, qreal arriba, qreal alto,
                    TDatoSistema dato, const QString& nombre, int puntos) {
    // Right-aligned up to the usable edge: the title's date starts at 520 and gets 718 - 520 = 198
    // pixels, and the footer's page number starts at 600 and gets 118.
    TElementoInforme& e =
        Elemento(banda, TTipoElemento::DatoSistema,
                 {izquierda, arriba, AnchoUtil - izquierda, alto}, nombre, LetraInforme(puntos));
    e.Dato = dato;
    e.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TFNotaImprimir::TFNotaImprimir(TvdrDBNotas& notas) : notas_(notas) {
    // The form keeps only a reference to the notes table, so the table must outlive the form.
    QRNota.Fuente = &notas_;
    // Only the row the table was positioned on, never every note.
    QRNota.SoloFilaActual = true;

    TBandaInforme& titulo = QRNota.AnadirBanda(TTipoBanda::Titulo, 44);
    Elemento(titulo, TTipoElemento::Etiqueta, {0, 0, 520, 30}, QStringLiteral("FECHA"),
             LetraInforme(14, true));
    DatoALaDerecha(titulo, 520, 0, 30, TDatoSistema::Fecha, QStringLiteral("FechaImpresion"), 9);
    // A black rule 2 pixels tall at 34, below the 30-pixel title and inside the band's 44.
    titulo.Anadir(TTipoElemento::Pintura, {0, 34, AnchoUtil, 2}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };

    TBandaInforme& detalle = QRNota.AnadirBanda(TTipoBanda::Detalle, 20);
    // The detail band is laid out 20 pixels tall; being partible lets a longer note continue over
    // further pages.
    detalle.Partible = true;
    Elemento(detalle, TTipoElemento::TextoRtf, {0, 0, AnchoUtil, 20}, QStringLiteral("Nota"),
             LetraInforme(10))
        .Campo = QStringLiteral("Nota");

    TBandaInforme& pie = QRNota.AnadirBanda(TTipoBanda::PiePagina, 24);
    Elemento(pie, TTipoElemento::Etiqueta, {0, 4, 600, 20}, QStringLiteral("EtiPie"),
             LetraInforme(7));
    DatoALaDerecha(pie, 600, 4, 20, TDatoSistema::NumeroPagina, QStringLiteral("Pagina"), 8);
}

QString TFNotaImprimir::TituloNota(TDateTime fechaNota) {
    int anyo, mes, dia;
    DecodeDate(fechaNota, anyo, mes, dia);
    return NombreDiaLargo(DayOfTheWeek(fechaNota)) + u' ' + QString::number(dia) +
           QStringLiteral(" de ") + NombreMesLargo(mes) + QStringLiteral(" de ") +
           QString::number(anyo);
}

bool TFNotaImprimir::Preparar(TDateTime fechaNota) {
    // Finding the note also moves the table onto its row, and the report reads only that row. A
    // result of 0 or less returns before any text is changed.
    if (notas_.BuscarNotaFecha(fechaNota) <= 0)
        return false;
    QRNota.Elemento(QStringLiteral("FECHA"))->Texto = TituloNota(fechaNota);
    QRNota.Elemento(QStringLiteral("EtiPie"))->Texto = PieInforme + VersionPrograma + LineaCreditos;
    // Prepared only after both texts are set, so the pages carry them.
    QRNota.Preparar();
    return true;
}

bool PrepararNota(TBasesDatos& bd, TDateTime fechaNota, TInformePreparado& informe) {
    try {
        TFNotaImprimir FNotaImprimir(bd.Notas);
        if (!FNotaImprimir.Preparar(fechaNota))
            return false;
        // The caller's informe is written only here, so every failing path leaves it as it was.
        informe = FNotaImprimir.Preparado();
        return true;
    } catch (const std::exception& e) {
        // A read or layout error is logged and returns false, the same answer as a date without a
        // note.
        Registrar(e, QStringLiteral("Imprimiendo Nota."));
        return false;
    }
}

void ImprimirNota(TBasesDatos& bd, TDateTime fechaNota, QWidget* padre) {
    TInformePreparado informe;
    // ExisteNotaFecha tells the two failures apart: a note that exists but could not be prepared
    // gets the generic message, and a date without a note gets MsgNotaSinFila.
    if (!PrepararNota(bd, fechaNota, informe)) {
        // Without its row the table would stay on whatever note it stood on.
        Prompter().Avisar(bd.Notas.ExisteNotaFecha(fechaNota)
                              ? QStringLiteral("No se pudo preparar la impresión de la nota.")
                              : MsgNotaSinFila,
                          padre);
        return;
    }
    PrevisualizarInforme(informe, padre);
}

QString NombreFicheroNota(TDateTime fechaNota) {
    return FormatDateTime(QStringLiteral("d 'de' mmmm 'de' yyyy"), fechaNota);
}

bool GuardarNotaRTF(const QByteArray& rtf, const QString& fichero, QString* error) {
    QString motivo;
    if (GuardarFicheroAtomico(fichero, rtf, &motivo))
        return true;
    // The reason names only the file, not its folder; with error null the caller gets just false.
    if (error)
        *error = QStringLiteral("No se pudo guardar la nota en el archivo %1: %2")
                     .arg(QFileInfo(fichero).fileName(), motivo);
    return false;
}
