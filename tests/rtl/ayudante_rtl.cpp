// A second process for the tests: it reports what it received and what it sees of the
// system services, so the tests can check them across a process boundary.
//   args <fichero> ARG...        writes every ARG, each ended by NUL, to <fichero>
//   marca <nombre>               exit code 1 when ProcessExists(nombre) is true, else 0
//   retener <nombre> <listo>     takes the marker, creates <listo>, waits to be killed
#include "vdrprocesos.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 3 && a[1] == QLatin1String("args")) {
        QFile f(a[2]);
        if (!f.open(QIODevice::WriteOnly))
            return 3;
        for (qsizetype i = 3; i < a.size(); ++i) {
            f.write(a[i].toUtf8());
            f.write("", 1);
        }
        return 0;
    }
    if (a.size() == 3 && a[1] == QLatin1String("marca"))
        return ProcessExists(a[2]) ? 1 : 0;
    if (a.size() == 4 && a[1] == QLatin1String("retener")) {
        if (ProcessExists(a[2]))
            return 1;
        QFile listo(a[3]);
        if (!listo.open(QIODevice::WriteOnly))
            return 3;
        listo.close();
        QThread::sleep(30);
        return 0;
    }
    return 2;
}
