/*
 * Runs the update window in one of two modes chosen by the first command-line argument. The
 * constructor stores the arguments, adds the progress page and the HTTP getter, and FormCreate
 * applies the skin and sets up the folder and file browsers. In download mode ("0"), the list is
 * read on a worker after the first show, and its description page is shown. Next then downloads
 * the listed file and either starts it as a signed program or applies it as a package. Otherwise
 * the pages run welcome, folder, update file, apply. Both paths end in Aplicar, which reports into
 * PagProgreso.
 */
#include "UUpdateForm.h"

#include "LectorRtf.h"
#include "UAplicarActualizacion.h"
#include "UProgresoActualizacion.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UUpdateForm.h"
#include "vdrcarpetas.h"
#include "vdrhttpget.h"
#include "vdrweb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QProcess>
#include <QSettings>
#include <QTimer>

const QString MsgOperacionAbortada = QStringLiteral("Operación abortada.");
const QString MsgEjecutarActualizacion =
    QStringLiteral("Se va a ejecutar un fichero de actualización que \r\nposiblemente necesite "
                   "cerrar la aplicación.");

qint64 TamanoMaximoDescarga(const QString& kilobytesLista) {
    bool ok = false;
    const qint64 kb = kilobytesLista.trimmed().toLongLong(&ok);
    // Rejecting a figure above the cap in KB first keeps kb * 1024 from overflowing; text that is
    // not a number, zero and negative figures also get the whole cap.
    if (!ok || kb <= 0 || kb > MaxDescargaActualizacion / 1024)
        return MaxDescargaActualizacion;
    // The list's figure is rounded: an eighth more, and a megabyte for a small one.
    const qint64 bytes = kb * 1024;
    // Example: "1000" gives 1,024,000 bytes, plus 128,000 plus 1,048,576, for 2,200,576; the sum
    // is still clipped to the cap.
    return qMin(bytes + bytes / 8 + 1024 * 1024, MaxDescargaActualizacion);
}

namespace {

// The picture of the welcome page, in the icon bundle.
constexpr int RecursoImagen = 7748;

// The settings the main program writes; the older release's name when only that exists.
QString FicheroConfiguracion() {
    // When neither file exists the older name is returned anyway, so QSettings reads no keys and
    // the callers' defaults apply.
    const QString carpeta = GetPathUserData() + QStringLiteral("Zentilo/");
    const QString actual = carpeta + QStringLiteral("Zentilo7.ini");
    return QFile::exists(actual) ? actual : carpeta + QStringLiteral("Zentilo.ini");
}

QString ConBarra(const QString& carpeta) {
    // Appends '/' only when it is missing and leaves an empty folder empty, so isEmpty tests on
    // the result still work: "C:/x" gives "C:/x/", "" stays "".
    return carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) ? carpeta
                                                                   : carpeta + QLatin1Char('/');
}

} // namespace

TUpdateForm::TUpdateForm(const QStringList& argumentos, const QString& carpetaPrograma,
                         QWidget* padre)
    : QWidget(padre, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TUpdateForm>()) {
    ui->setupUi(this);
    setFixedSize(628, 411);
    // Skin, resource bundle and publisher key are all looked up in Programa_, so it is set before
    // FormCreate runs.
    Programa_ =
        ConBarra(carpetaPrograma.isEmpty() ? QApplication::applicationDirPath() : carpetaPrograma);
    // Arguments are positional: value() gives an empty string for a missing one, so a bare launch
    // has an empty mode and runs the wizard.
    Modo_ = argumentos.value(0);
    Producto_ = argumentos.value(1);
    DireccionLista_ = argumentos.value(2);
    // Empty without a fourth argument; FormCreate then uses the current folder.
    Destino_ = ConBarra(argumentos.value(3));
    PagProgreso = new TProgresoActualizacion(ui->Paginas);
    // The progress page sits right after the update-file page in the stack.
    ui->Paginas->insertWidget(ui->Paginas->indexOf(ui->PagSelUpdate) + 1, PagProgreso);
    Actualiza_ = new THTTPGet(this);
    Actualiza_->Agent = QStringLiteral("Actualizacion");
    Actualiza_->AcceptTypes = QStringLiteral("*/*");
    Actualiza_->BinaryData = true;
    Actualiza_->UseCache = false;
    Actualiza_->WaitThread = true;
    connect(Actualiza_, &THTTPGet::OnProgress, this, &TUpdateForm::ActualizaProgress);
    connect(Actualiza_, &THTTPGet::OnError, this, &TUpdateForm::ActualizaError);
    connect(ui->BotonSiguiente, &QPushButton::clicked, this, &TUpdateForm::BotonSiguienteClick);
    connect(ui->BotonAnterior, &QPushButton::clicked, this, &TUpdateForm::BotonAnteriorClick);
    // Runs last, once ui and Programa_ are ready.
    FormCreate();
}

