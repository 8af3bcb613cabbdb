// The close and reopen around work on the database files from outside the main window: the
// reminders stop, Zentilo.cdb and Data.db close, the work runs, both reopen, the month's
// lists and today's view reload, and the reminders start again exactly when [Citas] Avisar.
#pragma once

#include <functional>
#include <memory>

// What the main window does for it; tests record the calls.
class TOperacionesDatos {
public:
    virtual ~TOperacionesDatos() = default;
    virtual void PararAvisos() = 0;
    virtual void ActivarAvisos() = 0;
    virtual void CerrarBCA() = 0;
    virtual void CerrarBDUS() = 0;
    // Raise when the file cannot be opened.
    virtual void AbrirBCA() = 0;
    virtual void AbrirBDUS() = 0;
    // Notes' markers, holidays and all-day appointments; the month control to today; today.
    virtual void Recargar() = 0;
};

// The main window's operations; null when there is no main window.
std::unique_ptr<TOperacionesDatos> OperacionesZentilo();

class TCierreDatos {
public:
    // conBCA false: only Data.db closes (emptying tables).
    explicit TCierreDatos(TOperacionesDatos& op, bool conBCA = true);
    // Reopens unless Reabrir or SinReabrir ran.
    ~TCierreDatos();
    TCierreDatos(const TCierreDatos&) = delete;
    TCierreDatos& operator=(const TCierreDatos&) = delete;

    // Reopens both files (Zentilo.cdb first unless bdusPrimero), reloads, reminders as set.
    // A file that cannot be opened is logged and the rest goes on.
    void Reabrir(bool bdusPrimero = false);
    // The program restarts instead (restore): nothing is reopened.
    void SinReabrir() { hecho_ = true; }

private:
    TOperacionesDatos& op_;
    bool conBCA_;
    bool hecho_ = false;
};
