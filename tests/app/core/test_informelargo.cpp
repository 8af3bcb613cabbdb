// A long report as the user meets it: laid out and written to PDF off the window thread, the
// window answering meanwhile, and "Cancelar" stopping either step.
#include "UPrevisualizar.h"
#include "UPrintPDF.h"

#include "entorno.h"
#include "esperar.h"
#include "fuentememoria.h"
#include "informe.h"
#include "prompter.h"
#include "segundoplano.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <thread>

namespace {

// A listing of the movements kind: title, column headings, a dated row with a growing
// description and two amounts, and the page number in the footer; about 50 rows a page.
struct TListado {
    TFuenteMemoria Fuente;
    TInforme Informe;

    explicit TListado(int filas) {
        for (int i = 0; i < filas; ++i)
            Fuente.Filas.append(
                {{QStringLiteral("Fecha"),
                  QStringLiteral("%1/03/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                 {QStringLiteral("Descripcion"),
                  QStringLiteral("Recibo %1 de la cuenta corriente, cuota mensual").arg(i)},
                 {QStringLiteral("Cobro"), (i * 37 % 100000) / 100.0},
                 {QStringLiteral("Saldo"), (i * 7919 % 1000000) / 100.0}});
        Informe.Fuente = &Fuente;
        Informe.AnadirBanda(TTipoBanda::Titulo, 40)
            .Anadir(TTipoElemento::Etiqueta, {0, 0, 500, 30}, QStringLiteral("Listado"))
            .Fuente = LetraInforme(14, true);
        TBandaInforme& cabecera = Informe.AnadirBanda(TTipoBanda::CabeceraColumnas, 22);
        TBandaInforme& detalle = Informe.AnadirBanda(TTipoBanda::Detalle, 18);
        const struct {
            const char* campo;
            qreal x, ancho;
            bool memo;
        } columnas[] = {{"Fecha", 0, 80, false},
                        {"Descripcion", 80, 380, true},
                        {"Cobro", 460, 120, false},
                        {"Saldo", 580, 130, false}};
        for (const auto& c : columnas) {
            cabecera
                .Anadir(TTipoElemento::Etiqueta, {c.x, 0, c.ancho - 4, 20},
                        QString::fromLatin1(c.campo))
                .Fuente = LetraInforme(9, true);
            TElementoInforme& e =
                detalle.Anadir(c.memo ? TTipoElemento::Memo : TTipoElemento::Campo,
                               {c.x, 1, c.ancho - 4, 16}, QString::fromLatin1(c.campo));
            e.Fuente = LetraInforme(9);
            if (c.memo)
                e.Campo = QString::fromLatin1(c.campo);
            else if (c.x > 400) {
                e.Mascara = QStringLiteral("#,##0.00");
                e.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
            }
        }
        Informe.AnadirBanda(TTipoBanda::PiePagina, 20)
            .Anadir(TTipoElemento::DatoSistema, {600, 0, 100, 20});
    }
};

// Counts the window's timer ticks: the proof that its events go on while the work runs.
struct TPulso {
    QTimer reloj;
    int latidos = 0;
    TPulso() {
        QObject::connect(&reloj, &QTimer::timeout, [this] { ++latidos; });
        reloj.start(10);
    }
};

// Once the progress dialog shows, checks its captions and presses "Cancelar"; the time of the
// press is kept.
struct TCancelador {
    std::shared_ptr<bool> visto;
    QString texto, boton;
    QElapsedTimer pulsado;

