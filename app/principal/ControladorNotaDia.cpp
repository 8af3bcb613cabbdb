/*
 * Runs the main window's day view, with the note editor reached only through callbacks. The first
 * call to VistaDia() builds a TVistaDia: a repository that answers with fallback values while
 * Data.db is closed, and a TSesionNota wired to page PNota, the rescue-copy files, the warning
 * timer and the month control. Most public entry points call VistaDia() first so that this wiring
 * exists. MostrarDia saves a pending edit to the old note date before it fills today's panel and
 * loads the new date's note. The 700 ms AutoGuardar timer and the "after save" step keep the month
 * markers in step with the rows the session creates. Today's moon is drawn on a worker thread at
 * construction and used once by the first matching panel draw.
 */
#include "ControladorNotaDia.h"

#include "legible.h"

#include "UZentilo.h"

#include "UBaseDatos.h"
#include "UNotaImprimir.h"
#include "UPaginaLuna.h"
#include "UPaginaNota.h"
#include "USesionNota.h"
#include "UVistaDia.h"
#include "ui_UZentilo.h"

#include "BuscarTexto.h"
#include "EditorRico.h"
#include "RtfAHtml.h"
#include "TextoAcortado.h"
#include "astronomia.h"
#include "imagenluna.h"
#include "prompter.h"
#include "vdrfichero.h"

#include <QColorDialog>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QTextDocument>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

// The moon of a date's noon, for the panel's label.
std::pair<int, TDateTime> LunaDe(const QLabel* luna, TDateTime fecha) {
    // Side is the smaller of the label's width and height, and the time is local noon converted to
    // UTC: a 120×90 label gives side 90, and DateOf drops the time of day before the half day is
    // added.
    return {std::min(luna->width(), luna->height()), LocalAUtc(DateOf(fecha) + 0.5)};
}

// The window's notes while Data.db may not be open yet (or failed to open).
class TRepositorioVentana : public TRepositorioNotas {
public:
    // The getter is called on every operation, so a database opened after the window was built is
    // picked up without rebuilding the repository.
    explicit TRepositorioVentana(std::function<TBasesDatos*()> bd) : bd_(std::move(bd)) {}
    bool Existe(TDateTime f) override {
        return Con([&](auto& r) { return r.Existe(f); }, false);
    }
    std::optional<QByteArray> Leer(TDateTime f) override {
        return Con([&](auto& r) { return r.Leer(f); }, std::optional<QByteArray>());
    }
    // Crear has no result, so the lambda returns true only to give Con one return type; with no
    // connected database the creation is silently skipped.
    void Crear(TDateTime f) override {
        Con(
            [&](auto& r) {
                r.Crear(f);
                return true;
            },
            false);
    }
    bool Grabar(TDateTime f, const QByteArray& rtf) override {
        return Con([&](auto& r) { return r.Grabar(f, rtf); }, false);
    }
    bool Borrar(TDateTime f) override {
        return Con([&](auto& r) { return r.Borrar(f); }, false);
    }
    bool PonerColor(TDateTime f, int c) override {
        return Con([&](auto& r) { return r.PonerColor(f, c); }, false);
    }

private:
    // R is deduced from the fallback, so each lambda's result must convert to it. A fresh
    // TRepositorioNotasBD is built over the current database on each call.
    template <typename F, typename R> R Con(F f, R sinBase) {
        TBasesDatos* bd = bd_();
        // A null or disconnected database yields the fallback without touching the database
        // object.
        if (!bd || !bd->BDUS.Connected())
            return sinBase;
        TRepositorioNotasBD r(*bd);
        return f(r);
    }
    std::function<TBasesDatos*()> bd_;
};

const QString TextoBorrarNota = QStringLiteral("¿Desea borrar la nota actual?");

} // namespace

struct TControladorNotaDia::TVistaDia {
    // repositorio is declared before sesion, so it is built first and the session gets a
    // constructed repository; swapping the two fields would break that.
    explicit TVistaDia(TFZentilo& v)
        : repositorio([&v] { return v.BasesDatos(); }),
          sesion(repositorio, v.EventosNotaActivos, v.ExisteNota) {}
    TRepositorioVentana repositorio;
    TSesionNota sesion;
    // The last text searched in the note, proposed again by the next search.
    QString ultimaBusqueda;
    // Only the first failure of a run of failed loads of the month's lists is logged.
    bool marcasFallidas = false;
};

