/*
 * Tests the report preview window: zoom steps, page and zoom buttons, the opening whole-page zoom,
 * printing and PDF export. Helpers build prepared reports of n numbered pages, read labels and
 * click buttons found by object name, and count PDF pages with the outside pdfinfo tool. The
 * window is driven only through CargarInforme, its named child widgets and its Impresora printer.
 * The printer's output is switched to a PDF file, so printing is checked without a real printer.
 */
#include "UPrevisualizar.h"

#include "Constantes.h"
#include "aspecto_prueba.h"
#include "entorno.h"
#include "informe.h"
#include "prompter.h"
#include "visorinforme.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Builds a report of n pages. Each page is a picture with its number drawn at (100,100), and that
// number is the page's only text line.
TInformePreparado Paginas(int n) {
    TInformePreparado inf;
    for (int i = 0; i < n; ++i) {
        QPicture dibujo;
        QPainter p(&dibujo);
        p.drawText(100, 100, QString::number(i + 1));
        p.end();
        inf.Paginas.append(dibujo);
        inf.Textos.append({QString::number(i + 1)});
    }
    return inf;
}

// Both helpers dereference the found child directly, so the object name must exist in the window.
QString Texto(QWidget& w, const char* nombre) {
    return w.findChild<QLabel*>(QString::fromLatin1(nombre))->text();
}
void Pulsar(QWidget& w, const char* nombre) {
    w.findChild<QAbstractButton*>(QString::fromLatin1(nombre))->click();
}

