// captura-principal SALIDA.png [PLuna]: opens the main window as the program does at start-up,
// in a throw-away home folder (no user data is read or written), and saves a picture of it;
// with PLuna the moon page is shown in the notebook, as a click on the moon shows it.
#include "Constantes.h"
#include "UZentilo.h"
#include "prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

namespace {

void Esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    if (args.size() < 2 || args.size() > 3 ||
        (args.size() == 3 && args[2] != QLatin1String("PLuna"))) {
        err << "Uso: captura-principal SALIDA.png [PLuna]\n";
        return 2;
    }
    const QString salida = QDir::current().absoluteFilePath(args[1]);
    QApplication::setApplicationName(NombrePrograma);
    // Every question answered with its default button: nothing waits for a person.
    EstablecerPrompter(std::make_unique<TPrompterAutomatico>());
    InicializarConstantes(QStringLiteral(ZENTILO_BIN_DIR));
    QDir().mkpath(DirDatos);

    int resultado = 0;
    {
        TFZentilo ventana({});
        if (ventana.CierrePedido()) {
            err << "La ventana principal no llegó a abrirse.\n";
            return 1;
        }
        ventana.MostrarInicial();
        Esperar(1500);
        if (args.size() == 3) {
            ventana.MenuPrincipalBotones(ventana.findChild<QWidget*>(QStringLiteral("Luna")));
            Esperar(300);
        }
        if (!ventana.grab().save(salida, "PNG")) {
            err << "No se pudo guardar " << salida << "\n";
            resultado = 1;
        }
        ventana.Terminar(false);
    }
    FinalizarConstantes();
    return resultado;
}
