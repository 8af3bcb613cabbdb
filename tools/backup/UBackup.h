// TFBackup: the one window of Backup. Shows the archive, the file in work, two bars and the
// result; the job starts once, shortly after the window shows, and a good end closes it.
#pragma once

#include "BackupArchivo.h"
#include "BackupComandos.h"

#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class TFBackup;
}

class TFBackup : public QWidget {
    Q_OBJECT
public:
    TFBackup(const TComandoBackup& comando, const TEntornoBackup& entorno,
             QWidget* parent = nullptr);
    ~TFBackup() override;

    std::unique_ptr<Ui::TFBackup> ui;
    QTimer* CrearBAKRES;
    QTimer* CerrarVentana;

    // The job; the timer calls it once. Public so tests can run it without waiting.
    void CrearBAKRESTimer();
    // The program's exit status for the job done (TCodigoSalida); a failure until one succeeds.
    int CodigoSalida() const { return codigoSalida_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void HacerBackup();
    void HacerRestauracion();
    void Terminar(const TFinalCopia& final, int retardoCierre);
    TEventosCopia Eventos();

    TComandoBackup comando_;
    TEntornoBackup entorno_;
    QString modo_;
    int retardoBackup_ = 2000;
    bool hecho_ = false;
    bool trabajando_ = false;      // the job is running
    bool cierrePendiente_ = false; // closed meanwhile: closes when it ends
    int codigoSalida_ = SalidaFallo;
};
