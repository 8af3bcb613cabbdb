/*
 * Tests the year view TFZentiloAnual built over a main TVDRMes, the yearly report and its print
 * dialog, and the opening of the year view from the main window. The VentanaAnual fixture owns the
 * main control, on 15 June 2027 with one fixed holiday, and a shown 900 x 640 window over it; Hijo
 * finds named children and ClicDia clicks the middle of a day's cell. The window's year and month
 * controls, its calculator pages and FechaElegida, the date it hands back, are driven through
 * buttons, clicks and wheel steps. The report tests read the report's text dump and check the
 * exported PDF with qpdf.
 */
#include "InformeAnual.h"
#include "Modulos.h"
#include "UImprimirAnual.h"
#include "UPrintPDF.h"
#include "UZentilo.h"
#include "UZentiloAnual.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "vdrbsf.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Shorthand for a bare date with no time of day.
TDateTime F(int a, int m, int d) {
    return EncodeDate(a, m, d);
}

// The year calendar over a main month control on 15 June 2027 with one fixed holiday, shown.
struct VentanaAnual : ::testing::Test {
    VentanaAnual() {
        // Month/day format, so 6 January: the holiday the working-day test steps over.
        principal.Festivos.Fijos = {QStringLiteral("01/06,Reyes")};
        principal.SetFecha(F(2027, 6, 15));
        // The window takes the main control; FechaElegida starts on its date and the twelve months
        // carry its fixed holidays.
        ventana = std::make_unique<TFZentiloAnual>(&principal, nullptr);
        ventana->resize(900, 640);
        ventana->show();
    }
    template <class T = QWidget> T* Hijo(const char* nombre) {
        // A missing child records a failure naming it and yields null.
        T* w = ventana->findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    // A click on day `dia` of a calculator's month control, shown first on that month.
    void ClicDia(const char* control, TDateTime fecha) {
        TVDRMes* mes = Hijo<TVDRMes>(control);
        // The control moves to the date's month first, so that RectanguloDia(d) is that date's
        // cell.
        mes->SetFecha(fecha);
        int a = 0, m = 0, d = 0;
        DecodeDate(fecha, a, m, d);
        const TRectDia r = mes->RectanguloDia(d);
        prueba::Clic(mes, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    QString Texto(const char* etiqueta) { return Hijo<QLabel>(etiqueta)->text(); }

    TVDRMes principal;
    // Declared after principal, so it is destroyed first and never outlives the control it was
    // built over.
    std::unique_ptr<TFZentiloAnual> ventana;
};

} // namespace

TEST(ZentiloAnual, GeometriaYFuenteDeLosMeses) {
    // Twelve months in four columns and three rows with 10-pixel gaps around and between: x = 10 +
    // column × 222 and y = 10 + row × 196.
    const QList<QRect> r = GeometriaMesesAnual(900, 600);
    ASSERT_EQ(r.size(), 12);
    // w = trunc(850 / 4) = 212, h = trunc(560 / 3) = 186.
    EXPECT_EQ(r[0], QRect(10, 10, 212, 186));
    EXPECT_EQ(r[3], QRect(3 * 212 + 40, 10, 212, 186));
    EXPECT_EQ(r[4], QRect(10, 186 + 20, 212, 186));
    EXPECT_EQ(r[11], QRect(3 * 212 + 40, 2 * 186 + 30, 212, 186));
    // Font size by width: 9 below 900, 10 at exactly 900, 11 above.
    const std::pair<int, int> fuentes[] = {{800, 9}, {899, 9}, {900, 10}, {901, 11}, {1200, 11}};
    for (const auto& [ancho, puntos] : fuentes)
        EXPECT_EQ(TamanoFuenteAnual(ancho), puntos) << ancho;
}

TEST_F(VentanaAnual, MesesDelAnyoYBotonesDeAnyo) {
    // After PonerHoy on 31 March every month is expected on its 28th, months with a 31st included.
    ventana->PonerHoy(F(2027, 3, 31));
    ASSERT_EQ(ventana->Meses().size(), 12);
    for (int m = 1; m <= 12; ++m) {
        const TVDRMes* mes = ventana->Meses()[m - 1];
        EXPECT_EQ(mes->Fecha(), F(2027, m, 28)) << m;
        EXPECT_EQ(mes->Festivos.Fijos, principal.Festivos.Fijos);
        EXPECT_FALSE(mes->Titulo.IncluirAnyo);
        EXPECT_FALSE(mes->Titulo.MostrarBotones);
        EXPECT_FALSE(mes->Transparent);
    }
    EXPECT_EQ(Texto("EtiAnyo"), QStringLiteral("2027"));
    // The year runs 2027, 2028, 2038, 2037, 2027, 2017 and back to 2027; February follows each
    // change on its 28th.
    const std::pair<const char*, int> pasos[] = {
        {"BotonAnyoSiguiente", 2028},  {"BotonDecadaSiguiente", 2038}, {"BotonAnyoAnterior", 2037},
        {"BotonDecadaAnterior", 2027}, {"BotonDecadaAnterior", 2017},  {"BotonAnyoActual", 2027},
    };
    for (const auto& [boton, anyo] : pasos) {
        Hijo<QPushButton>(boton)->click();
        EXPECT_EQ(ventana->Anyo(), anyo) << boton;
        EXPECT_EQ(Texto("EtiAnyo"), QString::number(anyo)) << boton;
        EXPECT_EQ(ventana->Meses()[1]->Fecha(), F(anyo, 2, 28)) << boton;
    }
    // Wheel down: the next year; up: the previous one.
    ventana->Rueda(-120, {});
    EXPECT_EQ(ventana->Anyo(), 2028);
    // Two steps up from 2028 reach 2026.
    ventana->Rueda(120, {});
    ventana->Rueda(120, {});
    EXPECT_EQ(ventana->Anyo(), 2026);
}

TEST_F(VentanaAnual, ElegirUnMesDevuelveSuFecha) {
    EXPECT_EQ(ventana->FechaElegida, F(2027, 6, 15)) << "starts on the main control's date";
    ventana->PonerHoy(F(2027, 3, 31));
    TVDRMes* febrero = Hijo<TVDRMes>("MesFebrero");
    // A click on February's title, four pixels from the top, chooses the month: FechaElegida
    // becomes the 28th it shows and the dialog closes accepted.
    prueba::Clic(febrero, QPoint(febrero->width() / 2, 4)); // its title
    EXPECT_EQ(ventana->FechaElegida, F(2027, 2, 28));
    EXPECT_EQ(ventana->result(), QDialog::Accepted);
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(VentanaAnual, PaginasYBotonesDeAnyo) {
    TOpcionesAnual calculo;
    calculo.Pagina = 2;
    calculo.SubPagina = 2;
    calculo.Titulo = QStringLiteral("Calculo de fechas");
    calculo.BotonesAnyoActivos = false;
    // Pagina 2 opens the calculation page and SubPagina 2 its third tab; the title replaces the
    // year and the year buttons are disabled.
    ventana->Preparar(calculo);
    EXPECT_EQ(Hijo<QStackedWidget>("Notebook")->currentWidget()->objectName(), "PCalculo");
    EXPECT_EQ(Hijo<QTabWidget>("NB2")->currentIndex(), 2);
    EXPECT_EQ(Texto("EtiAnyo"), QStringLiteral("Calculo de fechas"));
    EXPECT_FALSE(Hijo<QPushButton>("BotonAnyoSiguiente")->isEnabled());

    Hijo<QPushButton>("BotonPlazos")->click();
    EXPECT_EQ(Hijo<QTabWidget>("NB2")->currentIndex(), 0);
    Hijo<QPushButton>("BotonFechas")->click();
    EXPECT_EQ(Texto("EtiAnyo"), QStringLiteral("Fechas Señaladas"));
    EXPECT_EQ(Hijo<QStackedWidget>("Notebook")->currentWidget()->objectName(), "PFechas");
    // The year page brings back the year in the title and enables the year buttons.
    Hijo<QPushButton>("BotonAnual")->click();
    EXPECT_EQ(Texto("EtiAnyo"), QString::number(ventana->Anyo()));
    EXPECT_TRUE(Hijo<QPushButton>("BotonAnyoSiguiente")->isEnabled());
    EXPECT_EQ(Hijo<QStackedWidget>("Notebook")->currentWidget()->objectName(), "PAnual");
}

TEST_F(VentanaAnual, PlazoEnDiasHabilesYMostrarEnZentilo) {
    Hijo<QPushButton>("BotonCalcular")->click();
    // Before any date is picked the result reads 0 days.
    EXPECT_EQ(Texto("Resultado"), QStringLiteral("0 Dias."));
    Hijo<QSpinBox>("Habiles")->setValue(3);
    QCheckBox* sabados = Hijo<QCheckBox>("Sabados");
    ASSERT_FALSE(sabados->isChecked());
    // Three working days from Friday 1 January, the start not counted: Saturday 2 and Sunday 3 are
    // skipped, Monday 4 and Tuesday 5 count, Wednesday 6 is the holiday, and Thursday 7 is the
    // third.
    ClicDia("Inicial", F(2027, 1, 1)); // a Friday; 6 January a holiday of the main control
    EXPECT_EQ(Texto("Final"), QStringLiteral("07/01/2027"));
    EXPECT_EQ(ventana->FechaElegida, F(2027, 1, 7)) << "closing hands the deadline back";
    // Ticking Sabados makes Saturdays working days and clears Festivos.Sabados on the control.
    sabados->click();
    EXPECT_FALSE(Hijo<TVDRMes>("Inicial")->Festivos.Sabados) << "Saturdays no longer red";
    ClicDia("Inicial", F(2027, 1, 1));
    // Now Saturday 2, Monday 4 and Tuesday 5 count, so the deadline is the 5th.
    EXPECT_EQ(Texto("Final"), QStringLiteral("05/01/2027"));
    // A click beside the days computes nothing.
    prueba::Clic(Hijo<TVDRMes>("Inicial"), QPoint(2, 2));
    EXPECT_EQ(Texto("Final"), QStringLiteral("05/01/2027"));
    // Hands the computed deadline back and accepts the dialog.
    Hijo<QPushButton>("BotonMostrarPlazo")->click();
    EXPECT_EQ(ventana->FechaElegida, F(2027, 1, 5));
    EXPECT_EQ(ventana->result(), QDialog::Accepted);
}

TEST_F(VentanaAnual, SumaYDiferencia) {
    Hijo<QPushButton>("BotonCalcular")->click();
    Hijo<QPushButton>("BotonSuma")->click();
    Hijo<QSpinBox>("Dias")->setValue(1);
    // One day after 28 February 2028, a leap year, is the 29th.
    ClicDia("FINI", F(2028, 2, 28));
    EXPECT_EQ(Texto("FFIN"), QStringLiteral("29/02/2028"));
    EXPECT_EQ(ventana->FechaElegida, F(2028, 2, 29));

    Hijo<QPushButton>("BotonDiferencia")->click();
    ClicDia("FI", F(2028, 3, 1));
    ClicDia("FF", F(2028, 2, 1));
    // From 1 March back to 1 February 2028 is 29 days, whichever of FI and FF is later.
    EXPECT_EQ(Texto("Resultado"), QStringLiteral("29 Dias."));
    ClicDia("FI", F(2028, 1, 1));
    // From 1 January to 1 February: 31 days.
    EXPECT_EQ(Texto("Resultado"), QStringLiteral("31 Dias."));

    // The wheel over FF moves FF alone a month on; elsewhere nothing moves.
    TVDRMes* ff = Hijo<TVDRMes>("FF");
    // Rueda takes a point in window coordinates, which mapTo gives for a point inside FF; -120 is
    // one notch down.
    ventana->Rueda(-120, ff->mapTo(ventana.get(), QPoint(10, 10)));
    EXPECT_EQ(ff->Fecha(), F(2028, 3, 1));
    EXPECT_EQ(Hijo<TVDRMes>("FI")->Fecha(), F(2028, 1, 1));
    // No month control lies under (1, 1), so FF stays on 1 March.
    ventana->Rueda(120, QPoint(1, 1));
    EXPECT_EQ(ff->Fecha(), F(2028, 3, 1));
}

TEST(ImpresionAnual, InformeConFestivosYPDFValido) {
    TVDRMes M;
    M.Festivos.Fijos = {QStringLiteral("12/25,Navidad"), QStringLiteral("01/06,Reyes")};
    M.Festivos.Variables = {QStringLiteral("15/05/2027  San Isidro"),
                            QStringLiteral("15/05/2026  Otro año")};
    // The third argument asks for the holiday descriptions in the report.
    const TInformePreparado inf = PrepararInformeAnual(M, 2027, true);
    ASSERT_GE(inf.NumeroPaginas(), 1);
    const QString volcado = inf.Volcado();
    EXPECT_TRUE(inf.Textos[0].contains(QStringLiteral("2027")));
    // The holidays of 2027 in date order, each as day, month name and name, right-aligned so every
    // date ends at column 20; the 2026 entry is left out.
    EXPECT_TRUE(volcado.contains(QStringLiteral("\n         06 de enero - Reyes\n"
                                                "          15 de mayo - San Isidro\n"
                                                "     25 de diciembre - Navidad")))
        << volcado.toStdString();
    EXPECT_FALSE(volcado.contains(QStringLiteral("Otro año")));
    EXPECT_EQ(M.Fecha(), F(2027, 12, 1)) << "moved on a month per picture";
    // Without the description the memo is empty.
    EXPECT_FALSE(PrepararInformeAnual(M, 2027, false).Volcado().contains(QStringLiteral("Reyes")));

    // Each month's picture differs from the others (the control was really painted).
    const QList<QImage> meses = PintarMesesAnyo(M, 2027);
    ASSERT_EQ(meses.size(), 12);
    EXPECT_FALSE(meses[0].isNull());
    EXPECT_NE(meses[0], meses[1]);

    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("anual"));
    TExportQR exportador;
    exportador.Informe = &inf;
    // The PDF is written into a new folder and then checked by qpdf.
    ASSERT_TRUE(exportador.ExportToPDF(carpeta + QStringLiteral("/anual"), true, false));
    QProcess qpdf;
    // qpdf --check must exit with 0 within 30 seconds; its output is printed on failure.
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), carpeta + "/anual.pdf"});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
}

