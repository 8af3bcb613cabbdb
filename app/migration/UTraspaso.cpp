#include "UTraspaso.h"

#include "Constantes.h"
#include "UMenuPrincipal.h"
#include "prompter.h"
#include "ui_UTraspaso.h"
#include "vdbclaves.h"
#include "vdrlog.h"

#include <QCloseEvent>
#include <QTimer>

TFTraspaso::TFTraspaso(const QString& dirDatos, const QString& dirPrograma, const QByteArray& clave,
                       QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFTraspaso>()),
      traspaso_(std::make_unique<TTraspaso>(dirDatos, dirPrograma, clave)) {
    ui->setupUi(this);
    // No caption buttons, always on top: the run must not be cut by the user.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    Salida = new QTimer(this);
    Salida->setObjectName(QStringLiteral("Salida"));
    Salida->setSingleShot(true);
    Salida->setInterval(2000);
    connect(Salida, &QTimer::timeout, this, &TFTraspaso::SalidaTimer);
    traspaso_->Repintar = [this] { Repintar(); };
}

TFTraspaso::~TFTraspaso() = default;

void TFTraspaso::FijarEsperaSalida(int ms) {
    Salida->setInterval(ms);
}

void TFTraspaso::Repintar() {
    const TProgresoTraspaso& p = traspaso_->Progreso;
    ui->Operaciones->setText(p.Operacion);
    ui->B->setMaximum(p.PasoMaximo);
    ui->B->setValue(p.Paso);
    ui->Barra->setMaximum(p.BarraMaximo);
    ui->Barra->setValue(p.Barra);
    // The run holds the event loop: these repaints are what the user sees.
    ui->Operaciones->repaint();
    ui->B->repaint();
    ui->Barra->repaint();
}

void TFTraspaso::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!activado_) {
        activado_ = true;
        QTimer::singleShot(0, this, &TFTraspaso::FormActivate);
    }
}

void TFTraspaso::FormActivate() {
    completado_ = traspaso_->Ejecutar(VersionDatosAnterior);
    if (!completado_) {
        terminado_ = true;
        Prompter().MostrarError(
            MsgTraspasoFallido(LogErrores ? LogErrores->FileName : DirDatos + FicheroLog), this);
        close();
        return;
    }
    Salida->start();
}

void TFTraspaso::SalidaTimer() {
    terminado_ = true;
    close();
}

void TFTraspaso::closeEvent(QCloseEvent* e) {
    if (!terminado_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    done(completado_ ? QDialog::Accepted : QDialog::Rejected);
}

void TFTraspaso::reject() {
    // Escape does not close it either.
    if (terminado_)
        QDialog::reject();
}

bool EjecutarTraspaso(QWidget* padre) {
    TFTraspaso ventana(DirDatos, DirPrograma, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma), padre);
    ventana.exec();
    return ventana.Completado();
}

void RegistrarTraspaso(TAbridorModulos& abridores) {
    abridores.Traspaso = EjecutarTraspaso;
}
