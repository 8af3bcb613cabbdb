// What every benchmark shares: medians of repeated runs, and the one output line per measured
// row that bench/medir.sh turns into docs/performance.md:
//   FILA|<descripción>|<ours with unit>|<peer with the same unit and what it is, or ->|<goal>
// Progress and details go to stderr, so stdout holds the rows alone.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace medida {

inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds of each of n runs of f(i).
template <typename F> std::vector<double> Medir(int n, F f) {
    std::vector<double> ms;
    QElapsedTimer reloj;
    for (int i = 0; i < n; ++i) {
        reloj.restart();
        f(i);
        ms.push_back(reloj.nsecsElapsed() / 1e6);
    }
    return ms;
}

// A figure with its unit; the peer's must carry the same unit for the ratio.
inline QString Cifra(double valor, const char* unidad) {
    return QStringLiteral("%1 %2")
        .arg(valor, 0, 'f', valor < 10 ? 2 : 1)
        .arg(QLatin1String(unidad));
}

// The peer's figure with what it is, so that a reader can repeat it ("zip -0 de ...").
inline QString Referencia(double valor, const char* unidad, const QString& que) {
    return QStringLiteral("%1 (%2)").arg(Cifra(valor, unidad), que);
}

inline void Fila(const QString& descripcion, const QString& nuestra, const QString& par,
                 const QString& objetivo) {
    std::printf("FILA|%s|%s|%s|%s\n", qPrintable(descripcion), qPrintable(nuestra),
                qPrintable(par.isEmpty() ? QStringLiteral("-") : par), qPrintable(objetivo));
    std::fflush(stdout);
}

// The scale of the data the run is given (bench/medir.sh sets ZENTILO_ESCALA: 1 or 10), and
// the goal that holds at it: some goals are for the 1× data, others for ten times as much.
inline int Escala() {
    return std::max(1, qEnvironmentVariableIntValue("ZENTILO_ESCALA"));
}
inline QString Objetivo(const char* a1, const char* a10) {
    return QString::fromUtf8(Escala() >= 10 ? a10 : a1);
}

inline void Progreso(const QString& texto) {
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

// What every benchmark is given: the folder of a generated Data.db, then how many runs.
struct TArgumentos {
    const char* Carpeta = nullptr;
    int Veces = 0;
};

// nullopt, with the usage on stderr, when the folder is missing; Veces is at least minimo.
inline std::optional<TArgumentos> Argumentos(int argc, char** argv, int porDefecto,
                                             int minimo = 1) {
    if (argc < 2) {
        std::fprintf(stderr, "Uso: %s <carpeta con Data.db> [veces]\n",
                     qPrintable(QFile::decodeName(argv[0]).section(QLatin1Char('/'), -1)));
        return std::nullopt;
    }
    return TArgumentos{argv[1], argc > 2 ? std::max(minimo, std::atoi(argv[2])) : porDefecto};
}

// The settings a benchmark's program runs with: no backup at its exit, which would otherwise
// go on running into the next measure.
inline bool EscribirAjustes(const QString& carpetaConfiguracion) {
    QDir().mkpath(carpetaConfiguracion + QStringLiteral("/Zentilo"));
    QFile f(carpetaConfiguracion + QStringLiteral("/Zentilo/Zentilo7.ini"));
    return f.open(QIODevice::WriteOnly) && f.write("[Backup]\r\nDiarios=0\r\n") > 0;
}

// Peak resident memory of this process in MB since the last Reiniciar (Linux).
inline void ReiniciarPicoMemoria() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
inline double PicoMemoriaMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace medida
