/*
 * Runs the group mailing window. Enviar checks the account and the message file, reads the
 * recipients of the chosen book and group, and hands both to a TEnvioGrupo run on a std::thread.
 * The worker posts each TPasoEnvio back to the window through queued calls, where Paso updates the
 * counters, bar and log; when Ejecutar returns it posts HiloCorreoTerminate, which joins the
 * thread, writes the history row and brings Enviar back. A non-null Envio marks a run in progress
 * and guards Enviar, Abortar and the closing path; Abortar and FormClose both ask the run to stop,
 * wait up to kGraciaAbortarMs, then cut it.
 */
#include "UListaCorreo.h"
#include "ui_UListaCorreo.h"

#include "Constantes.h"
#include "UListaCorreoHistorial.h"
#include "prompter.h"
#include "skin.h"
#include "vdrcodif.h"
#include "vdrlog.h"
#include "vdrsistema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStyle>
#include <QThread>
#include <QTimer>

namespace {

// The chooser for the message file offers only .htm, .html and .txt files.
const QString kFiltroMensaje = QStringLiteral("Archivos (*.htm *.html *.txt)");
// How long Abortar lets the message in flight finish before cutting its dialogue.
constexpr int kGraciaAbortarMs = 500;

} // namespace

TFListaCorreo::TFListaCorreo(TVDBDatabase& bdus, const QString& agenda, const QString& grupo,
                             QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFListaCorreo>()), FBDUS(bdus), FAgendaActiva(agenda),
      FGrupoActivo(grupo) {
    ui->setupUi(this);
    // FormCreate runs after setupUi because it fills and connects the generated widgets.
    FormCreate();
}

TFListaCorreo::~TFListaCorreo() {
    // The worker's lambdas capture this, so the run must end before the members go; FormClose
    // returns at once when no run is going.
    FormClose();
}

void TFListaCorreo::FormCreate() {
    AplicarSkin(this);
    ui->EtiAgenda->setText(FAgendaActiva);
    ui->EtiGrupo->setText(FGrupoActivo);
    // The checkbox only matters for the all-groups case: BotonEnviarClick refuses that case until
    // it is ticked.
    ui->EnviarTodos->setVisible(FGrupoActivo == GrupoTodos);
    ui->BotonAbortar->hide();
    connect(ui->BotonEnviar, &QPushButton::clicked, this, &TFListaCorreo::BotonEnviarClick);
    connect(ui->BotonAbortar, &QPushButton::clicked, this, &TFListaCorreo::BotonAbortarClick);
    connect(ui->BotonHistorial, &QPushButton::clicked, this, &TFListaCorreo::BotonHistorialClick);
    connect(ui->BotonFicMensaje, &QToolButton::clicked, this, [this] {
        const QString ruta = Prompter().FicheroAbrir(QStringLiteral("Fichero del mensaje"),
                                                     ui->FicMensaje->text(), kFiltroMensaje, this);
        // An empty path means the chooser was cancelled, so the current text is kept.
        if (!ruta.isEmpty())
            ui->FicMensaje->setText(ruta);
    });
}

void TFListaCorreo::done(int r) {
    // Closing by accept or reject stops the run here; the destructor's later FormClose then finds
    // Envio reset by HiloCorreoTerminate and does nothing.
    FormClose();
    QDialog::done(r);
}

void TFListaCorreo::FormClose() {
    if (!Envio)
        return;
    // The worker reads the recipients and the window's settings: it ends before they go. The
    // message in flight gets its moment to finish, so the server and the count agree.
    Envio->Parar();
    QElapsedTimer espera;
    espera.start();
    // Polls every 10 ms for at most 500 ms: a worker that ends after 120 ms leaves the loop at
    // about 120 ms.
    while (!Envio->Terminado() && espera.elapsed() < kGraciaAbortarMs)
        QThread::msleep(10);
    // Cut whether or not the worker ended, so a stalled dialogue cannot block the close.
    Envio->Cortar();
    // Joins the thread, writes the history row and resets Envio; the worker's own queued call to
    // it later finds Envio null.
    HiloCorreoTerminate();
}

