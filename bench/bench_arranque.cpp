// Start-up of the real program to its main window shown and closed (ZENTILO_AUTOEXIT=1) on
// the generated Data.db and (at scale 1 only: it does not depend on the data) on an empty
// data folder, against a bare Qt window shown
// and closed the same way: wall time, CPU time (user + system of the process, every thread
// counted, from wait4) and the peak memory of each; medians of interleaved runs. Both run as child
// processes on the offscreen platform, in a private HOME holding a copy of the data; a first start
// that is not counted leaves the first-run work behind, as a user's every later start finds it.
//   build-rel/bench/bench_arranque <carpeta con Data.db> [ejecuciones]
// Called as "bench_arranque --ventana-vacia" it is the bare window itself.
#include "medida.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct TEjecucion {
    double ms = 0;
    double cpuMs = 0; // user + system of the child and of every thread it ran
    double mb = 0;    // peak resident set
    bool correcta = false;
};

// The texts as a null-ended array of C strings for posix_spawn; the bytes stay in textos.
std::vector<char*> Punteros(const QStringList& lista, std::vector<QByteArray>& textos) {
    for (const QString& t : lista)
        textos.push_back(t.toLocal8Bit());
    std::vector<char*> r;
    for (QByteArray& t : textos)
        r.push_back(t.data());
    r.push_back(nullptr);
    return r;
}

TEjecucion Ejecutar(const QString& programa, const QStringList& argumentos,
                    const QStringList& entorno) {
    std::vector<QByteArray> textosArgv, textosEnv;
    std::vector<char*> argv = Punteros(QStringList{programa} + argumentos, textosArgv);
    std::vector<char*> envp = Punteros(entorno, textosEnv);

    TEjecucion r;
    QElapsedTimer reloj;
    reloj.start();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return r;
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid)
        return r;
    r.ms = reloj.nsecsElapsed() / 1e6;
    const auto aMs = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    r.cpuMs = aMs(uso.ru_utime) + aMs(uso.ru_stime);
    r.mb = uso.ru_maxrss / 1024.0;
    r.correcta = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return r;
}

// An empty private HOME for the program (settings without the exit backup, an empty data
// folder under Documents) and the environment that points there.
QStringList PrepararCasa(const QString& home) {
    QDir(home).removeRecursively();
    const QString documentos = home + QStringLiteral("/Documents");
    for (const QString& d :
         {home + QStringLiteral("/.config"), documentos + QStringLiteral("/Zentilo 7"),
          home + QStringLiteral("/run")})
        QDir().mkpath(d);
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    medida::EscribirAjustes(home + QStringLiteral("/.config"));
    QStringList entorno = QProcessEnvironment::systemEnvironment().toStringList();
    entorno.erase(std::remove_if(entorno.begin(), entorno.end(),
                                 [](const QString& v) {
                                     return v.startsWith(QLatin1String("HOME=")) ||
                                            v.startsWith(QLatin1String("XDG_"));
                                 }),
                  entorno.end());
    entorno << QStringLiteral("HOME=") + home
            << QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config")
            << QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/run")
            << QStringLiteral("XDG_DOCUMENTS_DIR=") + documentos
            << QStringLiteral("QT_QPA_PLATFORM=offscreen") << QStringLiteral("ZENTILO_AUTOEXIT=1");
    return entorno;
}

