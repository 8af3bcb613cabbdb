// The vault as a user has it open, in a process of its own: boveda_hijo <data folder> <entry>.
// It opens the store and the window on the entry (password and note shown), says "abierta" on
// its output, closes the window when a line arrives on its input, says "cerrada" and waits
// for its input to end. Data.db's key comes from ZENTILO_DB_KEY.
#include "AlmacenContras.h"
#include "Constantes.h"
#include "UBaseDatos.h"
#include "UContras.h"
#include "vdrlog.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    DirDatos = args[1] + QLatin1Char('/');
    LogErrores = std::make_unique<TErrorLog>();
    TBasesDatos bd;
    bd.AbrirBDUS();
    TAlmacenContras almacen(bd.BDUS, LimitesArgonMinimos());
    if (!almacen.Abrir())
        return 3;
    std::string linea;
    {
        TFContras v(almacen, bd.BDUS);
        v.show();
        if (!v.SeleccionarNombre(args[2]))
            return 4;
        QApplication::processEvents();
        std::printf("abierta\n");
        std::fflush(stdout);
        std::getline(std::cin, linea);
    }
    QApplication::processEvents();
    std::printf("cerrada\n");
    std::fflush(stdout);
    while (std::getline(std::cin, linea)) {
    }
    return 0;
}
