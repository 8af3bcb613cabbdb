/*
 * Builds the wallpaper calendar dialog. It reads the [Fondo] settings into the controls, loads the
 * user's picture, and on each change recomposes that picture fitted to the screen with the
 * calendar panel pasted on it. Opening runs from the constructor through FormCreate, which leaves
 * valido_ false and returns early when the picture is missing or unreadable. cargando_ stays true
 * until the controls are filled, so their signals do not recompose. CrearFondo only works once the
 * window is visible, because the calendar block is grabbed from the painted panel.
 * BotonAplicarClick stores the settings, saves the composed picture under the next name, installs
 * it on the desktop and removes the other composed files.
 */
#include "UFondoPantalla.h"
#include "ui_UFondoPantalla.h"

#include "ComposicionFondo.h"
#include "Constantes.h"
#include "FicherosFondo.h"
#include "UBaseDatos.h"
#include "UDisposicion.h"
#include "UMenuPrincipal.h"
#include "UVistaDia.h"
#include "UZentilo.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "vdrfecha.h"
#include "vdrlog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolTip>
#include <stdexcept>

namespace {

// One step of the opening on its own: a failure is logged with its context and the next follows.
template <class F> void Paso(const QString& contexto, F&& paso) {
    // Only std::exception is caught here; any other exception still propagates out of the opening.
    try {
        paso();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}

const QString MsgFondoNoGuardado =
    QStringLiteral("No se ha podido guardar la imagen del fondo de escritorio.");
const QString MsgFondoNoAplicado =
    QStringLiteral("El escritorio no ha aceptado el fondo de pantalla: ");

// When Qt reports no primary screen, the size falls back to 800 x 600.
QSize Pantalla() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(800, 600);
}

// Gives text such as "1920x1080"; FormCreate compares two of these strings to decide whether the
// adjustment tab is shown.
QString Resolucion(QSize s) {
    return QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height());
}

struct TColorConNombre {
    TColor Color;
    const char* Nombre;
};
// The sixteen colours offered in every colour combo. Each item's data is the TColor, which Color
// and PonerColor use to map between combo index and colour.
const TColorConNombre ColoresBasicos[] = {
    {clBlack, "Negro"},  {clMaroon, "Granate"}, {clGreen, "Verde"},     {clOlive, "Oliva"},
    {clNavy, "Marino"},  {clPurple, "Púrpura"}, {clTeal, "Turquesa"},   {clGray, "Gris"},
    {clSilver, "Plata"}, {clRed, "Rojo"},       {clLime, "Lima"},       {clYellow, "Amarillo"},
    {clBlue, "Azul"},    {clFuchsia, "Fucsia"}, {clAqua, "Aguamarina"}, {clWhite, "Blanco"},
};

// A 16 x 16 swatch filled with the colour, used as a combo item's icon.
QIcon Muestra(TColor color) {
    QPixmap p(16, 16);
    p.fill(ColorAQColor(color));
    return QIcon(p);
}

void ColorEtiqueta(QLabel* l, TColor color) {
    // The label's font lives in its style sheet: keep it, replace only the colour.
    QString estilo = l->property("estiloBase").toString();
    // The first call keeps the designer's style sheet in the "estiloBase" property, and later
    // calls start from that copy. Repeated colour changes therefore replace the colour instead of
    // piling up " color:" declarations.
    if (estilo.isEmpty()) {
        estilo = l->styleSheet();
        l->setProperty("estiloBase", estilo);
    }
    l->setStyleSheet(estilo + QStringLiteral(" color: %1;").arg(ColorAQColor(color).name()));
}

