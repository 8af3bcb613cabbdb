/*
 * Builds the two shared bands on a report form. Each call appends one band through
 * TInforme::AnadirBanda, fills it with a label and a system-data element on one row, and returns
 * the band so the caller can add more elements. The title row splits at anchoTitulo; the footer
 * row splits at a fixed 600.
 */
#include "bandasinforme.h"

TBandaInforme& AnadirBandaTitulo(TInforme& informe, const QString& titulo, qreal alto,
                                 qreal anchoTitulo, qreal ancho) {
    TBandaInforme& cabecera = informe.AnadirBanda(TTipoBanda::Titulo, alto);
    TElementoInforme& t = cabecera.Anadir(TTipoElemento::Etiqueta, {0, 0, anchoTitulo, 26}, titulo);
    t.Nombre = QStringLiteral("EtiTitulo");
    t.Fuente = LetraInforme(14, true);
    // The date cell fills the rest of the row. With ancho 700 and anchoTitulo 500, it starts at
    // 500, is 200 wide and sits against the right edge.
    TElementoInforme& fecha =
        cabecera.Anadir(TTipoElemento::DatoSistema, {anchoTitulo, 0, ancho - anchoTitulo, 26});
    fecha.Dato = TDatoSistema::Fecha;
    fecha.Fuente = LetraInforme(9);
    fecha.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
    return cabecera;
}

TBandaInforme& AnadirBandaPie(TInforme& informe, const QString& texto, qreal ancho) {
    TBandaInforme& pie = informe.AnadirBanda(TTipoBanda::PiePagina, 24);
    TElementoInforme& etiPie = pie.Anadir(TTipoElemento::Etiqueta, {0, 4, 600, 20}, texto);
    etiPie.Nombre = QStringLiteral("EtiPie");
    etiPie.Fuente = LetraInforme(7);
    // The page number runs from x 600 to ancho, right-aligned. For example, an ancho of 700 leaves
    // it 100 wide.
    TElementoInforme& pagina = pie.Anadir(TTipoElemento::DatoSistema, {600, 4, ancho - 600, 20});
    pagina.Dato = TDatoSistema::NumeroPagina;
    pagina.Fuente = LetraInforme(8);
    pagina.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
    return pie;
}