TControladorNotaDia::TControladorNotaDia(TFZentilo& ventana, Ui::TFZentilo& formulario)
    : v_(ventana), ui(&formulario), pagina_(*formulario.PNota) {
    // Computed from Now() and the label's size at this moment; if the layout later changes the
    // size, the first panel draw will not match and draws again.
    const auto [lado, utc] = LunaDe(ui->Luna, Now());
    lunaAdelantada_.Lado = lado;
    lunaAdelantada_.Utc = utc;
    try {
        // Both values are captured as copies, so the worker refers to nothing in this object. If
        // std::async cannot start a thread it throws std::system_error, and Imagen stays an
        // invalid future.
        lunaAdelantada_.Imagen = std::async(
            std::launch::async, [lado = lado, utc = utc] { return DibujarLunaDeFecha(lado, utc); });
    } catch (const std::system_error&) {
        // No thread to be had: the panel draws it when the day is shown.
    }
}

TControladorNotaDia::~TControladorNotaDia() {
    // The future is valid only if the async start succeeded and DibujarLunaPanel has not taken it
    // yet; waiting keeps the worker from running past the object's lifetime.
    if (lunaAdelantada_.Imagen.valid())
        lunaAdelantada_.Imagen.wait();
}

// Today's moon; turned half round in the southern hemisphere, as the moon page shows it.
void TControladorNotaDia::DibujarLunaPanel(TDateTime fecha) {
    try {
        const auto [lado, utc] = LunaDe(ui->Luna, fecha);
        const bool norte = ConfigUsuario.TXZentilo.HemisferioNorte;
        // The same moon again (the start-up shows its day twice) is already on the label.
        if (lunaDibujada_ == std::tuple(lado, utc, norte))
            return;
        // The exchange empties lunaAdelantada_, so the early image is used at most once and every
        // later draw is synchronous. An unused future leaves at the end of this scope, and a
        // std::async future waits for its thread when destroyed.
        TLunaAdelantada adelantada = std::exchange(lunaAdelantada_, {});
        QImage imagen;
        // Used only for the same side and noon: if today is shown first at the same label size,
        // get() waits for the worker's image; any other date or size draws afresh.
        if (adelantada.Imagen.valid() && adelantada.Lado == lado && adelantada.Utc == utc)
            imagen = adelantada.Imagen.get();
        else
            imagen = DibujarLunaDeFecha(lado, utc);
        // Mirroring both axes turns the image 180°.
        if (!norte)
            imagen = imagen.mirrored(true, true);
        ui->Luna->setPixmap(QPixmap::fromImage(imagen));
        // Recorded only after a successful draw, so a call that threw is retried next time instead
        // of being skipped as already drawn.
        lunaDibujada_ = {lado, utc, norte};
    } catch (const std::exception& e) {
        // A failure is logged and the label keeps the image it had.
        Registrar(e, QStringLiteral("Dibujando la Luna."));
    }
}

