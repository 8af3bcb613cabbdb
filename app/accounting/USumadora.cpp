/*
 * Runs the adding machine dialog. The constructor maps every key and memory button to a
 * TAccionSumadora in acciones_, and both clicks and keyboard keys end in TSumadora::Ejecutar,
 * which drives the tape, the two displays and the five memories. FormCreate installs an
 * application-wide key filter, removed again in the destructor, and applies the user's settings
 * and skin colours. The tape can be opened from, saved to and printed through a .calc file. While
 * one of those dialogs or the help runs, TSinAtajos switches keyboard shortcuts off and restores
 * them afterwards.
 */
#include "USumadora.h"

#include "Constantes.h"
#include "UCalculoPrestamos.h"
#include "UPrevisualizar.h"
#include "informe.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_USumadora.h"
#include "vdrfichero.h"
#include "vdrlog.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <stdexcept>

// These messages are declared extern in the header, so other code can show the same texts.
const QString MsgErrorLeyendoCuenta = QStringLiteral("No se puede leer el fichero de cuenta.");
const QString MsgErrorGuardandoCuenta = QStringLiteral("No se puede guardar el fichero de cuenta.");
const QString MsgErrorImprimiendoCuenta = QStringLiteral("No se puede imprimir la cuenta.");

namespace {
const QString TituloAbrir = QStringLiteral("Abrir fichero.");
const QString TituloGuardar = QStringLiteral("Guardar fichero.");
const QString FiltroCuentas = QStringLiteral("Archivos cuenta de Calculadora (*.calc)");
// The file name of the printed tape; it is also the preview's document name.
const QString FicheroImpresion = QStringLiteral("Imprime.CALP");

} // namespace

// Turns shortcuts off for one scope and puts back the previous flag, so nested guards unwind
// correctly. If an outer guard saves true and an inner one saves false, leaving the inner one
// keeps shortcuts off until the outer one ends. Copies are forbidden so that each saved flag is
// restored exactly once.
class TFSumadora::TSinAtajos {
public:
    explicit TSinAtajos(TFSumadora& f) : f_(f), antes_(f.atajos_) { f_.atajos_ = false; }
    ~TSinAtajos() { f_.atajos_ = antes_; }
    TSinAtajos(const TSinAtajos&) = delete;
    TSinAtajos& operator=(const TSinAtajos&) = delete;

private:
    TFSumadora& f_;
    bool antes_;
};

TFSumadora::TFSumadora(QWidget* padre) : QDialog(padre), ui(std::make_unique<Ui::TFSumadora>()) {
    ui->setupUi(this);
    // TSumadora is handed the tape, both displays and the five memory labels, so setupUi must come
    // first. ui is declared before Sumadora, so Sumadora is destroyed first.
    Sumadora = std::make_unique<TSumadora>(
        *ui->Cuenta, *ui->Datos, *ui->Operandos,
        std::array<TVDRLabelNumber*, 5>{ui->M1, ui->M2, ui->M3, ui->M4, ui->M5});
    using Op = TOperacionSumadora;
    // Digits carry their value in the action. Total and equals run the same operation.
    const std::pair<QPushButton*, TAccionSumadora> teclas[] = {
        {ui->CeroSimple, {Op::Digito, 0}},
        {ui->Numero1, {Op::Digito, 1}},
        {ui->Numero2, {Op::Digito, 2}},
        {ui->Numero3, {Op::Digito, 3}},
        {ui->Numero4, {Op::Digito, 4}},
        {ui->Numero5, {Op::Digito, 5}},
        {ui->Numero6, {Op::Digito, 6}},
        {ui->Numero7, {Op::Digito, 7}},
        {ui->Numero8, {Op::Digito, 8}},
        {ui->Numero9, {Op::Digito, 9}},
        {ui->CeroDoble, {Op::DobleCero}},
        {ui->TripleCero, {Op::TripleCero}},
        {ui->OperadorDecimal, {Op::Decimal}},
        {ui->OperadorSuma, {Op::Suma}},
        {ui->OperadorResta, {Op::Resta}},
        {ui->OperadorMultiplicacion, {Op::Multiplicacion}},
        {ui->OperadorDivision, {Op::Division}},
        {ui->OperadorAlCuadrado, {Op::Cuadrado}},
        {ui->BotonElevarAlCubo, {Op::Cubo}},
        {ui->BotonElevarAN, {Op::Potencia}},
        {ui->OperadorPorcentage, {Op::Porcentaje}},
        {ui->OperadorTotal, {Op::Total}},
        {ui->OperadorIgual, {Op::Total}},
        {ui->BorrarOperando, {Op::BorrarOperando}},
        {ui->BorrarOperacion, {Op::BorrarOperacion}},
        {ui->OperadorCambioSigno, {Op::CambioSigno}},
        {ui->BotonInverso, {Op::Inverso}},
        {ui->BotonRaizCuadrada, {Op::Raiz}},
        {ui->BotonValorPI, {Op::Pi}},
        {ui->BotonMasIVA, {Op::MasIVA}},
        {ui->BotonMenosIVA, {Op::MenosIVA}},
        {ui->BotonNIF, {Op::NIF}},
    };
    for (const auto& [boton, accion] : teclas)
        acciones_.insert(boton, accion);
    const Op memoria[] = {Op::MemoriaSumar, Op::MemoriaRestar, Op::MemoriaLeer, Op::MemoriaBorrar};
    const char* sufijos[] = {"Sumar", "Restar", "Leer", "Borrar"};
    // Memory buttons are found by object name; for example, "BotonM3Leer" becomes {MemoriaLeer,
    // 3}. A name with no matching button is skipped without any message.
    for (int i = 1; i <= 5; ++i)
        for (int j = 0; j < 4; ++j)
            if (auto* b = findChild<QPushButton*>(
                    QStringLiteral("BotonM%1%2").arg(i).arg(QLatin1String(sufijos[j]))))
                acciones_.insert(b, {memoria[j], i});
    // Each lambda passes its own button to Opciones, so a single lookup in acciones_ serves every
    // key.
    for (QObject* b : acciones_.keys())
        connect(static_cast<QPushButton*>(b), &QPushButton::clicked, this,
                [this, b] { Opciones(b); });
    connect(ui->BotonAbrirCuenta, &QToolButton::clicked, this, [this] { AbrirCuenta(); });
    connect(ui->GuardarCuenta, &QToolButton::clicked, this, [this] { GuardarCuenta(); });
    connect(ui->ImprimirCuenta, &QToolButton::clicked, this, [this] { ImprimirCuenta(); });
    connect(ui->BorrarCuenta, &QToolButton::clicked, this,
            [this] { Sumadora->Ejecutar(Op::BorrarCinta); });
    connect(ui->BotonCopiar, &QToolButton::clicked, this, [this] { CopiarResultado(); });
    connect(ui->BotonAyuda, &QToolButton::clicked, this, [this] {
        // Shortcuts stay off for as long as MostrarAyuda runs.
        TSinAtajos sin(*this);
        MostrarAyuda(TemasAyuda::SumadoraDescripcion);
    });
    FormCreate();
}

