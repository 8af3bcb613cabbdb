// Runs the upgrade on a data folder: traspaso_hijo <folder> <version> [point]. At the named
// point (see TTraspaso::AlPunto) the process kills itself, as a power cut would. A run that
// stops prints the message the user is told and ends with 1.
#include "Traspaso.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    TTraspaso t(args[1], QString(), QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
    t.Pausa = [](int) {};
    t.LimitesContras = LimitesArgonMinimos();
    const QString punto = args.value(3);
    t.AlPunto = [&](const QString& p) {
        if (p == punto)
            std::raise(SIGKILL);
    };
    if (t.Ejecutar(args[2]))
        return 0;
    // What the user would be told.
    std::fputs(MsgTraspasoFallido(t.Fallo, QString(), QString()).toUtf8().constData(), stdout);
    return 1;
}