TEST(ImpresionAnual, DialogoCopiaYQuitaNotasYFestivos) {
    TVDRMes enero;
    enero.Festivos.Fijos = {QStringLiteral("01/06,Reyes")};
    enero.Festivos.Sabados = true;
    enero.Eventos.Lista = {QStringLiteral("03/01/2027")};
    enero.Eventos.ListaColor = {QStringLiteral("255")};
    // The dialog builds its own control M on 1 January of the year, with enero's Saturday rule and
    // notes.
    TFImprimirAnual dialogo(enero, 2027);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Informe Zentilo Anual."));
    auto* M = dialogo.findChild<TVDRMes*>(QStringLiteral("M"));
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->Fecha(), F(2027, 1, 1));
    EXPECT_TRUE(M->Festivos.Sabados);
    EXPECT_EQ(M->Eventos.Lista, enero.Eventos.Lista);
    // Unticking IncluirNotas and IncluirFestivos empties M's notes and fixed holidays; ticking the
    // latter again restores them from enero.
    dialogo.findChild<QCheckBox*>(QStringLiteral("IncluirNotas"))->click();
    dialogo.findChild<QCheckBox*>(QStringLiteral("IncluirFestivos"))->click();
    EXPECT_TRUE(M->Eventos.Lista.isEmpty());
    EXPECT_TRUE(M->Festivos.Fijos.isEmpty());
    dialogo.findChild<QCheckBox*>(QStringLiteral("IncluirFestivos"))->click();
    EXPECT_EQ(M->Festivos.Fijos, enero.Festivos.Fijos);
    // The report follows the boxes: holidays described when asked.
    dialogo.findChild<QCheckBox*>(QStringLiteral("DescripcionFestivos"))->click();
    EXPECT_TRUE(dialogo.Preparar().Volcado().contains(QStringLiteral("06 de enero - Reyes")));
}

