// The progress window of the one-time upgrade of an older release's data: it runs the
// upgrade (Traspaso.h) on a worker from its first showing, shows each message and both gauges
// as the worker reports them, cannot be closed by the user, and closes itself when the run
// ends.
#pragma once

#include "Traspaso.h"

#include <QDialog>
#include <atomic>
#include <memory>
#include <mutex>

namespace Ui {
class TFTraspaso;
}
class QThread;
class QTimer;
struct TAbridorModulos;

class TFTraspaso : public QDialog {
    Q_OBJECT
public:
    TFTraspaso(const QString& dirDatos, const QString& dirPrograma, const QByteArray& clave,
               QWidget* padre = nullptr);
    ~TFTraspaso() override;

    // The driver, for tests to make the pauses zero before the window shows.
    TTraspaso& Traspaso() { return *traspaso_; }
    // How long the window stays after the last message (2000 ms).
    void FijarEsperaSalida(int ms);
    // True once the data reached this program's version.
    bool Completado() const { return completado_; }
    // True when the session's end stopped the run between two steps (the next start resumes).
    bool Detenido() const { return detener_; }

    void FormActivate();
    void SalidaTimer();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // Shows the state the worker reported.
    void Pintar(const TProgresoTraspaso& p);
    void Terminado(bool completo);

    std::unique_ptr<Ui::TFTraspaso> ui;
    std::unique_ptr<TTraspaso> traspaso_;
    QThread* hilo_ = nullptr;
    std::mutex mutex_;
    TProgresoTraspaso ultimo_;
    bool pendiente_ = false;
    QTimer* Salida = nullptr;
    bool activado_ = false, terminado_ = false, completado_ = false;
    std::atomic<bool> detener_{false};
};

// What the user is offered when the run stops: the message that names what failed, then
// restoring a backup, starting with an empty database (the old files set aside) or leaving
// everything as it is.
inline const QString OpcionRestaurarCopia = QStringLiteral("Restaurar una copia de seguridad");
inline const QString OpcionBaseVacia =
    QStringLiteral("Empezar con una base de datos vacía (los ficheros antiguos se guardan aparte)");
inline const QString OpcionSalirSinCambios = QStringLiteral("Salir sin cambiar nada");
void OfrecerSalidaTraspaso(const TFalloTraspaso& fallo, QWidget* padre);

// The folder the old files go to when the user starts with an empty database.
QString CarpetaDatosApartados(const QString& dirDatos);
// Moves BUS.MDB, BUA.DB, BCF.510, the day-note folder and an older Data.db into apartado and
// removes the working copies; false (error says why) when a move fails, with what was moved
// already in apartado.
bool ApartarDatosAntiguos(const QString& dirDatos, const QString& apartado, QString& error);

// Runs the upgrade window on DirDatos for the version start-up read (VersionDatosAnterior).
// True when the data reached this program's version; a failure has been told to the user.
bool EjecutarTraspaso(QWidget* padre);
// Plugs EjecutarTraspaso into the start-up.
void RegistrarTraspaso(TAbridorModulos& abridores);
