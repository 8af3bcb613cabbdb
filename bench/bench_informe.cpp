// The movements report of the accounting window over every year of the generated account
// (PrepararInformeMovimientos, as "Imprimir" on the Movimientos page asks for it): preparing
// it, with the peak memory of the process, and its PDF export against Qt's own QPdfWriter
// replaying the same pages, the two alternated. At scale 10 only the preparation runs: the
// export of twenty thousand pages would take most of a bench run by itself.
//   build-rel/bench/bench_informe <carpeta> [repeticiones] [páginas del PDF, todas si no]
#include "Constantes.h"
#include "CopiaDatos.h"
#include "InformesContables.h"
#include "UBaseDatos.h"
#include "UPrintPDF.h"
#include "deflado.h"
#include "informe.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

// What any PDF writer must do with these pages: replay each page's drawing onto a PDF page.
// The page comes from the report as the export's own encoders take it (its picture drawn from
// the stored list), so both sides pay the same for it.
void Replay(const TInformePreparado& informe, const QString& fichero) {
    QPdfWriter pdf(fichero);
    pdf.setResolution(96); // the pages are laid out at 96 dpi, A4
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF());
    QPainter p(&pdf);
    for (int i = 0; i < informe.NumeroPaginas(); ++i) {
        if (i > 0)
            pdf.newPage();
        p.drawPicture(0, 0, informe.Paginas.at(i));
    }
}

} // namespace

