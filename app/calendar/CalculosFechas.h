// The year calendar's date calculators without a window: working-day deadlines, adding days,
// the days between two dates, and the holidays of a year as the year print lists them.
#pragma once

#include "vdrfecha.h"
#include "vdrmesmodelo.h"

#include <QStringList>

// False on a variable holiday's date, a fixed holiday's month and day, a Sunday, and a Saturday
// unless Saturdays are working days.
bool DiaHabil(TDateTime dia, const TFestivos& festivos, bool sabadosHabiles);
// The day on which `habiles` working days after `inicio` (its date part) have passed; the start
// itself when habiles is not positive.
TDateTime PlazoHabil(TDateTime inicio, int habiles, const TFestivos& festivos, bool sabadosHabiles);
// The date part plus a number of days (negative goes back).
TDateTime SumarDias(TDateTime fecha, int dias);
// Whole days between the two dates' date parts, always positive.
int DiferenciaDias(TDateTime a, TDateTime b);
// "29 Dias."
QString TextoDiferenciaDias(int dias);

// The holidays that fall in a year, in date order, one "%20s - %s" line each: the date as
// "dd de mmmm" right-aligned in 20 characters, " - " and the description. Fixed holidays are
// placed in the year (a 29 February only in leap years); variable ones count in their own year.
QStringList LineasFestivosAnyo(int anyo, const TFestivos& festivos);
