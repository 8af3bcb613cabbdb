// PDF export of a long report against zlib alone on the same page pixels (rendered, turned
// into 8-bit and deflated): the work any writer of these pages must do, since every page is
// one deflated 8-bit image. Time is the row; the sizes go to stderr.
#include "UBinaryDataSet.h"
#include "UPrintPDF.h"
#include "informe.h"
#include "medida.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <zlib.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument is the data folder bench/medir.sh hands every benchmark: unused.
    const int paginas = argc > 2 ? std::atoi(argv[2]) : 200;
    QTemporaryDir carpeta;
    TBinaryDataSet filas;
    // The rows table is placed in a temporary folder that is removed on exit. It has a
    // 60-character name column and a currency amount column.
    filas.TableName = NombreTablaTemporal(carpeta.path() + u'/');
    filas.AddFieldDef(QStringLiteral("NOMBRE"), TFieldType::ftString, 60);
    filas.AddFieldDef(QStringLiteral("IMPORTE"), TFieldType::ftCurrency);
    filas.CreateTable();
    filas.Open();
    // The row count is paginas * 50 - 48, so 200 pages give 9,952 rows.
    for (int i = 0; i < paginas * 50 - 48; ++i) {
        filas.Append();
        filas.SetFieldValue(QStringLiteral("NOMBRE"),
                            QStringLiteral("Apunte número %1 de la cuenta corriente").arg(i + 1));
        // The amounts cycle between 0.00 and 999.99. For example, i = 3 gives 111 % 100000 = 111,
        // which is 1.11.
        filas.SetFieldValue(QStringLiteral("IMPORTE"), (i * 37 % 100000) / 100.0);
        filas.Post();
    }
    TInforme inf;
    inf.Fuente = &filas;
    inf.AnadirBanda(TTipoBanda::CabeceraColumnas, 20)
        .Anadir(TTipoElemento::Etiqueta, {0, 0, 400, 20}, QStringLiteral("Concepto"));
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Detalle, 20);
    det.Anadir(TTipoElemento::Campo, {0, 0, 450, 20}, QStringLiteral("NOMBRE"));
    det.Anadir(TTipoElemento::Campo, {500, 0, 200, 20}, QStringLiteral("IMPORTE")).Mascara =
        QStringLiteral("#,##0.00");
    inf.AnadirBanda(TTipoBanda::PiePagina, 20)
        .Anadir(TTipoElemento::DatoSistema, {600, 0, 100, 20});

    medida::Progreso(QStringLiteral("PDF: %1 páginas").arg(paginas));
    QElapsedTimer reloj;
    reloj.start();
    // The preparation time is only printed to stderr. The row reports the export time.
    inf.Preparar();
    const qint64 msPreparar = reloj.restart();

    TExportQR exportar;
    exportar.Informe = &inf.Preparado();
    // A failed export makes the program exit with 1, and no row is written.
    if (!exportar.ExportToPDF(carpeta.filePath(QStringLiteral("bench")), true, false))
        return 1;
    const qint64 msPdf = reloj.restart();
    // ExportToPDF takes a base name, so the file size is read from that name with ".pdf" added.
    const qint64 tamanoPdf = QFileInfo(carpeta.filePath(QStringLiteral("bench.pdf"))).size();

    qint64 tamanoZlib = 0;
    // Renderizar counts pages from 1. Each page is rendered again and converted to Indexed8. Its
    // rows are copied at width bytes each, which leaves out the padding at the end of each QImage
    // scanline.
    for (int i = 1; i <= inf.Preparado().NumeroPaginas(); ++i) {
        const QImage ind = inf.Preparado().Renderizar(i).convertToFormat(QImage::Format_Indexed8);
        QByteArray filasPixel;
        for (int y = 0; y < ind.height(); ++y)
            filasPixel.append(reinterpret_cast<const char*>(ind.constScanLine(y)), ind.width());
        // compressBound gives the worst-case output size, so a single compress2 call has room.
        // compress2 then sets largo to the real compressed length.
        uLongf largo = compressBound(uLong(filasPixel.size()));
        QByteArray salida(qsizetype(largo), '\0');
        compress2(reinterpret_cast<Bytef*>(salida.data()), &largo,
                  reinterpret_cast<const Bytef*>(filasPixel.constData()), uLong(filasPixel.size()),
                  Z_BEST_COMPRESSION);
        tamanoZlib += qint64(largo);
    }
    // msZlib covers rendering and the 8-bit conversion of every page as well as compressing it, so
    // it includes the same per-page work the export does.
    const qint64 msZlib = reloj.elapsed();
    std::fprintf(stderr,
                 "páginas %d: preparar %lld ms, PDF %lld ms (%lld bytes), zlib solo %lld ms "
                 "(%lld bytes), relación de tamaños %.3f\n",
                 inf.Preparado().NumeroPaginas(), msPreparar, msPdf, tamanoPdf, msZlib, tamanoZlib,
                 double(tamanoPdf) / double(tamanoZlib));
    // The row sets the PDF time against the zlib-only time as its reference.
    medida::Fila(QStringLiteral("Exportar a PDF %1 páginas de informe").arg(paginas),
                 medida::Cifra(double(msPdf), "ms"),
                 medida::Referencia(double(msZlib), "ms",
                                    QStringLiteral("zlib solo sobre los mismos píxeles")),
                 QStringLiteral("≤ 1,2"));
    return 0;
}
