/*
 * Creates, deletes or imports a portable copy at a folder the user picks, after refusing any
 * folder where that would overwrite the program, its data or its settings. Picking a folder shows
 * its drive data and enables the actions: import and delete only when the copy's subfolder exists.
 * Each action builds a TCopiaPortatil for destino_, wires its Operacion and Avanzar callbacks to
 * the label and bar through Conectar, and shows any message it returns.
 */
#include "UPenDrive.h"

#include "CierreDatos.h"
#include "Constantes.h"
#include "CopiaPortatil.h"
#include "ui_UPenDrive.h"

#include "prompter.h"
#include "vdrcarpetas.h"
#include "vdrsistema.h"

#include <QDir>
#include <cmath>

namespace {

QString Megas(qint64 bytes) {
    // Rounds to the nearest MB: 1572864 bytes is 1.5, giving "2 MB.".
    return QString::number(std::llround(static_cast<double>(bytes) / 1048576.0)) +
           QStringLiteral(" MB.");
}

} // namespace

TFPenDrive::TFPenDrive(TOperacionesDatos& operaciones, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFPenDrive>()), op_(operaciones) {
    ui->setupUi(this);
    connect(ui->SeleccionarDirectorio, &QPushButton::clicked, this,
            &TFPenDrive::SeleccionarDirectorioClick);
    connect(ui->BotonCrear, &QPushButton::clicked, this, &TFPenDrive::BotonCrearClick);
    connect(ui->BotonBorrar, &QPushButton::clicked, this, &TFPenDrive::BotonBorrarClick);
    connect(ui->BotonImportar, &QPushButton::clicked, this, &TFPenDrive::BotonImportarClick);
    connect(ui->ImagenAyuda, &QToolButton::clicked, this,
            [] { MostrarAyuda(TemasAyuda::USBDescripcion); });
    connect(ui->BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
}

TFPenDrive::~TFPenDrive() = default;

void TFPenDrive::MostrarDisco() {
    const TDiskInfo d = GetDiskInfo(destino_);
    ui->EtiSistema->setText(d.FileSystem);
    ui->EtiSerie->setText(d.SerialText);
    ui->EtiSize->setText(Megas(d.TotalSize));
    ui->EtiFree->setText(Megas(d.FreeSize));
}

void TFPenDrive::SeleccionarDirectorioClick() {
    const QString c = Prompter().Carpeta(QStringLiteral("Seleccionar Ubicación"), QString(), this);
    if (c.isEmpty())
        return;
    // The program, its data or its settings would be overwritten, and "Borrar" delete them.
    if (!UbicacionUsbValida(DirToPath(c))) {
        Prompter().Avisar(MsgUbicacionUsbNoValida, this);
        return;
    }
    // DirToPath ends the folder with "/", so destino_ + SubdirBDPortatil forms a path.
    destino_ = DirToPath(c);
    const TUbicacionPortatil u = UbicacionPortatil(destino_);
    ui->EtiUnidad->setText(u.Raiz);
    ui->EtiUbicacion->setText(u.Relativa);
    MostrarDisco();
    ui->BotonCrear->setEnabled(true);
    // Import and delete need an existing copy; creating does not.
    const bool hayCopia = QDir(destino_ + SubdirBDPortatil).exists();
    ui->BotonImportar->setEnabled(hayCopia);
    ui->BotonBorrar->setEnabled(hayCopia);
}

namespace {

void Conectar(TCopiaPortatil& copia, Ui::TFPenDrive& ui) {
    ui.Barra->setValue(0);
    // The lambdas keep a reference to ui, and copy never outlives the handler that made it.
    copia.Operacion = [&ui](const QString& t) {
        ui.Operacion->setText(t);
        // repaint draws now, so the text shows while the copy works before control returns to the
        // event loop.
        ui.Operacion->repaint();
    };
    // Clamped like the progress bar elsewhere, so an extra step leaves the bar full.
    copia.Avanzar = [&ui] { ui.Barra->setValue(qMin(ui.Barra->maximum(), ui.Barra->value() + 1)); };
}

} // namespace

void TFPenDrive::BotonCrearClick() {
    if (destino_.isEmpty())
        return;
    TCopiaPortatil copia(destino_);
    Conectar(copia, *ui);
    const QString mensaje = copia.Exportar(ui->chkCrearAutoRun->isChecked());
    // Filled at the end however many steps ran.
    ui->Barra->setValue(ui->Barra->maximum());
    MostrarDisco();
    if (!mensaje.isEmpty()) {
        ui->Operacion->clear();
        Prompter().Avisar(mensaje, this);
    }
    // Enabled after any export, even when a message was shown.
    ui->BotonImportar->setEnabled(true);
    ui->BotonBorrar->setEnabled(true);
}

void TFPenDrive::BotonBorrarClick() {
    if (destino_.isEmpty())
        return;
    TCopiaPortatil copia(destino_);
    Conectar(copia, *ui);
    copia.Borrar();
    ui->Barra->setValue(ui->Barra->maximum());
    MostrarDisco();
}

void TFPenDrive::BotonImportarClick() {
    if (destino_.isEmpty())
        return;
    // After an import the autorun option stays unchecked and disabled for the rest of the dialog.
    ui->chkCrearAutoRun->setChecked(false);
    ui->chkCrearAutoRun->setEnabled(false);
    TCopiaPortatil copia(destino_);
    Conectar(copia, *ui);
    // The bar is reset to 0 in Conectar and counts 2 steps for an import.
    ui->Barra->setMaximum(2);
    QString mensaje;
    // Messages come back through the out-parameter; an empty one means there is nothing to show.
    copia.Importar(op_, &mensaje);
    ui->Barra->setValue(ui->Barra->maximum());
    if (!mensaje.isEmpty())
        Prompter().Avisar(mensaje, this);
}

void RegistrarPenDrive(TAbridorModulos& abridores) {
    abridores.PenDrive = [](QWidget* padre) {
        // Without the main window's operations no dialog opens.
        const std::unique_ptr<TOperacionesDatos> op = OperacionesZentilo();
        if (!op)
            return;
        TFPenDrive f(*op, padre);
        f.exec();
    };
}
