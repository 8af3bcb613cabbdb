#include "UDiasInternacionales.h"

// Worked cases: ORD 31 accepts days 3 to 9. ORD 2 with DS 1 accepts a Monday on days 8 to 14,
// where (dia-1)/7+1 is 2. ORD 0 accepts that weekday when a week later falls past the month's end.
bool AplicaReglaTSI(int ord, int ds, TDateTime fecha) {
    const QDate d = AQDate(fecha);
    const int dia = d.day();
    if (ord >= 10)
        return dia >= ord / 10 && dia <= ord / 10 + 6;
    if (ord == 0 && ds == 0)
        return dia > 22;
    if (ds < 1 || ds > 7 || ord < 0 || d.dayOfWeek() != ds)
        return false;
    if (ord == 0)
        return dia + 7 > d.daysInMonth();
    return (dia - 1) / 7 + 1 == ord;
}
