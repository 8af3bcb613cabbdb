// The main window's dispatcher, its pages other than the note, moving and the tray.
#include "UZentilo.h"

#include "ui_UZentilo.h"

void TFZentilo::MenuPrincipalBotones(QObject* sender) {
    Q_UNUSED(sender);
}
