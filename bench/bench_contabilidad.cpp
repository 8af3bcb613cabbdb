// The accounting store and window on a Data.db filled by GenerarDatos (60,000 entries of one
// bank account at scale 1): a payment booked at the start of the account, which recomputes
// every running balance after it, the opening of the window and the income and expense chart
// over every year. It works on a copy of the Data.db.
//   QT_QPA_PLATFORM=offscreen build-rel/bench/bench_contabilidad <carpeta> [repeticiones]
#include "CopiaDatos.h"
#include "UBaseDatos.h"
#include "UContabilidad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void Fila(const char* que, const std::vector<double>& ms, const char* meta, const char* meta10) {
    std::fprintf(stderr, "%s: mín %.2f ms, máx %.2f ms, %zu veces\n", que,
                 *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                 ms.size());
    medida::Fila(QString::fromUtf8(que), medida::Cifra(medida::Mediana(ms), "ms"), QString(),
                 medida::Objetivo(meta, meta10));
}

} // namespace

int main(int argc, char** argv) {
    TCasaBench casa;
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 11, 3);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    if (!casa.CopiarDatos(argumentos->Carpeta))
        return 1;
    TBasesDatos bases;
    bases.AbrirBDUS();
    try {
        bases.AbrirBCA();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Sin Zentilo.cdb: %s\n", e.what());
    }
    TAlmacenContable almacen(bases.BDUS);
    const QString cuenta = QStringLiteral("Nómina");
    const QString banco = QStringLiteral("B");
    const int apuntes = almacen.MovimientosCuenta(cuenta, banco);
    std::fprintf(stderr, "%d apuntes en la cuenta %s\n", apuntes, qPrintable(cuenta));
    if (apuntes == 0)
        return 1;

    // Each run books a payment, then takes it away again (not measured): on the account's
    // first day every run recomputes the whole account; on its last day nothing follows.
    std::vector<double> ms;
    QElapsedTimer reloj;
    // The user pauses between bookings: the checkpoint of the write-ahead log that each
    // commit schedules for the idle program runs then, outside the measured booking.
    const auto reposar = [&] {
        while (bases.BDUS.PuntoControlPendiente()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    };
    const auto apuntar = [&](TDateTime fecha) {
        ms.clear();
        for (int i = 0; i < veces; ++i) {
            TApunte a{banco,
                      cuenta,
                      TClaseApunte::Pago,
                      QStringLiteral("Compras"),
                      {},
                      {},
                      QStringLiteral("medida"),
                      fecha,
                      Money::DesdeUnidades(1)};
            reloj.restart();
            almacen.Apuntar(a);
            ms.push_back(reloj.nsecsElapsed() / 1e6);
            reposar();
            const QVariant medida = bases.BDUS.ValorSQL(
                QStringLiteral("SELECT ID FROM CONTAMovimientos WHERE Descripcion = ?"),
                {QStringLiteral("medida")});
            if (!medida.isNull())
                almacen.BorrarApunte(medida.toLongLong());
            reposar();
            std::fprintf(stderr, ".");
        }
        std::fprintf(stderr, "\n");
    };
    apuntar(almacen.PrimeraFecha(cuenta, banco));
    Fila("Apunte con fecha atrasada en la cuenta de todos los apuntes (recálculo)", ms, "≤ 100 ms",
         "-");
    apuntar(almacen.UltimaFecha(cuenta, banco));
    Fila("Apunte con la fecha del último en la cuenta de todos los apuntes", ms, "-", "-");

    ms.clear();
    for (int i = 0; i < veces; ++i) {
        reloj.restart();
        {
            TFContabilidad ventana(bases.BDUS, &bases.BCA);
            ventana.resize(1000, 700);
            ventana.show();
            QCoreApplication::processEvents();
            ms.push_back(reloj.nsecsElapsed() / 1e6);
        }
    }
    Fila("Abrir la ventana de contabilidad", ms, "≤ 300 ms", "≤ 300 ms");

    ms.clear();
    {
        TFContabilidad ventana(bases.BDUS, &bases.BCA);
        ventana.resize(1000, 700);
        ventana.show();
        for (int i = 0; i < veces; ++i) {
            reloj.restart();
            ventana.OpcMenuApuntesClick(1);
            QCoreApplication::processEvents();
            ms.push_back(reloj.nsecsElapsed() / 1e6);
        }
    }
    Fila("Mostrar todos los apuntes de la cuenta en la página Apuntes", ms, "-", "≤ 300 ms");

    // The income and expense chart over every year with entries, as the user asks for it:
    // the years typed into its boxes, then "Actualizar".
    ms.clear();
    {
        TFContabilidad ventana(bases.BDUS, &bases.BCA);
        ventana.resize(1000, 700);
        ventana.show();
        ventana.findChild<QAbstractButton*>(QStringLiteral("BotonGraficos"))->click();
        QCoreApplication::processEvents();
        auto* desde = ventana.findChild<QSpinBox*>(QStringLiteral("IGDesde"));
        auto* hasta = ventana.findChild<QSpinBox*>(QStringLiteral("IGHasta"));
        auto* actualizar =
            ventana.findChild<QAbstractButton*>(QStringLiteral("btnActualizarGraficoIG"));
        desde->setValue(YearOf(almacen.PrimeraFecha(cuenta, banco)));
        hasta->setValue(YearOf(almacen.UltimaFecha(cuenta, banco)));
        std::fprintf(stderr, "Gráfico de ingresos y gastos de %d a %d\n", desde->value(),
                     hasta->value());
        for (int i = 0; i < veces; ++i) {
            reloj.restart();
            actualizar->click();
            QCoreApplication::processEvents();
            ms.push_back(reloj.nsecsElapsed() / 1e6);
        }
    }
    Fila("Gráfico de ingresos y gastos de todos los años", ms, "-", "≤ 200 ms");
    return 0;
}