TUpdateForm::~TUpdateForm() = default;

void TUpdateForm::FormCreate() {
    const QSettings ini(FicheroConfiguracion(), QSettings::IniFormat);
    // The main program's folder; empty when the settings lack it, which selects the built-in skin
    // below.
    const QString direc = ConBarra(ini.value(QStringLiteral("Inicio/Direc")).toString());
    const QString nombre =
        ini.value(QStringLiteral("Skin/Nombre"), QStringLiteral("Estandar")).toString();
    // Without the skin named in the settings, the built-in one of the updater's own folder.
    UsarSkin(this,
             direc.isEmpty() ? QString() : ArchivoSkin(direc + QStringLiteral("Skins7/"), nombre),
             Programa_);
    try {
        // A bundle that cannot be loaded or lacks the picture throws, caught below.
        const TBibliotecaRecursos recursos(QStringLiteral("vdrg.rcc"), Programa_);
        ui->Imagen->setPixmap(QPixmap::fromImage(recursos.PNG(RecursoImagen)));
    } catch (const std::exception&) {
        // The welcome page goes without its picture.
    }

    // Folders only in both trees; the file list shows the update files of the folder chosen in
    // the second one.
    const QString actual = QDir::currentPath();
    Carpetas1_ = new QFileSystemModel(this);
    Carpetas1_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    Carpetas1_->setRootPath(QDir::rootPath());
    Carpetas2_ = new QFileSystemModel(this);
    Carpetas2_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    Carpetas2_->setRootPath(QDir::rootPath());
    Ficheros_ = new QFileSystemModel(this);
    Ficheros_->setFilter(QDir::Files);
    Ficheros_->setNameFilters({QStringLiteral("*.Update")});
    // With disabling off, files not matching *.Update are hidden rather than shown greyed out.
    Ficheros_->setNameFilterDisables(false);
    for (auto [vista, modelo] : {std::pair{ui->bsSkinDirTreeView1, Carpetas1_},
                                 std::pair{ui->bsSkinDirTreeView2, Carpetas2_}}) {
        vista->setModel(modelo);
        // Hides the size, type and date columns, leaving only the name.
        for (int c = 1; c < modelo->columnCount(); ++c)
            vista->hideColumn(c);
        vista->setHeaderHidden(true);
        // Both trees open on the current folder.
        vista->setCurrentIndex(modelo->index(actual));
        vista->scrollTo(modelo->index(actual));
    }
    ui->bsSkinFileListView1->setModel(Ficheros_);
    Ficheros_->sort(0);
    // setRootPath returns the index of that folder, used as the list's root.
    ui->bsSkinFileListView1->setRootIndex(Ficheros_->setRootPath(actual));
    // The first tree picks the destination, the second re-roots the file list, and a file click
    // stores its path; BotonSiguienteClick later reads both labels.
    connect(ui->bsSkinDirTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { bsSkinDirTreeView1Change(Carpetas1_->filePath(i)); });
    connect(ui->bsSkinDirTreeView2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                ui->bsSkinFileListView1->setRootIndex(
                    Ficheros_->setRootPath(Carpetas2_->filePath(i)));
            });
    connect(ui->bsSkinFileListView1, &QListView::clicked, this,
            [this](const QModelIndex& i) { bsSkinFileListView1Click(Ficheros_->filePath(i)); });
    ui->EtiDestino->setText(actual);
    // A destination from the command line is kept; otherwise the current folder is used.
    if (Destino_.isEmpty())
        Destino_ = ConBarra(actual);

    Mostrar(ui->PagBienvenido);
}

void TUpdateForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // showEvent fires again after a hide or restore; the list is read only on the first show.
    if (Mostrado_)
        return;
    Mostrado_ = true;
    // The list is read once the window is on the screen.
    QTimer::singleShot(0, this, &TUpdateForm::FormShow);
}

