// The backup dialog: the options of the backups at exit, and a backup or restore on demand
// done by the Backup program while both databases are closed.
#pragma once

#include "UMenuPrincipal.h"

#include <QDialog>
#include <functional>
#include <memory>

class TOperacionesDatos;

namespace Ui {
class TFBackup;
}

class TFBackup : public QDialog {
    Q_OBJECT
public:
    // operaciones: the main window's close and reopen (tests put a recording one).
    explicit TFBackup(TOperacionesDatos& operaciones, QWidget* parent = nullptr);
    ~TFBackup() override;

    // One handler for every control, by its "Tag".
    void Opciones(QObject* sender);
    // The restart after a restore: the program's own executable with "reinicio", then the end.
    // Tests replace it.
    std::function<void()> Reiniciar;

    std::unique_ptr<Ui::TFBackup> ui;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void FormClose();
    void CambioDirectorio();
    void IniciarBackup();
    void IniciarRestauracion();
    // Runs ejecutar, which waits for Backup, with the window taking no order meanwhile.
    void EsperarBackup(const std::function<void()>& ejecutar);
    TOperacionesDatos& op_;
    QString dirManual_;      // the folder of the manual backup
    QString archivoRestore_; // full path of the archive to restore
    bool cargando_ = true;
    bool cerrado_ = false;
    bool sinGrabar_ = false;       // the settings file was restored: ours must not overwrite it
    bool ejecutando_ = false;      // Backup is running
    bool cierrePendiente_ = false; // closed while it ran: closes when it ends
};

void RegistrarBackup(TAbridorModulos& abridores);
