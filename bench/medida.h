// What every benchmark shares: medians of repeated runs, and the one output line per measured
// row that bench/medir.sh turns into docs/performance.md:
//   FILA|<descripción>|<ours with unit>|<peer with the same unit, or ->|<goal>
// Progress and details go to stderr, so stdout holds the rows alone.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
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

inline void Fila(const QString& descripcion, const QString& nuestra, const QString& par,
                 const QString& objetivo) {
    std::printf("FILA|%s|%s|%s|%s\n", qPrintable(descripcion), qPrintable(nuestra),
                qPrintable(par.isEmpty() ? QStringLiteral("-") : par), qPrintable(objetivo));
    std::fflush(stdout);
}

inline void Progreso(const QString& texto) {
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

} // namespace medida