bool TFListaCorreo::PrepararEnvio(TAjustesEnvio& ajustes) {
    const TXCorreo& correo = ConfigUsuario.TXCorreo;
    // Returns false so every check below can end with return avisar(...); the focus goes to the
    // field to correct, or nowhere for the server.
    auto avisar = [this](const QString& texto, QWidget* foco) {
        Prompter().Avisar(texto, this);
        if (foco)
            foco->setFocus();
        return false;
    };
    if (correo.ServidorSMTP.trimmed().isEmpty())
        return avisar(QStringLiteral("Deberá definir un Servidor de correo SMTP, Usuario y "
                                     "Password si son necesarios, para el envío del correo."),
                      nullptr);
    // The checks run in order and stop at the first failure: server, subject, file name, then a
    // file that exists and opens.
    if (ui->SujetoMensaje->text().trimmed().isEmpty())
        return avisar(QStringLiteral("Debe indicar el Sujeto del mensaje."), ui->SujetoMensaje);
    const QString fichero = ui->FicMensaje->text().trimmed();
    if (fichero.isEmpty())
        return avisar(QStringLiteral("Debe indicar un fichero de mensaje a enviar."),
                      ui->FicMensaje);
    QFile f(fichero);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return avisar(
            QStringLiteral("No existe el fichero indicado, indique un fichero que exista."),
            ui->FicMensaje);

    // The account settings and the current user's name come first; the message fields are then
    // filled over them.
    ajustes = AjustesEnvio(correo, GetCurrentUserName());
    ajustes.Mensa.Html = MensajeEsHtml(fichero);
    // The file's raw bytes go through DecodificarTexto; whether it is HTML is decided from its
    // path by MensajeEsHtml.
    ajustes.Mensa.Cuerpo = DecodificarTexto(f.readAll());
    // Emptiness was checked on the trimmed subject, but the subject sent is the text as typed.
    ajustes.Mensa.Asunto = ui->SujetoMensaje->text();
    return true;
}

