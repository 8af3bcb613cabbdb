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
#include "vdbmotor.h"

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

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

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

// Two preparations of one report give the same pages: count, texts, and the pixels of the
// first, middle and last ones.
void MismasPaginas(const TInformePreparado& a, const TInformePreparado& b) {
    ASSERT_FALSE(b.Cancelado);
    EXPECT_EQ(a.NumeroPaginas(), b.NumeroPaginas());
    EXPECT_EQ(a.Volcado(), b.Volcado());
    for (int p : {1, 2, a.NumeroPaginas() / 2, a.NumeroPaginas()})
        EXPECT_EQ(a.Renderizar(p), b.Renderizar(p)) << "page " << p;
}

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
    EXPECT_TRUE(a.Volcado().contains(QStringLiteral("Recibo 2499 de la cuenta")));
    MismasPaginas(a, b);
}

// Bytes the process's heap holds in use, every thread's included. Under AddressSanitizer its
// own allocator serves malloc and mallinfo2 says nothing, so that allocator is asked.
size_t MemoriaEnUso() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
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

// A report over a forward-only query of Data.db: laid out on the worker while the window
// answers, its pages are those of the same query read whole, and while it is laid out the
// source holds a block of rows, not the whole result (which grows with the account's years).
TEST(InformeLargo, SobreUnaConsultaHaciaDelanteNoRetieneLasFilasYDaLasMismasPaginas) {
    TVDBDatabase bd;
    bd.Directorio = prueba::CarpetaNueva(QStringLiteral("consulta-larga"));
    bd.NombreBD = QStringLiteral("Data.db");
    bd.Clave = QByteArray(32, 'k');
    bd.Create();
    TTablaDef t;
    t.nombre = QStringLiteral("Movimientos");
    t.columnas = {{QStringLiteral("ID"), TTipoCampo::Int64, 0, true},
                  {QStringLiteral("Fecha"), TTipoCampo::Date},
                  {QStringLiteral("Descripcion"), TTipoCampo::VarChar, 255},
                  {QStringLiteral("Cobro"), TTipoCampo::Currency},
                  {QStringLiteral("Saldo"), TTipoCampo::Double}};
    bd.CrearTabla(t);
    constexpr int Filas = 20000;
    QList<QVariantList> filas;
    for (int i = 0; i < Filas; ++i)
        filas << QVariantList{
            i + 1, EncodeDate(2000 + i / 1000, 1 + i % 12, 1 + i % 28),
            QStringLiteral("Recibo %1 de la cuenta corriente, cuota mensual").arg(i),
            QVariant::fromValue(Money::DesdeDouble((i * 37 % 100000) / 100.0)),
            (i * 7919 % 1000000) / 100.0};
    TTransaccionVdr tr(bd);
    bd.ExecSQLLote(QStringLiteral("INSERT INTO Movimientos (ID, Fecha, Descripcion, Cobro, Saldo) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   filas);
    tr.Commit();
    filas.clear();
    const QString sql = QStringLiteral("SELECT Fecha, Descripcion, Cobro, Saldo FROM Movimientos "
                                       "WHERE ID > ? ORDER BY Fecha DESC, ID");

    // What the source holds once the report is laid out: given back when it closes.
    const auto preparar = [&](TListado& listado, bool haciaDelante, size_t& retenido) {
        TVDBQuery q(&bd, sql);
        q.Unidireccional = haciaDelante;
        q.Params << 0;
        q.Open();
        EXPECT_EQ(q.RecordCount(), Filas);
        listado.Informe.Fuente = &q;
        listado.Informe.Preparar();
        const size_t abierta = MemoriaEnUso();
        q.Close();
        retenido = size_t(std::max<qint64>(0, qint64(abierta) - qint64(MemoriaEnUso())));
    };
    TListado entera(0), haciaDelante(0);
    size_t retenidoEntera = 0, retenidoHaciaDelante = 0;
    preparar(entera, false, retenidoEntera);
    {
        TPulso pulso;
        preparar(haciaDelante, true, retenidoHaciaDelante);
        EXPECT_GE(pulso.latidos, 5) << "the window did not answer while the report was laid out";
    }
    // The whole result is what the fixture needs to show: megabytes for these rows.
    ASSERT_GT(retenidoEntera, 4u << 20);
    EXPECT_LT(retenidoHaciaDelante, 1u << 20) << "bytes the forward-only source held";

    const TInformePreparado& a = entera.Informe.Preparado();
    const TInformePreparado& b = haciaDelante.Informe.Preparado();
    ASSERT_GT(a.NumeroPaginas(), 300);
    EXPECT_TRUE(a.Volcado().contains(QStringLiteral("Recibo 0 de la cuenta")));
    MismasPaginas(a, b);

    // "Cancelar" stops it too, and the query closes cleanly after it.
    TListado cancelado(0);
    TCancelador cancelar;
    size_t retenido = 0;
    preparar(cancelado, true, retenido);
    ASSERT_TRUE(*cancelar.visto);
    EXPECT_TRUE(cancelado.Informe.Preparado().Cancelado);
    EXPECT_EQ(cancelado.Informe.Preparado().NumeroPaginas(), 0);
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
