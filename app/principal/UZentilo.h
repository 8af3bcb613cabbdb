// The main window: its form, the collaborators doing its work, what other windows ask of it.
#pragma once

#include "AvisosCitas.h"
#include "InicioCierre.h"
#include "UArranque.h"
#include "UMenuPrincipal.h"
#include "vdrcolor.h"
#include "vdrdia.h"
#include "vdrfecha.h"
#include "vdrmetar.h"
#include "vdrtarea.h"
#include "vdrtimer.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class TVDRAlarm;
class TBasesDatos;
class TBandeja;
class TControladorNotaDia;
class TDespachador;

namespace Ui {
class TFZentilo;
}

class TFZentilo : public QWidget {
    Q_OBJECT
public:
    // argumentos: the command line without the program. Creating the window runs FormCreate.
    explicit TFZentilo(const QStringList& argumentos, QWidget* parent = nullptr);
    ~TFZentilo() override;

    // Runs the shutdown once: settings written, backup at exit started; cerrar ends the program.
    void Terminar(bool cerrar);
    // Makes the program end without other work; also from inside the window's creation.
    void CerrarAplicacion();
    // The exit button: to the tray when so set, else the shutdown.
    void BotonSalirClick();
    // The session ends (shutdown, logout, a kill): the shutdown without a question.
    void TerminarPorSenal();

    // True once the end was asked for (the main block then skips the message loop).
    bool CierrePedido() const;
    // How the window shows itself once created (the main block calls it).
    void MostrarInicial();
    const TModoInicio& ModoInicio() const;
    // Data.db and Zentilo.cdb, open from creation to the shutdown (null before).
    TBasesDatos* BasesDatos() const;
    QPoint PosicionAntesBandeja;
    bool ExisteNota = false;
    // Picture lists: quick notes (19), 16-pixel (34) and 32-pixel (8) pictures, decoded when
    // first asked for; the clock page's tree (3), empty pictures until the start-up loader
    // fills them.
    const QList<QPixmap>& IListRapidas16();
    const QList<QPixmap>& IList16();
    const QList<QPixmap>& IList32();
    QList<QPixmap> ImgReloj;

    // ---- Day view and day note (TControladorNotaDia) ----
    TControladorNotaDia& NotaDia() { return *notaDia_; }
    // What the other windows and the timers ask of the day view.
    void MostrarDia(TDateTime fecha);
    bool CargarFestivos();
    bool CargarFechasNotas();
    // The markers as CargarFechasNotas would read them, read already.
    void PonerFechasNotas(TMarcasNotas marcas);
    bool CargarCitasDiaCompleto();
    void RecargarTrasDatos();
    void GuardarNotaPendiente();
    TDateTime FechaNota() const;
    bool NotaModificada() const;
    // Facts of the date shown in today's panel.
    TDayInfo DiaMostrado;
    // False while code fills the editor or its font boxes: edits and formatting act only
    // while it is true.
    bool EventosNotaActivos = false;
    // The colour dialog of "Cambiar Color": nullopt when cancelled. Tests replace it.
    std::function<std::optional<TColor>(TColor actual)> ElegirColorNota;

private:
    std::unique_ptr<TControladorNotaDia> notaDia_;

public:
    // ---- Dispatcher (TDespachador) and tray (TBandeja) ----
    TDespachador& Despachador() { return *despachador_; }
    TBandeja& Bandeja() { return *bandeja_; }
    // The shared click handler of the buttons, pictures and month control, by the sender's tag.
    void MenuPrincipalBotones(QObject* sender);
    void BotonVolverANotaClick();
    // Back from the tray: the start-up password, then the old position; else the shutdown.
    void FRestoreFromTray();
    // The module windows, copied from the program's openers.
    TAbridorModulos Abridores = AbridoresModulos();
    // Desktop queries; empty: the system's own (tests put theirs).
    std::function<bool()> ComprobarConexion;
    std::function<QString()> FondoEscritorio;
    // Midnight: the wallpaper calendar follows the day.
    TVDRAlarm* AlarmaDayChange = nullptr;

protected:
    // Moving the window by its background, and the month control's wheel.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ArrastrarFondo(QEvent* evento);
    QPoint puntoArrastre_{-1, -1};
    std::unique_ptr<TDespachador> despachador_;
    std::unique_ptr<TBandeja> bandeja_;

public:
    // ---- Timers (UZentiloTemporizadores.cpp) ----
    // Appointment reminders every 40 s, on while [Citas] Avisar (windows that close the
    // database files stop it meanwhile).
    TvdrThreadTimer AvisoCitas;
    // The weather reading: every 15 minutes once one succeeds; while they fail, from 10 s
    // on, each wait twice the last, up to those 15 minutes.
    TvdrThreadTimer TimerClima;
    // The daily clock synchronisation; every 60 s while it fails.
    TvdrThreadTimer TimerReloj;
    // Sends the window to the tray once, a second after a minimised start.
    TvdrThreadTimer TimerTray;
    // Offers the update the start-up found, once, 15 s later.
    QTimer* TimerActualiza = nullptr;
    // The handlers (tests call them directly). The weather and clock ones start their
    // network work on a worker and return; its end comes back as an event.
    void AvisoCitasTimer();
    void TimerClimaTimer();
    void TimerRelojTimer();
    void TimerTrayTimer();
    void TimerActualizaTimer();
    // Announces the appointments not yet announced that start in the minutes up to
    // ahora + [Citas] Minutos since the last call.
    // One reminder tick at that instant (a wall-clock now: read through the zone's rules).
    void AvisarCitas(const QDateTime& ahora);
    void AvisarCitas(TDateTime ahora) { AvisarCitas(InstanteLocal(ahora)); }
    // The reminders on again, or left off, as [Citas] Avisar says now (after the settings or
    // a window that had them off).
    void ReanudarAvisosCitas();
    // Midnight: the wallpaper calendar, today's view and the tray's hint follow the day.
    void CambioDeDia();
    // Page PClima from the stored reading.
    void MostrarClima();
    // Where the weather reports are read from (tests point it at their server).
    QString PlantillaMetar = kPlantillaURLMetar;
    // How long one weather reading may take in all.
    std::chrono::milliseconds LimiteClima = kLimiteLecturaRed;

private:
    void CrearTemporizadores();
    void PararTemporizadores();
    bool Conectado();
    void ClimaLeido(const std::shared_ptr<TWeather>& lectura, const QString& estacion);
    void RelojSincronizado(const QString& host, const QString& error);
    TVigiaAvisos vigiaAvisos_;
    // Weather reads that failed in a row (their first one is logged, and the recovery).
    int fallosClima_ = 0;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    // The start-up and the shutdown stop the timers.
    friend class TInicioCierre;
    std::unique_ptr<Ui::TFZentilo> ui;
    std::unique_ptr<TInicioCierre> inicio_;
    // Last: they go first, cancelling their work before the window's parts go.
    TTareaRed tareaClima_;
    TTareaRed tareaReloj_;
};

// The main window while it exists.
extern TFZentilo* FZentilo;
