/*
 * Builds the printable year report. The twelve months are painted to images by a month control and
 * placed three to a row under the year in a single title band. An optional splittable memo of
 * holidays and the footer follow. PrepararInformeAnual paints, builds the form, lays it out and
 * returns the result, in that order.
 */
#include "InformeAnual.h"

#include "CalculosFechas.h"
#include "Constantes.h"
#include "bandasinforme.h"
#include "vdrbsf.h"
#include "vdrfecha.h"

#include <QPainter>

namespace {

constexpr qreal AnchoUtil = 718;
constexpr qreal AnchoMes = 230;
constexpr qreal AltoMes = 170;
constexpr qreal Hueco = 14;
constexpr qreal AltoTitulo = 50;

} // namespace

TFAnualImprimir::TFAnualImprimir(int anyo, const QList<QImage>& meses,
                                 const QStringList& festivos) {
    TBandaInforme& titulo =
        QRAnual.AnadirBanda(TTipoBanda::Titulo, AltoTitulo + 4 * (AltoMes + Hueco));
    TElementoInforme& fecha =
        titulo.Anadir(TTipoElemento::Etiqueta, {0, 0, AnchoUtil, 40}, QString::number(anyo));
    fecha.Nombre = QStringLiteral("FECHA");
    fecha.Fuente = LetraInforme(24, true);
    fecha.Alineacion = Qt::AlignCenter;
    for (int i = 0; i < 12; ++i) {
        // The width left over by three months is split into two gaps: (718 − 690) / 2 = 14, so
        // columns start at 0, 244 and 488. Index 4 (May) sits at x 244, y 50 + 184 = 234.
        const QRectF r((i % 3) * (AnchoMes + (AnchoUtil - 3 * AnchoMes) / 2),
                       AltoTitulo + (i / 3) * (AltoMes + Hueco), AnchoMes, AltoMes);
        TElementoInforme& mes = titulo.Anadir(TTipoElemento::Pintura, r);
        const QString nombre = NombreMesLargo(i + 1);
        mes.Nombre = nombre.left(1).toUpper() + nombre.mid(1);
        // value() gives a null image for a missing month, and the painter draws nothing for it, so
        // a short list leaves blank cells.
        const QImage imagen = meses.value(i);
        // The image is captured by value, so the element keeps its picture after the caller's list
        // is gone.
        mes.Pintar = [imagen](QPainter& p, const QRectF& destino) {
            if (!imagen.isNull())
                p.drawImage(destino, imagen);
        };
    }
    TBandaInforme& resumen = QRAnual.AnadirBanda(TTipoBanda::Resumen, 20);
    resumen.Partible = true;
    TElementoInforme& nota = resumen.Anadir(TTipoElemento::Memo, {0, 0, AnchoUtil, 18},
                                            festivos.join(QLatin1Char('\n')));
    nota.Nombre = QStringLiteral("NOTA");
    nota.Fuente = QFont(QStringLiteral("Courier New"), 10);
    AnadirBandaPie(QRAnual, PieInforme + VersionPrograma + LineaCreditos, AnchoUtil);
}

QList<QImage> PintarMesesAnyo(TVDRMes& M, int anyo) {
    QList<QImage> meses;
    // The control paints only while shown; a window of its own needs no place on the screen
    // for that.
    const bool oculto = M.isWindow() && !M.isVisible();
    if (oculto) {
        M.setAttribute(Qt::WA_DontShowOnScreen);
        M.show();
    }
    for (int mes = 1; mes <= 12; ++mes) {
        M.SetFecha(EncodeDate(anyo, mes, 1));
        M.RecalcularDia();
        M.Repaint();
        // copy() takes a deep copy, so later repaints of M do not change the months already taken.
        meses << M.Imagen().copy();
    }
    // M is hidden only if it was shown here, leaving a visible control as it was.
    if (oculto)
        M.hide();
    return meses;
}

QStringList NotaFestivosAnual(int anyo, const TFestivos& festivos, bool descripcion) {
    if (!descripcion)
        return {};
    return QStringList{QString()} + LineasFestivosAnyo(anyo, festivos);
}

TInformePreparado PrepararInformeAnual(TVDRMes& M, int anyo, bool descripcionFestivos) {
    TFAnualImprimir forma(anyo, PintarMesesAnyo(M, anyo),
                          NotaFestivosAnual(anyo, M.Festivos, descripcionFestivos));
    // The form exists only in this call, so the prepared result is returned rather than the report
    // itself.
    forma.QRAnual.Preparar();
    return forma.QRAnual.Preparado();
}