TControladorNotaDia::TVistaDia& TControladorNotaDia::VistaDia() {
    if (vistaDia_)
        return *vistaDia_;
    // Built before the wiring below. The callbacks capture this and the page by reference, so they
    // must not outlive the controller.
    vistaDia_ = std::make_unique<TVistaDia>(v_);
    TSesionNota& s = vistaDia_->sesion;
    TPaginaNota& p = pagina_;

    s.TextoEditor = [&p] { return p.Nota()->Rtf(); };
    s.CargarEditor = [&p](const QByteArray& rtf) { p.Nota()->CargarRtf(rtf); };
    s.VaciarEditor = [this] { VaciarNota(); };
    s.EditorEnBlanco = [&p] { return p.Nota()->toPlainText().trimmed().isEmpty(); };
    s.Registrar = [](const std::exception& e, const QString& contexto) { Registrar(e, contexto); };
    // An empty result tells the session that no copy was written; a non-empty anterior reuses the
    // same rescue file.
    s.GuardarCopia = [](TDateTime fecha, const QByteArray& rtf, const QString& anterior) {
        // A rescue file of an earlier run (or of text since saved) is never written over.
        const QString ruta =
            anterior.isEmpty() ? RutaLibre(RutaCopiaNota(DirUsuario, fecha)) : anterior;
        return GuardarFicheroAtomico(ruta, rtf) ? ruta : QString();
    };
    // Told once the user stops typing: a box that opens in the middle of a word would take
    // the rest of it.
    avisoNota_.setSingleShot(true);
    avisoNota_.setInterval(EsperaAvisoNotaMs);
    // On timeout the message is taken and cleared, and it is shown only if saving still fails, so
    // a save that succeeds during the pause shows nothing.
    connect(&avisoNota_, &QTimer::timeout, this, [this] {
        const QString aviso = std::exchange(avisoPendiente_, QString());
        if (!aviso.isEmpty() && VistaDia().sesion.GuardadoFallido())
            Prompter().MostrarError(aviso, &v_);
    });
    // Each failure replaces the message and restarts the one-second wait, so only the latest
    // failure is told.
    s.AvisarFallo = [this](TDateTime fecha, const QString& copia) {
        avisoPendiente_ = MsgNotaNoGuardada(fecha, copia);
        avisoNota_.start();
    };
    // A failed removal of the rescue file is ignored.
    s.BorrarCopia = [](TDateTime, const QString& copia) { QFile::remove(copia); };
    // A new row gets a marker with no colour, appended straight to the month control's lists.
    s.NotaCreada = [this](TDateTime fecha) {
        ui->Mensual->Eventos.Lista << FormatoFecha(fecha);
        ui->Mensual->Eventos.ListaColor << QString::number(ColorNotaNinguno);
        ui->Mensual->Refrescar();
    };

    // Every edit reaches the session through NotaChange.
    connect(p.Nota(), &TEditorRico::Modificado, this, &TControladorNotaDia::NotaChange);
    connect(ui->PLuna, &TPaginaLuna::RotacionCambiada, this,
            [this] { DibujarLunaPanel(FechaNota()); });
    connect(p.Nota(), &TEditorRico::FormatoCambiado, this,
            &TControladorNotaDia::NotaSelectionChange);
    connect(&p, &TPaginaNota::FormatoPedido, this, &TControladorNotaDia::BotonBarraMenuClick);
    // Font and size choices are ignored while EventosNotaActivos is off; this is how
    // NotaSelectionChange and VaciarNota keep their own updates of the controls from feeding back
    // into the editor.
    connect(&p, &TPaginaNota::FuenteElegida, this, [this, &p](const QString& fuente) {
        if (!v_.EventosNotaActivos)
            return;
        p.Nota()->PonerFuente(fuente);
        p.Nota()->setFocus();
    });
    connect(&p, &TPaginaNota::TamanoElegido, this, [this, &p](const QString& texto) {
        if (!v_.EventosNotaActivos)
            return;
        const double puntos = p.Nota()->PonerTamanoTexto(texto);
        // When TamanoDeTexto reads the typed text differently from a plain number conversion, the
        // box is rewritten with the points actually applied. Events are off meanwhile so that
        // rewrite does not fire TamanoElegido again.
        if (TEditorRico::TamanoDeTexto(texto) != texto.trimmed().toDouble()) {
            v_.EventosNotaActivos = false;
            p.MostrarTamano(puntos);
            v_.EventosNotaActivos = true;
        }
    });
    connect(&p, &TPaginaNota::OrdenElegida, this, &TControladorNotaDia::Ejecutar);
    connect(&p, &TPaginaNota::NotaBreveClick, this, &TControladorNotaDia::NRLabelClick);

    ui->Mensual->OnHintEvent = [this](QObject* sender, TDateTime fecha, QString& texto) {
        MensualHintEvent(sender, fecha, texto);
    };
    // A picker already set is kept; the colour dialog is installed only when none is set.
    // Cancelling the dialog gives nullopt.
    if (!v_.ElegirColorNota)
        v_.ElegirColorNota = [this](TColor actual) -> std::optional<TColor> {
            const QColor c = QColorDialog::getColor(ColorAQColor(actual), &v_);
            if (!c.isValid())
                return std::nullopt;
            return QColorAColor(c);
        };

    // Each tick returns at once unless the note is edited, so the short interval costs nothing
    // while idle.
    AutoGuardar.SetInterval(700);
    AutoGuardar.SetOnTimer([this](QObject*) { AutoGuardarTimer(); });
    AutoGuardar.SetEnabled(true);
    return *vistaDia_;
}

TDateTime TControladorNotaDia::FechaNota() const {
    // Before the first VistaDia() no session exists, and the note date is today.
    return vistaDia_ ? vistaDia_->sesion.FechaNota() : Date();
}

uint16_t TControladorNotaDia::FechaNotaAno() const {
    return static_cast<uint16_t>(YearOf(FechaNota()));
}

uint16_t TControladorNotaDia::FechaNotaMes() const {
    return static_cast<uint16_t>(AQDate(FechaNota()).month());
}

