/*
 * Shows the window that runs one backup or restore and reports how it ended. The window's first
 * show arms a 250 ms single-shot timer, and the timer runs the job once. The job goes to the free
 * HacerBackup or Restaurar, which report their progress through the callbacks built by Eventos and
 * fill the labels and bars. Terminar then shows the result and either closes the window at once
 * (auto-exit), closes it after a delay, or leaves it open. While the job runs, any request to
 * close is held back until the job ends.
 */
#include "UBackup.h"

#include "autosalida.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UBackup.h"
#include "vdrzip.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>

namespace {

constexpr int RecursoImagen = 4848;
constexpr int RetardoCierre = 1000;

void ColorEtiqueta(QWidget* w, const char* color) {
    w->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
}

} // namespace

TFBackup::TFBackup(const TComandoBackup& comando, const TEntornoBackup& entorno, QWidget* parent)
    // Its close button is always there: a window left open by a failure must not hold the
    // main program, which waits for this one to end.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TFBackup>()), CrearBAKRES(new QTimer(this)),
      CerrarVentana(new QTimer(this)), comando_(comando), entorno_(entorno) {
    ui->setupUi(this);
    setFixedSize(418, 121);
    CrearBAKRES->setObjectName(QStringLiteral("CrearBAKRES"));
    // A short delay so that the window is painted before the job blocks the thread.
    CrearBAKRES->setInterval(250);
    CrearBAKRES->setSingleShot(true);
    CerrarVentana->setObjectName(QStringLiteral("CerrarVentana"));
    CerrarVentana->setInterval(RetardoCierre);
    CerrarVentana->setSingleShot(true);
    connect(CrearBAKRES, &QTimer::timeout, this, &TFBackup::CrearBAKRESTimer);
    // Every close, timed or not, goes through closeEvent, so a close during the job is deferred.
    connect(CerrarVentana, &QTimer::timeout, this, &QWidget::close);
    FormCreate();
}

TFBackup::~TFBackup() = default;

void TFBackup::FormCreate() {
    // Without a skin the window keeps the desktop's look.
    UsarSkin(this,
             ArchivoSkin(entorno_.DirPrograma + QStringLiteral("Skins7/"), entorno_.NombreSkin),
             entorno_.DirPrograma);
    QFont resultado(QStringLiteral("Arial"));
    resultado.setBold(true);
    resultado.setPixelSize(16);
    ui->EtiResultado->setFont(resultado);
    QFont fichero(QStringLiteral("Arial"));
    fichero.setBold(true);
    ui->EtiFich->setFont(fichero);
    ColorEtiqueta(ui->EtiFich, "teal");
    try {
        TBibliotecaRecursos r(QStringLiteral("vdrg.rcc"), entorno_.DirPrograma);
        ui->IMG->setPixmap(QPixmap::fromImage(r.PNG(RecursoImagen)));
    } catch (const std::exception&) {
        // The picture is decoration only.
    }
    modo_ = comando_.Modo;
    // The window stays up this long after a good backup, so the user can read where the archive
    // went.
    retardoBackup_ = 2000;
}

void TFBackup::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // hecho_ keeps a second show, for example after a restore, from starting the job again.
    if (!hecho_)
        CrearBAKRES->start();
}

TEventosCopia TFBackup::Eventos() {
    TEventosCopia ev;
    ev.ElementoAnadido = [this](const QString& entrada) {
        ui->Fich->setText(entrada);
        // HacerBackup sets the total bar's maximum to 4, so each added entry moves it one step of
        // four.
        ui->BarraTotal->setValue(ui->BarraTotal->value() + 1);
        // Events handled here can include a close request; closeEvent defers it while trabajando_
        // is set.
        QCoreApplication::processEvents();
    };
    ev.Progreso = [this](const QString& entrada, qint64 posicion, qint64 total) {
        ui->Fich->setText(entrada);
        // The bar counts in per mille: files may be larger than an int.
        ui->Barra->setMaximum(1000);
        // For example, 3,000,000 of 4,000,000 bytes gives 750 per mille. A total of 0 shows a full
        // bar and avoids a division by zero.
        ui->Barra->setValue(total > 0 ? static_cast<int>(posicion * 1000 / total) : 1000);
        QCoreApplication::processEvents();
    };
    ev.Avisar = [this](const QString& texto) { Prompter().Avisar(texto, this); };
    ev.Preguntar = [this](const QString& texto) {
        return Prompter().Preguntar(texto, false, this);
    };
    return ev;
}

