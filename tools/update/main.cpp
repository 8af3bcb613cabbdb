// Actualizacion: the update wizard, or with "0" the download of a listed update.
#include "UUpdateForm.h"
#include "autosalida.h"
#include "conducta.h"
#include "idioma.h"
#include "traducciones.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    FijarIdiomaEspanol();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Actualizacion"));
    CargarTraduccionesQt(app);
    InstalarConductaVentanas();
    TUpdateForm ventana(QApplication::arguments().mid(1));
    if (ventana.RunCommandLine())
        return 0;
    QObject::connect(&ventana, &TUpdateForm::Terminar, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    ventana.show();
    // The list is read on a worker once the window shows: an automatic run sees it read.
    if (ModoAutoSalida() && ventana.ModoDescarga())
        QObject::connect(&ventana, &TUpdateForm::ListaLeida, &ventana, &QWidget::close,
                         Qt::QueuedConnection);
    else
        AplicarAutoSalida(&ventana);
    return app.exec();
}