void TUpdateForm::FormShow() {
    // Wizard mode reads no list, and a read still running is not started again.
    if (!ModoDescarga() || lectura_.Ocupada())
        return;
    ui->EtiNombreAplicacion->setText(Producto_);
    ui->EtiDescripcion->setText(ui->EtiDescripcion->text() + QStringLiteral("de ") + Producto_);
    // The list and its description are read on a worker: the window paints and answers
    // meanwhile, and closing it cuts the read.
    struct TLeido {
        bool Hay = false;
        TListaActualizacion Lista;
        QByteArray Descripcion;
    };
    // A copy for the worker, which then does not touch the window's members.
    const QString direccion = DireccionLista_;
    lectura_.Lanzar<std::shared_ptr<TLeido>>(
        this,
        [direccion](TParadaTarea& parada) {
            auto r = std::make_shared<TLeido>();
            // The description is fetched only when the list parsed; Cancelar and Corte let
            // closeEvent or the time limit cut both reads.
            r->Hay = LeerListaActualizacion(LeerHtmlWeb(direccion, &parada.Cancelar, &parada.Corte),
                                            r->Lista);
            if (r->Hay)
                r->Descripcion =
                    LeerDatosWeb(r->Lista.Descripcion, &parada.Cancelar, &parada.Corte);
            return r;
        },
        [this](std::shared_ptr<TLeido> r) {
            // A list that cannot be read, that is short or that names no known kind offers
            // nothing: the page keeps its design-time captions.
            HayLista_ = r->Hay;
            Lista_ = r->Lista;
            if (HayLista_) {
                ui->EtiTitulo->setText(Lista_.Titulo);
                // Tamano is the list's text, shown as is.
                ui->EtiTamano->setText(Lista_.Tamano + QStringLiteral(" KBytes."));
                CargarTextoORtf(r->Descripcion, ui->RichEdit->document());
            }
            Mostrar(ui->PagDescripcion);
            // main.cpp closes the window on this signal in automatic runs.
            emit ListaLeida();
        },
        LimiteLectura);
}

void TUpdateForm::closeEvent(QCloseEvent* e) {
    // Both cuts are needed: the list read and the package download run separately.
    lectura_.Cancelar();
    Actualiza_->Abort();
    QWidget::closeEvent(e);
}

void TUpdateForm::Mostrar(QWidget* pagina) {
    ui->Paginas->setCurrentWidget(pagina);
    // Back is off only on the welcome page.
    ui->BotonAnterior->setEnabled(pagina != ui->PagBienvenido);
}

void TUpdateForm::bsSkinDirTreeView1Change(const QString& carpeta) {
    ui->EtiDestino->setText(carpeta);
}

void TUpdateForm::bsSkinFileListView1Click(const QString& fichero) {
    ui->EtiDirUpdate->setText(fichero);
}

void TUpdateForm::Aplicar(const QString& paquete) {
    Mostrar(PagProgreso);
    // Applies synchronously, with the key read from Programa_ and PagProgreso receiving the report
    // calls; Back is hidden afterwards.
    TAplicadorActualizacion aplicador(Destino_, LeerClaveActualizaciones(Programa_), PagProgreso);
    aplicador.ApplyUpdatePackage(paquete);
    ui->BotonAnterior->hide();
}

void TUpdateForm::BotonSiguienteClick() {
    QWidget* pagina = ui->Paginas->currentWidget();
    // By now Next reads "Salir", so it ends the program.
    if (pagina == PagProgreso) {
        emit Terminar();
        close();
        return;
    }
    // In download mode only the description page's Next acts; it downloads.
    if (ModoDescarga()) {
        if (pagina == ui->PagDescripcion)
            Descargar();
        return;
    }
    if (pagina == ui->PagBienvenido) {
        Mostrar(ui->PagSelDirectorio);
    } else if (pagina == ui->PagSelDirectorio) {
        Mostrar(ui->PagSelUpdate);
    } else if (pagina == ui->PagSelUpdate) {
        // Taken from the labels now, so the last folder chosen in the first tree and the last file
        // clicked are used.
        Destino_ = ConBarra(ui->EtiDestino->text());
        Paquete_ = ui->EtiDirUpdate->text();
        Aplicar(Paquete_);
        ui->BotonSiguiente->setText(QStringLiteral("&Salir "));
        ui->BotonAnterior->setEnabled(true);
    }
}

