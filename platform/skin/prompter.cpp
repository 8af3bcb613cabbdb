/*
 * Keeps the one prompter behind every dialog call in a function-local static, created on first use
 * as the automatic one when ZENTILO_AUTOEXIT is 1 and as real dialogs otherwise.
 * EstablecerPrompter swaps it for tests. CerrarDialogosPorFinDeSesion wraps the current one in a
 * prompter that logs messages and cancels every dialog, and it keeps the wrapped one to hand back
 * on the next swap. The base class turns the shorthands into Mensaje and gives fallbacks for the
 * filtered file dialogs and ElegirValor, which the real, automatic and scripted prompters
 * override. The auto-exit and ready-file hooks run once the main window is first shown.
 */
#include "prompter.h"

#include "autosalida.h"
#include "cajamensaje.h"
#include "vdrfichero.h"
#include "vdrlog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Empty until Prompter() or EstablecerPrompter fills it; the wrapper for the session's end also
// lives here.
std::unique_ptr<TPrompter>& Actual() {
    static std::unique_ptr<TPrompter> p;
    return p;
}

// What a dialog needs so that a window manager's title bar shows its caption whole: the text
// in the (usually bold, larger) title font, its icon and three buttons.
int AnchoParaTitulo(const QWidget& d, const QString& titulo) {
    QFont f = d.font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    // A title 200 px wide in the enlarged bold font gives 350; any title under 150 px gives the
    // 300 floor.
    return std::max(300, QFontMetrics(f).horizontalAdvance(titulo) + 150);
}

void AError(const QString& texto) {
    // Converted to the local 8-bit encoding so the text prints in the terminal's own charset.
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

bool ModoAutoSalida() {
    // Only the exact value 1 turns the mode on: unset, empty, "0" or "true" leave it off.
    return qEnvironmentVariable("ZENTILO_AUTOEXIT") == QLatin1String("1");
}

namespace {
// Runs its action once, when the window is first shown and the events queued until then
// (its layout, its first paint) have been handled.
class TAlMostrarse : public QObject {
public:
    // Parented to the window, so it is deleted with the window if the window is never shown.
    TAlMostrarse(QWidget* ventana, std::function<void()> accion)
        : QObject(ventana), accion_(std::move(accion)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            // A zero-delay timer runs the action after the events already queued. With o as its
            // context, the action is dropped if the window is destroyed first.
            QTimer::singleShot(0, o, accion_);
            // Removed at the first Show, so a later hide and show does not run the action again;
            // deleteLater because this runs inside its own filter.
            o->removeEventFilter(this);
            deleteLater();
        }
        // False lets the Show event still reach the window.
        return false;
    }

private:
    std::function<void()> accion_;
};

void AlMostrarse(QWidget* ventana, const std::function<void()>& accion) {
    // An already visible window gets no Show event, so the action is queued at once.
    if (ventana->isVisible())
        QTimer::singleShot(0, ventana, accion);
    else
        ventana->installEventFilter(new TAlMostrarse(ventana, accion));
}
} // namespace

void AplicarAutoSalida(QWidget* ventanaPrincipal) {
    if (!ModoAutoSalida() || !ventanaPrincipal)
        return;
    AlMostrarse(ventanaPrincipal, [ventanaPrincipal] { ventanaPrincipal->close(); });
}

void AvisarListo(QWidget* ventanaPrincipal) {
    // An empty or unset ZENTILO_LISTO means no ready file; otherwise the process id is written to
    // that file after the window is up.
    const QString fichero = qEnvironmentVariable("ZENTILO_LISTO");
    if (fichero.isEmpty() || !ventanaPrincipal)
        return;
    AlMostrarse(ventanaPrincipal, [fichero] {
        GuardarFicheroAtomico(fichero, QByteArray::number(QCoreApplication::applicationPid()));
    });
}

TPrompter& Prompter() {
    auto& p = Actual();
    // Chosen on the first call only: a later change to ZENTILO_AUTOEXIT does not switch the kind
    // of prompter.
    if (!p) {
        if (ModoAutoSalida())
            p = std::make_unique<TPrompterAutomatico>();
        else
            p = std::make_unique<TPrompterDialogos>();
    }
    return *p;
}

namespace {
// No dialog after the session's end: the messages are logged, every question is a No.
class TPrompterFinSesion : public TPrompter {
public:
    explicit TPrompterFinSesion(std::unique_ptr<TPrompter> anterior)
        : anterior_(std::move(anterior)) {}
    // Moves the wrapped prompter out and leaves this one holding nothing.
    std::unique_ptr<TPrompter> Anterior() { return std::move(anterior_); }