int VentanaVacia(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(800, 600);
    w.show();
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--ventana-vacia")
        return VentanaVacia(argc, argv);
    QCoreApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 11, 3);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    const QString binario = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    const QString zentilo = binario + QStringLiteral("Zentilo");

    QTemporaryDir casa;
    const QString home = casa.filePath(QStringLiteral("datos"));
    const QString datos = home + QStringLiteral("/Documents/Zentilo 7/");
    const QStringList entorno = PrepararCasa(home);
    medida::Progreso(QStringLiteral("Arranque: copia de la Data.db"));
    if (!QFile::copy(
            QDir(QString::fromLocal8Bit(argumentos->Carpeta)).filePath(QStringLiteral("Data.db")),
            datos + QStringLiteral("Data.db"))) {
        std::fprintf(stderr, "No se puede copiar la Data.db de %s (créela con GenerarDatos)\n",
                     argumentos->Carpeta);
        return 1;
    }
    // A new user's first start: the data folder is empty again before each run.
    const QString homeVacia = casa.filePath(QStringLiteral("vacia"));

    const QString propio = QCoreApplication::applicationFilePath();
    if (!Ejecutar(zentilo, {}, entorno).correcta) {
        std::fprintf(stderr, "Zentilo no arrancó en %s\n", qPrintable(home));
        return 1;
    }
    // Run under "taskset -c N": the start-up on one core, with its own goal.
    cpu_set_t nucleos;
    const bool unNucleo =
        sched_getaffinity(0, sizeof nucleos, &nucleos) == 0 && CPU_COUNT(&nucleos) == 1;
    const bool nueva = medida::Escala() == 1 && !unNucleo;
    std::vector<double> ms, cpu, mb, msVacia, cpuVacia, mbVacia, msNueva, cpuNueva;
    const QString kVacia = QStringLiteral("ventana Qt vacía, mostrada y cerrada igual");
    for (int i = 0; i < veces; ++i) {
        medida::Progreso(QStringLiteral("Arranque %1 de %2").arg(i + 1).arg(veces));
        // Alternated, so a change of load on the machine touches all alike.
        const TEjecucion z = Ejecutar(zentilo, {}, entorno);
        const TEjecucion v = Ejecutar(propio, {QStringLiteral("--ventana-vacia")}, entorno);
        const TEjecucion n =
            nueva ? Ejecutar(zentilo, {}, PrepararCasa(homeVacia)) : TEjecucion{0, 0, 0, true};
        if (!z.correcta || !v.correcta || !n.correcta) {
            std::fprintf(stderr,
                         "Una ejecución falló (Zentilo %d, ventana vacía %d, carpeta vacía %d)\n",
                         z.correcta, v.correcta, n.correcta);
            return 1;
        }
        std::fprintf(stderr,
                     "  reloj / CPU (ms): datos %.1f / %.1f, ventana vacía %.1f / %.1f, "
                     "carpeta vacía %.1f / %.1f\n",
                     z.ms, z.cpuMs, v.ms, v.cpuMs, n.ms, n.cpuMs);
        ms.push_back(z.ms);
        cpu.push_back(z.cpuMs);
        mb.push_back(z.mb);
        msVacia.push_back(v.ms);
        cpuVacia.push_back(v.cpuMs);
        mbVacia.push_back(v.mb);
        msNueva.push_back(n.ms);
        cpuNueva.push_back(n.cpuMs);
    }
    using medida::Cifra;
    using medida::Mediana;
    const auto fila = [&](const char* que, const std::vector<double>& nuestra,
                          const std::vector<double>& vacia, const char* objetivo) {
        medida::Fila(QString::fromUtf8(que), Cifra(Mediana(nuestra), "ms"),
                     medida::Referencia(Mediana(vacia), "ms", kVacia), QString::fromUtf8(objetivo));
    };
    // At scale 10 the start-up is also held against the same row at scale 1 (bench/medir.sh).
    if (unNucleo) {
        fila("Arranque hasta la ventana principal en un solo núcleo, tiempo de reloj", ms, msVacia,
             "≤ 3,5");
        return 0;
    }
    fila("Arranque hasta la ventana principal, tiempo de reloj", ms, msVacia,
         qPrintable(medida::Objetivo("≤ 2,5", "≤ 1,2 × a 1×")));
    fila("Arranque hasta la ventana principal, tiempo de CPU (usuario + sistema, todos los "
         "hilos)",
         cpu, cpuVacia, qPrintable(medida::Objetivo("≤ 3,5", "≤ 1,2 × a 1×")));
    if (nueva) {
        fila("Arranque hasta la ventana principal (carpeta de datos vacía), tiempo de reloj",
             msNueva, msVacia, "≤ 2,5");
        fila("Arranque hasta la ventana principal (carpeta de datos vacía), tiempo de CPU "
             "(usuario + sistema, todos los hilos)",
             cpuNueva, cpuVacia, "-");
    }
    medida::Fila(
        QStringLiteral("Memoria máxima del arranque (RSS)"),
        Cifra(*std::max_element(mb.begin(), mb.end()), "MB"),
        medida::Referencia(*std::max_element(mbVacia.begin(), mbVacia.end()), "MB", kVacia),
        QStringLiteral("≤ 120 MB"));
    return 0;
}