TFSumadora::~TFSumadora() {
    // The filter is removed before the members are destroyed. Otherwise a key press during
    // teardown could reach eventFilter while ui or Sumadora is already gone.
    qApp->removeEventFilter(this);
}

void TFSumadora::FormCreate() {
    AplicarSkin(this);
    // The filter sits on the whole application, so keys are seen whichever control has focus.
    qApp->installEventFilter(this);
    const TXSumadora& cfg = ConfigUsuario.TXSumadora;
    TVDRCuenta& cuenta = *ui->Cuenta;
    QFont letra(QStringLiteral("Courier New"));
    letra.setStyleHint(QFont::TypeWriter);
    cuenta.setFont(letra);
    // The tape takes its format from the settings, and the displays below copy it from the tape.
    cuenta.CaracteresLinea = CaracteresCinta;
    cuenta.FormatoGeneral = cfg.Formato;
    cuenta.Decimales = cfg.Decimales;
    cuenta.SeparadorMiles = cfg.Separador;
    Sumadora->IVA = cfg.IVA;
    for (TVDRLabelNumber* d : {ui->Datos, ui->Operandos, ui->M1, ui->M2, ui->M3, ui->M4, ui->M5}) {
        d->Decimales = cuenta.Decimales;
        d->FormatoGeneral = cuenta.FormatoGeneral;
        d->SeparadorMiles = cuenta.SeparadorMiles;
        d->SetNumDigits(DigitosSumadora);
        d->PonerNumero(0);
    }
    ui->Datos->SetText(QStringLiteral("DATO"));
    ui->Operandos->SetText(QStringLiteral("TOTAL"));
    // The data display swaps the skin's two button colours compared with the total display, so the
    // two can be told apart.
    const TSkinData& skin = SkinActual();
    ui->Datos->SetColor(skin.ColorTextoBoton);
    ui->Datos->SetFontColor(skin.ColorBoton);
    ui->Operandos->SetColor(skin.ColorBoton);
    ui->Operandos->SetFontColor(skin.ColorTextoBoton);
    // The memories keep the button face of every display, with the figures in the colour the
    // skin writes on it: black figures vanish on a dark face.
    for (TVDRLabelNumber* m : {ui->M1, ui->M2, ui->M3, ui->M4, ui->M5}) {
        m->SetColor(skin.ColorBoton);
        m->SetFontColor(skin.ColorTextoBoton);
    }
    CargarIconos();
}

