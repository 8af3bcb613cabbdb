/*
 * Shows a small fixed-size modal dialog that stands in for the main window: the day's facts for
 * the date given, the moon, the month name, a small calendar, a clock and the weather, painted
 * over the skin's background. The constructor lays it out and starts a one-minute weather refresh
 * that only reads the saved settings. showEvent fills in the day, places the dialog at its saved
 * position inside the screen and puts it on top. cambiandoBanderas_ and the setVisible override
 * keep flag changes from rerunning that setup or ending the modal loop. done stops the timer and
 * saves the position, and AbrirMinimo, which RegistrarMinimo installs as the Minimo opener, runs
 * the dialog and returns CerrarPrograma().
 */
#include "UMinimo.h"

#include "Constantes.h"
#include "ReglasClima.h"
#include "ReglasConfigurar.h"
#include "ReglasMinimo.h"
#include "UMenuPrincipal.h"
#include "UVistaDia.h"
#include "legible.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UMinimo.h"
#include "vdrbsf.h"
#include "vdrdigit.h"
#include "vdrformimagen.h"
#include "vdrlog.h"
#include "vdrzip.h"

#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QTimer>

namespace {

// Entry of the skin archive holding the reduced window's background.
constexpr int EntradaFondoMinimo = 3;
// Picture in Zentilo.rcc used when the skin gives no background.
constexpr int RecursoFondoMinimo = 402;
// Resource numbers in vdrg.rcc for the three tool buttons, in the order of the botones array in
// the constructor.
const int PNGsBotones[3] = {5616, 9916, 916};

} // namespace

TMinimo::TMinimo(TColor colorDia, TDateTime fecha, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TMinimo>()), colorDia_(colorDia), fecha_(fecha) {
    ui->setupUi(this);
    // Fixed before Fondo runs, because the background is scaled to this size.
    setFixedSize(147, 444);
    VDRForm1 = new TVDRForm(this);
    QFont grande = ui->HoyDia->font();
    grande.setPixelSize(37);
    ui->HoyDia->setFont(grande);
    ui->HoyDia2->setFont(grande);

    Fondo();

    TVDRMes& mm = *ui->MM;
    // The small calendar opens on Date() rather than on fecha.
    mm.SetFecha(Date());
    mm.Titulo.MostrarBotones = false;
    mm.MostrarHoy = false;
    mm.Transparent = true;
    mm.Flat = true;
    mm.Festivos.Sabados = ConfigUsuario.TXZentilo.Sabados;
    // Seven columns in 129 pixels: a small font keeps the numbers and day names apart.
    QFont chica = mm.font();
    chica.setPixelSize(9);
    mm.setFont(chica);

    ui->Luna->SetRotacion(ConfigUsuario.TXZentilo.HemisferioNorte ? 0 : 2);
    const TColor textoBoton = SkinActual().ColorTextoBoton;
    PonerColorTexto(ui->HoyDiaSemana, ColorAQColor(textoBoton));
    PonerColorTexto(ui->Mes, ColorAQColor(textoBoton));
    if (padre) {
        // The clock copies the colours of the parent's clock named Reloj, when there is one.
        if (auto* reloj = padre->findChild<TVDRClock*>(QStringLiteral("Reloj"))) {
            ui->Reloj->SetColor(reloj->Color());
            ui->Reloj->SetFontColor(reloj->FontColor());
        }
    }
    ui->Reloj->SetActive(true);

    // A failure is logged and leaves the remaining buttons without icons.
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        QToolButton* botones[3] = {ui->VDRButton2, ui->BotonPrimerPlano, ui->BotonCerrar};
        // Pressed in, the sun button wears the title colour: its picture is drawn to be seen
        // there.
        for (int i = 0; i < 3; ++i)
            botones[i]->setIcon(IconoSkin(QPixmap::fromImage(vdrg.PNG(PNGsBotones[i]))));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes en Zentilo reducido."));
    }

    Clima = new QTimer(this);
    // The labels are filled at once and then every minute from the saved weather settings; the
    // dialog reads no weather itself.
    Clima->setInterval(60000);
    connect(Clima, &QTimer::timeout, this, &TMinimo::ClimaTimer);
    ClimaTimer();
    Clima->start();

    connect(ui->VDRButton2, &QToolButton::clicked, this, &TMinimo::VDRButton2Click);
    // A click on the small calendar closes the dialog just like VDRButton2.
    connect(&mm, &TVDRMes::OnClick, this, &TMinimo::VDRButton2Click);
    connect(ui->BotonPrimerPlano, &QToolButton::clicked, this, &TMinimo::BotonPrimerPlanoClick);
    connect(ui->BotonCerrar, &QToolButton::clicked, this, &TMinimo::BotonCerrarClick);
}

TMinimo::~TMinimo() = default;

// Tries the skin archive's picture first, then the built-in one; with neither, fondo_ stays null
// and label colours are used as given. The picture is stretched to the dialog, and the calendar
// gets the piece under its own geometry.
void TMinimo::Fondo() {
    QImage fondo;
    const QString archivo = ArchivoSkin(DirSkins, ConfigUsuario.TXSkin.Nombre);
    if (QFile::exists(archivo)) {
        try {
            TZipFile zip;
            zip.LoadFromFile(archivo);
            fondo.loadFromData(zip.GetUncompressed(EntradaFondoMinimo), "PNG");
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando el fondo de Zentilo reducido."));
        }
    }
    if (fondo.isNull()) {
        try {
            fondo = TBibliotecaRecursos(QStringLiteral("Zentilo.rcc"), DirPrograma)
                        .PNG(RecursoFondoMinimo);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando el fondo de Zentilo reducido."));
        }
    }
    if (fondo.isNull())
        return;
    fondo = fondo.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fondo_ = fondo;
    VDRForm1->SetFondo(QPixmap::fromImage(fondo));
    ui->MM->SetBackZent(fondo.copy(ui->MM->geometry()));
}

