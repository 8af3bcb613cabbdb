// The main window's day view: today's panel and the day note.
#include "UZentilo.h"

#include "UBaseDatos.h"
#include "UNotaImprimir.h"
#include "UPaginaLuna.h"
#include "UPaginaNota.h"
#include "USesionNota.h"
#include "UVistaDia.h"
#include "ui_UPaginaNota.h"
#include "ui_UZentilo.h"

#include "BuscarTexto.h"
#include "EditorRico.h"
#include "RtfAHtml.h"
#include "astronomia.h"
#include "imagenluna.h"
#include "prompter.h"
#include "vdrfichero.h"

#include <QColorDialog>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <stdexcept>

namespace {

// Today's moon; turned half round in the southern hemisphere, as the moon page shows it.
void DibujarLunaPanel(QLabel* luna, TDateTime fecha) {
    // Drawing problems are only logged, so the label keeps whatever picture it had before. The
    // picture's side is the smaller of the label's two sides, so the disc fits whole; for example,
    // an 80×64 label gets a 64-pixel moon.
    try {
        // DateOf(fecha) + 0.5 is noon of the shown local day, converted to UTC, so the phase drawn
        // does not depend on the hour the day was opened.
        QImage imagen = DibujarLunaDeFecha(std::min(luna->width(), luna->height()),
                                           LocalAUtc(DateOf(fecha) + 0.5));
        // Mirroring on both axes at once is a half turn, not a reflection.
        if (!ConfigUsuario.TXZentilo.HemisferioNorte)
            imagen = imagen.mirrored(true, true);
        luna->setPixmap(QPixmap::fromImage(imagen));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Dibujando la Luna."));
    }
}

// The window's notes while Data.db may not be open yet (or failed to open).
class TRepositorioVentana : public TRepositorioNotas {
public:
    // The databases are fetched through the callable on every call, not kept, so the same
    // repository works before Data.db opens, while it is closed and after it reopens.
    explicit TRepositorioVentana(std::function<TBasesDatos*()> bd) : bd_(std::move(bd)) {}
    bool Existe(TDateTime f) override {
        return Con([&](auto& r) { return r.Existe(f); }, false);
    }
    std::optional<QByteArray> Leer(TDateTime f) override {
        return Con([&](auto& r) { return r.Leer(f); }, std::optional<QByteArray>());
    }
    // Crear has no result: its lambda returns true only so that Con can deduce a type, and Con's
    // answer is dropped.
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
    // Every note operation passes through here. Without a database object, or with BDUS not
    // connected, the caller's fallback comes back (false or an empty optional) and storage is
    // never touched; otherwise a TRepositorioNotasBD is built on the databases for this single
    // call.
    template <typename F, typename R> R Con(F f, R sinBase) {
        TBasesDatos* bd = bd_();
        if (!bd || !bd->BDUS.Connected())
            return sinBase;
        TRepositorioNotasBD r(*bd);
        return f(r);
    }
    std::function<TBasesDatos*()> bd_;
};

// A picture of the application style's standard icon, at a square size of lado pixels.
QPixmap Icono(QStyle::StandardPixmap cual, int lado) {
    return qApp->style()->standardIcon(cual).pixmap(lado, lado);
}

const QString TextoBorrarNota = QStringLiteral("¿Desea borrar la nota actual?");

} // namespace

// Built only by VistaDia(). The repository asks the window for its databases at each use, and the
// session is handed that repository and the window's two note flags.
struct TFZentilo::TVistaDia {
    TVistaDia(TFZentilo& v)
        : repositorio([&v] { return v.BasesDatos(); }),
          sesion(repositorio, v.EventosNotaActivos, v.ExisteNota) {}
    TRepositorioVentana repositorio;
    TSesionNota sesion;
    // The last text searched for in the note, offered again by the next search.
    QString ultimaBusqueda;
    // Only the first failure of a run of failed loads of the month's lists is logged.
    bool marcasFallidas = false;
};

// The deleter is defined here because TVistaDia is a complete type only in this file.
void TFZentilo::TBorrarVistaDia::operator()(TVistaDia* v) const {
    delete v;
}