    TRespuesta Mensaje(const QString& texto, TTipoMensaje, TBotones botones, TRespuesta,
                       QWidget*) override {
        // Logged only when the error log exists; in auto-exit mode the text also goes to standard
        // error.
        if (LogErrores)
            LogErrores->X(QStringLiteral("Mensaje no mostrado al terminar la sesión: ") + texto);
        if (ModoAutoSalida())
            AError(texto);
        // porDefecto is not used: a question answers as a box closed without a button, not with
        // its default button.
        return RespuestaEscape(botones);
    }
    bool PedirTexto(const QString&, const QString&, QString&, bool, QWidget*) override {
        // Every dialog here is cancelled, and valor and filtroElegido stay as they came.
        return false;
    }
    QString FicheroAbrir(const QString&, const QString&, const QString&, QWidget*) override {
        return {};
    }
    QString FicheroGuardar(const QString&, const QString&, const QString&, QWidget*) override {
        return {};
    }
    QString Carpeta(const QString&, const QString&, QWidget*) override { return {}; }
    QString FicheroAbrirConFiltro(const QString&, const QString&, const QString&, QString&,
                                  QWidget*) override {
        return {};
    }
    bool ElegirValor(const QString&, const QString&, const QStringList&, QString&,
                     QWidget*) override {
        return false;
    }
    bool Elegir(const QString&, const QString&, const QStringList&, QString&, QWidget*) override {
        return false;
    }

private:
    // The prompter in force before the session's end; empty after Anterior().
    std::unique_ptr<TPrompter> anterior_;
};
} // namespace

std::unique_ptr<TPrompter> EstablecerPrompter(std::unique_ptr<TPrompter> nuevo) {
    // May be null if Prompter() was never called.
    auto anterior = std::move(Actual());
    // The session's end is over for whoever sets a prompter (a test after its run): what it
    // replaced is the prompter in force before the end.
    if (auto* fin = dynamic_cast<TPrompterFinSesion*>(anterior.get()))
        anterior = fin->Anterior();
    Actual() = std::move(nuevo);
    return anterior;
}

void CerrarDialogosPorFinDeSesion() {
    // A second call does nothing, so the wrapper never wraps another wrapper.
    if (DialogosCerradosPorFinDeSesion())
        return;
    // Forces a prompter to exist, so that the wrapper has one to give back instead of null.
    Prompter();
    // The right side is built first and moves the old prompter into the wrapper; the now-empty
    // slot then takes the wrapper.
    Actual() = std::make_unique<TPrompterFinSesion>(std::move(Actual()));
}

bool DialogosCerradosPorFinDeSesion() {
    return dynamic_cast<TPrompterFinSesion*>(Actual().get()) != nullptr;
}

void TPrompter::Informar(const QString& texto, QWidget* padre) {
    Mensaje(texto, TTipoMensaje::Informacion, TBotones::Aceptar, TRespuesta::Aceptar, padre);
}
void TPrompter::Avisar(const QString& texto, QWidget* padre) {
    Mensaje(texto, TTipoMensaje::Aviso, TBotones::Aceptar, TRespuesta::Aceptar, padre);
}
void TPrompter::MostrarError(const QString& texto, QWidget* padre) {
    Mensaje(texto, TTipoMensaje::Error, TBotones::Aceptar, TRespuesta::Aceptar, padre);
}
bool TPrompter::Preguntar(const QString& texto, bool porDefecto, QWidget* padre) {
    // Compared with Si only, so No, Cancelar or any other answer gives false.
    return Mensaje(texto, TTipoMensaje::Pregunta, TBotones::SiNo,
                   porDefecto ? TRespuesta::Si : TRespuesta::No, padre) == TRespuesta::Si;
}

bool TPrompter::Elegir(const QString& titulo, const QString& etiqueta, const QStringList& opciones,
                       QString& valor, QWidget* padre) {
    bool ok = false;
    const QString elegido = QInputDialog::getItem(
        padre, titulo, etiqueta, opciones, std::max(0, int(opciones.indexOf(valor))), false, &ok);
    if (ok)
        valor = elegido;
    return ok;
}

// Default: no dialog, the printer is untouched and the answer is a cancel.
bool TPrompter::ElegirImpresora(const QString&, QPrinter&, QWidget*) {
    return false;
}

// --- real dialogs

TRespuesta TPrompterDialogos::Mensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                                      TRespuesta porDefecto, QWidget* padre) {
    TCajaMensaje caja(texto, tipo, botones, porDefecto, padre);
    return caja.Ejecutar();
}

