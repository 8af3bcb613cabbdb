/*
 * Lets the user edit the backup settings and run a manual backup or restore. The dialog edits
 * ConfigUsuario.TXBackup in place as controls change, with every control routed through Opciones
 * by its "Tag" property. A manual backup or restore closes the databases with TCierreDatos, runs
 * Backup through EsperarBackup with the window disabled, and defers a close that arrives
 * meanwhile. After a restore the program restarts through Reiniciar. FormClose writes the settings
 * at most once, and skips writing in portable mode or when the settings file came from the
 * restore.
 */
#include "UCopiasSeguridad.h"

#include "CierreDatos.h"
#include "Constantes.h"
#include "CopiasSeguridad.h"
#include "UArranque.h"
#include "UZentilo.h"
#include "ui_UCopiasSeguridad.h"

#include "prompter.h"
#include "vdrcarpetas.h"
#include "vdrprocesos.h"
#include "vdrsistema.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Opciones switches on this property's integer; a control without it reads 0 and falls to default.
const char* const kTag = "Tag";
const QString kFiltro = QStringLiteral("Zentilo Backups (*.ZIP)");

// The folder of a path and its name, split at the last separator.
void PartirRuta(const QString& ruta, QString& carpeta, QString& nombre) {
    // For example, "C:/b/x.ZIP" gives "C:/b" and "x.ZIP"; a relative path is resolved against the
    // current folder.
    const QFileInfo f(ruta);
    carpeta = f.absolutePath();
    nombre = f.fileName();
}

void ReiniciarPrograma() {
    // The new instance is started without waiting (false), before this one closes.
    EjecutarPrograma(QCoreApplication::applicationFilePath(), {ArgumentoReinicio}, false);
    // The settings and the backup at exit are not written again by the old program.
    Terminando = true;
    if (FZentilo)
        FZentilo->CerrarAplicacion();
    else
        QCoreApplication::quit();
}

} // namespace

