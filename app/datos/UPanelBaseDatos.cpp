/*
 * Shows the module row counts, data version, file size and data folder of the main window's
 * databases, and offers two actions. Moving the data checks that the target folder is unrelated to
 * DirDatos, then hands over to the data-folder dialog. Emptying tables closes the main window's
 * databases and works through its own connection to the same file with VaciarTablas. It reopens
 * them whether or not that failed. Every close writes the settings.
 */
#include "UPanelBaseDatos.h"

#include "CambioUbicacion.h"
#include "CierreDatos.h"
#include "Constantes.h"
#include "MantenimientoDatos.h"
#include "UBaseDatos.h"
#include "UModificarUbicacion.h"
#include "UZentilo.h"
#include "ui_UPanelBaseDatos.h"

#include "prompter.h"
#include "vdbclaves.h"
#include "vdrcarpetas.h"

#include <QApplication>
#include <QFileInfo>

namespace {

const QString kPreguntaBorrado =
    QStringLiteral("Las tablas seleccionadas serán borradas.\r\n\n¿Desea continuar?");

} // namespace

TFBaseDatos::TFBaseDatos(TBasesDatos& bd, TOperacionesDatos& operaciones, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFBaseDatos>()), bd_(bd), op_(operaciones) {
    ui->setupUi(this);
    // Shows the data-folder dialog modally by default.
    MostrarNuevaUbicacion = [](TFNuevaUbicacion& f) { f.exec(); };
    // Rows follow TablasBorrables, so a row's index is the position VaciarTablas expects.
    for (const QString& t : TablasBorrables()) {
        auto* item = new QListWidgetItem(t, ui->ListaTablas);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(ui->BotonRollUp, &QToolButton::toggled, ui->PanelBorrado, &QWidget::setVisible);
    connect(ui->VDRButton10, &QPushButton::clicked, this, &TFBaseDatos::VDRButton10Click);
    connect(ui->BotonBorrarTablas, &QPushButton::clicked, this,
            &TFBaseDatos::BotonBorrarTablasClick);
    connect(ui->BotonElegirUbicacion, &QToolButton::clicked, this, [this] {
        const QString c =
            Prompter().Carpeta(ui->EtiUbicacionBD->text(), ui->DirUbicacion->text(), this);
        if (!c.isEmpty())
            ui->DirUbicacion->setText(DirToPath(c));
    });
    connect(ui->Image1, &QToolButton::clicked, this, [] { MostrarAyuda(TemasAyuda::BD); });
    connect(ui->BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
    ActualizarDatos();
    ui->DirUbicacion->setText(DirDatos);
}

TFBaseDatos::~TFBaseDatos() = default;

void TFBaseDatos::ActualizarDatos() {
    if (bd_.BDUS.Connected()) {
        for (const TRecuento& r : ContarRegistros(bd_.BDUS))
            if (QLabel* l = findChild<QLabel*>(r.Control))
                l->setText(r.Registros < 0 ? QString() : QString::number(r.Registros));
        if (const std::optional<int> v = bd_.ObtenerVersion())
            ui->BDVersion->setText(QString::number(*v));
    }
    const QFileInfo f(DirDatos + FicheroBDUS);
    ui->TamanoBD->setText(f.exists() ? TextoTamanoBD(f.size()) : QString());
}

void TFBaseDatos::VDRButton10Click() {
    // The normalized folder is written back, so the field shows the form that is compared.
    const QString destino = CarpetaNormalizada(ui->DirUbicacion->text());
    ui->DirUbicacion->setText(destino);
    // An empty entry or the current folder does nothing.
    if (destino.isEmpty() || destino == DirDatos)
        return;
    // The same folder reached another way, or one inside or around it: moving or creating
    // there would delete what it copies.
    const TRelacionRutas relacion = RelacionRutas(destino, DirDatos);
    // Only a folder with no relation to DirDatos goes on to the dialog; any other relation is
    // refused with its own message.
    if (relacion != TRelacionRutas::Ajenas) {
        Prompter().Avisar(MsgUbicacionNoValida(relacion), this);
        return;
    }
    TFNuevaUbicacion f(bd_, op_, destino, this);
    MostrarNuevaUbicacion(f);
    // DirDatos may have changed in the dialog, so the data and the field are refreshed.
    ActualizarDatos();
    ui->DirUbicacion->setText(DirDatos);
}

void TFBaseDatos::BotonBorrarTablasClick() {
    QList<int> marcadas;
    for (int i = 0; i < ui->ListaTablas->count(); ++i)
        if (ui->ListaTablas->item(i)->checkState() == Qt::Checked)
            marcadas << i;
    if (marcadas.isEmpty())
        return;
    // The range is set before the question, so a cancel leaves the bar at 0.
    ui->Progreso->setRange(0, marcadas.size());
    ui->Progreso->setValue(0);
    if (!Prompter().Preguntar(kPreguntaBorrado, false, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool bien = true;
    {
        // The main window's databases are closed while this scope holds its own connection to the
        // same file.
        TCierreDatos cierre(op_, false);
        try {
            // A separate connection to FicheroBDUS in DirDatos, opened with the BDUS key.
            TVDBDatabase bd;
            bd.Directorio = DirDatos;
            bd.NombreBD = FicheroBDUS;
            bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
            bd.Open();
            VaciarTablas(bd, marcadas, [this](const QString& item) {
                ui->Progreso->setFormat(item + QLatin1Char('.'));
                ui->Progreso->setValue(ui->Progreso->value() + 1);
            });
        } catch (const std::exception& e) {
            bien = false;
            Registrar(e, QStringLiteral("Borrando tablas."));
        }
        // Reopens whether or not the emptying threw.
        cierre.Reabrir();
    }
    // Counts are read again after the reopen, also on failure.
    ActualizarDatos();
    QApplication::restoreOverrideCursor();
    if (!bien)
        Prompter().MostrarError(MsgTablasNoBorradas, this);
}

void TFBaseDatos::done(int r) {
    // Accept and reject both pass through here, so every close writes the settings.
    Guardado(QStringLiteral("Escribiendo Configuración"), [] { GrabarConfiguracion(); });
    QDialog::done(r);
}

void RegistrarBaseDatos(TAbridorModulos& abridores) {
    abridores.BaseDatos = [](QWidget* padre) {
        const std::unique_ptr<TOperacionesDatos> op = OperacionesZentilo();
        if (!op || !FZentilo->BasesDatos())
            return;
        TFBaseDatos f(*FZentilo->BasesDatos(), *op, padre);
        f.exec();
    };
}
