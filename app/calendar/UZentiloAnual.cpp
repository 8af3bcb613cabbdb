/*
 * Builds the modal year dialog: twelve month controls that take the main control's look, a
 * special-dates page filled from the database when one is given, and three calculators
 * (working-day term, sum of days, difference of days). The constructor wires every button and
 * control to the handlers below. Preparar then chooses the page before exec, and AbrirZentiloAnual
 * runs that sequence and returns FechaElegida. A click on a month day or a "show" button stores
 * FechaElegida and accepts the dialog; the calculators store their results there without closing
 * it. Colocar lays the months out again on every resize, and the wheel moves either the year or
 * one calculator month.
 */
#include "UZentiloAnual.h"

#include "CalculosFechas.h"
#include "Constantes.h"
#include "UImprimirAnual.h"
#include "UPaginaFechas.h"
#include "recursos.h"
#include "ui_UZentiloAnual.h"
#include "vdrbsf.h"
#include "vdrcolor.h"
#include "vdrlog.h"

#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

// Four columns by three rows with 10-pixel gaps all round: 50 is five horizontal gaps and 40 is
// four vertical ones. For 850 x 640, w = h = 200, and June (i = 5, column 1, row 1) lands at (220,
// 220).
QList<QRect> GeometriaMesesAnual(int ancho, int alto) {
    const int w = (ancho - 50) / 4;
    const int h = (alto - 40) / 3;
    QList<QRect> r;
    for (int i = 0; i < 12; ++i)
        r << QRect(10 + (i % 4) * (w + 10), 10 + (i / 4) * (h + 10), w, h);
    return r;
}

int TamanoFuenteAnual(int anchoVentana) {
    return anchoVentana == 900 ? 10 : anchoVentana < 900 ? 9 : 11;
}

namespace {

// Opaque, in the window's button-face colour.
void Opaco(TVDRMes& mes, const QWidget& ventana) {
    // Both ends of the gradient get the same colour, so Pintar fills flat whether FadeColor is on
    // or off.
    const TColor cara = QColorAColor(ventana.palette().color(QPalette::Button));
    mes.Transparent = false;
    mes.ColorInicial = cara;
    mes.ColorFinal = cara;
}

} // namespace

