// Which international days of the reference tables fall on a date: TDI rows are fixed dates,
// TSI rows follow a weekday rule within their month.
#pragma once

#include "vdrfecha.h"

// Whether a TSI row (ORD, DS: weekday Monday 1 ... Sunday 7) applies to a date of its month:
// ORD 0 and DS 0: a day above the 22nd; ORD 0: the last weekday DS of the month;
// ORD 1-9: the ORD-th weekday DS; ORD 10 or more: a day from ORD/10 to ORD/10 + 6.
bool AplicaReglaTSI(int ord, int ds, TDateTime fecha);