// The day view is created lazily: the first call builds it and wires the editor, the menus and the
// autosave timer, and later calls just return it. Several handlers below call VistaDia() only for
// this side effect.
TFZentilo::TVistaDia& TFZentilo::VistaDia() {
    // Returning early is what keeps the connections below from being made twice.
    if (vistaDia_)
        return *vistaDia_;
    vistaDia_.reset(new TVistaDia(*this));
    TSesionNota& s = vistaDia_->sesion;
    Ui::TPaginaNota& p = *ui->PNota->ui;

    // The session never touches widgets itself: these callbacks reach the editor through the note
    // page, which the lambdas capture by reference.
    s.TextoEditor = [&p] { return p.Nota->Rtf(); };
    s.CargarEditor = [&p](const QByteArray& rtf) { p.Nota->CargarRtf(rtf); };
    s.VaciarEditor = [this] { VaciarNota(); };
    s.Registrar = [](const std::exception& e, const QString& contexto) { Registrar(e, contexto); };
    // The copy is written atomically under the user's directory for that date. The path comes back
    // on success and an empty string on failure, so the session can tell whether a copy exists.
    s.GuardarCopia = [](TDateTime fecha, const QByteArray& rtf) {
        const QString ruta = RutaCopiaNota(DirUsuario, fecha);
        return GuardarFicheroAtomico(ruta, rtf) ? ruta : QString();
    };
    // The error message names the note's date and, when there is one, the copy that was written.
    s.AvisarFallo = [this](TDateTime fecha, const QString& copia) {
        Prompter().MostrarError(MsgNotaNoGuardada(fecha, copia), this);
    };
    s.BorrarCopia = [](TDateTime fecha) { QFile::remove(RutaCopiaNota(DirUsuario, fecha)); };

    connect(p.Nota, &TEditorRico::Modificado, this, &TFZentilo::NotaChange);
    connect(ui->PLuna, &TPaginaLuna::RotacionCambiada, this,
            [this] { DibujarLunaPanel(ui->Luna, FechaNota()); });
    connect(p.Nota, &TEditorRico::FormatoCambiado, this, &TFZentilo::NotaSelectionChange);
    connect(p.Nota, &QWidget::customContextMenuRequested, this,
            [&p](const QPoint& pos) { p.MenuNota->popup(p.Nota->mapToGlobal(pos)); });

    // Menu actions and toolbar buttons share one handler, which chooses what to do from each
    // sender's "Tag" property.
    for (QAction* a :
         {p.AccionCopiar, p.AccionCortar, p.AccionPegar, p.AccionNegrita, p.AccionCursiva,
          p.AccionSubrayada, p.AccionTachada, p.AccionIzquierda, p.AccionCentrada, p.AccionDerecha})
        connect(a, &QAction::triggered, this, [this, a] { BotonBarraMenuClick(a); });
    for (QToolButton* b : {p.BotonCopiar, p.BotonCortar, p.BotonPegar, p.BotonIzquierda,
                           p.BotonCentrar, p.BotonDerecha, p.BotonVinetas, p.BotonNegrita,
                           p.BotonCursiva, p.BotonSubrayado, p.BotonTachado, p.ColorTexto})
        connect(b, &QToolButton::clicked, this, [this, b] { BotonBarraMenuClick(b); });
    // A colour picked on the page acts as a click on the ColorTexto button, so it takes the same
    // Tag path.
    connect(ui->PNota, &TPaginaNota::ColorTextoElegido, this,
            [this, &p] { BotonBarraMenuClick(p.ColorTexto); });
    // While code fills the font box, EventosNotaActivos is false, so the fill does not restyle the
    // note's text.
    connect(p.Fuentes, &QComboBox::textActivated, this, [this, &p](const QString& fuente) {
        if (!EventosNotaActivos)
            return;
        p.Nota->PonerFuente(fuente);
        p.Nota->setFocus();
    });
    // The typed size is applied, and the editor reports the size it actually used. When
    // TamanoDeTexto's reading of the text differs from the plain number in it, the box is
    // rewritten to that size with events off, so the rewrite does not apply the size again.
    auto tamano = [this, &p] {
        if (!EventosNotaActivos)
            return;
        const QString texto = p.FuentesSize->currentText();
        const double puntos = p.Nota->PonerTamanoTexto(texto);
        if (TEditorRico::TamanoDeTexto(texto) != texto.trimmed().toDouble()) {
            EventosNotaActivos = false;
            p.FuentesSize->setEditText(QString::number(puntos));
            EventosNotaActivos = true;
        }
    };
    connect(p.FuentesSize, &QComboBox::textActivated, this, tamano);

    // Each context-menu action in this table is bound to a window method with no arguments.
    const struct {
        QAction* accion;
        void (TFZentilo::*orden)();
    } ordenes[] = {
        {p.AccionBorrarNota, &TFZentilo::BorrarNotaClick},
        {p.AccionNuevaNotaBreve, &TFZentilo::NuevaNotaBreveClick},
        {p.AccionBarraFormato, &TFZentilo::BarraFormatoClick},
        {p.AccionSeleccionarTodo, &TFZentilo::SeleccionarTodoClick},
        {p.AccionCambiarColor, &TFZentilo::CambiarColorNotaClick},
        {p.AccionReestablecerColor, &TFZentilo::ReestablecerColorNotaClick},
        {p.AccionEnEstaNota, &TFZentilo::BuscarEnNotaClick},
        {p.AccionEnTodasLasNotas, &TFZentilo::BuscarEnTodasLasNotasClick},
        {p.AccionCopiarAOtraFecha, &TFZentilo::CopiarNotaAOtraFechaClick},
        {p.AccionMoverAOtraFecha, &TFZentilo::MoverNotaAOtraFechaClick},
        {p.AccionImprimirNota, &TFZentilo::ImprimirNotaClick},
        {p.AccionGuardarRtf, &TFZentilo::GuardarNotaRtfClick},
        {p.AccionGuardarHtml, &TFZentilo::GuardarNotaHtmlClick},
    };
    for (const auto& o : ordenes)
        connect(o.accion, &QAction::triggered, this, o.orden);
    connect(ui->PNota, &TPaginaNota::NotaBreveClick, this, &TFZentilo::NRLabelClick);

    // The month control's tooltip for a date is the plain text of that date's stored note.
    ui->Mensual->OnHintEvent = [this](QObject* sender, TDateTime fecha, QString& texto) {
        MensualHintEvent(sender, fecha, texto);
    };
    // The dialog is installed only when nothing has set ElegirColorNota already, so a replacement
    // set before the first VistaDia() stays. A cancelled dialog gives an invalid colour, which
    // becomes nullopt.
    if (!ElegirColorNota)
        ElegirColorNota = [this](TColor actual) -> std::optional<TColor> {
            const QColor c = QColorDialog::getColor(ColorAQColor(actual), this);
            if (!c.isValid())
                return std::nullopt;
            return QColorAColor(c);
        };
    // Style icons are used only where the form supplied no picture.
    if (ui->IMGAutoguardar->pixmap().isNull())
        ui->IMGAutoguardar->setPixmap(Icono(QStyle::SP_DialogSaveButton, 16));
    if (ui->ImagenDia->pixmap().isNull())
        ui->ImagenDia->setPixmap(Icono(QStyle::SP_MessageBoxInformation, 32));

    // Autosave is checked every 700 ms and switched on only after all the wiring is done.
    AutoGuardar.SetInterval(700);
    AutoGuardar.SetOnTimer([this](QObject*) { AutoGuardarTimer(); });
    AutoGuardar.SetEnabled(true);
    return *vistaDia_;
}