TFZentiloAnual::TFZentiloAnual(TVDRMes* principal, TVDBDatabase* bdus, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFZentiloAnual>()) {
    ui->setupUi(this);
    // The dialog takes the parent's size, so the year view covers the main window.
    if (padre)
        resize(padre->size());
    meses_ = {ui->MesEnero,      ui->MesFebrero, ui->MesMarzo,     ui->MesAbril,
              ui->MesMayo,       ui->MesJunio,   ui->MesJulio,     ui->MesAgosto,
              ui->MesSeptiembre, ui->MesOctubre, ui->MesNoviembre, ui->MesDiciembre};
    for (TVDRMes* mes : meses_) {
        if (principal) {
            // The copy comes first because CopiarConfiguracion also copies the title options,
            // Transparent and the colours; the overrides below would be lost if they ran before
            // it.
            principal->CopiarConfiguracion(*mes);
            mes->OnHintEvent = principal->OnHintEvent;
        }
        mes->Titulo.MostrarBotones = false;
        mes->Titulo.IncluirAnyo = false;
        // A click anywhere on a month picks it: no "Hoy" button there.
        mes->MostrarHoy = false;
        Opaco(*mes, *this);
        // The lambda captures the control, so one handler serves all twelve months.
        connect(mes, &TVDRMes::OnClick, this, [this, mes] { MesClick(mes); });
    }
    // PonerHoy fills the months and the current-year caption. FechaElegida then starts as the main
    // control's date, so a dialog closed without a pick returns that date unless a calculator has
    // stored another.
    PonerHoy(Date());
    FechaElegida = principal ? principal->Fecha() : Date();

    if (bdus) {
        BorrarCaducasVencidas(*bdus);
        fechas_ = new TPaginaFechas(*bdus, ui->PFechas);
        // The page fills PFechas through a zero-margin layout, so it follows the tab's size.
        auto* disposicion = new QVBoxLayout(ui->PFechas);
        disposicion->setContentsMargins(0, 0, 0, 0);
        disposicion->addWidget(fechas_);
    }

    // The calculator controls copy from January, which already holds the main control's settings.
    // They then get navigation buttons, the year in their titles, a 9-point font and today's date.
    for (TVDRMes* c : {ui->Inicial, ui->FINI, ui->FI, ui->FF}) {
        ui->MesEnero->CopiarConfiguracion(*c);
        c->Titulo.MostrarBotones = true;
        c->Titulo.IncluirAnyo = true;
        QFont f = c->font();
        f.setPointSize(9);
        c->setFont(f);
        Opaco(*c, *this);
        c->SetFecha(Date());
    }
    // Saturdays are not working days until the box says so; their colouring follows it.
    ui->Sabados->setChecked(false);
    SabadosClick();
    ui->Resultado->setText(TextoDiferenciaDias(0));
    ui->Notebook->setCurrentWidget(ui->PAnual);
    ui->NB2->setCurrentIndex(0);

    const std::pair<QPushButton*, int> pasos[] = {
        {ui->BotonAnyoAnterior, -1},
        {ui->BotonDecadaAnterior, -10},
        {ui->BotonDecadaSiguiente, 10},
        {ui->BotonAnyoSiguiente, 1},
    };
    // Each button steps from the year currently shown, so repeated clicks add up; MostrarAnyo
    // clamps the result.
    for (const auto& [boton, paso] : pasos)
        connect(boton, &QPushButton::clicked, this,
                [this, p = paso] { MostrarAnyo(anyo_ + p); }); // clang 14 captures no bindings
    // The caption PonerHoy wrote on this button is the year it jumps to.
    connect(ui->BotonAnyoActual, &QPushButton::clicked, this,
            [this] { MostrarAnyo(ui->BotonAnyoActual->text().toInt()); });
    connect(ui->BotonAnual, &QPushButton::clicked, this, &TFZentiloAnual::BotonAnualClick);
    connect(ui->BotonCalcular, &QPushButton::clicked, this, &TFZentiloAnual::BotonCalcularClick);
    connect(ui->BotonFechas, &QPushButton::clicked, this, &TFZentiloAnual::BotonFechasClick);
    connect(ui->BotonImprimir, &QPushButton::clicked, this, &TFZentiloAnual::BotonImprimirClick);
    // Each big button's Tag property, minus one, is the calculator page it opens.
    const QPushButton* grandes[] = {ui->BotonPlazos, ui->BotonSuma, ui->BotonDiferencia};
    for (const QPushButton* b : grandes)
        connect(b, &QPushButton::clicked, this,
                [this, b] { ui->NB2->setCurrentIndex(b->property("Tag").toInt() - 1); });
    connect(ui->Inicial, &TVDRMes::OnClick, this, &TFZentiloAnual::InicialClick);
    connect(ui->FINI, &TVDRMes::OnClick, this, &TFZentiloAnual::FINIClick);
    connect(ui->FI, &TVDRMes::OnClick, this, &TFZentiloAnual::DiferenciaClick);
    connect(ui->FF, &TVDRMes::OnClick, this, &TFZentiloAnual::DiferenciaClick);
    connect(ui->Sabados, &QCheckBox::clicked, this, &TFZentiloAnual::SabadosClick);
    connect(ui->BotonMostrarPlazo, &QPushButton::clicked, this,
            [this] { MostrarEnZentilo(ui->Final->text()); });
    connect(ui->BotonMostrarSuma, &QPushButton::clicked, this,
            [this] { MostrarEnZentilo(ui->FFIN->text()); });
    CargarImagenes();
    // The year buttons are as narrow as their captions allow.
    for (QPushButton* b : {ui->BotonAnyoAnterior, ui->BotonDecadaAnterior, ui->BotonDecadaSiguiente,
                           ui->BotonAnyoSiguiente}) {
        // Polishing first makes the style and font final before anything is measured.
        b->ensurePolished();
        QStyleOptionButton o;
        o.initFrom(b);
        o.rect = QRect(0, 0, 100, b->minimumHeight());
        // margen is the room the style takes around a button's contents. For a 100-pixel button
        // whose contents rect is 88 wide it is 12, so a caption 14 pixels wide gives 26, unless
        // minimumWidth is larger.
        const int margen =
            100 - b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
        b->setFixedWidth(
            std::max(b->minimumWidth(), b->fontMetrics().horizontalAdvance(b->text()) + margen));
    }
    // Lays the months out now from the current sizes; resizeEvent does it again after that.
    Colocar();
}

TFZentiloAnual::~TFZentiloAnual() = default;