void TFBackup::CrearBAKRESTimer() {
    CrearBAKRES->stop();
    if (hecho_)
        return;
    // Set before the work starts, so a second timeout, or a direct call from a test, returns at
    // once.
    hecho_ = true;
    trabajando_ = true;
    ui->EtiFich->setText(comando_.Archivo);
    if (modo_ == ModoBackup)
        HacerBackup();
    else if (modo_ == ModoRestore)
        HacerRestauracion();
    else {
        // An unknown mode writes nothing. The window stays open unless the run is non-interactive.
        codigoSalida_ = SalidaLlamada;
        if (ModoAutoSalida())
            close();
    }
    trabajando_ = false;
    // The close calls made inside the job, by Terminar or at the unknown mode, happen while
    // trabajando_ is still true and are only recorded. This call is the one that actually closes
    // the window.
    if (cierrePendiente_)
        close();
}

void TFBackup::closeEvent(QCloseEvent* e) {
    // Asked while the files are being written: the window goes once they are whole.
    if (trabajando_) {
        cierrePendiente_ = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFBackup::HacerBackup() {
    ui->BarraTotal->setMaximum(4);
    ui->BarraTotal->setValue(0);
    ui->EtiResultado->setText(MsgCreandoBackup);
    QCoreApplication::processEvents();
    const QString version = VersionActual(entorno_.DirPrograma);
    const TResultadoBackup r = ::HacerBackup(entorno_, comando_, version, Eventos());
    // This replaces the SalidaFallo default only after ::HacerBackup returns.
    codigoSalida_ = r.Correcto ? SalidaCorrecta : SalidaFallo;
    if (r.Correcto) {
        ui->Barra->setValue(ui->Barra->maximum());
        ui->BarraTotal->setValue(ui->BarraTotal->maximum());
        // "Backup terminado." says where: the archive's whole path, shortened from the middle
        // when long, whole in its hint.
        const QString ruta =
            QDir::toNativeSeparators(QDir(comando_.Destino).filePath(comando_.Archivo));
        ui->EtiFich->setText(
            ui->EtiFich->fontMetrics().elidedText(ruta, Qt::ElideMiddle, ui->EtiFich->width()));
        ui->EtiFich->setToolTip(ruta);
    }
    Terminar(FinalBackup(r.Correcto), retardoBackup_);
}

void TFBackup::HacerRestauracion() {
    ui->EtiResultado->setText(MsgRestaurando);
    ui->Fich->clear();
    ui->EtiProgresoTotal->hide();
    ui->BarraTotal->hide();
    QCoreApplication::processEvents();
    const QString version = VersionActual(entorno_.DirPrograma);
    const TRestauracion r = Restaurar(entorno_, comando_, version, Eventos());
    // Any result other than Correcta or Fallo counts as refused or cancelled.
    codigoSalida_ = r == TRestauracion::Correcta ? SalidaCorrecta
                    : r == TRestauracion::Fallo  ? SalidaFallo
                                                 : SalidaRechazada;
    Terminar(FinalRestauracion(r), RetardoCierre);
}

void TFBackup::Terminar(const TFinalCopia& final, int retardoCierre) {
    ui->EtiResultado->setText(final.Texto);
    if (final.Rojo)
        ColorEtiqueta(ui->EtiResultado, "red");
    if (ModoAutoSalida()) {
        // Non-interactive runs report the result and never stay open.
        std::fprintf(stderr, "%s\n", final.Texto.toLocal8Bit().constData());
        std::fflush(stderr);
        close();
        return;
    }
    // When Cerrar is false, the window stays open until the user closes it.
    if (final.Cerrar) {
        CerrarVentana->setInterval(retardoCierre);
        CerrarVentana->start();
    }
}
