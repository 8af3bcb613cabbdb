// Zentilo: the main program.
#include "Constantes.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(NombrePrograma);
    InicializarConstantes();
    int resultado = 0;
    try {
        GrabarConfiguracion();
    } catch (const std::exception& e) {
        LogErrores->X(e, QStringLiteral("Grabando la configuración."));
        resultado = 1;
    }
    FinalizarConstantes();
    return resultado;
}