void TFZentiloAnual::CargarImagenes() {
    const std::pair<QPushButton*, int> grandes[] = {
        {ui->BotonImprimir, 14832},  {ui->BotonCalcular, 15132}, {ui->BotonFechas, 15032},
        {ui->BotonAnual, 14932},     {ui->BotonPlazos, 15532},   {ui->BotonSuma, 15332},
        {ui->BotonDiferencia, 15432}};
    const std::pair<QPushButton*, int> pequenas[] = {{ui->BotonMostrarPlazo, 2916},
                                                     {ui->BotonMostrarSuma, 2916}};
    // Each batch opens the resource library on its own. A failure is logged with that batch's
    // context, and the other batch still loads.
    const auto cargar = [](const auto& botones, const QString& contexto) {
        try {
            const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
            for (const auto& [boton, numero] : botones)
                boton->setIcon(QPixmap::fromImage(vdrg.PNG(numero)));
        } catch (const std::exception& e) {
            Registrar(e, contexto);
        }
    };
    cargar(pequenas, QStringLiteral("Cargando imágenes en Zentilo Anual 16."));
    cargar(grandes, QStringLiteral("Cargando imágenes en Zentilo anual 32."));
}

void TFZentiloAnual::Preparar(const TOpcionesAnual& opciones) {
    // A date of zero or below keeps the date taken from the main control.
    if (opciones.Fecha > 0)
        FechaElegida = opciones.Fecha;
    // Pages 1 and 2 go through the same handlers as their buttons, which write the caption and
    // disable the year buttons. Any other value opens the year page.
    switch (opciones.Pagina) {
    case 1:
        BotonFechasClick();
        if (fechas_)
            fechas_->MostrarPagina(opciones.SubPagina);
        break;
    case 2:
        BotonCalcularClick();
        // A subpage out of range is clamped: 5 opens the third calculator and -1 the first.
        ui->NB2->setCurrentIndex(std::clamp(opciones.SubPagina, 0, 2));
        break;
    default:
        BotonAnualClick();
        break;
    }
    // This is set after the page switch, because each page handler rewrites EtiAnyo.
    if (!opciones.Titulo.isEmpty())
        ui->EtiAnyo->setText(opciones.Titulo);
    // This runs last, so it overrides the enabling done by BotonAnualClick. The year buttons stay
    // on only on page 0 and only when asked for; a Pagina of 3 shows the year page with them off.
    BotonesAnyo(opciones.BotonesAnyoActivos && opciones.Pagina == 0);
}

void TFZentiloAnual::PonerHoy(TDateTime hoy) {
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(hoy, anyo, mes, dia);
    // Capped at 28 so EncodeDate is valid in every month. Opened on the 31st, each month shows day
    // 28.
    dia_ = std::min(dia, 28);
    MostrarAnyo(anyo);
    ui->BotonAnyoActual->setText(QString::number(anyo));
}

void TFZentiloAnual::MostrarAnyo(int anyo) {
    // Years are kept between 101 and 9999, so the decade buttons stop at the ends.
    anyo_ = std::clamp(anyo, 101, 9999);
    for (int i = 0; i < meses_.size(); ++i) {
        meses_[i]->SetFecha(EncodeDate(anyo_, i + 1, dia_));
        meses_[i]->RecalcularDia();
        // Repaint is called explicitly because SetFecha does not paint when the date is the one
        // already shown.
        meses_[i]->Repaint();
    }
    ui->EtiAnyo->setText(QString::number(anyo_));
}

void TFZentiloAnual::BotonesAnyo(bool activos) {
    for (QPushButton* b : {ui->BotonAnyoAnterior, ui->BotonDecadaAnterior, ui->BotonAnyoActual,
                           ui->BotonDecadaSiguiente, ui->BotonAnyoSiguiente})
        b->setEnabled(activos);
}

void TFZentiloAnual::BotonAnualClick() {
    ui->EtiAnyo->setText(QString::number(anyo_));
    BotonesAnyo(true);
    ui->Notebook->setCurrentWidget(ui->PAnual);
}

void TFZentiloAnual::BotonCalcularClick() {
    ui->EtiAnyo->setText(QStringLiteral("Calculo de Fechas"));
    BotonesAnyo(false);
    ui->Notebook->setCurrentWidget(ui->PCalculo);
}

void TFZentiloAnual::BotonFechasClick() {
    ui->EtiAnyo->setText(QStringLiteral("Fechas Señaladas"));
    BotonesAnyo(false);
    ui->Notebook->setCurrentWidget(ui->PFechas);
}

void TFZentiloAnual::BotonImprimirClick() {
    // Printing takes January's settings and the year shown, in a modal dialog over this one.
    TFImprimirAnual impresion(*ui->MesEnero, anyo_, this);
    impresion.exec();
}