void TUpdateForm::BotonAnteriorClick() {
    // Download mode has no way back.
    if (ModoDescarga())
        return;
    QWidget* pagina = ui->Paginas->currentWidget();
    if (pagina == ui->PagSelDirectorio)
        Mostrar(ui->PagBienvenido);
    else if (pagina == ui->PagSelUpdate)
        Mostrar(ui->PagSelDirectorio);
}

void TUpdateForm::Descargar() {
    // Disabled while the download runs so it cannot start twice.
    ui->BotonSiguiente->setEnabled(false);
    Mostrar(ui->PagDescarga);
    // The list names the file only: it is saved inside the updater's private folder.
    const QString fichero =
        Descargas_.isValid() && HayLista_ ? Descargas_.filePath(Lista_.NombreLocal) : QString();
    Actualiza_->URL = HayLista_ ? Lista_.Fichero : QString();
    Actualiza_->FileName = fichero;
    Actualiza_->TamanoMaximo = TamanoMaximoDescarga(HayLista_ ? Lista_.Tamano : QString());
    Actualiza_->GetFile();
    // A program is started only after the warning; when it starts and the list says "SI" the
    // updater ends, otherwise (including a failed start) the file goes on to Aplicar.
    if (Lista_.EsPrograma == QLatin1String("EXE")) {
        Prompter().Informar(MsgEjecutarActualizacion, this);
        if (EjecutarPrograma(fichero) && Lista_.Terminar == QLatin1String("SI")) {
            emit Terminar();
            close();
            return;
        }
    }
    Aplicar(fichero);
    ui->BotonSiguiente->setEnabled(true);
    ui->BotonSiguiente->setText(QStringLiteral("&Salir"));
    // The downloaded file is removed once applied.
    if (!fichero.isEmpty())
        QFile::remove(fichero);
}

bool TUpdateForm::EjecutarPrograma(const QString& fichero) {
    // A downloaded program runs only when its publisher signed it, as a package must be.
    QFile f(fichero);
    QString motivo = QStringLiteral("No se encuentra la actualización.  ") + fichero;
    // LeerFirmaFichero sets fin to where the signed bytes end; ComprobarFirmaFichero returns an
    // empty reason when the signature checks.
    if (f.open(QIODevice::ReadOnly)) {
        qint64 fin = 0;
        const QByteArray firma = LeerFirmaFichero(f, fin);
        motivo = ComprobarFirmaFichero(f, LeerClaveActualizaciones(Programa_), fin, firma);
        if (motivo.isEmpty()) {
            // Closed before the resize, which then works on the file by name.
            f.close();
            // The signed bytes alone make the program; its trailer goes.
            if (!f.resize(fin) ||
                !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner) ||
                !QProcess::startDetached(fichero, {}, QFileInfo(fichero).path()))
                motivo = QStringLiteral("No se pudo ejecutar la actualización.  ") + fichero;
        }
    }
    // Every failure ends in one warning and false.
    if (!motivo.isEmpty()) {
        Prompter().Avisar(motivo, this);
        return false;
    }
    return true;
}

void TUpdateForm::ActualizaProgress(qint64 TotalSize, qint64 Readed) {
    // In per mille: a download larger than the gauge's int range still moves it.
    ui->ProgressBar1->setMaximum(1000);
    // Example: 1,500,000 of 3,000,000 bytes gives 500; an unknown size (0) keeps the gauge at 0.
    ui->ProgressBar1->setValue(
        TotalSize > 0 ? int(qBound(qint64(0), Readed * 1000 / TotalSize, qint64(1000))) : 0);
    // Whole KB by integer division: 1,500,000 bytes shows as 1464 KB.
    ui->TamanoDescarga->setText(QString::number(Readed / 1024) + QStringLiteral(" KB de ") +
                                QString::number(TotalSize / 1024) + QStringLiteral(" KB.    "));
}

void TUpdateForm::ActualizaError() {
    // The download outgrew TamanoMaximo; the message gives that cap in KB.
    if (Actualiza_->Excedido()) {
        Prompter().Informar(
            MsgOperacionAbortada +
                QStringLiteral("\r\nLa descarga supera el tamaño de la actualización (%1 KB "
                               "como máximo) y se ha detenido.")
                    .arg(Actualiza_->TamanoMaximo / 1024),
            this);
        return;
    }
    Prompter().Informar(MsgOperacionAbortada, this);
}