void TFSumadora::CargarIconos() {
    const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
    // Without the resource library, the buttons keep their default icons.
    if (!vdrg.Cargada())
        return;
    try {
        // Each button the picture of its meaning; printing's is the printer of "vdr.rcc".
        const std::pair<QToolButton*, int> iconos[] = {{ui->BotonAbrirCuenta, 3316},
                                                       {ui->GuardarCuenta, 4116},
                                                       {ui->BorrarCuenta, 4716},
                                                       {ui->BotonCopiar, 4616},
                                                       {ui->BotonAyuda, 2616}};
        for (const auto& [boton, numero] : iconos)
            boton->setIcon(QPixmap::fromImage(vdrg.PNG(numero)));
        const TBibliotecaRecursos vdr(QStringLiteral("vdr.rcc"), DirPrograma);
        ui->ImprimirCuenta->setIcon(QPixmap::fromImage(vdr.PNG(32004)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de Sumadora 16."));
    }
}

void TFSumadora::Opciones(QObject* sender) {
    // A sender that is not in the map does nothing.
    const auto i = acciones_.constFind(sender);
    if (i != acciones_.constEnd())
        Sumadora->Ejecutar(*i);
}

bool TFSumadora::eventFilter(QObject* objeto, QEvent* evento) {
    // Returns false on every path, so the key always goes on to its control as well.
    if (evento->type() != QEvent::KeyPress || !atajos_ || !objeto->isWidgetType())
        return false;
    // A key travels from the focused control up to its window; it counts once, and only when
    // pressed in this window (not in a dialog it opened).
    auto* w = static_cast<QWidget*>(objeto);
    QWidget* foco = QApplication::focusWidget();
    // A key event is offered to the focused control and then to each parent in turn. Accepting it
    // only at the focused widget, or at the window itself when nothing has focus, makes the key
    // count once.
    if (w != (foco ? foco : w->window()) || w->window() != this)
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    // Holding Shift repeats it; the sticky Shift acts once per press.
    if (tecla->isAutoRepeat() && tecla->key() == Qt::Key_Shift)
        return false;
    const int codigo = CodigoVirtual(tecla->key(), tecla->modifiers().testFlag(Qt::KeypadModifier));
    // A code of 0 means the key has no meaning on the machine.
    if (codigo == 0)
        return false;
    if (const auto accion = Sumadora->Tecla(codigo))
        Sumadora->Ejecutar(*accion);
    return false;
}

void TFSumadora::AbrirCuenta() {
    TSinAtajos sin(*this);
    const QString ruta = Prompter().FicheroAbrir(TituloAbrir, QString(), FiltroCuentas, this);
    // An empty path means the dialog was cancelled.
    if (ruta.isEmpty())
        return;
    QString error;
    const auto lineas = LeerCinta(ruta, &error);
    if (!lineas) {
        Registrar(QStringLiteral("Abriendo cuenta de Sumadora."), error);
        Prompter().MostrarError(MsgErrorLeyendoCuenta, this);
        return;
    }
    // The tape is replaced only after a successful read, so a bad file leaves the old tape on
    // screen.
    ui->Cuenta->clear();
    ui->Cuenta->addItems(*lineas);
    ui->Cuenta->scrollToBottom();
}

void TFSumadora::GuardarCuenta() {
    TSinAtajos sin(*this);
    const QString ruta = ConExtensionPorDefecto(
        Prompter().FicheroGuardar(TituloGuardar, QString(), FiltroCuentas, this),
        QStringLiteral("calc"));
    if (ruta.isEmpty())
        return;
    QString error;
    // On failure the cause is logged, the user sees a short message, and the tape is unchanged.
    if (!GuardarCinta(ruta, ui->Cuenta->Lineas(), &error)) {
        Registrar(QStringLiteral("Guardando cuenta de Sumadora."), error);
        Prompter().MostrarError(MsgErrorGuardandoCuenta, this);
    }
}

void TFSumadora::ImprimirCuenta() {
    TSinAtajos sin(*this);
    // The printed file goes through a private folder of its own, removed afterwards.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(FicheroImpresion);
    QString error;
    // The tape is written out and read back, so the printout shows it exactly as a saved file
    // reads. An invalid folder, a failed write and a failed read all reach the same error branch;
    // with an invalid folder, the logged error text stays empty.
    const auto leido = carpeta.isValid() && GuardarCinta(ruta, ui->Cuenta->Lineas(), &error)
                           ? LeerCinta(ruta, &error)
                           : std::nullopt;
    if (!leido) {
        Registrar(QStringLiteral("Imprimiendo cuenta de Sumadora."), error);
        Prompter().MostrarError(MsgErrorImprimiendoCuenta, this);
        return;
    }
    const TXSumadora& cfg = ConfigUsuario.TXSumadora;
    const QStringList lineas =
        LineasImpresionCinta(*leido, cfg.Cabecera, {cfg.L1, cfg.L2, cfg.L3, cfg.L4});
    // The same plain Courier report as the loan calculator's; the preview keeps a reference.
    const TInformePreparado informe = PrepararInformePrestamo(lineas.join(QLatin1Char('\n')));
    // The preview is modal. The dialog and the temporary folder are both destroyed when this
    // method returns.
    TPrevisualizar ventana(this);
    ventana.Impresora().setDocName(FicheroImpresion);
    ventana.CargarInforme(informe);
    ventana.exec();
}

void TFSumadora::CopiarResultado() {
    // Trimming removes the display's padding before the number is copied.
    QApplication::clipboard()->setText(ui->Operandos->Text().trimmed());
}

void AbrirSumadora(QWidget* padre) {
    // The dialog lives on the stack, so it is freed as soon as exec returns.
    TFSumadora FSumadora(padre);
    FSumadora.exec();
}
