/*
 * Shows a frameless 250 x 100 splash with the version and credits, centred on the primary screen.
 * The splash is held in the global FInicio until CerrarInicio frees it.
 */
#include "UInicio.h"

#include "Constantes.h"
#include "ui_UInicio.h"

#include <QGuiApplication>
#include <QScreen>

std::unique_ptr<TFInicio> FInicio;

TFInicio::TFInicio(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::TFInicio>()) {
    ui->setupUi(this);
    setFixedSize(250, 100);
    ui->EtiVersion->setText(VersionPrograma);
    // The notice is wider than the picture: it wraps instead of losing both ends.
    ui->EtiCreditos->setWordWrap(true);
    ui->EtiCreditos->setText(CreditosSolos());
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());
}

TFInicio::~TFInicio() = default;

void MostrarInicio() {
    try {
        FInicio = std::make_unique<TFInicio>();
        FInicio->show();
        // repaint paints at once instead of waiting for the event loop.
        FInicio->repaint();
    } catch (...) {
        // Any exception leaves FInicio empty, so later code simply finds no splash.
        FInicio.reset();
    }
}

void CerrarInicio() {
    try {
        if (FInicio)
            FInicio->close();
    } catch (...) {
    }
    // Freed even if close threw.
    FInicio.reset();
}