void TMinimo::ColorConSentido(QWidget* w, TColor color) {
    // A shade of the colour that reads on the skin's picture behind the label.
    const QColor c = ColorAQColor(color);
    PonerColorTexto(w, fondo_.isNull() ? c : ColorLegible(c, ColorMedio(fondo_, w->geometry())));
}

void TMinimo::MostrarHechos() {
    // Facts for fecha_ with empty day data; both day-number labels get the same text, but only
    // HoyDia is recoloured.
    const THechosDia h = CalcularHechosDia(fecha_, false, TDatosDia());
    ui->HoyDia->setText(h.NumeroDia);
    ui->HoyDia2->setText(h.NumeroDia);
    ColorConSentido(ui->HoyDia, colorDia_);
    ui->HoyDiaSemana->setText(h.DiaSemana);
    ui->DiasQueFaltan->setText(h.DiasQueFaltan);
    ui->Semana->setText(h.Semana);
    // TDateTime counts days, so + 0.5 is noon of that date.
    ui->Luna->SetFecha(DateOf(fecha_) + 0.5);
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(fecha_, anyo, mes, dia);
    ui->Mes->setText(NombreMesLargo(mes));
}

void TMinimo::ClimaTimer() {
    const TXClima& clima = ConfigUsuario.TXClima;
    ui->Lugar->setText(clima.Lugar);
    ui->Temperatura->setText(clima.Temperatura);
    ColorConSentido(ui->Temperatura, ColorTemperatura(clima.Grados));
    try {
        const TBibliotecaRecursos zentilo(QStringLiteral("Zentilo.rcc"), DirPrograma);
        const int n = NumeroGraficoClima(clima.Grafico, QTime::currentTime().hour());
        // With no PNG for that number, the label keeps its previous picture.
        if (zentilo.ExistePNG(n))
            ui->EtiTiempo->setPixmap(QPixmap::fromImage(zentilo.PNG(n)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Mostrando el tiempo en Zentilo reducido."));
    }
}

void TMinimo::showEvent(QShowEvent* evento) {
    // Shown again by a change of its flags: nothing to set up.
    if (cambiandoBanderas_) {
        QDialog::showEvent(evento);
        return;
    }
    MostrarHechos();
    // Stays 800×600 when the dialog has no screen.
    QRect pantalla(0, 0, 800, 600);
    if (QScreen* s = screen())
        pantalla = s->geometry();
    // The saved position is pulled inside the screen, then the dialog opens on top with its button
    // pressed to match.
    move(
        PosicionEnPantalla(QPoint(ConfigUsuario.TXZentilo.MinimoX, ConfigUsuario.TXZentilo.MinimoY),
                           size(), pantalla));
    ui->BotonPrimerPlano->setChecked(true);
    PonerPrimerPlano(true);
    QDialog::showEvent(evento);
}

bool TMinimo::PrimerPlano() const {
    return ui->BotonPrimerPlano->isChecked();
}

void TMinimo::VDRButton2Click() {
    accept();
}

void TMinimo::BotonPrimerPlanoClick() {
    PonerPrimerPlano(ui->BotonPrimerPlano->isChecked());
}

void TMinimo::PonerPrimerPlano(bool encima) {
    // Raised around the flag change so that the show it causes skips the setup in showEvent.
    cambiandoBanderas_ = true;
    if (encima)
        VDRForm1->FormOnTop();
    else
        VDRForm1->FormNormal();
    cambiandoBanderas_ = false;
}

void TMinimo::setVisible(bool visible) {
    // New window flags (ours, or the skin's frame) hide the window and show it again: only
    // closing it may end the modal loop, which any hiding of a dialog does.
    if (!visible && !cerrando_) {
        // cerrando_ is set only in done, so any other hiding stays a plain widget hide.
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(visible);
}

void TMinimo::BotonCerrarClick() {
    cerrarPrograma_ = true;
    accept();
}

void TMinimo::done(int resultado) {
    // Every close passes here. cerrando_ comes first so the hide inside QDialog::done can end the
    // modal loop, and the position is saved to the settings before the dialog closes.
    cerrando_ = true;
    Clima->stop();
    ConfigUsuario.TXZentilo.MinimoX = x();
    ConfigUsuario.TXZentilo.MinimoY = y();
    Guardado(QStringLiteral("Guardando la posición de Zentilo reducido."),
             [] { GrabarConfiguracion(); });
    QDialog::done(resultado);
}

// Runs the dialog modally on the stack and returns CerrarPrograma() once it closes;
// VentanaReducida ends the program when this is true.
bool AbrirMinimo(QWidget* padre, TColor colorDia, TDateTime fecha) {
    TMinimo ventana(colorDia, fecha, padre);
    ventana.exec();
    return ventana.CerrarPrograma();
}

void RegistrarMinimo(TAbridorModulos& abridores) {
    abridores.Minimo = AbrirMinimo;
}