// Before the day view exists the note date is today.
TDateTime TFZentilo::FechaNota() const {
    return vistaDia_ ? vistaDia_->sesion.FechaNota() : Date();
}

// The year, month and day of the note date follow, each as an unsigned 16-bit number.
uint16_t TFZentilo::FechaNotaAno() const {
    return static_cast<uint16_t>(YearOf(FechaNota()));
}

uint16_t TFZentilo::FechaNotaMes() const {
    return static_cast<uint16_t>(AQDate(FechaNota()).month());
}

uint16_t TFZentilo::FechaNotaDia() const {
    return static_cast<uint16_t>(AQDate(FechaNota()).day());
}

// False before the day view exists: nothing can be pending then.
bool TFZentilo::NotaModificada() const {
    return vistaDia_ && vistaDia_->sesion.NotaModificada();
}

// Order matters here. The pending note is saved first, under its own date, before the session
// loads the new date into the editor.
void TFZentilo::MostrarDia(TDateTime fecha) {
    TVistaDia& v = VistaDia();
    Ui::TPaginaNota& p = *ui->PNota->ui;
    GuardarNotaPendiente();

    TVDRMes& mes = *ui->Mensual;
    TDatosDia datos;
    // Without the databases the day's data stays at its defaults, and only computed facts appear.
    if (BD)
        datos = LeerDatosDia(*BD, fecha);
    // Every text of today's panel comes from this one calculation: day number, weekday, horoscope,
    // week, days left, saints and quick notes.
    const THechosDia h = CalcularHechosDia(fecha, mes.ComenzarDomingo, datos);
    DiaMostrado = h.Dia;

    ui->HoyDia->setText(h.NumeroDia);
    ui->HoyDia2->setText(h.NumeroDia);
    ColorearHoyDia();
    DibujarLunaPanel(ui->Luna, fecha);
    ui->HoyDiaSemana->setText(h.DiaSemana);
    ui->HoyHoroscopo->setText(h.Horoscopo);
    ui->Semana->setText(h.Semana);
    ui->DiasQueFaltan->setText(h.DiasQueFaltan);

    // Once the session has loaded the note, the format buttons and the enabled menu options follow
    // its content; ActivarOpcionesNota reads ExisteNota, which loading the note sets.
    v.sesion.Mostrar(fecha);
    NotaSelectionChange();
    ActivarOpcionesNota();

    ui->SantoDia->setText(h.Santo);
    // A long list of saints wraps inside its box; what still does not fit is in the tooltip.
    ui->SantoDia->setToolTip(h.Santo);
    ui->ImagenDia->setToolTip(h.HintImagenDia);
    ui->ImagenDia->setVisible(h.ImagenDia);

    const QList<QLabel*> imagenes = {p.NRImage1, p.NRImage2, p.NRImage3, p.NRImage4, p.NRImage5};
    const QList<QLabel*> etiquetas = {p.NRLabel1, p.NRLabel2, p.NRLabel3, p.NRLabel4, p.NRLabel5};
    // Each quick-note slot is filled or cleared. For example, with 2 notes, slots 0 and 1 show
    // their picture and text, and slots 2 to 4 are emptied and hidden.
    for (int i = 0; i < MaxNotasBreves; ++i) {
        const bool hay = i < h.NotasBreves.size();
        imagenes[i]->setPixmap(hay ? ImagenNotaRapida(h.NotasBreves[i].Imagen) : QPixmap());
        etiquetas[i]->setText(hay ? h.NotasBreves[i].Texto : QString());
        // Tag 0 marks an empty slot, and NRLabelClick ignores a click on it.
        etiquetas[i]->setProperty("Tag", hay ? h.NotasBreves[i].ID : 0);
        imagenes[i]->setVisible(hay);
        etiquetas[i]->setVisible(hay);
    }
    // With no quick notes the whole panel is hidden; otherwise it takes the height the calculation
    // gave.
    if (h.NotasBreves.isEmpty()) {
        p.NRPanel->hide();
    } else {
        p.NRPanel->setFixedHeight(h.AltoPanelNotas);
        p.NRPanel->show();
    }

    if (p.Nota->isVisible())
        p.Nota->setFocus();
    // The session is activated last, after everything above has been filled in.
    v.sesion.Activar();
}

