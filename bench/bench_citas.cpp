// The appointments window on a Data.db filled by GenerarDatos (30,000 appointments over 30
// years at scale 1): opening it on a month after all of them, with the expiry purge that
// every opening runs, and in the month view the time to show a month and to page to the
// next one, each until the month planner is painted. The window works on a copy; progress
// on stderr, one FILA line per measure on stdout.
//   QT_QPA_PLATFORM=offscreen build-rel/bench/bench_citas /tmp/datos-grandes [veces]
#include "Constantes.h"
#include "UBaseDatos.h"
#include "UCitas.h"
#include "medida.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 15);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    QTemporaryDir copia;
    const QString origen =
        QDir(QString::fromLocal8Bit(argumentos->Carpeta)).filePath(QStringLiteral("Data.db"));
    if (!copia.isValid() || !QFile::copy(origen, copia.filePath(QStringLiteral("Data.db")))) {
        std::fprintf(stderr, "No se pudo copiar %s\n", qPrintable(origen));
        return 1;
    }
    DirDatos = copia.path() + QLatin1Char('/');
    DirPrograma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    LogErrores = std::make_unique<TErrorLog>();
    TBasesDatos bases;
    bases.AbrirBDUS();
    std::fprintf(
        stderr, "Citas: %s\n",
        qPrintable(bases.BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas")).toString()));

    // The opening: every appointment lies in the past, none in the shown month, as for a
    // user who looks ahead.
    std::vector<double> abrir;
    for (int v = 0; v < veces; ++v) {
        ConfigUsuario.TXCitas.TipoVisor = 0;
        TInicioCitas inicio;
        inicio.Hoy = EncodeDate(2027, 6, 14) + v;
        inicio.FechaMes = inicio.Hoy;
        inicio.Tamano = QSize(1024, 720);
        QElapsedTimer reloj;
        reloj.start();
        TFCitas ventana(bases.BDUS, inicio);
        ventana.show();
        QApplication::processEvents();
        abrir.push_back(reloj.nsecsElapsed() / 1e6);
    }
    std::fprintf(stderr, "Abrir Citas: mediana %.2f ms\n", medida::Mediana(abrir));
    medida::Fila(QStringLiteral("Abrir la ventana de Citas (todas las citas pasadas)"),
                 medida::Cifra(medida::Mediana(abrir), "ms"), QString(),
                 QStringLiteral("≤ 300 ms"));

    std::vector<double> mostrar, siguiente;
    int citasMes = 0;
    for (int v = 0; v < veces; ++v) {
        // A month of the middle of the data, its window opened on the day view.
        ConfigUsuario.TXCitas.TipoVisor = 0;
        TInicioCitas inicio;
        inicio.FechaMes = EncodeDate(2010, 3 + v % 6, 10);
        // "Today" a year earlier: the month is not among the days loaded at opening, so
        // showing it reads its rows.
        inicio.Hoy = inicio.FechaMes - 365;
        inicio.Tamano = QSize(1024, 720);
        TFCitas ventana(bases.BDUS, inicio);
        ventana.show();
        QApplication::processEvents();
        // All appointments, not only the all-day and private ones: the heavier case.
        ventana.Accion(QStringLiteral("MostrarToasLasCitas"))->trigger();
        QElapsedTimer reloj;
        reloj.start();
        ventana.Accion(QStringLiteral("TVMensual"))->trigger();
        ventana.PlannerMes->repaint();
        mostrar.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        ventana.Accion(QStringLiteral("CitasSiguiente"))->trigger();
        ventana.PlannerMes->repaint();
        siguiente.push_back(reloj.nsecsElapsed() / 1e6);
        const auto r = ventana.PlannerMes->RangoVisible();
        citasMes = ventana.CitasSource->ItemsEntre(r.first, r.second).size();
        std::fprintf(stderr, "%d/%d: %.2f ms, %.2f ms\n", v + 1, veces, mostrar.back(),
                     siguiente.back());
    }
    std::fprintf(stderr, "%d citas en la rejilla del mes\n", citasMes);
    medida::Fila(QStringLiteral("Citas: mostrar un mes en la vista mensual"),
                 medida::Cifra(medida::Mediana(mostrar), "ms"), QString(),
                 QStringLiteral("< 50 ms"));
    medida::Fila(QStringLiteral("Citas: pasar al mes siguiente en la vista mensual"),
                 medida::Cifra(medida::Mediana(siguiente), "ms"), QString(),
                 QStringLiteral("< 50 ms"));
    bases.CerrarBDUS();
    return 0;
}
