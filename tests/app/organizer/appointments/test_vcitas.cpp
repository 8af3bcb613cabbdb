// The appointment alarm: its text, the sound or the beep on activation, the file that does not
// exist, the time it stays and Escape.
#include "Constantes.h"
#include "VCitas.h"
#include "controles.h"
#include "entorno.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Abrir writes the file name into the test's string and always succeeds. Reproducir fails while
// nothing has been opened and otherwise counts one play. Both pointers point at fixture fields, so
// the fixture must outlive the object.
struct SonidoFalso : TSonidoAviso {
    QString* abierto;
    int* reproducciones;
    SonidoFalso(QString* a, int* r) : abierto(a), reproducciones(r) {}
    bool Abrir(const QString& fichero) override {
        *abierto = fichero;
        return true;
    }
    bool Reproducir() override {
        if (abierto->isEmpty())
            return false;
        ++*reproducciones;
        return true;
    }
};

class AvisoCitas : public ::testing::Test {
protected:
    void SetUp() override {
        // The user settings go back to their defaults, and the real sound factory and beep are
        // saved before fakes that write into this fixture replace them.
        ConfigUsuario = TUsuario{};
        fabrica = FabricaSonidoAviso();
        pitido = PitidoAviso();
        FabricaSonidoAviso() = [this] {
            return std::unique_ptr<TSonidoAviso>(new SonidoFalso(&abierto, &reproducciones));
        };
        PitidoAviso() = [this] { ++pitidos; };
    }
    // Puts the saved factory and beep back, so later tests get the real ones.
    void TearDown() override {
        FabricaSonidoAviso() = fabrica;
        PitidoAviso() = pitido;
    }
    // Shows the alarm through MostrarAlarmaCita, runs accion on it and lets it close itself
    // unless accion does.
    void Mostrar(const QString& notas, const std::function<void(TFCitasAviso&)>& accion) {
        auto abierta = prueba::AlAbrirse(QStringLiteral("FCitasAviso"), [&](QWidget* w) {
            auto& aviso = *qobject_cast<TFCitasAviso*>(w);
            // Activation is sent by hand, since the sound or the beep come on activation and a
            // test cannot rely on the window getting it by itself.
            aviso.activateWindow();
            QEvent activar(QEvent::WindowActivate);
            QApplication::sendEvent(&aviso, &activar);
            accion(aviso);
        });
        MostrarAlarmaCita(notas);
        EXPECT_TRUE(*abierta);
    }
    std::function<std::unique_ptr<TSonidoAviso>()> fabrica;
    std::function<void()> pitido;
    QString abierto;
    int reproducciones = 0;
    int pitidos = 0;
};

TEST_F(AvisoCitas, SinSonidoPitaYSeQuedaLosSegundosDePermanecer) {
    ConfigUsuario.TXCitas.Sonido = false;
    // Permanecer starts at 100 seconds, and the timer turns it into 100000 ms.
    ASSERT_EQ(ConfigUsuario.TXCitas.Permanecer, 100);
    Mostrar(QStringLiteral("Dentista a las 10"), [&](TFCitasAviso& a) {
        EXPECT_EQ(a.windowTitle(), QStringLiteral("Aviso de Cita"));
        EXPECT_EQ(a.size(), QSize(455, 335));
        EXPECT_TRUE(a.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(Control<QLabel>(a, "EtiAvisoCita")->text(), QStringLiteral("Dentista a las 10"));
        EXPECT_TRUE(Control<QLabel>(a, "EtiAvisoCita")->alignment() & Qt::AlignVCenter);
        EXPECT_EQ(a.Timer1->interval(), 100000);
        EXPECT_TRUE(a.Timer1->isActive());
        EXPECT_EQ(a.Sonido, nullptr);
        EXPECT_GE(pitidos, 1);
        // The timer closes it.
        a.Timer1->start(5);
        QElapsedTimer espera;
        espera.start();
        while (a.isVisible() && espera.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(a.isVisible());
    });
    // With sound switched off, nothing is played.
    EXPECT_EQ(reproducciones, 0);
}

TEST_F(AvisoCitas, ConSonidoSuenaElFicheroYSinElFicheroPita) {
    const QString wav = prueba::CarpetaNueva(QStringLiteral("sonido")) + QStringLiteral("/a.wav");
    // The file only has to exist, since the fake never reads it.
    prueba::EscribirFichero(wav, QByteArray("RIFF"));
    ConfigUsuario.TXCitas.Sonido = true;
    ConfigUsuario.TXCitas.FicSonido = wav;
    // 3 seconds gives a 3000 ms interval.
    ConfigUsuario.TXCitas.Permanecer = 3;
    Mostrar(QStringLiteral("Reunión"), [&](TFCitasAviso& a) {
        EXPECT_EQ(a.Timer1->interval(), 3000);
        // Escape closes the alarm on key release.
        QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&a, &escape);
        EXPECT_FALSE(a.isVisible());
    });
    EXPECT_EQ(abierto, wav);
    EXPECT_GE(reproducciones, 1);
    EXPECT_EQ(pitidos, 0);

    abierto.clear();
    reproducciones = 0;
    // When the file does not exist, Abrir is never called and the alarm beeps instead.
    ConfigUsuario.TXCitas.FicSonido = wav + QStringLiteral(".no");
    // 600 characters of text are aligned to the top instead of the vertical centre.
    const QString largo(600, QLatin1Char('x'));
    Mostrar(largo, [&](TFCitasAviso& a) {
        EXPECT_TRUE(Control<QLabel>(a, "EtiAvisoCita")->alignment() & Qt::AlignTop);
        a.close();
    });
    EXPECT_TRUE(abierto.isEmpty());
    EXPECT_EQ(reproducciones, 0);
    EXPECT_GE(pitidos, 1);
}

} // namespace
