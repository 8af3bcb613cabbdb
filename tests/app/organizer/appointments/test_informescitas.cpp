// The appointment printouts: the day's list takes that day's appointments with text and no
// footer text, an empty day still prints its frame, the blank page's timetable, the PDFs qpdf
// accepts, the planner printed straight to a printer, and the report dialog's options.
#include "InformesCitas.h"
#include "UCitas.h"
#include "UCitasInformes.h"
#include "UPrevisualizar.h"
#include "UPrintPDF.h"
#include "base_citas.h"
#include "controles.h"
#include "informe_prueba.h"
#include "prompter.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

namespace {

// Tests add times of day to this date with EncodeTime, or whole days for other dates.
const TDateTime kDia = EncodeDate(2026, 12, 14); // a Monday

// Adds a folder for report output and a test prompter that answers dialogs and records the
// messages shown.
class InformesCitas : public BaseCitas {
protected:
    // Runs qpdf --check, waits up to 60 seconds, and expects exit code 0; on failure the tool's
    // output is printed.
    void Qpdf(const QString& fichero) {
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), fichero});
        ASSERT_TRUE(qpdf.waitForFinished(60000));
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
    }
    // The report is exported under carpeta using the name without an extension; ".pdf" is added
    // only when the file is checked.
    void QpdfDe(const TInformePreparado& informe, const QString& nombre) {
        TExportQR exportar;
        exportar.Informe = &informe;
        const QString base = carpeta + QLatin1Char('/') + nombre;
        ASSERT_TRUE(exportar.ExportToPDF(base, true, false));
        Qpdf(base + QStringLiteral(".pdf"));
    }
    // The folder is made when the fixture is constructed, before SetUp runs.
    QString carpeta = prueba::CarpetaNueva(QStringLiteral("informes"));
    TPrompterDePrueba prompter;
};

// Of these five rows, only 16:45 and 09:05 on kDia should appear. The blank-text row, the one at
// 23:59 the day before, and the one at the next midnight all stay out.
TEST_F(InformesCitas, ElListadoDiarioTomaLasCitasDelDiaConTexto) {
    Fila(kDia + EncodeTime(16, 45, 0), 1, QStringLiteral("  Recoger a los niños  "));
    Fila(kDia + EncodeTime(9, 5, 0), 1, QStringLiteral("Dentista"));
    Fila(kDia + EncodeTime(11, 0, 0), 1, QStringLiteral("   "));
    Fila(kDia - 1 + EncodeTime(23, 59, 0), 1, QStringLiteral("Ayer"));
    Fila(kDia + 1, 1, QStringLiteral("Mañana a medianoche"));
    TAlmacenCitas almacen(bd);
    // The time passed is 16:48, yet 09:05 is listed, so the whole day is taken. The text is
    // expected trimmed.
    const TInformePreparado informe = PrepararInformeCitasDiario(almacen, kDia + 0.7, carpeta);
    const QString v = informe.Volcado();
    EXPECT_TRUE(v.contains(QStringLiteral("lunes, 14 de diciembre de 2026.\n"))) << v.toStdString();
    EXPECT_TRUE(v.contains(QStringLiteral("Hora\nDescripción\n")));
    // In the table's order, not by hour.
    EXPECT_TRUE(v.contains(QStringLiteral("16:45\nRecoger a los niños\n09:05\nDentista\n")))
        << v.toStdString();
    // The count of 2 shows that the row whose text is only blanks is not counted either.
    EXPECT_TRUE(v.contains(QStringLiteral("\n2\nCitas\n"))) << v.toStdString();
    EXPECT_FALSE(v.contains(QStringLiteral("Ayer")));
    EXPECT_FALSE(v.contains(QStringLiteral("Mañana")));
    EXPECT_FALSE(v.contains(QStringLiteral("Informe creado con")));
    // Preparing the report writes no file into the folder; only the qpdf export below does.
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());
    QpdfDe(informe, QStringLiteral("diario"));

    // Thursday the 17th has no rows, yet the heading, the column titles and a count of 0 are still
    // printed.
    const QString vacio = PrepararInformeCitasDiario(almacen, kDia + 3, carpeta).Volcado();
    EXPECT_TRUE(vacio.contains(QStringLiteral("jueves, 17 de diciembre de 2026.\n")))
        << vacio.toStdString();
    EXPECT_TRUE(vacio.contains(QStringLiteral("Hora\nDescripción\n")));
    EXPECT_TRUE(vacio.contains(QStringLiteral("\n0\nCitas\n"))) << vacio.toStdString();
}

