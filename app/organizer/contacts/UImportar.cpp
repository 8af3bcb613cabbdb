/*
 * Reads an address book into Address when the dialog is built: the given file, else the system's
 * default book, else a vCard file the user picks. It then shows how many contacts were found. The
 * Import button writes those contacts into the store through ImportarLibreta, moving the progress
 * bar as it goes. Importados keeps the count of that import, or zero after a failure. When nothing
 * was read, the single-shot Salir timer, started in showEvent, rejects the dialog one second after
 * it shows.
 */
#include "UImportar.h"

#include "Constantes.h"
#include "ImportarAgenda.h"
#include "prompter.h"
#include "recursos.h"
#include "ui_UImportar.h"
#include "vdrlog.h"

#include <QApplication>
#include <QScreen>

const QString MsgErrorLibreta =
    QStringLiteral("Error al obtener información de la libreta de direcciones.\r\n"
                   "La libreta de direcciones puede estar vacía.");

// FormCreate runs last, after setupUi and the timer setup, because it fills the widgets and relies
// on Salir being ready.
TFImportar::TFImportar(TAlmacenAgenda& almacen, const QString& fichero,
                       std::unique_ptr<TFuenteLibreta> fuente, QWidget* padre)
    : QDialog(padre), Address(std::move(fuente)), ui(std::make_unique<Ui::TFImportar>()),
      FAlmacen(almacen) {
    ui->setupUi(this);
    Salir.setSingleShot(true);
    Salir.setInterval(1000);
    connect(&Salir, &QTimer::timeout, this, &TFImportar::SalirTimer);
    connect(ui->BotonImportar, &QPushButton::clicked, this, &TFImportar::BotonImportarClick);
    FormCreate(fichero);
}

TFImportar::~TFImportar() = default;

void TFImportar::FormCreate(const QString& fichero) {
    // The picture is optional: any failure loading the resource leaves the label empty.
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->VDRBitImage1->setPixmap(QPixmap::fromImage(vdrg.PNG(9732)));
    } catch (...) {
    }
    Address.fileName = fichero;
    // If the user cancels the file dialog, fileName stays empty, so nothing is read and no warning
    // is shown.
    if (Address.fileName.isEmpty()) {
        Address.setToDefaultAddressBook();
        if (Address.fileName.isEmpty())
            Address.fileName = Prompter().FicheroAbrir(
                QStringLiteral("Abrir libreta de direcciones"), QString(),
                QStringLiteral("Libreta de direcciones vCard (*.vcf *.vcard)"), this);
    }
    QString error;
    if (!Address.fileName.isEmpty()) {
        try {
            // FLeida becomes true only when loadFile returns normally; an exception leaves it
            // false and its text is added to the warning.
            Address.loadFile();
            FLeida = true;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            Registrar(e, QStringLiteral("Leyendo la libreta de direcciones."));
        }
    }
    ui->Cantidad->setText(
        QStringLiteral("Encontrados %1 elementos.").arg(FLeida ? Address.ElementosLeidos() : 0));
    ui->BotonImportar->setEnabled(FLeida);
    if (!FLeida) {
        // The dialog closes itself a second after it shows (showEvent): the warning may be
        // read for longer than that, and a dialog not shown yet cannot be closed.
        if (!Address.fileName.isEmpty())
            Prompter().Avisar(MsgErrorLibreta + (error.isEmpty()
                                                     ? QString()
                                                     : QStringLiteral("\r\n\r\n") + error),
                              this);
    }
}

void TFImportar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The isActive check keeps a repeated show from restarting the one-second countdown.
    if (!FLeida && !Salir.isActive())
        Salir.start();
}

void TFImportar::BotonImportarClick() {
    if (!FLeida)
        return;
    // The button stays disabled after success or failure, so each dialog imports at most once.
    ui->BotonImportar->setEnabled(false);
    // The maximum is at least 1, so an empty book (0 contacts) still gives the bar a 0..1 range.
    ui->Progresion->setMaximum(qMax(1, int(Address.contacts.size())));
    ui->Progresion->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TResumenImportacion resumen;
    try {
        resumen =
            ImportarLibreta(FAlmacen, Address, [this](int n, int) { ui->Progresion->setValue(n); });
        Importados = resumen.Importados;
    } catch (const std::exception& e) {
        Importados = 0;
        Registrar(e, QStringLiteral("Importando la libreta de direcciones."));
        // The wait cursor is restored before the error box opens and before the early return.
        QApplication::restoreOverrideCursor();
        Prompter().MostrarError(
            QStringLiteral("No se ha podido completar la importación. Los datos no han "
                           "cambiado.\r\n") +
                QString::fromUtf8(e.what()),
            this);
        return;
    }
    QApplication::restoreOverrideCursor();
    ui->Importados->setText(QStringLiteral("Elementos importados:  %1").arg(Importados));
    Prompter().Informar(resumen.Texto(), this);
}

void TFImportar::SalirTimer() {
    reject();
}