uint16_t TControladorNotaDia::FechaNotaDia() const {
    return static_cast<uint16_t>(AQDate(FechaNota()).day());
}

bool TControladorNotaDia::NotaModificada() const {
    // False while the view has not been built.
    return vistaDia_ && vistaDia_->sesion.NotaModificada();
}

void TControladorNotaDia::MostrarDia(TDateTime fecha) {
    TVistaDia& v = VistaDia();
    // The pending edit goes to the old note date before anything below moves the date.
    GuardarNotaPendiente();

    TVDRMes& mes = *ui->Mensual;
    TDatosDia datos;
    // Without a database the day's data stays default, and the panel shows only what
    // CalcularHechosDia derives from the date.
    if (v_.BasesDatos())
        datos = LeerDatosDia(*v_.BasesDatos(), fecha);
    const THechosDia h = CalcularHechosDia(fecha, mes.ComenzarDomingo, datos);
    v_.DiaMostrado = h.Dia;

    ui->HoyDia->setText(h.NumeroDia);
    ui->HoyDia2->setText(h.NumeroDia);
    ColorearHoyDia();
    DibujarLunaPanel(fecha);
    ui->HoyDiaSemana->setText(h.DiaSemana);
    ui->HoyHoroscopo->setText(h.Horoscopo);
    ui->Semana->setText(h.Semana);
    ui->DiasQueFaltan->setText(h.DiasQueFaltan);

    // The session is activated only after the panel, the format controls and the editor are
    // filled.
    v.sesion.Mostrar(fecha);
    NotaSelectionChange();
    ActivarOpcionesNota();

    // A long list of saints wraps inside its box; what still does not fit ends in "…" and is
    // read whole in the tooltip.
    MostrarAcortado(ui->SantoDia, h.Santo);
    ui->ImagenDia->setToolTip(h.HintImagenDia);
    ui->ImagenDia->setVisible(h.ImagenDia);

    pagina_.MostrarNotasBreves(h.NotasBreves, h.AltoPanelNotas);

    if (pagina_.Nota()->isVisible())
        pagina_.Nota()->setFocus();
    v.sesion.Activar();
}

void TControladorNotaDia::ColorearHoyDia() {
    TVDRMes& mes = *ui->Mensual;
    // The flag is refreshed when the month is painted, which has not happened yet at start-up.
    mes.EsFestivo = mes.ComprobarFestivo(mes.Dia.Dia, mes.Dia.Mes, mes.Dia.Anyo);
    const QColor color = ColorAQColor(mes.EsFestivo ? mes.Festivos.ColorFestivos : mes.ColorFuente);
    // The skin's style sheet colours every label of the page: the number's own one wins.
    PonerColorTexto(ui->HoyDia, color);
    // The number's box follows its digits, so that no edge of the last one is cut.
    for (QLabel* l : {ui->HoyDia, ui->HoyDia2})
        l->adjustSize();
}

bool TControladorNotaDia::LeerNota(TDateTime fecha) {
    return VistaDia().sesion.LeerNota(fecha);
}

bool TControladorNotaDia::GrabarNota(TDateTime fecha) {
    return VistaDia().sesion.GrabarNota(fecha);
}

void TControladorNotaDia::VaciarNota() {
    // The previous value is restored at the end, not forced to true, so a call made while events
    // were already off leaves them off.
    const bool eventos = v_.EventosNotaActivos;
    v_.EventosNotaActivos = false;
    const TXNotas& cfg = ConfigUsuario.TXNotas;
    QFont letra(cfg.Letra);
    // A size of zero or less in the settings falls back to 10 points.
    letra.setPointSize(cfg.Tamano > 0 ? cfg.Tamano : 10);
    pagina_.Nota()->Limpiar(letra);
    // A Windows font name resolves to the desktop's substitute (Arial: Liberation Sans).
    if (!pagina_.ElegirFuente(cfg.Letra, QFontInfo(letra).family()))
        Registrar(std::runtime_error(("Fuente no disponible: " + cfg.Letra).toStdString()),
                  QStringLiteral("Limpiar Nota"));
    pagina_.MostrarTamano(letra.pointSize());
    v_.EventosNotaActivos = eventos;
}

void TControladorNotaDia::LimpiarNota() {
    VistaDia();
    VaciarNota();
    NotaSelectionChange();
}

void TControladorNotaDia::ActivarOpcionesNota() {
    pagina_.ActivarOpcionesNota(v_.ExisteNota);
}

