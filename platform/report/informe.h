// Band report engine: a report is a list of bands (title, column header, group, detail,
// summary, page footer) holding elements; Preparar walks the data source (any dataset: a
// temporary table, a table cursor, a query) and lays the bands
// out into A4 pages at 96 dpi, each page kept as a list of what to draw, handed out as the
// QPicture that the preview shows, the printer replays and the PDF export renders.
#pragma once

#include "paginasinforme.h"
#include "vdbdataset.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPicture>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>

class QPainter;
class QPrinter;

enum class TTipoBanda { Titulo, CabeceraColumnas, Grupo, Detalle, Resumen, PiePagina };

enum class TTipoElemento {
    Etiqueta,    // fixed text (Texto)
    Campo,       // the value of field Texto, numbers through Mascara
    DatoSistema, // page number, date or time
    Memo,        // text (fixed, or field Campo when set) that grows the band to fit
    TextoRico,   // an HTML document (Texto) or field Campo, grows the band to fit
    TextoRtf,    // an RTF document (Texto) or the rich-text blob of field Campo, grows to fit
    Imagen,      // picture from the blob of field Texto, scaled to fit
    Pintura,     // drawn by a callback (charts, month pictures)
};

enum class TDatoSistema { NumeroPagina, Fecha, Hora, FechaHora };

// The report forms' font: Arial of that size.
QFont LetraInforme(int puntos, bool negrita = false);
// A line of this font on a page (pixels at 96 dpi), in the face actually used, whatever stands
// in for Arial: its height, and the width of a text.
qreal AltoTexto(const QFont& fuente);
qreal AnchoTexto(const QFont& fuente, const QString& texto);

struct TElementoInforme {
    QString Nombre;
    TTipoElemento Tipo = TTipoElemento::Etiqueta;
    QRectF Rect; // pixels at 96 dpi, relative to the band
    QString Texto;
    QString Campo;
    QString Mascara;
    TDatoSistema Dato = TDatoSistema::NumeroPagina;
    QFont Fuente;
    Qt::Alignment Alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<void(QPainter&, const QRectF&)> Pintar;
};

struct TBandaInforme {
    TTipoBanda Tipo = TTipoBanda::Detalle;
    qreal Alto = 20;
    QString CampoGrupo; // group band: printed before the first row and whenever this changes
    // A band taller than the room left flows on over the next pages, cut between text lines;
    // otherwise it moves whole to the next page and never grows beyond one.
    bool Partible = false;
    // A list: the reference Anadir hands out stays good while more elements are added.
    std::list<TElementoInforme> Elementos;

    TElementoInforme& Anadir(TTipoElemento tipo, const QRectF& rect,
                             const QString& texto = QString());
};

// The prepared report: its pages and, per page, the texts drawn on it (for tests and search).
struct TInformePreparado {
    QSize TamanoPagina{794, 1123};
    TPaginasInforme Paginas;
    TTextosInforme Textos;
    // The user stopped the preparation: no pages, and nothing to show or print.
    bool Cancelado = false;

    int NumeroPaginas() const { return int(Paginas.size()); }
    // "--- Página n" before each page's texts, one text a line.
    QString Volcado() const;
    // Replays every page on the printer, scaled to its page; false when the printer cannot be
    // used (none installed, or it does not answer).
    bool Imprimir(QPrinter& impresora) const;
    // Page n (1-based) as a picture of TamanoPagina on white.
    QImage Renderizar(int pagina) const;
};

class TInforme {
public:
    TDataSetVdr* Fuente = nullptr;
    // A list: the reference AnadirBanda hands out stays good while more bands are added or
    // inserted.
    std::list<TBandaInforme> Bandas;
    bool Apaisado = false;
    qreal Margen = 38; // pixels on every side (1 cm)
    // The detail prints once, for the row the source stands on (a form bound to a table that
    // the caller positioned), instead of walking every row.
    bool SoloFilaActual = false;

    TBandaInforme& AnadirBanda(TTipoBanda tipo, qreal alto);
    // The first element with this name in any band (the footer's "EtiPie"), or nullptr.
    TElementoInforme* Elemento(const QString& nombre);
    QSize TamanoPagina() const { return Apaisado ? QSize(1123, 794) : QSize(794, 1123); }

    // Lays the report out from the first row of the source (none: title and summary only).
    // A band whose one-line texts need more height than their cells, in the face actually
    // used, is laid out stretched to fit them, its elements moving down with it.
    // A long source is laid out on a worker while the window answers, with a progress dialog
    // and "Cancelar"; when the user cancels, the prepared report is empty and Cancelado.
    void Preparar();
    // Sources of at least so many rows are laid out on a worker.
    static constexpr int FilasSegundoPlano = 1000;
    const TInformePreparado& Preparado() const { return preparado_; }

private:
    TInformePreparado preparado_;
};