// The day number is painted in the holiday colour or the month's font colour, according to whether
// the month control's current day is a holiday.
void TFZentilo::ColorearHoyDia() {
    TVDRMes& mes = *ui->Mensual;
    // The flag is refreshed when the month is painted, which has not happened yet at start-up.
    mes.EsFestivo = mes.ComprobarFestivo(mes.Dia.Dia, mes.Dia.Mes, mes.Dia.Anyo);
    const QColor color = ColorAQColor(mes.EsFestivo ? mes.Festivos.ColorFestivos : mes.ColorFuente);
    QPalette paleta = ui->HoyDia->palette();
    paleta.setColor(QPalette::WindowText, color);
    ui->HoyDia->setPalette(paleta);
    // The skin's style sheet colours every label of the page: the number's own one wins.
    ui->HoyDia->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    // The number's box follows its digits, so that no edge of the last one is cut.
    for (QLabel* l : {ui->HoyDia, ui->HoyDia2})
        l->adjustSize();
}

bool TFZentilo::LeerNota(TDateTime fecha) {
    return VistaDia().sesion.LeerNota(fecha);
}

bool TFZentilo::GrabarNota(TDateTime fecha) {
    return VistaDia().sesion.GrabarNota(fecha);
}

// Events are switched off while the editor and its boxes are reset, then restored to their earlier
// value rather than forced on, so a caller that had them off keeps them off.
void TFZentilo::VaciarNota() {
    Ui::TPaginaNota& p = *ui->PNota->ui;
    const bool eventos = EventosNotaActivos;
    EventosNotaActivos = false;
    const TXNotas& cfg = ConfigUsuario.TXNotas;
    QFont letra(cfg.Letra);
    // A configured size of zero or less falls back to 10 points.
    letra.setPointSize(cfg.Tamano > 0 ? cfg.Tamano : 10);
    p.Nota->Limpiar(letra);
    int i = p.Fuentes->findText(cfg.Letra, Qt::MatchFixedString);
    if (i < 0) // a Windows font name resolves to the desktop's substitute (Arial: Liberation Sans)
        i = p.Fuentes->findText(QFontInfo(letra).family(), Qt::MatchFixedString);
    // When neither name is found in the box, the box keeps its selection and the miss is logged.
    if (i >= 0)
        p.Fuentes->setCurrentIndex(i);
    else
        Registrar(std::runtime_error(("Fuente no disponible: " + cfg.Letra).toStdString()),
                  QStringLiteral("Limpiar Nota"));
    // The size box shows the point size the font really got.
    p.FuentesSize->setEditText(QString::number(letra.pointSize()));
    EventosNotaActivos = eventos;
}

