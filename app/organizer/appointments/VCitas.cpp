/*
 * Shows the appointment alarm window and plays its sound. The player and the fallback beep come
 * from two replaceable static function objects, so tests can substitute either. The window creates
 * a player when the user's settings ask for sound and plays it each time the window is activated.
 * It beeps instead when there is no player or playing fails. A single-shot timer closes the window
 * after the configured number of seconds.
 */
#include "VCitas.h"

#include "Constantes.h"
#include "ui_VCitas.h"
#include "vdrsonido.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace {

class TSonidoQt : public TSonidoAviso {
public:
    bool Abrir(const QString& fichero) override {
        // A file it cannot decode shows up later: the beep stands in then.
        QObject::connect(&sonido_, &TSonido::Fallo, &sonido_, [] {
            if (PitidoAviso())
                PitidoAviso()();
        });
        return sonido_.Abrir(fichero);
    }
    bool Reproducir() override {
        // Returning false for no file, or for a player already in error, makes Activar fall back
        // to the beep.
        if (sonido_.Fichero().isEmpty() || sonido_.Error())
            return false;
        sonido_.Reproducir();
        return true;
    }

private:
    TSonido sonido_;
};

} // namespace

std::function<std::unique_ptr<TSonidoAviso>()>& FabricaSonidoAviso() {
    // Built once on the first call and returned by reference, so assigning to it changes the
    // player of every later alarm; an empty function means no player.
    static std::function<std::unique_ptr<TSonidoAviso>()> fabrica = [] {
        return std::unique_ptr<TSonidoAviso>(new TSonidoQt);
    };
    return fabrica;
}

std::function<void()>& PitidoAviso() {
    static std::function<void()> pitido = [] { QApplication::beep(); };
    return pitido;
}

TFCitasAviso::TFCitasAviso(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TFCitasAviso>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FCitasAviso"));
    setFixedSize(455, 335);
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
    const TXCitas& ajustes = ConfigUsuario.TXCitas;
    // Without sound in the settings, or with an empty factory, Sonido stays null and every
    // activation beeps.
    if (ajustes.Sonido && FabricaSonidoAviso()) {
        Sonido = FabricaSonidoAviso()();
        try {
            if (!ajustes.FicSonido.isEmpty() && QFile::exists(ajustes.FicSonido))
                Sonido->Abrir(ajustes.FicSonido);
        } catch (const std::exception&) {
            // Without its file the player fails to play and the window beeps.
        }
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // Permanecer is in seconds: 10 gives a 10000 ms interval, after which the window closes.
    Timer1->setInterval(ajustes.Permanecer * 1000);
    connect(Timer1, &QTimer::timeout, this, &QDialog::close);
    Timer1->start();
}

TFCitasAviso::~TFCitasAviso() = default;

bool TFCitasAviso::event(QEvent* evento) {
    // Every activation, not only the first, replays the sound or beeps.
    if (evento->type() == QEvent::WindowActivate)
        Activar();
    return QDialog::event(evento);
}

void TFCitasAviso::Activar() {
    if (Sonido && Sonido->Reproducir())
        return;
    if (PitidoAviso())
        PitidoAviso()();
}

void TFCitasAviso::keyReleaseEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape)
        close();
    QDialog::keyReleaseEvent(evento);
}

void MostrarAlarmaCita(const QString& notas, QWidget* padre) {
    TFCitasAviso aviso(padre);
    aviso.ui->EtiAvisoCita->setText(notas);
    if (notas.size() > 500)
        aviso.ui->EtiAvisoCita->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    aviso.exec();
}
