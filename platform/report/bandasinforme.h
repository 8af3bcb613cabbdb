// The bands most report forms share: a title with the date of printing at its right, and a
// page footer with the footer text (element "EtiPie") and the page number.
#pragma once

#include "informe.h"

// The title element is "EtiTitulo", ancho the page's usable width.
TBandaInforme& AnadirBandaTitulo(TInforme& informe, const QString& titulo, qreal alto,
                                 qreal anchoTitulo, qreal ancho);
TBandaInforme& AnadirBandaPie(TInforme& informe, const QString& texto, qreal ancho);