// The day number is Arial 96 px bold in a 129-pixel label; where Arial is missing, its
// substitute may be wider: the size comes down until the widest day of a month fits.
void EncajarNumeroDia(QLabel* l) {
    const QString estilo = l->styleSheet();
    const QLatin1String tamano("font-size: 96px;");
    // A label whose sheet does not hold exactly "font-size: 96px;" is left as it is.
    if (!estilo.contains(tamano))
        return;
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    int pixeles = 96;
    // Width of the widest of the numbers 1 to 31 at px pixels, so whichever two-digit number is
    // widest in the actual font decides.
    const auto ancho = [&f](int px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        int mayor = 0;
        for (int dia = 1; dia <= 31; ++dia)
            mayor = std::max(mayor, fm.horizontalAdvance(QString::number(dia)));
        return mayor;
    };
    // Steps down one pixel at a time and stops at 12 px even if that still does not fit. For
    // example, if the widest number measures 140 px at 96 px in a 129-pixel label, the size
    // shrinks until that number measures at most 129.
    while (pixeles > 12 && ancho(pixeles) > l->width())
        --pixeles;
    QString nuevo = estilo;
    nuevo.replace(tamano, QStringLiteral("font-size: %1px;").arg(pixeles));
    l->setStyleSheet(nuevo);
}

} // namespace

// The colour combos are filled before FormCreate so PonerColor finds the stored colours among the
// items. The connections are made before FormCreate too, but cargando_ (true from its initializer)
// keeps their handlers from recomposing while the settings load.
TFFondoPantalla::TFFondoPantalla(TBasesDatos* bd, QWidget* padre, TFondoEscritorio escritorio)
    : QDialog(padre), ui(std::make_unique<Ui::TFFondoPantalla>()), bd_(bd),
      escritorio_(std::move(escritorio)) {
    ui->setupUi(this);
    AplicarSkin(this);
    EncajarNumeroDia(ui->HoyDia);
    EncajarNumeroDia(ui->HoyDia2);
    for (QComboBox* c : {ui->CTexto, ui->CFestivos, ui->CDiaActual, ui->CI, ui->CF})
        for (const TColorConNombre& b : ColoresBasicos)
            c->addItem(Muestra(b.Color), QString::fromUtf8(b.Nombre), b.Color);

    connect(ui->BotonAplicar, &QPushButton::clicked, this, &TFFondoPantalla::BotonAplicarClick);
    connect(ui->ImagenAyuda, &QToolButton::clicked, this,
            [] { MostrarAyuda(TemasAyuda::FondoEscritorio); });
    connect(ui->Activar, &QCheckBox::toggled, this, [this] { Recomponer(); });
    connect(ui->AjustarPantalla, &QCheckBox::toggled, this, &TFFondoPantalla::AjustarPantallaClick);
    connect(ui->CheckProporcional, &QCheckBox::toggled, this, [this] {
        MostrarPaginaPosicion();
        Recomponer();
    });
    for (QSpinBox* s : {ui->MI, ui->MS, ui->PMI, ui->PMS})
        connect(s, &QSpinBox::valueChanged, this, [this] { Recomponer(); });
    for (QComboBox* c : {ui->CTexto, ui->CFestivos, ui->CDiaActual})
        connect(c, &QComboBox::currentIndexChanged, this, &TFFondoPantalla::ColorClick);
    // The gradient shows at the next composition.
    for (QComboBox* c : {ui->CI, ui->CF})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { update(); });
    // While dragging, only a tooltip with the value is shown; the composition waits for the
    // release.
    connect(ui->STransparencia, &QSlider::sliderMoved, this, [this](int v) {
        QToolTip::showText(QCursor::pos(), QString::number(v), ui->STransparencia);
    });
    connect(ui->STransparencia, &QSlider::sliderReleased, this,
            [this] { CambiarTransparencia(ui->STransparencia->value()); });
    // A click on the groove or a key moves it without a drag: that counts as a release too.
    connect(ui->STransparencia, &QSlider::valueChanged, this, [this](int v) {
        // Drags are handled by sliderReleased. Values set while loading must neither recompose nor
        // overwrite the stored transparency, hence both checks.
        if (!cargando_ && !ui->STransparencia->isSliderDown())
            CambiarTransparencia(v);
    });
    // The dialog is the menu's parent, so the menu is freed with it.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuTransparencia"));
    menu->addActions({ui->AccionCentrar, ui->AccionMasClaro, ui->AccionMasOscuro});
    connect(ui->STransparencia, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(ui->STransparencia->mapToGlobal(p)); });
    // The context-menu actions jump straight to 0, -255 or 255.
    connect(ui->AccionCentrar, &QAction::triggered, this, [this] { CambiarTransparencia(0); });
    connect(ui->AccionMasClaro, &QAction::triggered, this, [this] { CambiarTransparencia(-255); });
    connect(ui->AccionMasOscuro, &QAction::triggered, this, [this] { CambiarTransparencia(255); });
    FormCreate();
}

