// The main window's day view: today's panel, the day note in page PNota (load, save, auto-save,
// its menu's commands) and the month control's markers.
#pragma once

#include "UPaginaNota.h"
#include "UVistaDia.h"
#include "vdrfecha.h"
#include "vdrtimer.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <future>
#include <memory>
#include <tuple>

class TFZentilo;

namespace Ui {
class TFZentilo;
}

class TControladorNotaDia : public QObject {
public:
    // ventana holds the shared state (EventosNotaActivos, ExisteNota, DiaMostrado, the openers);
    // ui is its form.
    TControladorNotaDia(TFZentilo& ventana, Ui::TFZentilo& ui);
    ~TControladorNotaDia() override;

    // Shows a date in today's panel and its note in the editor. An edit of the editor not yet
    // saved is written to its own note date first.
    void MostrarDia(TDateTime fecha);
    // The stored note of a date into the editor; false when it has none or cannot be read.
    bool LeerNota(TDateTime fecha);
    // The editor into the date's row; false when the date has no row.
    bool GrabarNota(TDateTime fecha);
    // Empties the editor in the [Notas] font and size.
    void LimpiarNota();
    // The note commands that need a note are enabled exactly when ExisteNota.
    void ActivarOpcionesNota();
    // The month control's holidays, note markers and all-day appointments.
    bool CargarFestivos();
    bool CargarFechasNotas();
    void PonerFechasNotas(TMarcasNotas marcas);
    bool CargarCitasDiaCompleto();
    // After the database files were reopened: the three lists above, the month control on
    // today and today's view.
    void RecargarTrasDatos();
    // Writes an edit not yet saved to the note date now. Whatever switches the note date or
    // turns EventosNotaActivos off (other day, midnight, reduced window, printing, shutdown)
    // calls this first, so nothing typed is lost.
    void GuardarNotaPendiente();
    // Before the user closes the window: saves a pending note; when it still cannot be saved,
    // asks whether to close all the same. False keeps the window open.
    bool PuedeCerrarConNota();
    // The month control's tooltip asks for a day's note text.
    void MensualHintEvent(QObject* sender, TDateTime fecha, QString& texto);
    // The formatting toolbar and menu, by the sender's "Tag" property.
    void BotonBarraMenuClick(QObject* sender);
    // The formatting controls show the editor's format at the caret.
    void NotaSelectionChange();
    // The commands of the note's context menu MenuNota.
    void Ejecutar(TOrdenNota orden);
    void BorrarNotaClick();
    void NuevaNotaBreveClick();
    void BarraFormatoClick();
    void SeleccionarTodoClick();
    void CambiarColorNotaClick();
    void ReestablecerColorNotaClick();
    void BuscarEnNotaClick();
    void BuscarEnTodasLasNotasClick();
    void CopiarNotaAOtraFechaClick();
    void MoverNotaAOtraFechaClick();
    void ImprimirNotaClick();
    void GuardarNotaRtfClick();
    void GuardarNotaHtmlClick();
    // A click on quick-note label NRLabel1..NRLabel5 deletes that quick note.
    void NRLabelClick(int numero);

    // The date whose note is in the editor (the note date), separate from Mensual's date.
    TDateTime FechaNota() const;
    uint16_t FechaNotaAno() const;
    uint16_t FechaNotaMes() const;
    uint16_t FechaNotaDia() const;
    // The editor was edited since it was loaded or saved.
    bool NotaModificada() const;
    // The big day number in the holiday or the month's font colour, its box fitted to it.
    void ColorearHoyDia();
    // Saves the edited note every 700 ms.
    TvdrThreadTimer AutoGuardar;

private:
    struct TVistaDia;
    // Wires the editor, its menu, toolbars and timer on first use.
    TVistaDia& VistaDia();
    void AutoGuardarTimer();
    void NotaChange();
    void VaciarNota();
    void DespuesDeGuardar(int guardado);
    void AplicarColorNota(int color);
    // The copy or move of the note to another date, then the markers again.
    void NotaAOtraFecha(bool mover);

    // Today's moon in the day panel.
    void DibujarLunaPanel(TDateTime fecha);

    TFZentilo& v_;
    Ui::TFZentilo* ui;
    TPaginaNota& pagina_;
    std::unique_ptr<TVistaDia> vistaDia_;
    // The panel's moon for today, drawn on a worker while the window is built (milliseconds of
    // lunar series); used when the first day shown is that day at that size.
    struct TLunaAdelantada {
        int Lado = 0;
        TDateTime Utc = 0;
        std::future<QImage> Imagen;
    } lunaAdelantada_;
    // Size, noon and hemisphere of the moon on the label.
    std::tuple<int, TDateTime, bool> lunaDibujada_{0, 0, true};
    // The note that cannot be saved is told once typing has paused this long.
    static constexpr int EsperaAvisoNotaMs = 1000;
    QTimer avisoNota_;
    QString avisoPendiente_;
};