bool TPrompterDialogos::PedirTexto(const QString& titulo, const QString& etiqueta, QString& valor,
                                   bool oculto, QWidget* padre) {
    QInputDialog d(padre);
    d.setWindowTitle(titulo);
    d.setLabelText(etiqueta);
    d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
    d.setTextValue(valor);
    // Wide enough for the whole caption beside the title bar's buttons: a narrow box has the
    // window manager cut its title ("Nuevo ... ssword").
    // The dialog's layout fixes its own minimum: the width goes to the text box.
    if (auto* caja = d.findChild<QLineEdit*>())
        caja->setMinimumWidth(AnchoParaTitulo(d, titulo) -
                              2 * d.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    else
        d.setMinimumWidth(AnchoParaTitulo(d, titulo));
    // Rejected or closed: valor keeps what it had.
    if (d.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog writes valor.
    valor = d.textValue();
    return true;
}

bool TPrompterDialogos::ElegirValor(const QString& titulo, const QString& etiqueta,
                                    const QStringList& valores, QString& valor, QWidget* padre) {
    bool ok = false;
    const QString t = QInputDialog::getItem(padre, titulo, etiqueta, valores,
                                            qMax(0, valores.indexOf(valor)), false, &ok);
    if (ok)
        valor = t;
    return ok && valores.contains(t);
}

QString TPrompterDialogos::FicheroAbrir(const QString& titulo, const QString& carpeta,
                                        const QString& filtro, QWidget* padre) {
    // Cancel gives an empty string, which callers read as no file.
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

QString TPrompterDialogos::FicheroGuardar(const QString& titulo, const QString& ruta,
                                          const QString& filtro, QWidget* padre) {
    return QFileDialog::getSaveFileName(padre, titulo, ruta, filtro);
}

QString TPrompterDialogos::Carpeta(const QString& titulo, const QString& carpeta, QWidget* padre) {
    return QFileDialog::getExistingDirectory(padre, titulo, carpeta);
}

QString TPrompter::FicheroAbrirConFiltro(const QString& titulo, const QString& carpeta,
                                         const QString& filtro, QString&, QWidget* padre) {
    // The base drops the filter choice: filtroElegido leaves as it came in.
    return FicheroAbrir(titulo, carpeta, filtro, padre);
}

QString TPrompterDialogos::FicheroAbrirConFiltro(const QString& titulo, const QString& carpeta,
                                                 const QString& filtro, QString& filtroElegido,
                                                 QWidget* padre) {
    // filtroElegido goes in as the initial filter and comes back as the one the user chose.
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro, &filtroElegido);
}

QString TPrompter::FicheroGuardarConFiltro(const QString& titulo, const QString& ruta,
                                           const QString& filtro, QString&, QWidget* padre) {
    return FicheroGuardar(titulo, ruta, filtro, padre);
}

QString TPrompterDialogos::FicheroGuardarConFiltro(const QString& titulo, const QString& ruta,
                                                   const QString& filtro, QString& filtroElegido,
                                                   QWidget* padre) {
    return QFileDialog::getSaveFileName(padre, titulo, ruta, filtro, &filtroElegido);
}

bool TPrompter::ElegirValor(const QString& titulo, const QString& etiqueta,
                            const QStringList& valores, QString& valor, QWidget* padre) {
    // For an empty list value(0) gives an empty string.
    if (!valores.contains(valor))
        valor = valores.value(0);
    // Example: valores {"A","B"} and valor "C" prefill "A"; typing "b" gives false, because
    // contains is case-sensitive.
    return PedirTexto(titulo, etiqueta, valor, false, padre) && valores.contains(valor);
}

bool TPrompterDialogos::ElegirImpresora(const QString& titulo, QPrinter& impresora,
                                        QWidget* padre) {
    QPrintDialog d(&impresora, padre);
    d.setWindowTitle(titulo);
    return d.exec() == QDialog::Accepted;
}

// --- automatic answers

TRespuesta TPrompterAutomatico::Mensaje(const QString& texto, TTipoMensaje, TBotones,
                                        TRespuesta porDefecto, QWidget*) {
    // The default button is taken as the answer and the text is echoed to standard error.
    AError(texto);
    return porDefecto;
}

bool TPrompterAutomatico::PedirTexto(const QString& titulo, const QString& etiqueta, QString&, bool,
                                     QWidget*) {
    // Title and label are echoed so the run shows what was asked; valor stays as it was.
    AError(titulo + QStringLiteral(": ") + etiqueta);
    return false;
}

QString TPrompterAutomatico::FicheroAbrir(const QString& titulo, const QString&, const QString&,
                                          QWidget*) {
    AError(titulo);
    return {};
}

QString TPrompterAutomatico::FicheroGuardar(const QString& titulo, const QString&, const QString&,
                                            QWidget*) {
    AError(titulo);
    return {};
}

QString TPrompterAutomatico::Carpeta(const QString& titulo, const QString&, QWidget*) {
    AError(titulo);
    return {};
}

bool TPrompterAutomatico::Elegir(const QString& titulo, const QString& etiqueta, const QStringList&,
                                 QString&, QWidget*) {
    AError(titulo + QStringLiteral(": ") + etiqueta);
    return false;
}

bool TPrompterAutomatico::ElegirImpresora(const QString& titulo, QPrinter&, QWidget*) {
    AError(titulo);
    return false;
}

// --- scripted answers

TRespuesta TPrompterGuion::Mensaje(const QString& texto, TTipoMensaje, TBotones,
                                   TRespuesta porDefecto, QWidget*) {
    Mostrados << texto;
    // Answers are taken from the front. Once they run out, each message takes its default.
    return Respuestas.isEmpty() ? porDefecto : Respuestas.takeFirst();
}

QString TPrompterGuion::SiguienteTexto(const QString& registro) {
    Mostrados << registro;
    // The title is recorded whether or not a text is left; an empty script gives an empty string,
    // which the file and folder dialogs read as cancelled.
    return Textos.isEmpty() ? QString() : Textos.takeFirst();
}

bool TPrompterGuion::PedirTexto(const QString& titulo, const QString&, QString& valor, bool,
                                QWidget*) {
    // Checked before SiguienteTexto so an empty script reads as a cancel, not as an accepted empty
    // text.
    if (Textos.isEmpty()) {
        Mostrados << titulo;
        return false;
    }
    valor = SiguienteTexto(titulo);
    return true;
}

QString TPrompterGuion::FicheroAbrir(const QString& titulo, const QString& carpeta, const QString&,
                                     QWidget*) {
    // The folder is recorded even when the script has no answer left.
    Carpetas << carpeta;
    return SiguienteTexto(titulo);
}

QString TPrompterGuion::FicheroGuardar(const QString& titulo, const QString& ruta, const QString&,
                                       QWidget*) {
    Carpetas << ruta;
    return SiguienteTexto(titulo);
}

QString TPrompterGuion::Carpeta(const QString& titulo, const QString&, QWidget*) {
    return SiguienteTexto(titulo);
}

QString TPrompterGuion::FicheroAbrirConFiltro(const QString& titulo, const QString& carpeta,
                                              const QString& filtro, QString& filtroElegido,
                                              QWidget* padre) {
    // Only the ...ConFiltro calls take from Filtros; with none left, filtroElegido stays as it
    // came in.
    if (!Filtros.isEmpty())
        filtroElegido = Filtros.takeFirst();
    return FicheroAbrir(titulo, carpeta, filtro, padre);
}

QString TPrompterGuion::FicheroGuardarConFiltro(const QString& titulo, const QString& ruta,
                                                const QString& filtro, QString& filtroElegido,
                                                QWidget* padre) {
    if (!Filtros.isEmpty())
        filtroElegido = Filtros.takeFirst();
    return FicheroGuardar(titulo, ruta, filtro, padre);
}

bool TPrompterGuion::Elegir(const QString& titulo, const QString&, const QStringList& opciones,
                            QString& valor, QWidget*) {
    // Overwritten on every call, even one that ends up cancelled.
    Opciones = opciones;
    if (Textos.isEmpty()) {
        Mostrados << titulo;
        return false;
    }
    valor = SiguienteTexto(titulo);
    return true;
}

bool TPrompterGuion::ElegirImpresora(const QString& titulo, QPrinter& impresora, QWidget*) {
    Mostrados << titulo;
    if (Impresoras.isEmpty())
        return false;
    const QString elegida = Impresoras.takeFirst();
    // A leading slash marks an absolute path, so "/tmp/x.pdf" writes a PDF there; any other text
    // is taken as a printer name.
    if (elegida.startsWith(QLatin1Char('/'))) {
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(elegida);
    } else {
        impresora.setOutputFormat(QPrinter::NativeFormat);
        impresora.setPrinterName(elegida);
    }
    return true;
}

TPrompterDePrueba::TPrompterDePrueba() {
    auto g = std::make_unique<TPrompterGuion>();
    // guion_ points into the object that EstablecerPrompter now owns, and stays valid until
    // something replaces the prompter.
    guion_ = g.get();
    anterior_ = EstablecerPrompter(std::move(g));
}

TPrompterDePrueba::~TPrompterDePrueba() {
    // If a session's end wrapped the script in the meantime, EstablecerPrompter unwraps it; the
    // script comes back in the returned pointer and is destroyed with it.
    EstablecerPrompter(std::move(anterior_));
}
