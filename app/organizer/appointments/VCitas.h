// The appointment alarm TFCitasAviso: the appointment's text in large letters, a sound (or a
// beep) each time it becomes active, and it closes itself after [Citas] "Permanecer" seconds
// or on Escape. The main window's reminder timer shows it through MostrarAlarmaCita.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QTimer;

namespace Ui {
class TFCitasAviso;
}

// The alarm's sound player.
class TSonidoAviso {
public:
    virtual ~TSonidoAviso() = default;
    // Takes the file to play; false when it cannot be used.
    virtual bool Abrir(const QString& fichero) = 0;
    // False when playing failed (no file, or a file it cannot play).
    virtual bool Reproducir() = 0;
};
// Makes the players (the lazily loaded sound player by default); tests put their own.
std::function<std::unique_ptr<TSonidoAviso>()>& FabricaSonidoAviso();
// The beep when there is no sound (the system's by default).
std::function<void()>& PitidoAviso();

class TFCitasAviso : public QDialog {
    Q_OBJECT
public:
    explicit TFCitasAviso(QWidget* padre = nullptr);
    ~TFCitasAviso() override;

    std::unique_ptr<Ui::TFCitasAviso> ui;
    QTimer* Timer1 = nullptr;
    // The player, when [Citas] "Sonido" is on.
    std::unique_ptr<TSonidoAviso> Sonido;

protected:
    bool event(QEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    void Activar();
};

// Shows the alarm of an appointment modally (a text over 500 characters starts at the top)
// and frees it when it closes.
void MostrarAlarmaCita(const QString& notas, QWidget* padre = nullptr);