    TCancelador() {
        visto = prueba::AlAbrirse(QLatin1String(NombreDialogoProgreso), [this](QWidget* w) {
            auto* d = qobject_cast<QProgressDialog*>(w);
            ASSERT_TRUE(d);
            texto = d->labelText();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isVisible()) {
                    boton = b->text();
                    pulsado.start();
                    b->click();
                }
        });
    }
};

QImage Png(const QString& ruta) {
    return QImage(ruta).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(InformeLargo, PrepararloSeCancelaYLaVentanaRespondeMientras) {
    TListado listado(60000);
    TPulso pulso;
    TCancelador cancelar;
    QElapsedTimer reloj;
    reloj.start();
    listado.Informe.Preparar();
    const qint64 trasPulsar = cancelar.pulsado.isValid() ? cancelar.pulsado.elapsed() : -1;

    ASSERT_TRUE(*cancelar.visto) << "no progress dialog in " << reloj.elapsed() << " ms";
    EXPECT_EQ(cancelar.texto, QStringLiteral("Preparando el informe..."));
    EXPECT_EQ(cancelar.boton, QStringLiteral("Cancelar"));
    EXPECT_GE(pulso.latidos, 20) << "the window did not answer while the report was laid out";
    EXPECT_LT(trasPulsar, 3000) << "the cancel took effect late";
    const TInformePreparado& inf = listado.Informe.Preparado();
    EXPECT_TRUE(inf.Cancelado);
    EXPECT_EQ(inf.NumeroPaginas(), 0);

    // Nothing to preview: no window opens (one that did would be closed and noted).
    const auto vista = prueba::AlAbrirse(QStringLiteral("Previsualizar"), {}, 500);
    PrevisualizarInforme(inf);
    prueba::EsperarHasta([] { return false; }, 600);
    EXPECT_FALSE(*vista);
}

// Laid out on a worker or where it is asked, a report gives the same pages.
TEST(InformeLargo, PrepararloEnSegundoPlanoDaLasMismasPaginas) {
    TListado enVentana(2500), fueraDeElla(2500);
    enVentana.Informe.Preparar();
    std::thread([&] { fueraDeElla.Informe.Preparar(); }).join();
    const TInformePreparado& a = enVentana.Informe.Preparado();
    const TInformePreparado& b = fueraDeElla.Informe.Preparado();
    ASSERT_FALSE(a.Cancelado);
    ASSERT_GT(a.NumeroPaginas(), 40);
    EXPECT_EQ(a.NumeroPaginas(), b.NumeroPaginas());
    EXPECT_EQ(a.Volcado(), b.Volcado());
    EXPECT_TRUE(a.Volcado().contains(QStringLiteral("Recibo 2499 de la cuenta")));
    for (int p : {1, a.NumeroPaginas() / 2, a.NumeroPaginas()})
        EXPECT_EQ(a.Renderizar(p), b.Renderizar(p)) << "page " << p;
}

// Bytes the process's heap holds in use, every thread's included.
size_t MemoriaEnUso() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A prepared report keeps its pages compact: what it holds grows by a few KB a page (the
// deflated drawing and texts), not by the tens of KB of a page's undeflated recording.
TEST(InformeLargo, LasPaginasPreparadasOcupanPocoCadaUna) {
    TListado listado(5000);
    const size_t antes = MemoriaEnUso();
    listado.Informe.Preparar();
    const size_t despues = MemoriaEnUso();
    const int paginas = listado.Informe.Preparado().NumeroPaginas();
    ASSERT_GT(paginas, 80);
    const double porPagina = (double(despues) - double(antes)) / paginas;
    EXPECT_LT(porPagina, 12 * 1024) << "bytes held per prepared page";
}

// "Crear PDF" of the preview on a long report: the window answers, "Cancelar" stops it and
// leaves no file at all; done whole, the file holds one picture per page, each the page itself,
// in order.
TEST(InformeLargo, CrearPdfSeCancelaSinDejarNadaYCompletoTieneCadaPaginaEnSuSitio) {
    TListado largo(20000);
    largo.Informe.Preparar();
    const TInformePreparado& inf = largo.Informe.Preparado();
    ASSERT_GT(inf.NumeroPaginas(), 300);
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("pdf-largo")) + u'/';
    TPrevisualizar ventana;
    ventana.CargarInforme(inf);
    {
        TPrompterDePrueba prompter;
        prompter->Textos << carpeta + QStringLiteral("largo.pdf");
        TPulso pulso;
        TCancelador cancelar;
        ventana.findChild<QAbstractButton*>(QStringLiteral("BotonPDF"))->click();
        ASSERT_TRUE(*cancelar.visto);
        EXPECT_EQ(cancelar.boton, QStringLiteral("Cancelar"));
        EXPECT_LT(cancelar.pulsado.elapsed(), 3000) << "the cancel took effect late";
        EXPECT_GE(pulso.latidos, 20) << "the window did not answer while the PDF was written";
        EXPECT_FALSE(prompter->Mostrados.contains(QStringLiteral("Error creando informe.")));
    }
    EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    EXPECT_FALSE(ventana.findChild<QProgressBar*>(QStringLiteral("PDFIndicador"))->isVisible());

    TListado corto(1500);
    corto.Informe.Preparar();
    const TInformePreparado& paginas = corto.Informe.Preparado();
    ASSERT_GT(paginas.NumeroPaginas(), 20);
    ventana.CargarInforme(paginas);
    {
        TPrompterDePrueba prompter;
        prompter->Textos << carpeta + QStringLiteral("corto.pdf");
        ventana.findChild<QAbstractButton*>(QStringLiteral("BotonPDF"))->click();
        EXPECT_FALSE(prompter->Mostrados.contains(QStringLiteral("Error creando informe.")));
    }
    const QString pdf = carpeta + QStringLiteral("corto.pdf");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
    const QString imagenes = carpeta + QStringLiteral("img");
    QProcess extraer;
    extraer.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, imagenes});
    ASSERT_TRUE(extraer.waitForFinished(60000));
    const QStringList png =
        QDir(carpeta).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(png.size(), paginas.NumeroPaginas());
    for (int i = 0; i < png.size(); ++i)
        ASSERT_EQ(Png(carpeta + png[i]), paginas.Renderizar(i + 1)) << "page " << i + 1;
}