int main(int argc, char** argv) {
    TCasaBench casa;
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 3, 1);
    if (!argumentos)
        return 2;
    if (!casa.CopiarDatos(argumentos->Carpeta))
        return 1;
    TBasesDatos bases;
    bases.AbrirBDUS();
    const auto anyo = [&](const char* sql) {
        return YearOf(bases.BDUS.ValorSQL(QString::fromLatin1(sql)).toDouble());
    };
    const int anyoDesde = anyo("SELECT MIN(FecApunte) FROM CONTAMovimientos");
    const int anyoHasta = anyo("SELECT MAX(FecApunte) FROM CONTAMovimientos");
    const QString pie = PieInforme + VersionPrograma + LineaCreditos;
    const auto preparar = [&] {
        return PrepararInformeMovimientos(bases.BDUS, QStringLiteral("B"), QStringLiteral("Nómina"),
                                          anyoDesde, anyoHasta, pie);
    };

    const bool exportar = medida::Escala() == 1;
    // The PDF of the first pages only, when asked: the same work per page, a shorter run.
    const int maxPaginas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 0;
    const int veces = exportar ? argumentos->Veces : 1;
    std::vector<double> msPreparar, msPdf, msReplay;
    double picoMB = 0;
    int paginas = 0;
    QTemporaryDir salida;
    for (int v = 0; v < veces; ++v) {
        medida::ReiniciarPicoMemoria();
        QElapsedTimer reloj;
        reloj.start();
        std::optional<TInformePreparado> informe(preparar());
        msPreparar.push_back(reloj.nsecsElapsed() / 1e6);
        picoMB = std::max(picoMB, medida::PicoMemoriaMB());
        paginas = informe->NumeroPaginas();
        medida::Progreso(
            QStringLiteral("Preparado: %1 páginas de %2 a %3 en %4 ms, %5 MB; guardadas: "
                           "%6 bytes por página de dibujo, %7 de textos")
                .arg(paginas)
                .arg(anyoDesde)
                .arg(anyoHasta)
                .arg(msPreparar.back(), 0, 'f', 0)
                .arg(picoMB, 0, 'f', 0)
                .arg(informe->Paginas.Bytes() / std::max(1, paginas))
                .arg(informe->Textos.Bytes() / std::max(1, paginas)));
        if (!exportar)
            break;
        const QString base = salida.filePath(QStringLiteral("movimientos"));
        reloj.restart();
        if (maxPaginas > 0 && informe->NumeroPaginas() > maxPaginas) {
            informe->Paginas = informe->Paginas.mid(0, maxPaginas);
            informe->Textos = informe->Textos.mid(0, maxPaginas);
        }
        TExportQR pdf;
        pdf.Informe = &*informe;
        const std::clock_t cpu = std::clock();
        if (!pdf.ExportToPDF(base, true, false)) {
            std::fprintf(stderr, "No se pudo exportar el PDF\n");
            return 1;
        }
        msPdf.push_back(reloj.nsecsElapsed() / 1e6);
        const double msCpu = double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
        const qint64 bytes = QFileInfo(base + QStringLiteral(".pdf")).size();
        reloj.restart();
        Replay(*informe, salida.filePath(QStringLiteral("replay.pdf")));
        msReplay.push_back(reloj.nsecsElapsed() / 1e6);
        medida::Progreso(QStringLiteral("PDF %1 ms (%2 bytes, %3 ms de CPU: %4 hilos de media); "
                                        "QPdfWriter %5 ms (%6 bytes)")
                             .arg(msPdf.back(), 0, 'f', 0)
                             .arg(bytes)
                             .arg(msCpu, 0, 'f', 0)
                             .arg(msCpu / msPdf.back(), 0, 'f', 1)
                             .arg(msReplay.back(), 0, 'f', 0)
                             .arg(QFileInfo(salida.filePath(QStringLiteral("replay.pdf"))).size()));
        if (v == 0) {
            // Where the export's work goes, page after page on one thread: drawing each page
            // to pixels, then deflating its 8-bit form at the format's level and at zlib's
            // default one.
            double msPintar = 0, ms9 = 0, ms6 = 0;
            qint64 bytes9 = 0, bytes6 = 0;
            for (int i = 1; i <= informe->NumeroPaginas(); ++i) {
                reloj.restart();
                const QImage ind = ReducirA8Bits(informe->Renderizar(i));
                msPintar += reloj.nsecsElapsed() / 1e6;
                QByteArray filas;
                for (int y = 0; y < ind.height(); ++y)
                    filas.append(reinterpret_cast<const char*>(ind.constScanLine(y)), ind.width());
                reloj.restart();
                bytes9 += DeflarZlib(filas, 9).size();
                ms9 += reloj.nsecsElapsed() / 1e6;
                reloj.restart();
                bytes6 += DeflarZlib(filas, 6).size();
                ms6 += reloj.nsecsElapsed() / 1e6;
            }
            medida::Progreso(QStringLiteral("En un hilo, %1 páginas: pintarlas en 8 bits %2 ms; "
                                            "deflarlas al nivel 9 %3 ms (%4 bytes), al 6 %5 ms "
                                            "(%6 bytes)")
                                 .arg(informe->NumeroPaginas())
                                 .arg(msPintar, 0, 'f', 0)
                                 .arg(ms9, 0, 'f', 0)
                                 .arg(bytes9)
                                 .arg(ms6, 0, 'f', 0)
                                 .arg(bytes6));
        }
    }
    medida::Fila(QStringLiteral("Informe de movimientos de todos los años: prepararlo"),
                 medida::Cifra(medida::Mediana(msPreparar) / 1000, "s"), QString(),
                 medida::Objetivo("≤ 2 s", "-"));
    medida::Fila(QStringLiteral("Informe de movimientos de todos los años: memoria máxima al "
                                "prepararlo (RSS)"),
                 medida::Cifra(picoMB, "MB"), QString(), QStringLiteral("≤ 300 MB"));
    if (exportar)
        medida::Fila(
            QStringLiteral(
                "Informe de movimientos de todos los años: exportarlo a PDF (%1 páginas)")
                .arg(maxPaginas > 0 ? std::min(paginas, maxPaginas) : paginas),
            medida::Cifra(medida::Mediana(msPdf) / 1000, "s"),
            medida::Referencia(medida::Mediana(msReplay) / 1000, "s",
                               QStringLiteral("QPdfWriter de Qt repitiendo las mismas páginas")),
            QStringLiteral("≤ 2"));
    bases.CerrarBDUS();
    return 0;
}