namespace {

// One of the month control's lists read from Data.db; a failure is logged and leaves it empty.
template <typename F> void LeerListaMes(TBasesDatos* bd, const QString& contexto, F leer) {
    // With no connected database the list is left as the caller prepared it; each caller clears or
    // replaces it.
    if (!bd || !bd->BDUS.Connected())
        return;
    try {
        leer(bd->BDUS);
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}

} // namespace

bool TControladorNotaDia::CargarFestivos() {
    VistaDia();
    TFestivos& f = ui->Mensual->Festivos;
    // Both lists are emptied first, so a closed database leaves the month with no holidays. The
    // result is always true.
    f.Variables.clear();
    f.Fijos.clear();
    LeerListaMes(v_.BasesDatos(), QStringLiteral("Cargando Festivos."),
                 [&](TVDBDatabase& bd) { LeerFestivos(bd, f.Variables, f.Fijos); });
    return true;
}

bool TControladorNotaDia::CargarFechasNotas() {
    TMarcasNotas m;
    // Read into a local that starts empty, so a closed database clears every note marker.
    LeerListaMes(v_.BasesDatos(), QStringLiteral("Cargando Fechas de Notas."),
                 [&](TVDBDatabase& bd) { m = LeerMarcasNotas(bd); });
    PonerFechasNotas(std::move(m));
    return true;
}

void TControladorNotaDia::PonerFechasNotas(TMarcasNotas marcas) {
    VistaDia();
    TEventos& eventos = ui->Mensual->Eventos;
    // Both lists are replaced whole, which keeps each date paired with its colour by position.
    eventos.Lista = std::move(marcas.Lista);
    eventos.ListaColor = std::move(marcas.ListaColor);
}

bool TControladorNotaDia::CargarCitasDiaCompleto() {
    VistaDia();
    // The appointment reminder timer AvisoCitas is stopped here and started again at the end
    // once it exists (main window timers).
    QStringList& lista = ui->Mensual->EventosEspeciales.Lista;
    lista.clear();
    LeerListaMes(v_.BasesDatos(), QStringLiteral("Cargando Citas de día completo."),
                 [&](TVDBDatabase& bd) { lista = LeerCitasDiaCompleto(bd); });
    // The markers show at once, not at the month's next repaint.
    ui->Mensual->Refrescar();
    return true;
}

void TControladorNotaDia::RecargarTrasDatos() {
    // Notes and holidays load first, so the month drawn after the appointments already has every
    // marker.
    CargarFechasNotas();
    CargarFestivos();
    // The month is drawn with every marker by the line above, and again by a new date.
    CargarCitasDiaCompleto();
    ui->Mensual->SetFecha(Date());
    MostrarDia(Date());
}

void TControladorNotaDia::DespuesDeGuardar(int guardado) {
    // The int holds a TSesionNota::TGuardado. Only Creada adds a marker: a first auto-save of a
    // new day appends that date with ColorNotaNinguno and enables the commands that need a note.
    if (static_cast<TSesionNota::TGuardado>(guardado) != TSesionNota::TGuardado::Creada)
        return;
    // The new row's marker joins the lists as reading them all again would add it, without
    // reading every note of the years (a fraction of a second on a long-time user's data).
    TEventos& eventos = ui->Mensual->Eventos;
    eventos.Lista << FormatoFecha(FechaNota());
    eventos.ListaColor << QString::number(ColorNotaNinguno);
    ui->Mensual->Refrescar();
    ActivarOpcionesNota();
}

void TControladorNotaDia::GuardarNotaPendiente() {
    DespuesDeGuardar(static_cast<int>(VistaDia().sesion.GuardarPendiente()));
}

bool TControladorNotaDia::PuedeCerrarConNota() {
    const TSesionNota& s = VistaDia().sesion;
    // Pending means an unsaved editor, or dates the session could not store.
    const auto pendiente = [&] { return NotaModificada() || !s.FechasSinGuardar().isEmpty(); };
    if (!pendiente())
        return true;
    GuardarNotaPendiente();
    if (!pendiente())
        return true;
    // The delayed warning is dropped, so it cannot open over the question.
    avisoPendiente_.clear();
    // The editor's date when it is still unsaved, otherwise the first date that failed; its rescue
    // copy, if any, is named in the question.
    const TDateTime fecha = NotaModificada() ? s.FechaNota() : s.FechasSinGuardar().first();
    const QString copia = s.CopiaDe(fecha);
    return Prompter().Preguntar(MsgCerrarConNotaSinGuardar(fecha, copia), !copia.isEmpty(), &v_);
}

void TControladorNotaDia::AutoGuardarTimer() {
    TVistaDia& v = VistaDia();
    // Nothing is saved while events are off, while the note is unchanged, or during shutdown.
    if (!v_.EventosNotaActivos || !v.sesion.NotaModificada() || Terminando)
        return;
    // The timer is off while saving, so a tick cannot start another save in the middle of this
    // one.
    AutoGuardar.SetEnabled(false);
    ui->IMGAutoguardar->show();
    DespuesDeGuardar(static_cast<int>(v.sesion.AutoGuardar()));
    ui->IMGAutoguardar->hide();
    AutoGuardar.SetEnabled(true);
}

void TControladorNotaDia::NotaChange() {
    VistaDia().sesion.Editado(pagina_.Nota()->isReadOnly());
    // A warning that is still waiting is pushed back by each edit, so it shows only after a pause
    // in typing.
    if (avisoNota_.isActive())
        avisoNota_.start();
}

// The hint reads the stored note through the repository, not the editor, so unsaved edits of the
// shown day do not appear in it.
void TControladorNotaDia::MensualHintEvent(QObject* sender, TDateTime fecha, QString& texto) {
    Q_UNUSED(sender);
    texto.clear();
    try {
        const std::optional<QByteArray> rtf = VistaDia().repositorio.Leer(fecha);
        if (!rtf)
            return;
        TEditorRico& hint = *pagina_.NotaHint();
        // The note is loaded into the separate NotaHint editor to get its plain text, leaving the
        // main editor untouched.
        hint.CargarRtf(*rtf);
        texto = hint.TextoPlano();
    } catch (const std::exception&) {
        // No note, no database or a read error all give an empty hint.
        texto.clear();
    }
}

void TControladorNotaDia::BotonBarraMenuClick(QObject* sender) {
    if (!sender || !v_.EventosNotaActivos)
        return;
    TEditorRico& nota = *pagina_.Nota();
    // The style follows the sender's check state; a sender that is neither a button nor an action
    // turns the style off.
    auto marcado = [sender] {
        if (auto* b = qobject_cast<QAbstractButton*>(sender))
            return b->isChecked();
        if (auto* a = qobject_cast<QAction*>(sender))
            return a->isChecked();
        return false;
    };
    // Tags 13–16 and 17–20 share the bold, italic, underline and strikeout actions in pairs. Any
    // tag not listed returns without refreshing the controls.
    switch (sender->property("Tag").toInt()) {
    case 0:
        nota.copy();
        break;
    case 1:
        nota.cut();
        break;
    case 2:
        nota.paste();
        break;
    case 8:
        nota.Alinear(Qt::AlignLeft);
        break;
    case 9:
        nota.Alinear(Qt::AlignHCenter);
        break;
    case 10:
        nota.Alinear(Qt::AlignRight);
        break;
    case 11:
        nota.PonerVinetas(pagina_.Vinetas());
        break;
    case 12:
        nota.PonerColorTexto(pagina_.ColorTexto());
        break;
    case 13:
    case 17:
        nota.PonerNegrita(marcado());
        break;
    case 14:
    case 18:
        nota.PonerCursiva(marcado());
        break;
    case 15:
    case 19:
        nota.PonerSubrayado(marcado());
        break;
    case 16:
    case 20:
        nota.PonerTachado(marcado());
        break;
    default:
        return;
    }
    NotaSelectionChange();
}

void TControladorNotaDia::NotaSelectionChange() {
    // Events are off while the controls show the format at the caret, so their change signals do
    // not apply it back to the text.
    const bool eventos = v_.EventosNotaActivos;
    v_.EventosNotaActivos = false;
    pagina_.MostrarFormato(pagina_.Nota()->Estado());
    v_.EventosNotaActivos = eventos;
}

void TControladorNotaDia::Ejecutar(TOrdenNota orden) {
    static const struct {
        TOrdenNota orden;
        void (TControladorNotaDia::*metodo)();
    } metodos[] = {
        {TOrdenNota::BorrarNota, &TControladorNotaDia::BorrarNotaClick},
        {TOrdenNota::NuevaNotaBreve, &TControladorNotaDia::NuevaNotaBreveClick},
        {TOrdenNota::BarraFormato, &TControladorNotaDia::BarraFormatoClick},
        {TOrdenNota::SeleccionarTodo, &TControladorNotaDia::SeleccionarTodoClick},
        {TOrdenNota::CambiarColor, &TControladorNotaDia::CambiarColorNotaClick},
        {TOrdenNota::ReestablecerColor, &TControladorNotaDia::ReestablecerColorNotaClick},
        {TOrdenNota::BuscarEnNota, &TControladorNotaDia::BuscarEnNotaClick},
        {TOrdenNota::BuscarEnTodasLasNotas, &TControladorNotaDia::BuscarEnTodasLasNotasClick},
        {TOrdenNota::CopiarAOtraFecha, &TControladorNotaDia::CopiarNotaAOtraFechaClick},
        {TOrdenNota::MoverAOtraFecha, &TControladorNotaDia::MoverNotaAOtraFechaClick},
        {TOrdenNota::Imprimir, &TControladorNotaDia::ImprimirNotaClick},
        {TOrdenNota::GuardarRtf, &TControladorNotaDia::GuardarNotaRtfClick},
        {TOrdenNota::GuardarHtml, &TControladorNotaDia::GuardarNotaHtmlClick},
    };
    // No break: each matching entry runs; each order appears once in the table, and an order not
    // in it does nothing.
    for (const auto& m : metodos)
        if (m.orden == orden)
            (this->*m.metodo)();
}

void TControladorNotaDia::BorrarNotaClick() {
    TVistaDia& v = VistaDia();
    // Asks only when ConfirmarBorrado is set in the [Notas] settings.
    if (ConfigUsuario.TXNotas.ConfirmarBorrado &&
        !Prompter().Preguntar(TextoBorrarNota, false, &v_))
        return;
    bool borrada = false;
    try {
        borrada = v.sesion.BorrarNota();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando Nota."));
    }
    // After a failed or refused deletion the controls and markers stay as they are.
    if (!borrada)
        return;
    NotaSelectionChange();
    ActivarOpcionesNota();
    // Markers are read again from the database, not edited in place.
    CargarFechasNotas();
    ui->Mensual->Refrescar();
}

void TControladorNotaDia::NuevaNotaBreveClick() {
    if (!v_.Abridores.NuevaNotaBreve) {
        Prompter().Informar(MsgModuloNoDisponible, &v_);
        return;
    }
    // Written at the session's end, the note is not read back from the closed database.
    if (v_.Abridores.NuevaNotaBreve(&v_) && !Terminando)
        MostrarDia(ui->Mensual->Fecha());
}

void TControladorNotaDia::BarraFormatoClick() {
    // Toggling the format bar also leaves the editor writable.
    pagina_.AlternarBarraFormato();
    pagina_.Nota()->setReadOnly(false);
}

void TControladorNotaDia::SeleccionarTodoClick() {
    // Selecting is no edit: the pending state of the note stays as it is.
    pagina_.Nota()->selectAll();
}

void TControladorNotaDia::AplicarColorNota(int color) {
    TVistaDia& v = VistaDia();
    try {
        v.sesion.PonerColor(color);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Color de la nota."));
    }
    // Markers are reloaded even when setting the colour threw.
    CargarFechasNotas();
    ui->Mensual->Refrescar();
}

void TControladorNotaDia::CambiarColorNotaClick() {
    VistaDia();
    if (!v_.ExisteNota || !v_.ElegirColorNota)
        return;
    // The picker starts from white, not from the note's current colour.
    if (const std::optional<TColor> color = v_.ElegirColorNota(clWhite))
        AplicarColorNota(static_cast<int>(*color));
}

void TControladorNotaDia::ReestablecerColorNotaClick() {
    VistaDia();
    if (v_.ExisteNota)
        AplicarColorNota(ColorNotaNinguno);
}

void TControladorNotaDia::BuscarEnNotaClick() {
    TVistaDia& v = VistaDia();
    // The last search is proposed; a cancel or an empty text stops here and keeps the old one.
    QString texto = v.ultimaBusqueda;
    if (!Prompter().PedirTexto(QStringLiteral("Buscar"), QStringLiteral("Buscar:"), texto, false,
                               &v_) ||
        texto.isEmpty())
        return;
    v.ultimaBusqueda = texto;
    TEditorRico& nota = *pagina_.Nota();
    // From the end of the selection, or from the start when nothing is selected.
    QTextCursor desde = nota.textCursor();
    if (!desde.hasSelection())
        desde.movePosition(QTextCursor::Start);
    else
        desde.setPosition(desde.selectionEnd());
    BuscarTextoDesde(nota, texto, TOpcionesBusqueda(), desde);
}

void TControladorNotaDia::BuscarEnTodasLasNotasClick() {
    if (!v_.Abridores.BusquedaNotas) {
        Prompter().Informar(MsgModuloNoDisponible, &v_);
        return;
    }
    // The search reads the stored notes: what was just typed goes there first.
    GuardarNotaPendiente();
    const TDateTime fecha = v_.Abridores.BusquedaNotas(&v_);
    // A date of zero or less means nothing was chosen.
    if (fecha <= 0)
        return;
    // The month control moves to the found date before the day is shown.
    ui->Mensual->SetFecha(fecha);
    ui->Mensual->Refrescar();
    MostrarDia(fecha);
}

void TControladorNotaDia::NotaAOtraFecha(bool mover) {
    if (!v_.Abridores.NotaFecha) {
        Prompter().Informar(MsgModuloNoDisponible, &v_);
        return;
    }
    // Saved first, so the copy or move takes the text just typed.
    GuardarNotaPendiente();
    const bool cambiada = v_.Abridores.NotaFecha(&v_, mover);
    // Markers are reloaded whether or not anything changed.
    CargarFechasNotas();
    ui->Mensual->Refrescar();
    // After a move the note date has no note any more: the editor shows that.
    if (cambiada && mover)
        MostrarDia(FechaNota());
}

void TControladorNotaDia::CopiarNotaAOtraFechaClick() {
    NotaAOtraFecha(false);
}

void TControladorNotaDia::MoverNotaAOtraFechaClick() {
    NotaAOtraFecha(true);
}

void TControladorNotaDia::ImprimirNotaClick() {
    VistaDia();
    // The printout reads the stored note: what was just typed goes there first.
    GuardarNotaPendiente();
    if (v_.BasesDatos())
        ImprimirNota(*v_.BasesDatos(), FechaNota(), &v_);
    // Events end up on after printing, whatever their state before.
    v_.EventosNotaActivos = true;
}

namespace {

// The file a note is saved as, proposed with the note's date as its name; the extension is
// added when the user typed none. Empty when cancelled.
QString FicheroParaNota(TDateTime fecha, const QString& titulo, const QString& filtro,
                        const QString& extension, QWidget* padre) {
    return ConExtensionPorDefecto(
        Prompter().FicheroGuardar(titulo, NombreFicheroNota(fecha), filtro, padre), extension);
}

} // namespace

// Saves the editor's current text, unsaved edits included, not the stored note.
void TControladorNotaDia::GuardarNotaRtfClick() {
    VistaDia();
    const QString ruta =
        FicheroParaNota(FechaNota(), QStringLiteral("Guardar Nota como archivo RTF"),
                        QStringLiteral("Archivos (*.rtf)"), QStringLiteral("rtf"), &v_);
    if (ruta.isEmpty())
        return;
    QString error;
    if (!GuardarNotaRTF(pagina_.Nota()->Rtf(), ruta, &error))
        Prompter().MostrarError(error, &v_);
}

void TControladorNotaDia::GuardarNotaHtmlClick() {
    VistaDia();
    const QString ruta =
        FicheroParaNota(FechaNota(), QStringLiteral("Guardar Nota como HTML"),
                        QStringLiteral("Archivos (*.htm *.html)"), QStringLiteral("htm"), &v_);
    if (ruta.isEmpty())
        return;
    TVDRBSFRTFConvert conversor;
    // The converter reads the editor itself, so unsaved edits are included.
    conversor.RTF = pagina_.Nota();
    conversor.HTMLFichero = ruta;
    QString error;
    if (!conversor.Convertir(&error))
        Prompter().MostrarError(error, &v_);
}

void TControladorNotaDia::NRLabelClick(int numero) {
    VistaDia();
    if (!v_.BasesDatos())
        return;
    const qint64 id = pagina_.IdNotaBreve(numero);
    // Zero or less means the label holds no quick note.
    if (id <= 0)
        return;
    if (ConfigUsuario.TXNotas.ConfirmarBorrado &&
        !Prompter().Preguntar(QStringLiteral("¿Desea borrar la nota corta") + QLatin1Char('\n') +
                                  pagina_.TextoNotaBreve(numero) + QStringLiteral(" ?"),
                              false, &v_))
        return;
    // Deleted straight in the database; MostrarDia then rebuilds the panel and its quick notes for
    // the month control's date.
    v_.BasesDatos()->NotasRapidas.BorrarNotaBreve(id);
    MostrarDia(ui->Mensual->Fecha());
}
