/*
 * Hides the main window in the system tray and brings it back. Enviar saves the window's position,
 * hides it and shows the tray icon. A double-click on the icon runs FRestoreFromTray, which asks
 * for the user's password when databases are open and ends the program if that fails. Otherwise it
 * puts the window back where it was. The icon's tooltip carries the day's information.
 */
#include "Bandeja.h"

#include "PosicionVentana.h"
#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "UZentilo.h"
#include "ui_UZentilo.h"

#include <QStyle>
#include <QSystemTrayIcon>

TBandeja::TBandeja(TFZentilo& ventana, Ui::TFZentilo& formulario) : v_(ventana), ui(&formulario) {
    tray_ = new QSystemTrayIcon(&v_);
    tray_->setObjectName(QStringLiteral("Tray"));
    tray_->setToolTip(NombrePrograma);
    QObject::connect(tray_, &QSystemTrayIcon::activated, &v_,
                     [this](QSystemTrayIcon::ActivationReason r) {
                         // Only a double-click restores; other activations do nothing.
                         if (r == QSystemTrayIcon::DoubleClick)
                             FRestoreFromTray();
                     });
}

bool TBandeja::Disponible() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TBandeja::Enviar() {
    // Read back by FRestoreFromTray to put the window where it was.
    v_.PosicionAntesBandeja = v_.pos();
    enBandeja_ = true;
    v_.hide();
    MostrarEnBandeja();
}

void TBandeja::BotonMinimizarClick() {
    if (!Disponible()) {
        // Without a tray the window would have no way back: an ordinary minimise.
        v_.PosicionAntesBandeja = v_.pos();
        v_.showMinimized();
        return;
    }
    Enviar();
}

void TBandeja::MostrarEnBandeja() {
    AparcarVentana(v_);
    if (!tray_)
        return;
    // Taken when first needed: the style's standard picture loads every image plug-in, which
    // a start that never goes to the tray does not need.
    if (tray_->icon().isNull())
        tray_->setIcon(v_.windowIcon().isNull() ? v_.style()->standardIcon(QStyle::SP_ComputerIcon)
                                                : v_.windowIcon());
    tray_->show();
}

void TBandeja::FRestoreFromTray() {
    enBandeja_ = false;
    if (tray_)
        tray_->hide();
    v_.showNormal();
    TBasesDatos* bd = v_.BasesDatos();
    // With no databases open there is nothing to protect, so the window comes back without a
    // password.
    const TPasswordUsuario r =
        bd ? PedirPasswordUsuario(*bd, QStringLiteral("Zentilo")) : TPasswordUsuario::Satisfecho;
    if (r != TPasswordUsuario::Satisfecho) {
        // Any result other than Satisfecho ends the program instead of showing the window.
        v_.Terminar(true);
        return;
    }
    // A saved position of (0,0) counts as none, so the window is centred.
    if (v_.PosicionAntesBandeja == QPoint(0, 0))
        CentrarVentana(v_);
    else
        v_.move(v_.PosicionAntesBandeja);
    v_.raise();
    v_.activateWindow();
}

void TBandeja::PonerTextoBandeja(TDateTime fecha) {
    if (!tray_)
        return;
    const TXZentilo& z = ConfigUsuario.TXZentilo;
    // The week's first day comes from the month control; the horoscope and week numbers follow the
    // user's settings.
    tray_->setToolTip(TextoBandeja(GetDayInfo(fecha, ui->Mensual->ComenzarDomingo),
                                   z.MostrarHoroscopo, z.MostrarNumerosSemana));
}