TEST_F(InformesCitas, LaHojaEnBlancoTieneLasHorasDe8A20) {
    const TInformePreparado informe = PrepararInformeCitasBlanco(kDia);
    ASSERT_EQ(informe.NumeroPaginas(), 1);
    const QStringList textos = informe.Textos.first();
    EXPECT_EQ(textos.first(), QStringLiteral("lunes, 14 de diciembre de 2026."));
    // The hours 08 to 20 make 20 - 8 + 1 = 13 labels. Each has one " 00" and one " 30" mark, hence
    // 13 of each, and 21 is absent.
    for (int h = 8; h <= 20; ++h)
        EXPECT_TRUE(textos.contains(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')))) << h;
    EXPECT_FALSE(textos.contains(QStringLiteral("21")));
    EXPECT_EQ(textos.count(QStringLiteral(" 00")), 13);
    EXPECT_EQ(textos.count(QStringLiteral(" 30")), 13);
    QpdfDe(informe, QStringLiteral("blanco"));
}

TEST_F(InformesCitas, ElVisorActivoSeImprimeDirectamenteEnUnaPagina) {
    Fila(kDia + EncodeTime(10, 0, 0), 2, QStringLiteral("Reunión"));
    auto ventana = AbrirVentana(4, kDia, kDia);
    TFCitas& v = *ventana;
    struct Caso {
        TPlanificadorBase* planner;
        TTipoPlanner tipo;
    };
    // Each planner is printed into a PDF of its own through QPrinter, named by int(tipo), and qpdf
    // --show-npages must report exactly one page.
    for (const Caso& c :
         {Caso{v.PlannerDia, TTipoPlanner::Dia}, Caso{v.PlannerMes, TTipoPlanner::Mes},
          Caso{v.PlannerAnual, TTipoPlanner::Anual}}) {
        QPrinter impresora(QPrinter::HighResolution);
        const QString pdf = carpeta + QStringLiteral("/visor%1.pdf").arg(int(c.tipo));
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(pdf);
        ASSERT_TRUE(ImprimirVisorCitas(impresora, *c.planner, c.tipo, true));
        EXPECT_EQ(impresora.docName(), QStringLiteral("Citas"));
        Qpdf(pdf);
        QProcess paginas;
        paginas.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
        ASSERT_TRUE(paginas.waitForFinished(60000));
        EXPECT_EQ(paginas.readAll().trimmed(), "1");
    }

    // The dialog: the date for the two reports, the fit-to-page box for the planner.
    TFCitasInformes d(v);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Informes de Citas."));
    // The dialog's date starts at today, with the daily list chosen and fit-to-page disabled.
    EXPECT_EQ(Control<QDateEdit>(d, "Fecha")->date(), QDate::currentDate());
    EXPECT_TRUE(Control<QRadioButton>(d, "InformeDiario")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(d, "AjustarAPagina")->isEnabled());
    EXPECT_TRUE(Control<QLabel>(d, "EtiImpresionDirecta")->isHidden());
    // Choosing the visible format enables fit-to-page, disables the date and shows the
    // direct-print label. Choosing the blank page reverses the first two.
    Control<QRadioButton>(d, "InformeFormatoVisible")->setChecked(true);
    EXPECT_TRUE(Control<QCheckBox>(d, "AjustarAPagina")->isEnabled());
    EXPECT_FALSE(Control<QDateEdit>(d, "Fecha")->isEnabled());
    EXPECT_FALSE(Control<QLabel>(d, "EtiImpresionDirecta")->isHidden());
    Control<QRadioButton>(d, "InformeHojaBlancoDia")->setChecked(true);
    EXPECT_TRUE(Control<QDateEdit>(d, "Fecha")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(d, "AjustarAPagina")->isEnabled());

    // "Imprimir" with the daily list opens the preview over it.
    Control<QRadioButton>(d, "InformeDiario")->setChecked(true);
    // DirDatos points at the test folder, so the check after the click finds no .data file left
    // behind there.
    Control<QDateEdit>(d, "Fecha")->setDate(QDate(2026, 12, 14));
    DirDatos = carpeta + QLatin1Char('/');
    // vista is expected true after the click, meaning the preview window opened.
    auto vista = prueba::AlAbrirse(QStringLiteral("Previsualizar"));
    Control<QPushButton>(d, "BotonImprimir")->click();
    EXPECT_TRUE(*vista);
    EXPECT_TRUE(QDir(carpeta).entryList({QStringLiteral("*.data")}, QDir::Files).isEmpty());
}

// The planner printed as the view shows it, whole: its heading on a line of its own, the
// weekday headers, the hours, a timed and an all-day appointment; pdftotext reads each, and
// no text on the page is cut or drawn over another.
TEST_F(InformesCitas, ElVisorActivoImpresoMuestraLoQueMuestraLaVista) {
    // Fila always writes DIACOMPLETO 0, so the all-day row on Tuesday is updated to 1 afterwards.
    Fila(kDia + EncodeTime(10, 0, 0), 2, QStringLiteral("Reunión"));
    const qint64 todoDia = Fila(kDia + 1, 24, QStringLiteral("Vacaciones"));
    bd.ExecSQL(QStringLiteral("UPDATE Citas SET DIACOMPLETO = 1 WHERE ID = ?"), {todoDia});
    auto ventana = AbrirVentana(3, kDia, kDia);
    TFCitas& v = *ventana;
    struct Caso {
        int vista;
        TTipoPlanner tipo;
        QStringList textos;
    };
    // Each case lists view index, planner type and texts pdftotext must find. The first text is
    // the heading, expected as the first non-empty line.
    const Caso casos[] = {
        {0, TTipoPlanner::Dia, {"diciembre 2026", "08:00", "10:00", "17:00", "Reunión"}},
        {3,
         TTipoPlanner::Dia,
         {"diciembre 2026", "lunes", "martes", "domingo", "08:00", "10:00", "Reunión",
          "Vacaciones"}},
        {4, TTipoPlanner::Mes, {"diciembre 2026", "lunes", "domingo", "Vacaciones", "31"}},
        {5, TTipoPlanner::Anual, {"2026", "enero", "diciembre"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vista);
        // The view is switched, moved to kDia and given events to process before PlannerActivo is
        // read and printed.
        v.CambiarVisor(c.vista);
        v.IrAFecha(kDia);
        QApplication::processEvents();
        TPlanificadorBase* planner = v.PlannerActivo;
        const TInformePreparado pagina = PrepararVisorCitas(*planner, c.tipo);
        // TextosCortados must find no text on the page that is cut or drawn over another.
        EXPECT_EQ(prueba::TextosCortados(pagina), QStringList());
        QPrinter impresora(QPrinter::HighResolution);
        const QString pdf = carpeta + QStringLiteral("/vista%1.pdf").arg(c.vista);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(pdf);
        ASSERT_TRUE(ImprimirVisorCitas(impresora, *planner, c.tipo, true));
        QProcess texto;
        // With -layout and "-" as the output, pdftotext writes the page's text, in its layout, to
        // standard output.
        texto.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(texto.waitForFinished(60000));
        ASSERT_EQ(texto.exitCode(), 0);
        const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
        for (const QString& t : c.textos)
            EXPECT_TRUE(leido.contains(t)) << t.toStdString() << "\n" << leido.toStdString();
        // The heading stands above the planner, not over its first cells.
        const QStringList lineas = leido.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // An empty read would make the heading check meaningless, so it fails at once.
        ASSERT_FALSE(lineas.isEmpty());
        EXPECT_EQ(lineas.first().trimmed(), c.textos.first());
    }
}

// Without a printer the planner report offers the PDF its message speaks of, and writes it
// where the user says; declined, nothing is written.
TEST_F(InformesCitas, SinImpresoraElVisorActivoOfreceUnPdf) {
    // The test needs printing to fail, so it is skipped when any printer is available.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "hay una impresora";
    Fila(kDia + EncodeTime(10, 0, 0), 2, QStringLiteral("Reunión"));
    auto ventana = AbrirVentana(4, kDia, kDia);
    TFCitasInformes d(*ventana);
    Control<QRadioButton>(d, "InformeFormatoVisible")->setChecked(true);

    // Declined: the message shown is the print failure followed by the PDF offer, and the folder
    // stays empty.
    prompter->Respuestas = {TRespuesta::No};
    Control<QPushButton>(d, "BotonImprimir")->click();
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgNoSePudoImprimir + MsgCrearPdfVisor});
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());

    prompter->Mostrados.clear();
    // Accepted with a name lacking an extension: visor.pdf is then the only file written.
    prompter->Respuestas = {TRespuesta::Si};
    prompter->Textos = {carpeta + QStringLiteral("/visor")};
    Control<QPushButton>(d, "BotonImprimir")->click();
    EXPECT_EQ(prompter->Mostrados.value(0), MsgNoSePudoImprimir + MsgCrearPdfVisor);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("visor.pdf")});
    Qpdf(carpeta + QStringLiteral("/visor.pdf"));
    // The month name is matched without regard to case, since the printed heading's case differs
    // from the dialog's text.
    const prueba::TEjecucion texto = prueba::EjecutarSinDialogos(
        QStringLiteral("pdftotext"), {carpeta + QStringLiteral("/visor.pdf"), QStringLiteral("-")});
    ASSERT_EQ(texto.codigo, 0) << texto.errores.toStdString();
    EXPECT_TRUE(texto.salida.contains(QStringLiteral("Diciembre"), Qt::CaseInsensitive));
}

} // namespace