TEST(ProgramaAnual, ElBotonAbreElAnyoYElMesElegidoPasaALaVentanaPrincipal) {
    Programa p;
    // The modules are registered so that the BotonZentilo menu can open the year view.
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    auto* mensual = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
    ASSERT_NE(mensual, nullptr);
    const int anyo = YearOf(Date());
    // Stays -1 unless the hook runs; then 1 if the next-year button was enabled, else 0.
    int botonesActivos = -1;
    // Runs when a window named FZentiloAnual opens: records the button's state, steps to the next
    // year and clicks March's title, which closes the view with a chosen date.
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FZentiloAnual"), [&](QWidget* w) {
        botonesActivos =
            w->findChild<QPushButton*>(QStringLiteral("BotonAnyoSiguiente"))->isEnabled();
        w->findChild<QPushButton*>(QStringLiteral("BotonAnyoSiguiente"))->click();
        auto* marzo = w->findChild<TVDRMes*>(QStringLiteral("MesMarzo"));
        prueba::Clic(marzo, QPoint(marzo->width() / 2, 4));
    });
    // Opening through BotonZentilo; on return the main Mensual control is expected on March of
    // next year, on a day no later than 28.
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonZentilo")));
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(botonesActivos, 1);
    int a = 0, m = 0, d = 0;
    DecodeDate(mensual->Fecha(), a, m, d);
    EXPECT_EQ(a, anyo + 1);
    EXPECT_EQ(m, 3);
    EXPECT_LE(d, 28);
    // The module-unavailable message must not have been shown.
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));
}
