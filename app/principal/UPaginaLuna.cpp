/*
 * Works out the moon phases, the sun's and moon's distances, the next eclipses and the season
 * starts of a date for page PLuna. Inputs are local instants, turned into UTC for the astronomy
 * functions and back into local time for display. Mostrar records the year and emits the rotation
 * at once, but fills the page only when it is built. The hemisphere buttons store the choice in
 * ConfigUsuario, repaint the rotation and seasons, and emit the rotation again: 0 for north, 2 for
 * south.
 */
#include "UPaginaLuna.h"

#include "Constantes.h"
#include "astronomia.h"
#include "imagenluna.h"

#include "ui_UPaginaLuna.h"

namespace {

// The local instant of the next phase after a local instant.
TDateTime Fase(TDateTime desdeLocal, int fase) {
    return UtcALocal(SiguienteFaseLunar(LocalAUtc(desdeLocal), fase));
}

QString Kilometros(double km) {
    return FormatoNumero(km, 2) + QStringLiteral(" Km.");
}

// Partial, non-central and penumbral eclipses all read as "Parcial.", and no eclipse gives empty
// text.
QString TextoTipoEclipse(TTipoEclipse tipo) {
    switch (tipo) {
    case TTipoEclipse::Ninguno:
        return QString();
    case TTipoEclipse::Parcial:
    case TTipoEclipse::NoCentral:
    case TTipoEclipse::Penumbral:
        return QStringLiteral("Parcial.");
    case TTipoEclipse::Anular:
        return QStringLiteral("Circular.");
    case TTipoEclipse::AnularTotal:
        return QStringLiteral("Circular Total.");
    case TTipoEclipse::Total:
        return QStringLiteral("Total.");
    }
    return QString();
}

// The first eclipse found trying the instant and then one day later each time.
template <typename F> TEclipse PrimerEclipse(TDateTime desdeUtc, F&& buscar) {
    TEclipse e;
    // Tries at most ten times, on days 0 to 9 after the instant. If every try gives Ninguno, that
    // is returned and TextoEclipse makes it empty.
    for (int dias = 0; dias < 10 && e.Tipo == TTipoEclipse::Ninguno; ++dias)
        e = buscar(desdeUtc + dias);
    return e;
}

} // namespace

TDatosLuna CalcularDatosLuna(TDateTime fechaLocal) {
    TDatosLuna d;
    d.Nueva = Fase(fechaLocal, FaseLunaNueva);
    d.Llena = Fase(fechaLocal, FaseLunaLlena);
    // The quarter widgets get dates shifted by two days, Menguante later and Creciente earlier.
    // The labels undo the shift, so a waxing quarter on the 10th sets the widget to the 8th and
    // the label to the 10th.
    d.Menguante = Fase(fechaLocal, FaseCuartoMenguante) + 2;
    d.Creciente = Fase(fechaLocal, FaseCuartoCreciente) - 2;
    d.EtiNueva = QStringLiteral("Nueva ") + FormatoFecha(d.Nueva);
    d.EtiLlena = QStringLiteral("Llena ") + FormatoFecha(d.Llena);
    d.EtiMenguante = QStringLiteral("Cuarto Menguante ") + FormatoFecha(d.Menguante - 2);
    d.EtiCreciente = QStringLiteral("Cuarto Creciente ") + FormatoFecha(d.Creciente + 2);

    const TDateTime utc = LocalAUtc(fechaLocal);
    d.DisSol = Kilometros(DistanciaSolKm(utc));
    d.DisLuna = Kilometros(DistanciaLunaKm(utc));
    d.EclipSolar = TextoEclipse(PrimerEclipse(utc, SiguienteEclipseSolar));
    d.EclipNoSolar = TextoEclipse(PrimerEclipse(utc, SiguienteEclipseLunar));
    return d;
}

std::array<QString, 4> TextosEstaciones(int anyo, bool norte) {
    const auto texto = [anyo](int numero) {
        return FormatDateTime(FormatoInstanteLuna, UtcALocal(Estacion(anyo, numero)));
    };
    const QString marzo = texto(EstacionEquinoccioMarzo);
    const QString junio = texto(EstacionSolsticioJunio);
    const QString septiembre = texto(EstacionEquinoccioSeptiembre);
    const QString diciembre = texto(EstacionSolsticioDiciembre);
    // North order is March, June, September, December for spring, summer, autumn and winter; in
    // the south, spring starts with the September equinox.
    if (norte)
        return {marzo, junio, septiembre, diciembre};
    return {septiembre, diciembre, marzo, junio};
}

