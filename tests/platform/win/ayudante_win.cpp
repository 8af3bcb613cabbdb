// A second process for the tests: it reports what it received and what it sees of the
// system services, so the tests can check them across a process boundary.
//   args <fichero> ARG...        writes every ARG, each ended by NUL, to <fichero>
//   marca <nombre>               exit code 1 when ProcessExists(nombre) is true, else 0
//   retener <nombre> <listo>     takes the marker, creates <listo>, waits to be killed
//   reg-escribir <clave> <nombre> <valor>   RegSetString under HKEY_CURRENT_USER
//   reg-leer <clave> <nombre>    prints RegGetString under HKEY_CURRENT_USER ("?" default)
//   reg-muchos <clave> <prefijo> <n>        writes n values <prefijo>0... one by one
#include "vdrprocesos.h"
#include "vdrregistro.h"

#include <cstdio>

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
    if (a.size() == 5 && a[1] == QLatin1String("reg-escribir")) {
        RegSetString(HKEY_CURRENT_USER, a[2], a[3], a[4]);
        return 0;
    }
    if (a.size() == 4 && a[1] == QLatin1String("reg-leer")) {
        const QByteArray v =
            RegGetString(HKEY_CURRENT_USER, a[2], a[3], QStringLiteral("?")).toUtf8();
        std::fwrite(v.constData(), 1, v.size(), stdout);
        return 0;
    }
    if (a.size() == 5 && a[1] == QLatin1String("reg-muchos")) {
        for (int i = 0; i < a[4].toInt(); ++i)
            RegSetInteger(HKEY_CURRENT_USER, a[2], a[3] + QString::number(i), i);
        return 0;
    }
    return 2;
}
