// The progress window of the one-time upgrade of an older release's data: it runs the
// upgrade (Traspaso.h) on its first showing, shows each message and both gauges, cannot be
// closed by the user, and closes itself when the run ends.
#pragma once

#include "Traspaso.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFTraspaso;
}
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

    void FormActivate();
    void SalidaTimer();
    void MostrarOperacion(const QString& texto) { traspaso_->MostrarOperacion(texto); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Repintar();

    std::unique_ptr<Ui::TFTraspaso> ui;
    std::unique_ptr<TTraspaso> traspaso_;
    QTimer* Salida = nullptr;
    bool activado_ = false, terminado_ = false, completado_ = false;
};

// Runs the upgrade window on DirDatos for the version start-up read (VersionDatosAnterior).
// True when the data reached this program's version; a failure has been told to the user.
bool EjecutarTraspaso(QWidget* padre);
// Plugs EjecutarTraspaso into the start-up.
void RegistrarTraspaso(TAbridorModulos& abridores);