QString TextoEclipse(const TEclipse& eclipse) {
    if (eclipse.Tipo == TTipoEclipse::Ninguno)
        return QString();
    return FormatDateTime(FormatoInstanteLuna, UtcALocal(eclipse.Maximo)) + QStringLiteral("  \"") +
           TextoTipoEclipse(eclipse.Tipo) + QLatin1Char('"');
}

TPaginaLuna::TPaginaLuna(QWidget* parent) : TPaginaDiferida("PLuna", parent) {}

void TPaginaLuna::CrearFormulario() {
    ui = std::make_unique<Ui::TPaginaLuna>();
    ui->setupUi(this);
    connect(ui->HNorte, &QRadioButton::clicked, this, &TPaginaLuna::HNorteClick);
    connect(ui->HSur, &QRadioButton::clicked, this, &TPaginaLuna::HSurClick);
}

TPaginaLuna::~TPaginaLuna() = default;

void TPaginaLuna::Mostrar(TDateTime fecha) {
    // Kept so that a later hemisphere click can recompute the seasons of the shown year.
    FAnyo = YearOf(fecha);
    const bool norte = ConfigUsuario.TXZentilo.HemisferioNorte;
    // The main window's moon turns now; the page's phases, distances and eclipses are worked
    // out when it is built.
    emit RotacionCambiada(norte ? 0 : 2);
    AlConstruir(
        [this, fecha, norte] {
            Rellenar(CalcularDatosLuna(fecha));
            PintarHemisferio(norte);
        },
        "mostrar");
}

void TPaginaLuna::Rellenar(const TDatosLuna& d) {
    ui->Nueva->SetFecha(d.Nueva);
    ui->Creciente->SetFecha(d.Creciente);
    ui->Llena->SetFecha(d.Llena);
    ui->Menguante->SetFecha(d.Menguante);
    ui->EtiNueva->setText(d.EtiNueva);
    ui->EtiCreciente->setText(d.EtiCreciente);
    ui->EtiLlena->setText(d.EtiLlena);
    ui->EtiMenguante->setText(d.EtiMenguante);
    ui->EtiDisSol->setText(d.DisSol);
    ui->EtiDisLuna->setText(d.DisLuna);
    ui->EclipSolar->setText(d.EclipSolar);
    ui->EclipNoSolar->setText(d.EclipNoSolar);
}

void TPaginaLuna::HNorteClick() {
    // Stored before painting, so the next Mostrar uses the same choice.
    ConfigUsuario.TXZentilo.HemisferioNorte = true;
    AplicarHemisferio(true);
}

void TPaginaLuna::HSurClick() {
    ConfigUsuario.TXZentilo.HemisferioNorte = false;
    AplicarHemisferio(false);
}

void TPaginaLuna::AplicarHemisferio(bool norte) {
    // Builds the form if needed, so that PintarHemisferio can touch its widgets.
    Construir();
    PintarHemisferio(norte);
    emit RotacionCambiada(norte ? 0 : 2);
}

void TPaginaLuna::PintarHemisferio(bool norte) {
    ui->HNorte->setChecked(norte);
    ui->HSur->setChecked(!norte);
    const int rotacion = norte ? 0 : 2;
    for (TImagenLuna* l : {ui->Nueva, ui->Creciente, ui->Llena, ui->Menguante})
        l->SetRotacion(rotacion);
    try {
        // FAnyo is 0 before the first Mostrar, so the current year is used then. On an error the
        // season labels keep their previous text.
        const auto textos = TextosEstaciones(FAnyo ? FAnyo : YearOf(Now()), norte);
        ui->EtiPrimavera->setText(textos[0]);
        ui->EtiVerano->setText(textos[1]);
        ui->EtiOtono->setText(textos[2]);
        ui->EtiInvierno->setText(textos[3]);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Calculando las estaciones del año."));
    }
}
