// The main window's day view: today's panel and the day note.
#include "UZentilo.h"

#include "ui_UZentilo.h"

void TFZentilo::MostrarDia(TDateTime fecha) {
    Q_UNUSED(fecha);
}
