// The year print (TFAnualImprimir, report QRAnual): the year as title, the twelve months as
// pictures of a month control, and optionally the year's holidays under them.
#pragma once

#include "informe.h"

class TVDRMes;
struct TFestivos;

class TFAnualImprimir {
public:
    // meses: one picture per month, January first; festivos: the memo's lines (may be empty).
    TFAnualImprimir(int anyo, const QList<QImage>& meses, const QStringList& festivos);
    TInforme QRAnual;
};

// Pictures of the twelve months of a year as the control M paints them: M is moved to
// 1 January and on by a month after each picture, and left on December.
QList<QImage> PintarMesesAnyo(TVDRMes& M, int anyo);

// The memo's lines: nothing without descripcion, else an empty line and one per holiday.
QStringList NotaFestivosAnual(int anyo, const TFestivos& festivos, bool descripcion);

// The report laid out.
TInformePreparado PrepararInformeAnual(TVDRMes& M, int anyo, bool descripcionFestivos);