void TFZentiloAnual::MesClick(TVDRMes* mes) {
    FechaElegida = mes->Fecha();
    // Accepting ends exec, and AbrirZentiloAnual then reads FechaElegida.
    accept();
}

void TFZentiloAnual::InicialClick() {
    // Clicks that did not land on a day, such as on the title or an empty cell, are ignored.
    if (!ui->Inicial->DiaPulsado)
        return;
    // Counts ui->Habiles working days from the picked day, using Inicial's holiday lists and the
    // Saturday box. The text it writes is what BotonMostrarPlazo reads back.
    const TDateTime r = PlazoHabil(ui->Inicial->Fecha(), ui->Habiles->value(),
                                   ui->Inicial->Festivos, ui->Sabados->isChecked());
    ui->Final->setText(FormatoFecha(r));
    FechaElegida = r;
}

void TFZentiloAnual::FINIClick() {
    // Runs on every click on FINI, on a day or not, starting from that control's current date.
    const TDateTime r = SumarDias(ui->FINI->Fecha(), ui->Dias->value());
    ui->FFIN->setText(FormatoFecha(r));
    FechaElegida = r;
}

void TFZentiloAnual::DiferenciaClick() {
    // FI and FF share this handler, so a change in either one recomputes the difference.
    ui->Resultado->setText(TextoDiferenciaDias(DiferenciaDias(ui->FI->Fecha(), ui->FF->Fecha())));
}

void TFZentiloAnual::SabadosClick() {
    // Unchecked means Saturdays are holidays. With Festivos.Sabados true, ComprobarFestivo counts
    // Saturdays and the control colours them.
    ui->Inicial->Festivos.Sabados = !ui->Sabados->isChecked();
    ui->Inicial->Repaint();
}

void TFZentiloAnual::MostrarEnZentilo(const QString& fecha) {
    TDateTime f = 0;
    // Text that is not a date, such as an empty field before any calculation, leaves the dialog
    // open.
    if (!LeerFecha(fecha, f))
        return;
    FechaElegida = f;
    accept();
}

void TFZentiloAnual::Rueda(int anguloVertical, QPoint punto) {
    if (anguloVertical == 0)
        return;
    // Wheel up (a positive angle) goes back one step.
    const int paso = anguloVertical < 0 ? 1 : -1;
    if (ui->Notebook->currentWidget() == ui->PAnual) {
        MostrarAnyo(anyo_ + paso);
        return;
    }
    if (ui->Notebook->currentWidget() != ui->PCalculo)
        return;
    QList<TVDRMes*> visibles;
    // Only the controls on the open calculator page are candidates: the term control, the sum
    // control, or both difference controls.
    switch (ui->NB2->currentIndex()) {
    case 0:
        visibles = {ui->Inicial};
        break;
    case 1:
        visibles = {ui->FINI};
        break;
    default:
        visibles = {ui->FI, ui->FF};
        break;
    }
    for (TVDRMes* c : visibles) {
        // punto is in window coordinates; only the control under it moves, by one month.
        if (!c->rect().contains(c->mapFrom(this, punto)))
            continue;
        c->SetFecha(TVDRMesModelo::DesplazarMeses(c->Fecha(), paso));
        c->RecalcularDia();
        c->Repaint();
    }
}

void TFZentiloAnual::wheelEvent(QWheelEvent* evento) {
    Rueda(evento->angleDelta().y(), evento->position().toPoint());
    // Accepted, so the wheel does not reach the parent as well.
    evento->accept();
}

void TFZentiloAnual::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    Colocar();
}

void TFZentiloAnual::Colocar() {
    // Positions follow the notebook page, while the font size follows the whole dialog's width.
    const QList<QRect> sitios = GeometriaMesesAnual(ui->Notebook->width(), ui->Notebook->height());
    const int puntos = TamanoFuenteAnual(width());
    for (int i = 0; i < meses_.size(); ++i) {
        QFont f = meses_[i]->font();
        f.setPointSize(puntos);
        meses_[i]->setFont(f);
        meses_[i]->Titulo.Font.setPointSize(puntos);
        meses_[i]->setGeometry(sitios[i]);
    }
}

TDateTime AbrirZentiloAnual(QWidget* padre, TVDRMes* principal, TVDBDatabase* bdus,
                            const TOpcionesAnual& opciones) {
    // The dialog lives on the stack, and FechaElegida is read after exec whether the dialog was
    // accepted or closed.
    TFZentiloAnual ventana(principal, bdus, padre);
    ventana.Preparar(opciones);
    ventana.exec();
    return ventana.FechaElegida;
}
