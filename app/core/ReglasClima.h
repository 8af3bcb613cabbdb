// How a weather reading is kept in [Clima] and shown: the wind arrow and its size, the
// picture of the sky, the temperature's colour. Shared by the main window's weather page and
// the settings dialog.
#pragma once

#include "Constantes.h"
#include "vdrcolor.h"

class QWidget;
class TWeather;

// Wingdings code of the wind arrow for a direction in degrees (where the wind blows to);
// `actual` stays for directions outside 0-360.
int CaracterViento(int grados, int actual);
// The arrow a Wingdings code stands for, as text a common font shows.
QString FlechaViento(int caracter);
// The picture of a weather state at an hour of the local clock: Grafico + 600, plus 100 at
// night for the states that have a night picture.
int NumeroGraficoClima(int grafico, int hora);
// Point size of the wind arrow for a wind speed in km/h: the stronger the wind, the larger.
int TamanoFlechaViento(int vv);
// Blue up to 4 degrees, black below 30, red from 30.
TColor ColorTemperatura(int grados);
// What the sky says when there is no reading.
inline const QString MsgSinDatosClima = QStringLiteral("Sin datos");
// The reading's texts and numbers into the [Clima] record (the station's settings stay); a
// reading that failed leaves "Sin datos" as the sky, no picture (Grafico -1) and no values.
void GuardarLecturaClima(const TWeather& lectura, TXClima& clima);
// Writes the stored reading's texts into the labels under raiz named as the settings
// (Pais, Lugar, Ubicacion, FechaDatos, Viento ... Humedad); a label that is missing is skipped.
void PonerTextosClima(QWidget* raiz, const TXClima& clima);