// Reads the "Pages:" line of pdfinfo's output, where mid(6) skips those six characters. The result
// is -1 when no such line appears, as with a missing tool, an unreadable file or a run longer than
// 30 s.
int PaginasPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {ruta});
    p.waitForFinished(30000);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& l : salida.split(u'\n'))
        if (l.startsWith(QStringLiteral("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

// Each case holds a starting zoom, the result of one step up and the result of one step down. The
// table covers values on and off multiples of ten and both limits: 30 stays 30 going down, and 300
// stays 300 going up.
TEST(Previsualizar, PasosDeZoom) {
    struct {
        int desde, mas, menos;
    } casos[] = {{95, 100, 85}, {100, 110, 90},  {90, 100, 80},   {85, 100, 75},   {30, 40, 30},
                 {35, 45, 25},  {300, 300, 290}, {295, 305, 285}, {105, 115, 100}, {110, 120, 100}};
    for (const auto& c : casos) {
        EXPECT_EQ(TPrevisualizar::ZoomMas(c.desde), c.mas) << c.desde;
        EXPECT_EQ(TPrevisualizar::ZoomMenos(c.desde), c.menos) << c.desde;
    }
}

TEST(Previsualizar, PaginasYZoomDesdeLosBotones) {
    const TInformePreparado uno = Paginas(1);
    TPrevisualizar ventana;
    // With one page, next and previous leave the label at 1 / 1.
    ventana.CargarInforme(uno);
    EXPECT_EQ(ventana.objectName(), QStringLiteral("Previsualizar"));
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Previsualizar Informe"));
    EXPECT_EQ(Texto(ventana, "EtiPaginaNum"), QStringLiteral("1 / 1"));
    Pulsar(ventana, "BotonPaginaSiguiente");
    Pulsar(ventana, "BotonPaginaAnterior");
    EXPECT_EQ(Texto(ventana, "EtiPaginaNum"), QStringLiteral("1 / 1"));

    const TInformePreparado tres = Paginas(3);
    ventana.CargarInforme(tres);
    // Each step is a button and the label expected after it. Pressing past either end keeps the
    // page at 3 / 3 or 1 / 3.
    struct {
        const char* boton;
        const char* pagina;
    } pasos[] = {{"BotonUltimaPagina", "3 / 3"},   {"BotonPaginaSiguiente", "3 / 3"},
                 {"BotonPaginaAnterior", "2 / 3"}, {"BotonPrimeraPagina", "1 / 3"},
                 {"BotonPaginaAnterior", "1 / 3"}, {"BotonPaginaSiguiente", "2 / 3"}};
    for (const auto& p : pasos) {
        Pulsar(ventana, p.boton);
        EXPECT_EQ(Texto(ventana, "EtiPaginaNum"), QString::fromLatin1(p.pagina)) << p.boton;
    }
    auto* visor = ventana.findChild<TVisorInforme*>(QStringLiteral("Visor"));
    ASSERT_NE(visor, nullptr);
    // Zoom is set straight to 95. One ZoomMas gives 100, as in PasosDeZoom, then two ZoomMenos
    // steps give 90 and then 80.
    visor->SetZoom(95);
    Pulsar(ventana, "BotonZoomMas");
    EXPECT_EQ(Texto(ventana, "EtiZoomNum"), QStringLiteral("100%"));
    Pulsar(ventana, "BotonZoomMenos");
    Pulsar(ventana, "BotonZoomMenos");
    EXPECT_EQ(Texto(ventana, "EtiZoomNum"), QStringLiteral("80%"));
    // The fit-to-width zoom is read back. The whole-page zoom must not exceed it, and the label
    // must show the viewer's actual value.
    Pulsar(ventana, "BotonAnchuraPagina");
    const int anchura = visor->Zoom();
    Pulsar(ventana, "BotonPaginaCompleta");
    EXPECT_LE(visor->Zoom(), anchura) << "the whole page never needs more zoom than its width";
    EXPECT_EQ(Texto(ventana, "EtiZoomNum"), QStringLiteral("%1%").arg(visor->Zoom()));
}

// The window opens on the whole page at its real size, not at the few pixels the viewer had
// before it was shown.
TEST(Previsualizar, AbreConLaPaginaCompleta) {
    const TInformePreparado uno = Paginas(1);
    TPrevisualizar ventana;
    ventana.CargarInforme(uno);
    // Showing the window and processing events lays the viewer out at its real size before its
    // zoom is read. The floor of 30 is the lowest zoom seen in PasosDeZoom.
    ventana.show();
    QCoreApplication::processEvents();
    auto* visor = ventana.findChild<TVisorInforme*>(QStringLiteral("Visor"));
    ASSERT_NE(visor, nullptr);
    const int alAbrir = visor->Zoom();
    EXPECT_GE(alAbrir, 30);
    EXPECT_EQ(Texto(ventana, "EtiZoomNum"), QStringLiteral("%1%").arg(alAbrir));
    // Pressing whole page again gives the same zoom, so the opening zoom was the whole-page fit.
    Pulsar(ventana, "BotonPaginaCompleta");
    EXPECT_EQ(visor->Zoom(), alAbrir);
    // A zoom the user chose stays when the window is shown again.
    Pulsar(ventana, "BotonZoomMas");
    const int elegido = visor->Zoom();
    // Hiding and showing must not reset a zoom the user chose back to the whole page.
    ventana.hide();
    ventana.show();
    EXPECT_EQ(visor->Zoom(), elegido);
}

// A printer that cannot be used (none installed, or it does not answer) is told to the user.
TEST(Previsualizar, ImprimirSinImpresoraLoDice) {
    const TInformePreparado uno = Paginas(1);
    TPrevisualizar ventana;
    ventana.CargarInforme(uno);
    // Output goes to a PDF inside a folder that does not exist, so printing fails. The test
    // prompter records the message shown.
    ventana.Impresora().setOutputFormat(QPrinter::PdfFormat);
    ventana.Impresora().setOutputFileName(prueba::Home() + QStringLiteral("/no/existe/x.pdf"));
    TPrompterDePrueba prompter;
    Pulsar(ventana, "BotonImprimir");
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgNoSePudoImprimir});
}

TEST(Previsualizar, NombreDelPdfCortadoEnElPrimerPunto) {
    // A fresh folder ensures only files written here can affect what BasePDF chooses.
    const QString c = prueba::CarpetaNueva(QStringLiteral("nombres")) + u'/';
    EXPECT_EQ(TPrevisualizar::BasePDF(c + QStringLiteral("informe")),
              c + QStringLiteral("informe"));
    EXPECT_EQ(TPrevisualizar::BasePDF(c + QStringLiteral("informe.pdf")),
              c + QStringLiteral("informe"));
    // Everything from the first dot on is dropped, so informe.2007.pdf gives informe.
    EXPECT_EQ(TPrevisualizar::BasePDF(c + QStringLiteral("informe.2007.pdf")),
              c + QStringLiteral("informe"));
    // A different file the user did not choose is never replaced by the cut.
    prueba::EscribirFichero(c + QStringLiteral("saldo.pdf"), "otro");
    // Once saldo.pdf exists, cutting saldo.2007.pdf at the first dot would reach it, so only .pdf
    // is dropped. Naming saldo.pdf itself still gives saldo.
    EXPECT_EQ(TPrevisualizar::BasePDF(c + QStringLiteral("saldo.2007.pdf")),
              c + QStringLiteral("saldo.2007"));
    EXPECT_EQ(TPrevisualizar::BasePDF(c + QStringLiteral("saldo.pdf")),
              c + QStringLiteral("saldo"));
}

TEST(Previsualizar, BotonPdfEImprimir) {
    const QString c = prueba::CarpetaNueva(QStringLiteral("pdf")) + u'/';
    const TInformePreparado tres = Paginas(3);
    TPrevisualizar ventana;
    ventana.CargarInforme(tres);
    {
        TPrompterDePrueba prompter;
        // With no queued answer the first press is cancelled. The second press receives
        // informe.2007.pdf as the chosen name.
        Pulsar(ventana, "BotonPDF"); // cancelled: nothing written
        prompter->Textos << c + QStringLiteral("informe.2007.pdf");
        Pulsar(ventana, "BotonPDF");
        EXPECT_FALSE(prompter->Mostrados.contains(QStringLiteral("Error creando informe.")));
    }
    // Only informe.pdf exists: the name was cut at the first dot and the cancelled press wrote
    // nothing. The PDF holds the report's 3 pages.
    EXPECT_EQ(QDir(c).entryList(QDir::Files), QStringList{QStringLiteral("informe.pdf")});
    EXPECT_EQ(PaginasPdf(c + QStringLiteral("informe.pdf")), 3);

    // Printing to a PDF file lets pdfinfo count the printed pages.
    ventana.Impresora().setOutputFormat(QPrinter::PdfFormat);
    ventana.Impresora().setOutputFileName(c + QStringLiteral("impreso.pdf"));
    Pulsar(ventana, "BotonImprimir");
    EXPECT_EQ(PaginasPdf(c + QStringLiteral("impreso.pdf")), 3);
}

// Both zoom buttons show their pictures from the program's bundle.
TEST(Previsualizar, LosBotonesDeZoomTienenSuImagen) {
    // DirPrograma is global. It points at the test programs folder for this test and is restored
    // at the end, so later tests see the old value.
    const QString antes = DirPrograma;
    DirPrograma = prueba::CarpetaProgramas() + u'/';
    const TInformePreparado uno = Paginas(1);
    TPrevisualizar ventana;
    ventana.CargarInforme(uno);
    ventana.show();
    for (const char* nombre : {"BotonZoomMas", "BotonZoomMenos"})
        EXPECT_TRUE(
            prueba::MuestraImagen(ventana.findChild<QAbstractButton*>(QString::fromLatin1(nombre))))
            << nombre;
    DirPrograma = antes;
}
