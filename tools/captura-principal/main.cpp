// captura-principal SALIDA.png [PLuna]: opens the main window as the program does at start-up,
// in a throw-away home folder (no user data is read or written), and saves a picture of it;
// with PLuna the moon page is shown in the notebook, as a click on the moon shows it.
//
// captura-principal SALIDA.png --pulsar REMITENTE [--mostrar CONTROL]: clicks the main
// window's button, picture or menu item REMITENTE (its objectName) as a user would, and saves
// a picture of the module window it opens; with --mostrar, the page or tab CONTROL of that
// window is brought to the front first.
//
// captura-principal SALIDA.png --abrir Sumadora: the same for a window no button of the main
// window opens (the adding machine, opened from the accounting window).
//
// captura-principal SALIDA.png --skin NOMBRE [...]: the same in the shipped skin NOMBRE
// ("Skins7/NOMBRE.skn") instead of the default one.
//
// captura-principal SALIDA.png --actualizacion PAGINA: the update wizard, moved on with its
// "Siguiente" button until the page PAGINA shows.
#include "Constantes.h"
#include "Modulos.h"
#include "UAplicarConfiguracion.h"
#include "UUpdateForm.h"
#include "UZentilo.h"
#include "prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>

namespace {

void Esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Brings the page holding control to the front of every tab or stacked widget above it.
void MostrarControl(QWidget* control) {
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
        QWidget* padre = w->parentWidget();
        if (auto* pila = qobject_cast<QStackedWidget*>(padre)) {
            if (auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget()))
                pestanas->setCurrentWidget(w);
            else
                pila->setCurrentWidget(w);
        }
    }
}

struct TOrden {
    bool luna = false;
    QString pulsar;
    QString abrir;
    QString mostrar;
    QString skin;
    QString actualizacion;
};

bool LeerOrden(const QStringList& args, TOrden& orden) {
    if (args.size() == 3)
        return (orden.luna = args[2] == QLatin1String("PLuna"));
    if (args.size() % 2 != 0)
        return false;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--actualizacion"))
            return args.size() == 4 && !(orden.actualizacion = args[i + 1]).isEmpty();
        if (args[i] == QLatin1String("--pulsar"))
            orden.pulsar = args[i + 1];
        else if (args[i] == QLatin1String("--abrir") && args[i + 1] == QLatin1String("Sumadora"))
            orden.abrir = args[i + 1];
        else if (args[i] == QLatin1String("--mostrar"))
            orden.mostrar = args[i + 1];
        else if (args[i] == QLatin1String("--skin"))
            orden.skin = args[i + 1];
        else
            return false;
    }
    return (orden.mostrar.isEmpty() || !orden.pulsar.isEmpty() || !orden.abrir.isEmpty()) &&
           (orden.pulsar.isEmpty() || orden.abrir.isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir casa;
    if (!casa.isValid())
        return 1;
    // Before Qt reads them: settings, data and documents all inside the throw-away folder.
    setenv("HOME", casa.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (casa.path() + QStringLiteral("/.config")).toLocal8Bit(), 1);
    setenv("XDG_DATA_HOME", (casa.path() + QStringLiteral("/.local/share")).toLocal8Bit(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    TOrden orden;
    if (args.size() < 2 || !LeerOrden(args, orden)) {
        err << "Uso: captura-principal SALIDA.png [PLuna | [--skin NOMBRE] [--pulsar REMITENTE "
               "[--mostrar CONTROL]] | --abrir Sumadora | --actualizacion PAGINA]\n";
        return 2;
    }
    const QString salida = QDir::current().absoluteFilePath(args[1]);
    QApplication::setApplicationName(NombrePrograma);
    // Every question answered with its default button: nothing waits for a person.
    EstablecerPrompter(std::make_unique<TPrompterAutomatico>());
    InicializarConstantes(QStringLiteral(ZENTILO_BIN_DIR));
    QDir().mkpath(DirDatos);
    if (!orden.skin.isEmpty()) {
        if (!QFile::exists(ArchivoSkin(DirSkins, orden.skin))) {
            err << "No existe la skin " << ArchivoSkin(DirSkins, orden.skin) << "\n";
            return 2;
        }
        ConfigUsuario.TXSkin.Nombre = orden.skin;
    }
    RegistrarModulos(AbridoresModulos());

    if (!orden.actualizacion.isEmpty()) {
        TUpdateForm asistente({}, QStringLiteral(ZENTILO_BIN_DIR));
        asistente.show();
        auto* paginas = asistente.findChild<QStackedWidget*>(QStringLiteral("Paginas"));
        auto* siguiente = asistente.findChild<QPushButton*>(QStringLiteral("BotonSiguiente"));
        for (int i = 0; i < 4 && paginas->currentWidget()->objectName() != orden.actualizacion; ++i)
            siguiente->click();
        Esperar(500);
        if (paginas->currentWidget()->objectName() != orden.actualizacion) {
            err << "El asistente no tiene la página " << orden.actualizacion << "\n";
            return 1;
        }
        return asistente.grab().save(salida, "PNG") ? 0 : 1;
    }

    int resultado = 0;
    {
        TFZentilo ventana({});
        if (ventana.CierrePedido()) {
            err << "La ventana principal no llegó a abrirse.\n";
            return 1;
        }
        ventana.MostrarInicial();
        Esperar(1500);
        auto guardar = [&](QWidget* w) {
            if (!w->grab().save(salida, "PNG")) {
                err << "No se pudo guardar " << salida << "\n";
                resultado = 1;
            }
        };
        if (orden.luna) {
            ventana.MenuPrincipalBotones(ventana.findChild<QWidget*>(QStringLiteral("Luna")));
            Esperar(300);
        }
        if (orden.pulsar.isEmpty() && orden.abrir.isEmpty()) {
            guardar(&ventana);
        } else {
            QObject* remitente =
                orden.pulsar.isEmpty() ? nullptr : ventana.findChild<QObject*>(orden.pulsar);
            if (!orden.pulsar.isEmpty() && !remitente) {
                err << "La ventana principal no tiene " << orden.pulsar << "\n";
                return 1;
            }
            // The module window is modal: it is grabbed from inside its own event loop.
            bool capturada = false;
            QTimer::singleShot(1000, [&] {
                QWidget* modulo = QApplication::activeModalWidget();
                if (!modulo) {
                    err << "No se abrió ninguna ventana.\n";
                    return;
                }
                if (!orden.mostrar.isEmpty()) {
                    QWidget* control = modulo->findChild<QWidget*>(orden.mostrar);
                    if (!control)
                        err << "La ventana no tiene " << orden.mostrar << "\n";
                    else
                        MostrarControl(control);
                    Esperar(300);
                }
                guardar(modulo);
                capturada = true;
                modulo->close();
            });
            if (remitente)
                ventana.MenuPrincipalBotones(remitente);
            else
                AbridoresModulos().Sumadora(&ventana);
            if (!capturada)
                resultado = 1;
        }
        ventana.Terminar(false);
    }
    FinalizarConstantes();
    return resultado;
}