TFFondoPantalla::~TFFondoPantalla() = default;

void TFFondoPantalla::FormCreate() {
    // Set again so that signals raised while the controls are filled are ignored.
    cargando_ = true;
    Paso(QStringLiteral("Cargando imagen de ayuda del fondo de pantalla."), [&] {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        // A failure to load the help icon is only logged; the opening goes on.
        ui->ImagenAyuda->setIcon(QPixmap::fromImage(vdrg.PNG(2616)));
    });
    // With a desktop's frame (title bar and borders) it fits an 800 x 600 screen.
    setFixedSize(792, 571);
    ui->Paginas->setCurrentIndex(0);
    const QSize pantalla = Pantalla();
    // The block's left and top offsets are bounded by the screen size less the block size;
    // LeerConfiguracion may raise these maxima to hold a stored value.
    ui->MI->setMaximum(pantalla.width() - AnchoBloqueFondo + 1);
    ui->MS->setMaximum(pantalla.height() - AltoBloqueFondo + 1);

    QString escritorio;
    // If reading the desktop's picture fails, escritorio stays empty.
    Paso(MsgFondoObteniendoNombre, [&] { escritorio = FondoEscritorioActual(escritorio_); });
    Paso(MsgFondoObteniendoDatos, [&] {
        LeerConfiguracion();
        ui->ResolucionPantalla->setText(Resolucion(pantalla));
    });
    // The picture to compose from, chosen by FondoDefinido from the desktop's current picture, the
    // configured location and the user folder.
    fondoDefinido_ = ::FondoDefinido(escritorio, ConfigUsuario.TXFondo.Ubicacion, DirUsuario);

    // With no file, the user is told and the method returns. valido_ stays false and cargando_
    // stays true, so every handler that checks them does nothing.
    if (fondoDefinido_.isEmpty() || !QFileInfo(fondoDefinido_).isFile()) {
        Prompter().Informar(MsgSinFondo, parentWidget());
        return;
    }
    bool legible = false;
    Paso(MsgFondoCargandoImagenes, [&] {
        // An unreadable file gives a null image, which makes legible false below.
        imagen_ = QImage(fondoDefinido_);
        if (!imagen_.isNull())
            ui->F->setPixmap(QPixmap::fromImage(imagen_.scaled(
                ui->F->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        const QString compuesto = UltimoFondoCompuesto(DirUsuario);
        if (ui->Activar->isChecked() && !compuesto.isEmpty())
            ui->FX->setPixmap(QPixmap(compuesto).scaled(ui->FX->size() - QSize(2, 2)));
        ui->ResolucionFondo->setText(Resolucion(imagen_.size()));
        // The adjustment tab appears only when the picture's size differs from the screen's, e.g.
        // 1024x768 against 1920x1080.
        ui->Paginas->setTabVisible(ui->Paginas->indexOf(ui->PaginaAjustes),
                                   ui->ResolucionFondo->text() != ui->ResolucionPantalla->text());
        legible = !imagen_.isNull() && imagen_.width() > 0 && imagen_.height() > 0;
    });
    if (!legible) {
        Prompter().Informar(MsgFondoNoValido, parentWidget());
        return;
    }
    // Order matters here. valido_ is set before the month is prepared, and cargando_ is cleared
    // last. The CrearFondo call that follows does nothing while the window is still hidden, so
    // showEvent does the first composition.
    valido_ = true;
    PrepararMes();
    MostrarHoy();
    // The month control stays disabled except around its repaints in ColoresTexto and CrearFondo.
    ui->Mes->setEnabled(false);
    cargando_ = false;
    CrearFondo();
}

// Called while cargando_ is true, so setting these controls starts no recomposition.
void TFFondoPantalla::LeerConfiguracion() {
    const TXFondo& f = ConfigUsuario.TXFondo;
    ui->Activar->setChecked(f.Activado);
    ui->AjustarPantalla->setChecked(f.Ajustar);
    ui->CheckProporcional->setChecked(f.Proporcional);
    // Proportional fitting can only be chosen when fitting to the screen is on.
    ui->CheckProporcional->setEnabled(f.Ajustar);
    MostrarPaginaPosicion();
    ui->STransparencia->setValue(f.Transparencia);
    const std::pair<QSpinBox*, int> margenes[] = {
        {ui->MI, f.MI}, {ui->MS, f.MS}, {ui->PMI, f.PMI}, {ui->PMS, f.PMS}};
    for (const auto& [s, v] : margenes) {
        // A stored margin above the screen-based maximum raises the maximum instead of being
        // clipped by setValue.
        s->setMaximum(std::max(s->maximum(), v));
        s->setValue(v);
    }
    // Colours not among the sixteen are added to the combo by PonerColor.
    PonerColor(ui->CTexto, f.ColorTexto);
    PonerColor(ui->CFestivos, f.ColorFestivos);
    PonerColor(ui->CDiaActual, f.ColorDiaActual);
    PonerColor(ui->CI, f.ColorInicial);
    PonerColor(ui->CF, f.ColorFinal);
}

void TFFondoPantalla::PrepararMes() {
    TVDRMes& m = *ui->Mes;
    const TXSkin& skin = ConfigUsuario.TXSkin;
    const TXZentilo& z = ConfigUsuario.TXZentilo;
    // The month's colours come from the skin when the user chose their own, otherwise from the
    // window layout's colour table.
    if (skin.ColorUsuario) {
        m.ColorInicial = skin.ColorInicial;
        m.ColorFinal = skin.ColorFinal;
        m.Eventos.ColorEventos = skin.ColorEventos;
        m.Festivos.ColorFestivos = skin.ColorFestivos;
    } else {
        m.ColorInicial = DisposicionVentana.Colores[dcInicial];
        m.ColorFinal = DisposicionVentana.Colores[dcFinal];
        m.Eventos.ColorEventos = DisposicionVentana.Colores[dcEventos];
        m.Festivos.ColorFestivos = DisposicionVentana.Colores[dcFestivos];
    }
    m.ComenzarDomingo = z.ComenzarDomingo;
    m.MostrarSemanas = z.MostrarNumerosSemana;
    m.DibujarLineas = z.Malla;
    m.Flat = z.Flat;
    m.Transparent = true;
    m.Festivos.Sabados = z.Sabados;
    m.Festivos.ColorFestivos = skin.ColorFestivos;
    m.Festivos.ShowJuevesSanto = z.JuevesSanto;
    m.Festivos.ShowViernesSanto = z.ViernesSanto;
    m.Festivos.ShowLunesPascua = z.LunesDePascua;
    m.Titulo.MostrarBotones = false;
    // Nothing on a wallpaper can be clicked.
    m.MostrarHoy = false;
    // No events are drawn on the wallpaper month. Only holidays are read, and only from a
    // connected database.
    m.Eventos.Lista.clear();
    m.Eventos.ListaColor.clear();
    m.EventosEspeciales.Lista.clear();
    if (bd_ && bd_->BDUS.Connected())
        Paso(MsgFondoCargandoFechas,
             [&] { LeerFestivos(bd_->BDUS, m.Festivos.Variables, m.Festivos.Fijos); });
}

void TFFondoPantalla::MostrarHoy() {
    TVDRMes& m = *ui->Mes;
    const TDateTime hoy = Date();
    m.setEnabled(true);
    m.SetFecha(hoy);
    m.RecalcularDia();
    m.Refrescar();
    ui->Luna->SetFecha(hoy);
    ui->Luna->SetRotacion(ConfigUsuario.TXZentilo.HemisferioNorte ? 0 : 2);

    TDatosDia datos;
    // Without a database, the day's facts are computed from a default TDatosDia.
    if (bd_)
        datos = LeerDatosDia(*bd_, hoy);
    const THechosDia h = CalcularHechosDia(hoy, m.ComenzarDomingo, datos);
    ui->HoyDia->setText(h.NumeroDia);
    ui->HoyDia2->setText(h.NumeroDia);
    ui->HoyHoroscopo->setVisible(ConfigUsuario.TXZentilo.MostrarHoroscopo);
    ui->HoyHoroscopo->setText(h.Horoscopo);
    ui->HoyDiaSemana->setText(h.DiaSemana);
    ui->Semana->setText(h.Semana);
    ui->DiasQueFaltan->setText(h.DiasQueFaltan);
    ui->SantoDia->setText(h.Santo);
    ui->SantoDia->setVisible(ConfigUsuario.TXSantoral.Mostrar);
    // The big day number takes the holiday colour when today is a holiday, otherwise the text
    // colour.
    m.EsFestivo = m.ComprobarFestivo(m.Dia.Dia, m.Dia.Mes, m.Dia.Anyo);
    ColorEtiqueta(ui->HoyDia, m.EsFestivo ? m.Festivos.ColorFestivos : m.ColorFuente);
}

void TFFondoPantalla::MostrarPaginaPosicion() {
    // The position tab shows only when proportional fitting is both enabled (fitting on) and
    // checked; CrearFondo may hide it again from the geometry.
    const bool ver = ui->CheckProporcional->isEnabled() && ui->CheckProporcional->isChecked();
    ui->Paginas->setTabVisible(ui->Paginas->indexOf(ui->PaginaPosicion), ver);
}

void TFFondoPantalla::AjustarPantallaClick() {
    ui->CheckProporcional->setEnabled(ui->AjustarPantalla->isChecked());
    MostrarPaginaPosicion();
    Recomponer();
}

void TFFondoPantalla::Recomponer() {
    if (!cargando_)
        CrearFondo();
}

// Copies the three combo colours into the month control and repaints it, enabling the control only
// for the Refrescar call. The other day labels then take the text colour.
void TFFondoPantalla::ColoresTexto() {
    TVDRMes& m = *ui->Mes;
    m.ColorFuente = Color(ui->CTexto);
    m.Festivos.ColorFestivos = Color(ui->CFestivos);
    m.ColorDiaActual = Color(ui->CDiaActual);
    m.setEnabled(true);
    m.Refrescar();
    m.setEnabled(false);
    m.EsFestivo = m.ComprobarFestivo(m.Dia.Dia, m.Dia.Mes, m.Dia.Anyo);
    ColorEtiqueta(ui->HoyDia, m.EsFestivo ? m.Festivos.ColorFestivos : m.ColorFuente);
    for (QLabel* l :
         {ui->HoyDiaSemana, ui->HoyHoroscopo, ui->DiasQueFaltan, ui->Semana, ui->SantoDia})
        ColorEtiqueta(l, m.ColorFuente);
}

void TFFondoPantalla::ColorClick() {
    // Colour changes made while loading are ignored; the opening composes once at the end.
    if (cargando_)
        return;
    ColoresTexto();
    CrearFondo();
}

void TFFondoPantalla::CambiarTransparencia(int valor) {
    {
        // Blocked so that setting the value does not come back through valueChanged into this
        // method; the blocker ends with the inner scope.
        const QSignalBlocker b(ui->STransparencia);
        ui->STransparencia->setValue(valor);
    }
    ConfigUsuario.TXFondo.Transparencia = valor;
    // When ColorTextoTrasTransparencia returns a colour, putting it in CTexto raises
    // currentIndexChanged, and ColorClick then recomposes.
    if (const std::optional<TColor> nuevo = ColorTextoTrasTransparencia(valor, Color(ui->CTexto)))
        PonerColor(ui->CTexto, *nuevo); // recomposes through its own handler
    else
        Recomponer();
}

TColor TFFondoPantalla::Color(QComboBox* combo) const {
    // Item data holds the TColor as an int; a combo with no current item gives 0.
    return combo->currentData().toInt();
}

void TFFondoPantalla::PonerColor(QComboBox* combo, TColor color) {
    int i = combo->findData(color);
    // For example, a stored colour outside the sixteen gets an item named by ColorToString at the
    // end of the list, which is then selected.
    if (i < 0) {
        // A colour of an older release that is not in the list stays choosable.
        combo->addItem(Muestra(color), ColorToString(color), color);
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

void TFFondoPantalla::CrearFondo() {
    // The block is captured from the panel as it is painted: nothing before it can be.
    if (cargando_ || !valido_ || !isVisible())
        return;
    const QSize pantalla = Pantalla();
    // The settings as the controls now hold them, not yet stored.
    const TXFondo f = ValoresControles();
    const TOpcionesFondo o{f.Ajustar, f.Proporcional, f.PMI, f.PMS, f.ColorInicial, f.ColorFinal};
    const TGeometriaFondo g = GeometriaFondo(pantalla, imagen_.size(), o);
    // With proportional fitting, the position spin boxes take their limits from the geometry.
    // Signals are blocked so that a value clamped by setMaximum does not start a nested
    // CrearFondo.
    if (g.Ajuste == TAjusteFondo::Proporcional) {
        const QSignalBlocker b1(ui->PMI), b2(ui->PMS);
        ui->PMI->setMaximum(g.MaxPMI);
        ui->PMS->setMaximum(g.MaxPMS);
        ui->Paginas->setTabVisible(ui->Paginas->indexOf(ui->PaginaPosicion), g.MostrarPosicion());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    compuesto_ = ComponerFondo(imagen_, pantalla, o);
    QApplication::restoreOverrideCursor();

    const int mi = ui->MI->value(), ms = ui->MS->value();
    // FondoBloque builds the block's background from the composed picture, the offsets and the
    // transparency. The month control gets the part under its own geometry, so it draws over the
    // same pixels.
    const QImage fondo = FondoBloque(compuesto_, mi, ms, ui->STransparencia->value());
    ui->TRX->setPixmap(QPixmap::fromImage(fondo));
    TVDRMes& m = *ui->Mes;
    m.setEnabled(true);
    m.SetBackZent(fondo.copy(m.geometry()));
    m.Refrescar();
    m.setEnabled(false);
    // Runs before the grab so the labels carry the chosen colours into the pasted block.
    ColoresTexto();
    // The painted panel is grabbed and pasted into compuesto_ at the offsets; grabbing needs the
    // window shown, hence the isVisible check above.
    PegarBloque(compuesto_, ui->PanelCalendario->grab().toImage(), mi, ms);

    // The preview shows the composition only when it is active, otherwise the user's own picture
    // stretched to the frame.
    const QImage& vista = ui->Activar->isChecked() ? compuesto_ : imagen_;
    ui->FX->setPixmap(QPixmap::fromImage(vista.scaled(
        ui->FX->size() - QSize(2, 2), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

TXFondo TFFondoPantalla::ValoresControles() const {
    // Starts from the stored settings, so fields without a control keep their values.
    TXFondo f = ConfigUsuario.TXFondo;
    f.Activado = ui->Activar->isChecked();
    f.Transparencia = ui->STransparencia->value();
    f.Ajustar = ui->AjustarPantalla->isChecked();
    f.Proporcional = ui->CheckProporcional->isChecked();
    f.Ubicacion = fondoDefinido_;
    f.MI = ui->MI->value();
    f.MS = ui->MS->value();
    f.PMI = ui->PMI->value();
    f.PMS = ui->PMS->value();
    f.ColorInicial = Color(ui->CI);
    f.ColorFinal = Color(ui->CF);
    f.ColorTexto = Color(ui->CTexto);
    f.ColorFestivos = Color(ui->CFestivos);
    f.ColorDiaActual = Color(ui->CDiaActual);
    return f;
}

void TFFondoPantalla::BotonAplicarClick() {
    if (!valido_)
        return;
    TXFondo& f = ConfigUsuario.TXFondo;
    // The settings are stored in memory first. A failed save returns or throws before
    // GrabarConfiguracion, but a failed install still reaches it.
    f = ValoresControles();

    QString ruta = fondoDefinido_;
    ficheroCompuesto_.clear();
    if (f.Activado) {
        // Composes now if no composition exists yet, e.g. when the window was never shown.
        if (compuesto_.isNull())
            CrearFondo();
        // The next composed file name, derived from the desktop's current picture.
        ruta = SiguienteFondoCompuesto(FondoEscritorioActual(escritorio_), DirUsuario);
        if (compuesto_.isNull() || !GuardarFondoCompuesto(compuesto_, ruta)) {
            // Unseen (start-up, change of day) the caller logs it; else the user is told.
            if (Silencioso)
                throw std::runtime_error(MsgFondoNoGuardado.toStdString());
            Prompter().MostrarError(MsgFondoNoGuardado, this);
            return;
        }
        ficheroCompuesto_ = ruta;
    }
    // Installs the composed file when the composition is active, otherwise the user's own picture.
    if (InstalarFondo(ruta, escritorio_)) {
        // The other name is no longer shown: it would only linger in the user folder.
        if (!ficheroCompuesto_.isEmpty())
            for (const QString& otro : FicherosFondoCompuesto(DirUsuario))
                if (otro != ficheroCompuesto_)
                    QFile::remove(otro);
    } else {
        if (LogErrores)
            LogErrores->X(MsgFondoNoAplicado + ruta);
        // The user who pressed "Aplicar" hears that the desktop kept its picture.
        if (!Silencioso)
            Prompter().Avisar(MsgFondoNoAplicado + ruta, this);
    }
    GrabarConfiguracion();
}

void TFFondoPantalla::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs after the base event so isVisible is true and CrearFondo can grab the painted panel.
    CrearFondo();
}

void AbrirFondoPantalla(QWidget* padre) {
    // Uses the main window's databases when it exists. A window whose opening failed has already
    // shown its message and is not run.
    TFFondoPantalla ventana(FZentilo ? FZentilo->BasesDatos() : nullptr, padre);
    if (ventana.Valido())
        ventana.exec();
}

void AplicarFondoPantalla(QWidget* padre) {
    TFFondoPantalla ventana(FZentilo ? FZentilo->BasesDatos() : nullptr, padre);
    if (!ventana.Valido())
        return;
    // Set before applying so a failure throws to the caller instead of showing a message.
    ventana.Silencioso = true;
    // Shown off the screen: the month control paints only when visible.
    ventana.setAttribute(Qt::WA_DontShowOnScreen);
    // Showing raises showEvent, which composes the picture that BotonAplicarClick then saves and
    // installs.
    ventana.show();
    ventana.BotonAplicarClick();
    ventana.close();
}

void RegistrarFondoPantalla(TAbridorModulos& abridores) {
    abridores.FondoPantalla = AbrirFondoPantalla;
    abridores.AplicarFondo = AplicarFondoPantalla;
}
