/*
 * Runs the loan calculator dialog. Calcular cleans and reads the three edits, checks them and
 * passes the capital in ten-thousandths to CalcularPrestamo. It then shows the monthly payment in
 * CuotaMensual and the amortization lines in the Informe editor. Imprimir lays out whatever text
 * that editor holds and shows it in a preview window.
 */
#include "UCalculoPrestamos.h"

#include "UPrevisualizar.h"
#include "informe.h"
#include "prompter.h"
#include "skin.h"
#include "ui_UCalculoPrestamos.h"
#include "vdrcadenas.h"

#include <cmath>

const QString MsgErrorFormatoNumeros = QStringLiteral(
    "Error en el formato de números.\r\n\rCompruebe que se ha escrito correctamente, escriba "
    "unicamente caracteres numéricos más el caracter punto decimal si es necesario, "
    "generalmente suele ser el caracter <coma>.");
const QString MsgMensualidadesNoValidas =
    QStringLiteral("El número de mensualidades debe ser un número entero entre 1 y %1.")
        .arg(MaxMensualidades);
const QString MsgPrestamoFueraDeRango =
    QStringLiteral("No se puede calcular el préstamo: los importes son demasiado grandes.");

namespace {

// The same font is used for the on-screen report and the printed one.
QFont LetraInforme() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);
    return f;
}

} // namespace

TFCalculoPrestamos::TFCalculoPrestamos(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFCalculoPrestamos>()) {
    ui->setupUi(this);
    connect(ui->BotonCalcular, &QPushButton::clicked, this, [this] { BotonCalcularClick(); });
    connect(ui->BotonImprimir, &QPushButton::clicked, this, [this] { BotonImprimirClick(); });
    FormCreate();
}

TFCalculoPrestamos::~TFCalculoPrestamos() = default;

// The payment display shows two decimals with thousands separators in ten cells, in the skin's
// button colours, starting at 0.
void TFCalculoPrestamos::FormCreate() {
    AplicarSkin(this);
    TVDRLabelNumber& cuota = *ui->CuotaMensual;
    cuota.FormatoGeneral = false;
    cuota.Decimales = 2;
    cuota.SeparadorMiles = true;
    cuota.SetNumDigits(10);
    cuota.SetColor(SkinActual().ColorBoton);
    cuota.SetFontColor(SkinActual().ColorTextoBoton);
    cuota.PonerNumero(0);
    ui->Informe->Limpiar(LetraInforme());
}

void TFCalculoPrestamos::BotonCalcularClick() {
    // Thousands points go, a point typed as decimal separator becomes the Spanish comma.
    for (QLineEdit* e : {ui->C, ui->IA, ui->NA})
        e->setText(PuntosEnNumero(e->text()));
    long double capital = 0, interes = 0, mensualidades = 0;
    if (!LeerFlotante(ui->C->text(), capital) || !LeerFlotante(ui->IA->text(), interes) ||
        !LeerFlotante(ui->NA->text(), mensualidades)) {
        Prompter().Informar(MsgErrorFormatoNumeros, this);
        return;
    }
    // Any of the three at 0: nothing to compute.
    if (capital == 0 || interes == 0 || mensualidades == 0)
        return;
    // The month count must be a whole number from 1 to MaxMensualidades, so 12.5 or -3 is refused
    // here.
    if (mensualidades != std::floor(mensualidades) || mensualidades < 1 ||
        mensualidades > MaxMensualidades) {
        Prompter().Informar(MsgMensualidadesNoValidas, this);
        return;
    }
    TPrestamo prestamo;
    // Rounds to cents before the int64 conversion: 1234.567 becomes 123457 cents, then 12345700
    // ten-thousandths. Cents of 1e15 or more, and NaN, are refused, which keeps the times-100
    // product well inside int64.
    const long double centimos = std::round(capital * 100.0L);
    if (!(std::fabs(centimos) < 1e15L) ||
        !CalcularPrestamo(Money::DesdeDiezmilesimas(static_cast<int64_t>(centimos) * 100), interes,
                          static_cast<int>(mensualidades), prestamo)) {
        Prompter().Informar(MsgPrestamoFueraDeRango, this);
        return;
    }
    // Ten-thousandths back to units for the display, so 12345700 becomes 1234.57.
    ui->CuotaMensual->PonerNumero(static_cast<long double>(prestamo.Cuota.Diezmilesimas()) /
                                  10000.0L);
    // The display turns to "ERROR" past its ten cells; the report always shows the amount.
    ui->Informe->Limpiar(LetraInforme());
    ui->Informe->setPlainText(
        LineasInformePrestamo(prestamo, prestamo.Cuota.Texto(2)).join(QLatin1Char('\n')));
}

TInformePreparado PrepararInformePrestamo(const QString& texto) {
    TInforme informe;
    // One title band holds a single memo with the whole text in the report font. Preparar lays it
    // out and Preparado hands back the result.
    TBandaInforme& banda = informe.AnadirBanda(TTipoBanda::Titulo, 20);
    banda.Partible = true;
    TElementoInforme& e = banda.Anadir(TTipoElemento::Memo, {0, 0, 718, 20}, texto);
    e.Nombre = QStringLiteral("Informe");
    e.Fuente = LetraInforme();
    e.Alineacion = Qt::AlignLeft | Qt::AlignTop;
    informe.Preparar();
    return informe.Preparado();
}

void TFCalculoPrestamos::BotonImprimirClick() {
    const TInformePreparado informe = PrepararInformePrestamo(ui->Informe->toPlainText());
    TPrevisualizar ventana(this);
    ventana.Impresora().setDocName(QStringLiteral("Informe Prestamo."));
    ventana.CargarInforme(informe);
    ventana.exec();
}

void AbrirCalculoPrestamos(QWidget* padre) {
    // The dialog lives on the stack and is destroyed when exec returns.
    TFCalculoPrestamos FCalculoPrestamos(padre);
    FCalculoPrestamos.exec();
}
