// Soporte: the support tool the main window starts (no arguments).
#include "ConstantesSoporte.h"
#include "USoporte.h"
#include "autosalida.h"
#include "conducta.h"
#include "idioma.h"
#include "traducciones.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Called before the QApplication is constructed.
    FijarIdiomaEspanol();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Soporte"));
    CargarTraduccionesQt(app);
    InstalarConductaVentanas();
    InicializarConstantesSoporte();
    int resultado = 0;
    {
        TFSoporte ventana;
        ventana.show();
        // Applied after show, once the window is visible.
        AplicarAutoSalida(&ventana);
        resultado = app.exec();
    }
    FinalizarConstantesSoporte();
    return resultado;
}