TFBackup::TFBackup(TOperacionesDatos& operaciones, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFBackup>()), op_(operaciones) {
    ui->setupUi(this);
    Reiniciar = ReiniciarPrograma;
    const TXBackup& b = ConfigUsuario.TXBackup;
    ui->BackupAutomatico->setChecked(b.Diarios);
    ui->BackupSiempre->setChecked(b.Siempre);
    ui->BackupRedundante->setChecked(b.Redundante);
    ui->CheckBox19->setChecked(b.Eliminar);
    ui->ModDiasBackup->setValue(b.Dias);
    ui->DirectorioBackup->setText(b.Directorio);
    // An unset backup folder sends manual copies to DirBackups.
    dirManual_ = b.Directorio.isEmpty() ? DirBackups : b.Directorio;
    ui->EtiFichBackup->setText(NombreArchivoBackup(Date(), GetCurrentUserName()));
    ui->EtiDirBackup->setText(ui->DirectorioBackup->text());
    // Only the checkbox changes here; the stored Redundante keeps its value for when the folder
    // changes.
    if (EsCarpetaBackupsDatos(b.Directorio, DirDatos)) {
        ui->BackupRedundante->setChecked(false);
        ui->BackupRedundante->setEnabled(false);
    }

    for (QCheckBox* c :
         {ui->BackupAutomatico, ui->BackupSiempre, ui->BackupRedundante, ui->CheckBox19})
        connect(c, &QCheckBox::toggled, this, [this, c] { Opciones(c); });
    connect(ui->ModDiasBackup, &QSpinBox::valueChanged, this,
            [this] { Opciones(ui->ModDiasBackup); });
    connect(ui->DirectorioBackup, &QLineEdit::editingFinished, this,
            [this] { Opciones(ui->DirectorioBackup); });
    const QList<QAbstractButton*> botones{ui->BotonDirectorioDestino, ui->BotonIniciarBackup,
                                          ui->BotonFicheroRestaurar, ui->BotonIniciarRestauracion,
                                          ui->ImagenAyuda};
    for (QAbstractButton* b : botones)
        connect(b, &QAbstractButton::clicked, this, [this, b] { Opciones(b); });
    connect(ui->BotonElegirDirectorio, &QToolButton::clicked, this, [this] {
        const QString c =
            Prompter().Carpeta(ui->EtiDirectorio->text(), ui->DirectorioBackup->text(), this);
        if (!c.isEmpty()) {
            ui->DirectorioBackup->setText(c);
            Opciones(ui->DirectorioBackup);
        }
    });
    connect(ui->BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
    // Until this point Opciones returns at once, so loading the controls cannot write back into
    // the settings.
    cargando_ = false;
}

TFBackup::~TFBackup() = default;

void TFBackup::Opciones(QObject* sender) {
    if (cargando_ || !sender)
        return;
    TXBackup& b = ConfigUsuario.TXBackup;
    // Tags 1, 2, 19, 20 and 42 copy one control into the settings. 45 validates the folder, 37 and
    // 39 pick files, 38 and 40 start Backup, and 18 opens help.
    switch (sender->property(kTag).toInt()) {
    case 1:
        b.Redundante = ui->BackupRedundante->isChecked();
        break;
    case 2:
        b.Siempre = ui->BackupSiempre->isChecked();
        break;
    case 19:
        b.Diarios = ui->BackupAutomatico->isChecked();
        break;
    case 20:
        b.Eliminar = ui->CheckBox19->isChecked();
        break;
    case 42:
        b.Dias = ui->ModDiasBackup->value();
        break;
    case 45:
        CambioDirectorio();
        break;
    // Only names the next manual copy and its folder; the stored backup folder is left as it is.
    case 37: {
        const QString r = Prompter().FicheroGuardar(
            QStringLiteral("Guardar Fichero"), DirToPath(dirManual_) + ui->EtiFichBackup->text(),
            kFiltro, this);
        if (!r.isEmpty()) {
            QString carpeta, nombre;
            PartirRuta(r, carpeta, nombre);
            ui->EtiFichBackup->setText(nombre);
            ui->EtiDirBackup->setText(carpeta);
            dirManual_ = carpeta;
        }
        break;
    }
    case 38:
        IniciarBackup();
        break;
    case 39: {
        // The restore picker starts in the stored backup folder, not in the folder of the manual
        // copy.
        const QString r =
            Prompter().FicheroAbrir(QStringLiteral("Abrir Fichero"), b.Directorio, kFiltro, this);
        if (!r.isEmpty()) {
            QString carpeta, nombre;
            PartirRuta(r, carpeta, nombre);
            ui->EtiFichRestore->setText(nombre);
            archivoRestore_ = r;
        }
        break;
    }
    case 40:
        IniciarRestauracion();
        break;
    case 18:
        MostrarAyuda(TemasAyuda::CopiasSeguridad);
        break;
    default:
        break;
    }
}

void TFBackup::CambioDirectorio() {
    TXBackup& b = ConfigUsuario.TXBackup;
    const QString texto = ui->DirectorioBackup->text().trimmed();
    // Three cases: a folder that does not exist is refused, an existing one is stored, and empty
    // text shows EtiDirBackup again without touching b.Directorio.
    if (!texto.isEmpty() && !QFileInfo(texto).isDir()) {
        // A folder that is not there is never stored: the archives would go elsewhere.
        ui->DirectorioBackup->setText(b.Directorio);
        Prompter().Avisar(
            QStringLiteral("No existe la carpeta «%1»: elija una carpeta que exista.").arg(texto),
            this);
        ui->DirectorioBackup->setFocus();
    } else if (!texto.isEmpty()) {
        ui->EtiDirBackup->setText(texto);
        b.Directorio = texto;
        // The copy made now goes where the window says.
        dirManual_ = texto;
    } else {
        ui->DirectorioBackup->setText(ui->EtiDirBackup->text());
    }
    // Checked against the stored folder, so a refused entry leaves the checkbox as the old folder
    // had it.
    const bool propia = EsCarpetaBackupsDatos(b.Directorio, DirDatos);
    ui->BackupRedundante->setEnabled(!propia);
    ui->BackupRedundante->setChecked(!propia && b.Redundante);
}

void TFBackup::EsperarBackup(const std::function<void()>& ejecutar) {
    // The window stays alive but takes no second order while Backup works; a close asked
    // meanwhile happens once Backup has ended and the files are in their state again.
    ejecutando_ = true;
    // Disabling the dialog also disables its children, so no button can start a second Backup.
    setEnabled(false);
    ejecutar();
    setEnabled(true);
    ejecutando_ = false;
}

void TFBackup::IniciarBackup() {
    // Backup reads the data folder from the settings file and archives it with the log.
    PrepararFicherosBackup();
    {
        // Both databases stay closed for the length of Backup and are reopened before the scope
        // ends.
        TCierreDatos cierre(op_);
        EsperarBackup([this] {
            EjecutarBackup(DirPrograma,
                           ArgumentosBackupManual(dirManual_, ui->EtiFichBackup->text()));
        });
        cierre.Reabrir();
    }
    // A close asked while Backup ran is carried out now, after the databases are open again.
    if (cierrePendiente_)
        reject();
}

void TFBackup::IniciarRestauracion() {
    if (ui->EtiFichRestore->text().trimmed().isEmpty())
        return;
    const bool config = ui->RestoreConfig->isChecked();
    {
        TCierreDatos cierre(op_);
        // The databases are not reopened, because the program restarts right after.
        cierre.SinReabrir();
        // What the dialog changed is on disk before Backup reads or replaces the settings file.
        EsperarBackup([&] { RestaurarCopia(archivoRestore_, config); });
    }
    if (config) {
        // The restored settings file stands: our store is read again from it and nothing of
        // the old settings is written after this point.
        sinGrabar_ = true;
        Guardado(QStringLiteral("Leyendo la configuración restaurada."), [] {
            // A new TvdrIniFile is built from the same file name, so the store holds the restored
            // contents.
            if (IniConfiguracion)
                IniConfiguracion = std::make_unique<TvdrIniFile>(IniConfiguracion->FileName());
        });
    }
    Prompter().Informar(MsgReiniciar, this);
    if (Reiniciar)
        Reiniciar();
    // A real restart sets Terminando, which also stops the write; a test Reiniciar leaves
    // sinGrabar_ as it was.
    sinGrabar_ = sinGrabar_ || Terminando;
    // accept goes through done and FormClose, which skips the write while sinGrabar_ is set.
    accept();
}

void TFBackup::FormClose() {
    // closeEvent and done can both reach FormClose, so cerrado_ keeps the write to a single time.
    if (cerrado_)
        return;
    cerrado_ = true;
    if (!ModoPortable && !sinGrabar_)
        Guardado(QStringLiteral("Escribiendo Configuración"), [] { GrabarConfiguracion(); });
}

void TFBackup::closeEvent(QCloseEvent* e) {
    // While Backup runs, the close is ignored and only recorded for IniciarBackup to honour.
    if (ejecutando_) {
        cierrePendiente_ = true;
        e->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(e);
}

void TFBackup::done(int r) {
    // QDialog::done is not called here, so the dialog stays open until Backup ends.
    if (ejecutando_) {
        cierrePendiente_ = true;
        return;
    }
    FormClose();
    QDialog::done(r);
}

void RegistrarBackup(TAbridorModulos& abridores) {
    abridores.Backup = [](QWidget* padre) {
        const std::unique_ptr<TOperacionesDatos> op = OperacionesZentilo();
        // Without the main window's operations no dialog opens.
        if (!op)
            return;
        TFBackup f(*op, padre);
        f.exec();
    };
}