void TFListaCorreo::BotonEnviarClick() {
    // A click during a run, or on all groups without the confirmation ticked, does nothing.
    if (Envio || (FGrupoActivo == GrupoTodos && !ui->EnviarTodos->isChecked()))
        return;
    TAjustesEnvio ajustes;
    if (!PrepararEnvio(ajustes))
        return;
    ui->ListLog->clear();
    // UltimoDetalle starts empty so the first failure of each run is always logged.
    UltimoDetalle.clear();
    AgendaEnvio = FAgendaActiva;
    // An empty group asks DestinatariosCorreo for every group; the same empty value goes to the
    // history row.
    GrupoEnvio = FGrupoActivo == GrupoTodos ? QString() : FGrupoActivo;
    // Kept at the start so the history row holds the subject the run used even if the field is
    // edited meanwhile.
    SujetoEnvio = ui->SujetoMensaje->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Only the exact text "EMPRESAS" picks the company book; any other value reads the
        // personal one.
        Destinatarios = DestinatariosCorreo(
            FBDUS, AgendaEnvio == QStringLiteral("EMPRESAS") ? TLibro::Empresas : TLibro::Personal,
            GrupoEnvio);
    } catch (const std::exception& e) {
        // The wait cursor is restored on both the failure and the success path.
        QApplication::restoreOverrideCursor();
        FalloCorreoGrupo(e, QStringLiteral("Leyendo destinatarios de Mailings."),
                         QStringLiteral("No se han podido leer los contactos del grupo."), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    ui->BotonEnviar->hide();
    ui->BotonAbortar->setEnabled(true);
    ui->BotonAbortar->show();
    // Envio exists before the thread starts, since the worker reaches it through this.
    Envio = std::make_unique<TEnvioGrupo>(std::move(ajustes), Destinatarios);
    HiloCorreo = std::thread([this] { HiloCorreoStart(); });
}

void TFListaCorreo::HiloCorreoStart() {
    // Ejecutar runs on the worker; each step is copied into the lambda and posted to the window's
    // thread, where the widgets may be touched.
    Envio->Ejecutar([this](const TPasoEnvio& paso) {
        QMetaObject::invokeMethod(
            this, [this, paso] { Paso(paso); }, Qt::QueuedConnection);
    });
    // When the window is closing, FormClose has joined already and this call is dropped.
    QMetaObject::invokeMethod(
        this, [this] { HiloCorreoTerminate(); }, Qt::QueuedConnection);
}

void TFListaCorreo::Paso(const TPasoEnvio& paso) {
    // A step whose index lies outside Destinatarios is ignored, so the list is never read past its
    // end.
    if (paso.Indice >= Destinatarios.size())
        return;
    ui->EtiEnviados->setText(QString::number(paso.Enviados) + QStringLiteral(" de ") +
                             QString::number(paso.Total));
    ui->EtiErroneos->setText(QString::number(paso.Erroneos));
    ui->EtiTiempo->setText(paso.Tiempo);
    ui->Barra->setMaximum(paso.Total);
    // The bar counts recipients handled: index 0 of 10 shows 1 of 10.
    ui->Barra->setValue(paso.Indice + 1);
    const TDestinatarioCorreo& d = Destinatarios[paso.Indice];
    auto* linea = new QListWidgetItem(
        style()->standardIcon(paso.Ok ? QStyle::SP_DialogApplyButton
                                      : QStyle::SP_DialogCancelButton),
        d.Nombre + QStringLiteral("  (") + d.Direccion + QLatin1Char(')'), ui->ListLog);
    // The outcome is kept in the item's user data and the error text in its tooltip.
    linea->setData(Qt::UserRole, paso.Ok);
    linea->setToolTip(paso.Error);
    // The server's own words go to the log, once for a run of the same failure.
    if (!paso.Ok && !paso.Detalle.isEmpty() && paso.Detalle != UltimoDetalle) {
        UltimoDetalle = paso.Detalle;
        Registrar(QStringLiteral("Enviando Mailing a ") + d.Direccion,
                  paso.Error + QStringLiteral(" (") + paso.Detalle + QLatin1Char(')'));
    }
    // Each new line is selected and scrolled into view, so the newest result stays visible.
    ui->ListLog->setCurrentItem(linea);
    ui->ListLog->scrollToItem(linea);
}

void TFListaCorreo::HiloCorreoTerminate() {
    if (!Envio)
        return;
    // Joined before the counts are read, so they are the worker's final values.
    if (HiloCorreo.joinable())
        HiloCorreo.join();
    TFilaMailing fila;
    fila.Fecha = Now();
    fila.Agenda = AgendaEnvio;
    fila.Grupo = GrupoEnvio;
    fila.Sujeto = SujetoEnvio;
    fila.Enviados = Envio->Enviados();
    fila.Totales = Envio->Total();
    fila.Erroneos = Envio->Erroneos();
    fila.Tiempo = Envio->Tiempo();
    // Reset before the history write, so a failure there still leaves the window idle and ready to
    // send again.
    Envio.reset();
    try {
        THistorialCorreo(FBDUS).Anadir(fila);
    } catch (const std::exception& e) {
        // A history failure is shown, but the buttons below are restored all the same.
        FalloCorreoGrupo(e, QStringLiteral("Grabando historial de Mailings."),
                         QStringLiteral("No se ha podido guardar el envío en el historial."), this);
    }
    ui->BotonAbortar->hide();
    ui->BotonEnviar->show();
}

void TFListaCorreo::BotonAbortarClick() {
    if (!Envio)
        return;
    // The message in flight may finish and count as sent; a dialogue still going after a moment
    // is cut, so a stalled server holds nobody, and its recipient stays unmarked. Enviar comes
    // back only when the worker has ended (HiloCorreoTerminate).
    Envio->Parar();
    // Only the raw pointer is captured: if the run has ended and Envio was reset or replaced
    // within the grace time, the pointers differ and nothing is cut.
    QTimer::singleShot(kGraciaAbortarMs, this, [this, envio = Envio.get()] {
        if (Envio.get() == envio)
            envio->Cortar();
    });
    // Disabled so repeated clicks add no more timers; the next Enviar enables it again.
    ui->BotonAbortar->setEnabled(false);
}

void TFListaCorreo::BotonHistorialClick() {
    MostrarHistorialCorreo(FBDUS, this);
}
