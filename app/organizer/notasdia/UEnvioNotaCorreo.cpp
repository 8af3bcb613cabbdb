/*
 * Sends the main editor's note as an HTML e-mail to an address picked from or typed into Lista.
 * The constructor loads a picture and the address list, each inside Guardado, and wires three
 * buttons. Agenda and Configurar open other modules through the TAbridorModulos callbacks, and
 * Enviar runs the SMTP exchange on envio_. The wait cursor set before Lanzar is restored in the
 * completion callback or, if the dialog is destroyed while envio_ is busy, in the destructor, so
 * each set is paired with one restore.
 */
#include "UEnvioNotaCorreo.h"
#include "ui_UEnvioNotaCorreo.h"

#include "EnvioFelicitacion.h"
#include "NotasDia.h"
#include "prompter.h"
#include "recursos.h"
#include "vdrlog.h"
#include "vdrsistema.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

namespace {

// Brings the settings dialog, once it shows, to its page "Correo".
void AbrirEnPaginaCorreo() {
    // The zero timer defers the lookup to a later pass of the event loop, after
    // BotonConfigurarClick has gone on to call Configurar; searching at once would run before that
    // window exists.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only visible top-level windows are searched, for a child named TabCorreo.
            auto* pagina =
                w->isVisible() ? w->findChild<QWidget*>(QStringLiteral("TabCorreo")) : nullptr;
            // The page's direct parent is normally the tab widget's inner stack, so ancestors are
            // climbed until a QTabWidget is reached.
            for (QWidget* p = pagina ? pagina->parentWidget() : nullptr; p; p = p->parentWidget())
                if (auto* pestanas = qobject_cast<QTabWidget*>(p)) {
                    pestanas->setCurrentWidget(pagina);
                    return;
                }
        }
    });
}

// Holds the wait cursor for one scope; the destructor restores it on every exit, thrown exceptions
// included.
struct TCursorEspera {
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFEnvioNotaCorreo::TFEnvioNotaCorreo(TVDBDatabase& bd, TEditorRico& nota,
                                     const TAbridorModulos& abridores, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFEnvioNotaCorreo>()), nota_(nota),
      abridores_(abridores) {
    ui->setupUi(this);
    // The cursor lasts through the picture and address loading, until the constructor ends.
    const TCursorEspera espera;
    Guardado(QStringLiteral("Gráficos del envío de la nota."), [&] {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->Imagen->setPixmap(QPixmap::fromImage(vdrg.PNG(6032)));
    });
    Guardado(QStringLiteral("Direcciones de correo de la nota."),
             [&] { ui->Lista->addItems(DireccionesParaNota(bd)); });
    // Leaves the edit text empty so no address is preselected; the user picks one or types one.
    ui->Lista->setCurrentText(QString());
    connect(ui->BotonAgenda, &QPushButton::clicked, this, &TFEnvioNotaCorreo::BotonAgendaClick);
    connect(ui->BotonConfigurar, &QPushButton::clicked, this,
            &TFEnvioNotaCorreo::BotonConfigurarClick);
    connect(ui->BotonEnviar, &QPushButton::clicked, this, &TFEnvioNotaCorreo::BotonEnviarClick);
}

TFEnvioNotaCorreo::~TFEnvioNotaCorreo() {
    // A dialogue cut short never hands back its end: the cursor is given back here.
    if (envio_.Ocupada())
        QApplication::restoreOverrideCursor();
}

void TFEnvioNotaCorreo::BotonAgendaClick() {
    // Each opener is an optional callable; an empty one only shows a notice.
    if (!abridores_.Agenda) {
        Prompter().Informar(MsgModuloNoDisponible, this);
        return;
    }
    Guardado(QStringLiteral("Abriendo Agenda."), [&] { abridores_.Agenda(this); });
}

void TFEnvioNotaCorreo::BotonConfigurarClick() {
    if (!abridores_.Configurar) {
        Prompter().Informar(MsgModuloNoDisponible, this);
        return;
    }
    // Armed before Configurar is called, since its timer fires only once the event loop runs
    // again.
    AbrirEnPaginaCorreo();
    Guardado(QStringLiteral("Abriendo Configuración."), [&] { abridores_.Configurar(this); });
}

void TFEnvioNotaCorreo::BotonEnviarClick() {
    // A second click while a send is running is ignored.
    if (envio_.Ocupada())
        return;
    TEnvioNota envio;
    // The mail settings are copied at click time, so a later change in the settings does not
    // affect this send.
    envio.Correo = ConfigUsuario.TXCorreo;
    if (envio.Correo.ServidorSMTP.trimmed().isEmpty()) {
        Prompter().Avisar(MsgSinServidorSMTP, this);
        return;
    }
    envio.Remitente = GetCurrentUserName();
    envio.Para = ui->Lista->currentText().trimmed();
    envio.Asunto = ui->Asunto->text();
    if (envio.Para.isEmpty()) {
        Prompter().Avisar(QStringLiteral("Indique la dirección de correo del destinatario."), this);
        return;
    }
    QString cuerpo, error;
    // The note is turned into HTML before the cursor changes or the button is disabled, so this
    // early failure leaves the window as it was.
    if (!NotaEnHtml(nota_, DirDatos, &cuerpo, &error)) {
        Registrar(QStringLiteral("Envío de la nota por correo."), error);
        Prompter().MostrarError(MsgFalloEnvioNota(error), this);
        return;
    }
    struct TFin {
        bool Ok = false;
        QString Error, Detalle;
    };
    // Both the cursor and the disabled button are undone in the completion callback below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->BotonEnviar->setEnabled(false);
    envio_.Lanzar<TFin>(
        this,
        [envio, cuerpo](TParadaTarea& parada) {
            TFin f;
            f.Ok = EnviarCorreoCuenta(envio.Correo, envio.Remitente, envio.Para, envio.Asunto,
                                      cuerpo, true, &f.Error, &parada.Corte, &f.Detalle);
            return f;
        },
        [this](TFin f) {
            // Runs when the worker ends: cursor and button come back before the result is
            // examined.
            QApplication::restoreOverrideCursor();
            ui->BotonEnviar->setEnabled(true);
            if (!f.Ok) {
                // Detalle goes only to the log, appended as "Error (Detalle)"; the user is shown
                // just Error.
                Registrar(QStringLiteral("Envío de la nota por correo."),
                          f.Detalle.isEmpty()
                              ? f.Error
                              : f.Error + QStringLiteral(" (") + f.Detalle + QLatin1Char(')'));
                Prompter().MostrarError(MsgFalloEnvioNota(f.Error), this);
                return;
            }
            // The window closes only after a successful send.
            accept();
        });
}