// VistaDia() comes first so that the editor is wired before it is emptied.
void TFZentilo::LimpiarNota() {
    VistaDia();
    VaciarNota();
    NotaSelectionChange();
}

// Options that need an existing note (delete, date, colour, search, mail, print, save) are enabled
// only while one exists.
void TFZentilo::ActivarOpcionesNota() {
    Ui::TPaginaNota& p = *ui->PNota->ui;
    for (QAction* a : {p.AccionBorrarNota, p.MenuFechaNota->menuAction(), p.AccionSeleccionarTodo,
                       p.AccionEnEstaNota, p.MenuColorNota->menuAction(), p.AccionEnviarCorreo,
                       p.AccionImprimirNota, p.AccionGuardarHtml, p.AccionGuardarRtf})
        a->setEnabled(ExisteNota);
}

namespace {

// One of the month control's lists read from Data.db; a failure is logged and leaves it empty.
template <typename F> void LeerListaMes(TBasesDatos* bd, const QString& contexto, F leer) {
    // Without a connected database nothing is read, and the list keeps whatever the caller left in
    // it.
    if (!bd || !bd->BDUS.Connected())
        return;
    try {
        leer(bd->BDUS);
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}

} // namespace

// The lists are cleared before reading, so a failed or skipped read leaves them empty rather than
// stale. The result is always true.
bool TFZentilo::CargarFestivos() {
    VistaDia();
    TFestivos& f = ui->Mensual->Festivos;
    f.Variables.clear();
    f.Fijos.clear();
    LeerListaMes(BD.get(), QStringLiteral("Cargando Festivos."),
                 [&](TVDBDatabase& bd) { LeerFestivos(bd, f.Variables, f.Fijos); });
    return true;
}

// The note markers and their colours are replaced together, so the two lists stay the same length.
bool TFZentilo::CargarFechasNotas() {
    VistaDia();
    TEventos& eventos = ui->Mensual->Eventos;
    eventos.Lista.clear();
    eventos.ListaColor.clear();
    LeerListaMes(BD.get(), QStringLiteral("Cargando Fechas de Notas."), [&](TVDBDatabase& bd) {
        const TMarcasNotas m = LeerMarcasNotas(bd);
        eventos.Lista = m.Lista;
        eventos.ListaColor = m.ListaColor;
    });
    return true;
}

bool TFZentilo::CargarCitasDiaCompleto() {
    VistaDia();
    // The appointment reminder timer AvisoCitas is stopped here and started again at the end
    // once it exists (main window timers).
    QStringList& lista = ui->Mensual->EventosEspeciales.Lista;
    // The list is cleared first, so it stays empty when there is no database or the read fails.
    lista.clear();
    LeerListaMes(BD.get(), QStringLiteral("Cargando Citas de día completo."),
                 [&](TVDBDatabase& bd) { lista = LeerCitasDiaCompleto(bd); });
    return true;
}

// The lists are reloaded before the month moves to today and repaints, and the day view comes
// last, so everything shown reflects the reloaded data.
void TFZentilo::RecargarTrasDatos() {
    CargarFechasNotas();
    CargarFestivos();
    CargarCitasDiaCompleto();
    ui->Mensual->SetFecha(Date());
    ui->Mensual->Refrescar();
    MostrarDia(Date());
}

// Only a save that created a new note row changes the markers; saving an existing note leaves them
// as they were.
void TFZentilo::DespuesDeGuardar(int guardado) {
    if (static_cast<TSesionNota::TGuardado>(guardado) != TSesionNota::TGuardado::Creada)
        return;
    // The new row's marker joins the lists as reading them all again would add it, without
    // reading every note of the years (a fraction of a second on a long-time user's data).
    TEventos& eventos = ui->Mensual->Eventos;
    // The new note gets the "no colour" marker, which is how a note reads until a colour is set
    // for it.
    eventos.Lista << FormatoFecha(FechaNota());
    eventos.ListaColor << QString::number(ColorNotaNinguno);
    ui->Mensual->Refrescar();
    ActivarOpcionesNota();
}

void TFZentilo::GuardarNotaPendiente() {
    // Whatever the save did (nothing, updated or created) is handed to DespuesDeGuardar, which
    // updates the markers for a creation.
    DespuesDeGuardar(static_cast<int>(VistaDia().sesion.GuardarPendiente()));
}

// Closing is allowed when nothing is pending, or when saving now succeeds. Otherwise the user is
// asked, and the question names the date and any copy that was written.
bool TFZentilo::PuedeCerrarConNota() {
    if (!NotaModificada())
        return true;
    GuardarNotaPendiente();
    if (!NotaModificada())
        return true;
    const TSesionNota& s = VistaDia().sesion;
    return Prompter().Preguntar(MsgCerrarConNotaSinGuardar(s.FechaNota(), s.CopiaPendiente()),
                                !s.CopiaPendiente().isEmpty(), this);
}

// Autosave is skipped while code fills the editor, while nothing is modified, or during
// termination. The timer is off during the save so that a slow save cannot start another, and the
// icon is visible only meanwhile.
void TFZentilo::AutoGuardarTimer() {
    TVistaDia& v = VistaDia();
    if (!EventosNotaActivos || !v.sesion.NotaModificada() || Terminando)
        return;
    AutoGuardar.SetEnabled(false);
    ui->IMGAutoguardar->show();
    DespuesDeGuardar(static_cast<int>(v.sesion.AutoGuardar()));
    ui->IMGAutoguardar->hide();
    AutoGuardar.SetEnabled(true);
}

// The session is told about each edit, together with whether the editor is read-only.
void TFZentilo::NotaChange() {
    VistaDia().sesion.Editado(ui->PNota->ui->Nota->isReadOnly());
}

// The tooltip reads the stored note, not the editor's contents. The hidden NotaHint editor turns
// the RTF into plain text, and the text stays empty when there is no note or no database, or when
// reading fails.
void TFZentilo::MensualHintEvent(QObject* sender, TDateTime fecha, QString& texto) {
    Q_UNUSED(sender);
    texto.clear();
    try {
        const std::optional<QByteArray> rtf = VistaDia().repositorio.Leer(fecha);
        if (!rtf)
            return;
        TEditorRico& hint = *ui->PNota->ui->NotaHint;
        hint.CargarRtf(*rtf);
        texto = hint.TextoPlano();
    } catch (const std::exception&) {
        texto.clear();
    }
}

// The action is chosen by the sender's Tag. Tags 13–16 and 17–20 both set bold, italic, underline
// and strike-through from the sender's checked state. An unknown tag returns before the button
// states are refreshed.
void TFZentilo::BotonBarraMenuClick(QObject* sender) {
    if (!sender || !EventosNotaActivos)
        return;
    Ui::TPaginaNota& p = *ui->PNota->ui;
    TEditorRico& nota = *p.Nota;
    // Buttons and actions both have a checked state; any other sender counts as unchecked.
    auto marcado = [sender] {
        if (auto* b = qobject_cast<QAbstractButton*>(sender))
            return b->isChecked();
        if (auto* a = qobject_cast<QAction*>(sender))
            return a->isChecked();
        return false;
    };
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
        nota.PonerVinetas(p.BotonVinetas->isChecked());
        break;
    case 12:
        nota.PonerColorTexto(ui->PNota->ColorTexto());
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

// Button and box states are set with events off, so that checking them here does not apply
// formatting back to the text.
void TFZentilo::NotaSelectionChange() {
    Ui::TPaginaNota& p = *ui->PNota->ui;
    const bool eventos = EventosNotaActivos;
    EventosNotaActivos = false;
    const TEditorRico::TEstadoFormato e = p.Nota->Estado();
    const struct {
        QToolButton* boton;
        QAction* accion;
        bool si;
    } estilos[] = {
        {p.BotonNegrita, p.AccionNegrita, e.negrita},
        {p.BotonCursiva, p.AccionCursiva, e.cursiva},
        {p.BotonSubrayado, p.AccionSubrayada, e.subrayado},
        {p.BotonTachado, p.AccionTachada, e.tachado},
        {p.BotonIzquierda, p.AccionIzquierda,
         !(e.alineacion & (Qt::AlignHCenter | Qt::AlignRight))},
        {p.BotonCentrar, p.AccionCentrada, bool(e.alineacion & Qt::AlignHCenter)},
        {p.BotonDerecha, p.AccionDerecha, bool(e.alineacion & Qt::AlignRight)},
    };
    for (const auto& s : estilos) {
        s.boton->setChecked(s.si);
        s.accion->setChecked(s.si);
    }
    p.BotonVinetas->setChecked(e.vinetas);
    // An empty font name, a size of zero or less, or an invalid colour leaves that control as it
    // was.
    if (!e.fuente.isEmpty())
        p.Fuentes->setEditText(e.fuente);
    if (e.tamano > 0)
        p.FuentesSize->setEditText(QString::number(e.tamano));
    if (e.color.isValid())
        ui->PNota->SetColorTexto(e.color);
    EventosNotaActivos = eventos;
}

// The confirmation is asked only when the settings require it. Failures are logged, and the
// markers are reloaded only when the note was really deleted.
void TFZentilo::BorrarNotaClick() {
    TVistaDia& v = VistaDia();
    if (ConfigUsuario.TXNotas.ConfirmarBorrado &&
        !Prompter().Preguntar(TextoBorrarNota, false, this))
        return;
    bool borrada = false;
    try {
        borrada = v.sesion.BorrarNota();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando Nota."));
    }
    if (!borrada)
        return;
    NotaSelectionChange();
    ActivarOpcionesNota();
    CargarFechasNotas();
    ui->Mensual->Refrescar();
}

// The module may not be available. When its window reports a change, the month's current date is
// shown again with its quick notes.
void TFZentilo::NuevaNotaBreveClick() {
    if (!Abridores.NuevaNotaBreve) {
        Prompter().Informar(MsgModuloNoDisponible, this);
        return;
    }
    if (Abridores.NuevaNotaBreve(this))
        MostrarDia(ui->Mensual->Fecha());
}

// The format bar is toggled. Its height is fixed to the two toolbars' preferred heights plus 4
// pixels, and the editor is made writable.
void TFZentilo::BarraFormatoClick() {
    Ui::TPaginaNota& p = *ui->PNota->ui;
    p.BarraNota->setVisible(!p.BarraNota->isVisible());
    p.BarraNota->setFixedHeight(p.BarraNota1->sizeHint().height() +
                                p.BarraNota2->sizeHint().height() + 4);
    p.Nota->setReadOnly(false);
}

void TFZentilo::SeleccionarTodoClick() {
    // Selecting is no edit: the pending state of the note stays as it is.
    ui->PNota->ui->Nota->selectAll();
}

// A colour that failed to be stored is logged, but the markers are reloaded from the database
// anyway, so the month shows what was actually stored.
void TFZentilo::AplicarColorNota(int color) {
    TVistaDia& v = VistaDia();
    try {
        v.sesion.PonerColor(color);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Color de la nota."));
    }
    CargarFechasNotas();
    ui->Mensual->Refrescar();
}

void TFZentilo::CambiarColorNotaClick() {
    VistaDia();
    if (!ExisteNota || !ElegirColorNota)
        return;
    // The dialog opens on white, not on the note's current colour.
    if (const std::optional<TColor> color = ElegirColorNota(clWhite))
        AplicarColorNota(static_cast<int>(*color));
}

void TFZentilo::ReestablecerColorNotaClick() {
    VistaDia();
    // Resetting stores the "no colour" value, which is the marker that new notes get.
    if (ExisteNota)
        AplicarColorNota(ColorNotaNinguno);
}

// The last search text is offered again. It is remembered only when the dialog is accepted with
// text in it.
void TFZentilo::BuscarEnNotaClick() {
    TVistaDia& v = VistaDia();
    QString texto = v.ultimaBusqueda;
    if (!Prompter().PedirTexto(QStringLiteral("Buscar"), QStringLiteral("Buscar:"), texto, false,
                               this) ||
        texto.isEmpty())
        return;
    v.ultimaBusqueda = texto;
    TEditorRico& nota = *ui->PNota->ui->Nota;
    // From the end of the selection, or from the start when nothing is selected.
    QTextCursor desde = nota.textCursor();
    if (!desde.hasSelection())
        desde.movePosition(QTextCursor::Start);
    else
        desde.setPosition(desde.selectionEnd());
    BuscarTextoDesde(nota, texto, TOpcionesBusqueda(), desde);
}

// A result of zero or less from the search window means no note was chosen.
void TFZentilo::BuscarEnTodasLasNotasClick() {
    if (!Abridores.BusquedaNotas) {
        Prompter().Informar(MsgModuloNoDisponible, this);
        return;
    }
    // The search reads the stored notes: what was just typed goes there first.
    GuardarNotaPendiente();
    const TDateTime fecha = Abridores.BusquedaNotas(this);
    if (fecha <= 0)
        return;
    ui->Mensual->SetFecha(fecha);
    ui->Mensual->Refrescar();
    MostrarDia(fecha);
}

// The stored note is copied or moved by the module's window, so the pending text is saved first.
// The markers are reloaded whether or not anything changed.
void TFZentilo::NotaAOtraFecha(bool mover) {
    if (!Abridores.NotaFecha) {
        Prompter().Informar(MsgModuloNoDisponible, this);
        return;
    }
    GuardarNotaPendiente();
    const bool cambiada = Abridores.NotaFecha(this, mover);
    CargarFechasNotas();
    ui->Mensual->Refrescar();
    // After a move the note date has no note any more: the editor shows that.
    if (cambiada && mover)
        MostrarDia(FechaNota());
}

void TFZentilo::CopiarNotaAOtraFechaClick() {
    NotaAOtraFecha(false);
}

void TFZentilo::MoverNotaAOtraFechaClick() {
    NotaAOtraFecha(true);
}

// Printing happens only while the databases are open. Afterwards EventosNotaActivos is set to true
// whatever it was before.
void TFZentilo::ImprimirNotaClick() {
    VistaDia();
    // The printout reads the stored note: what was just typed goes there first.
    GuardarNotaPendiente();
    if (BD)
        ImprimirNota(*BD, FechaNota(), this);
    EventosNotaActivos = true;
}

namespace {

// The file a note is saved as, proposed with the note's date as its name; the extension is
// added when the user typed none. Empty when cancelled.
QString FicheroParaNota(TDateTime fecha, const QString& titulo, const QString& filtro,
                        const QString& extension, QWidget* padre) {
    // An empty path from a cancelled dialog stays empty.
    return ConExtensionPorDefecto(
        Prompter().FicheroGuardar(titulo, NombreFicheroNota(fecha), filtro, padre), extension);
}

} // namespace

void TFZentilo::GuardarNotaRtfClick() {
    VistaDia();
    const QString ruta =
        FicheroParaNota(FechaNota(), QStringLiteral("Guardar Nota como archivo RTF"),
                        QStringLiteral("Archivos (*.rtf)"), QStringLiteral("rtf"), this);
    if (ruta.isEmpty())
        return;
    QString error;
    // RTF is written straight from the editor's contents, including text not yet saved to the
    // database.
    if (!GuardarNotaRTF(ui->PNota->ui->Nota->Rtf(), ruta, &error))
        Prompter().MostrarError(error, this);
}

void TFZentilo::GuardarNotaHtmlClick() {
    VistaDia();
    const QString ruta =
        FicheroParaNota(FechaNota(), QStringLiteral("Guardar Nota como HTML"),
                        QStringLiteral("Archivos (*.htm *.html)"), QStringLiteral("htm"), this);
    if (ruta.isEmpty())
        return;
    // The converter reads from the editor widget and writes the HTML file at ruta.
    TVDRBSFRTFConvert conversor;
    conversor.RTF = ui->PNota->ui->Nota;
    conversor.HTMLFichero = ruta;
    QString error;
    if (!conversor.Convertir(&error))
        Prompter().MostrarError(error, this);
}

// The quick notes are numbered from 1 to 5 and matched to their labels. Nothing happens without
// the databases or for an empty slot, whose Tag is 0.
void TFZentilo::NRLabelClick(int numero) {
    VistaDia();
    Ui::TPaginaNota& p = *ui->PNota->ui;
    const QList<QLabel*> etiquetas = {p.NRLabel1, p.NRLabel2, p.NRLabel3, p.NRLabel4, p.NRLabel5};
    if (numero < 1 || numero > etiquetas.size() || !BD)
        return;
    QLabel* etiqueta = etiquetas[numero - 1];
    const qint64 id = etiqueta->property("Tag").toLongLong();
    if (id <= 0)
        return;
    if (ConfigUsuario.TXNotas.ConfirmarBorrado &&
        !Prompter().Preguntar(QStringLiteral("¿Desea borrar la nota corta") + QLatin1Char('\n') +
                                  etiqueta->text() + QStringLiteral(" ?"),
                              false, this))
        return;
    // After the deletion the month's current date is shown again, which refills or hides the
    // quick-note slots.
    BD->NotasRapidas.BorrarNotaBreve(id);
    MostrarDia(ui->Mensual->Fecha());
}
