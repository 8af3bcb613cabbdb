// The main window's place in the system tray: the icon, its hint, and the way there and back.
#pragma once

#include "vdrfecha.h"

class QSystemTrayIcon;
class TFZentilo;

namespace Ui {
class TFZentilo;
}

class TBandeja {
public:
    TBandeja(TFZentilo& ventana, Ui::TFZentilo& ui);

    // Whether the window can go to the tray on this desktop.
    static bool Disponible();
    // Hides the window to the tray, remembering its position.
    void Enviar();
    // To the tray (or minimised where the desktop has none), remembering the position.
    void BotonMinimizarClick();
    // Back from the tray: the start-up password, then the old position; else the shutdown.
    void FRestoreFromTray();
    // The tray's hint for a day.
    void PonerTextoBandeja(TDateTime fecha);
    // The window is in the tray now.
    bool EnBandeja() const { return enBandeja_; }
    QSystemTrayIcon* Icono() const { return tray_; }

private:
    // Parks the window off the screen with the tray icon shown.
    void MostrarEnBandeja();

    TFZentilo& v_;
    Ui::TFZentilo* ui;
    QSystemTrayIcon* tray_ = nullptr;
    bool enBandeja_ = false;
};
