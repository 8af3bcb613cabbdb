// Actualizacion: applies a signed update package to the program folder.
#include "UAplicarActualizacion.h"
#include "UProgresoActualizacion.h"
#include "autosalida.h"
#include "prompter.h"
#include "traducciones.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Actualizacion"));
    CargarTraduccionesQt(app);
    const QStringList args = QApplication::arguments().mid(1);
    // Until the wizard lands: "--aplicar <package> <program folder>".
    if (args.size() != 3 || args.at(0) != QLatin1String("--aplicar")) {
        Prompter().MostrarError(QStringLiteral(
            "Uso: Actualizacion --aplicar <fichero .Update> <carpeta del programa>"));
        return 2;
    }
    TProgresoActualizacion ventana;
    ventana.show();
    TAplicadorActualizacion aplicador(
        args.at(2), LeerClaveActualizaciones(QApplication::applicationDirPath()), &ventana);
    const bool aplicado = aplicador.ApplyUpdatePackage(args.at(1));
    for (const QString& linea : aplicador.Mensajes())
        std::fprintf(stdout, "%s\n", linea.toUtf8().constData());
    std::fflush(stdout);
    if (!ModoAutoSalida())
        ventana.exec();
    return aplicado ? 0 : 1;
}
