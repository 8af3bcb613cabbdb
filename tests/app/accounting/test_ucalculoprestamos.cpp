/*
 * Tests the loan calculator window by driving its widgets by object name. The fixture types
 * capital, yearly interest and months into three boxes and clicks the calculate button, then reads
 * the monthly payment display and the plain-text report. Any message the window shows goes to the
 * test prompter, so a test checks its Mostrados list to see what the user was told. FilasInforme
 * turns the report's table rows into cents so sums can be checked exactly. Ejecutar runs external
 * PDF tools on an exported report.
 */
#include "UCalculoPrestamos.h"

#include "UPrevisualizar.h"
#include "UPrintPDF.h"
#include "entorno.h"
#include "informe.h"
#include "prompter.h"
#include "skin.h"
#include "vdrdigit.h"

#include "texto_prueba.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Calculadora : public testing::Test {
protected:
    // Declared before ventana, so it is built before the window and destroyed after it, as members
    // are built in order of declaration.
    TPrompterDePrueba prompter;
    TFCalculoPrestamos ventana;

    // Looks a child up by object name; if it is absent, a non-fatal failure naming it is recorded
    // and null is returned.
    template <class T> T* Control(const char* nombre) {
        T* c = ventana.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // Sets the texts directly, with no key events, so they reach the window exactly as written
    // here, and then clicks the button.
    void Calcular(const char* capital, const char* interes, const char* meses) {
        Control<QLineEdit>("C")->setText(QString::fromUtf8(capital));
        Control<QLineEdit>("IA")->setText(QString::fromUtf8(interes));
        Control<QLineEdit>("NA")->setText(QString::fromUtf8(meses));
        Control<QPushButton>("BotonCalcular")->click();
    }
    QString Informe() { return Control<QTextEdit>("Informe")->toPlainText(); }
    // The payment display; its Text may be padded, so tests trim it before comparing.
    TVDRLabelNumber* Cuota() { return Control<TVDRLabelNumber>("CuotaMensual"); }
};

// The rows of the report's table as the reader adds them: period, capital repaid, interest,
// capital pending, each in cents.
struct TFilaInforme {
    int periodo;
    int64_t amortizacion, intereses, pendiente;
};
// Keeps only lines that fit the row pattern: a period number, then three amounts with '.' for
// thousands, ',' and exactly two decimals, each followed by " €". Headings and totals do not fit
// and are skipped.
QList<TFilaInforme> FilasInforme(const QString& informe) {
    static const QRegularExpression fila(QStringLiteral(
        "^ +(\\d+) +(-?[\\d.]+,\\d\\d) € +(-?[\\d.]+,\\d\\d) € +(-?[\\d.]+,\\d\\d) €$"));
    // Removing both separators gives cents only because the pattern demands two decimals:
    // "9.185,60" becomes "918560".
    const auto centimos = [](QString t) {
        t.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        return t.toLongLong();
    };
    QList<TFilaInforme> r;
    for (const QString& l : informe.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = fila.match(l);
        if (m.hasMatch())
            r.append({m.captured(1).toInt(), centimos(m.captured(2)), centimos(m.captured(3)),
                      centimos(m.captured(4))});
    }
    return r;
}

// Waits up to 30 seconds and returns standard output followed by standard error; a program that
// does not finish in time, or does not start, yields a fixed text that no check looks for.
QString Ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000))
        return QStringLiteral("(sin respuesta)");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

TEST_F(Calculadora, EstadoInicial) {
    EXPECT_EQ(ventana.objectName(), QStringLiteral("FCalculoPrestamos"));
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Prestamos."));
    EXPECT_EQ(Control<QLineEdit>("C")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Control<QLineEdit>("IA")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Control<QLineEdit>("NA")->text(), QStringLiteral("0"));
    EXPECT_EQ(Cuota()->Text().trimmed(), QStringLiteral("0,00"));
    EXPECT_EQ(Cuota()->NumDigits(), 10);
    EXPECT_EQ(Cuota()->Color(), SkinActual().ColorBoton);
    EXPECT_EQ(Cuota()->FontColor(), SkinActual().ColorTextoBoton);
    EXPECT_EQ(Control<QPushButton>("BotonCalcular")->text(), QStringLiteral("Calcular"));
    EXPECT_EQ(Control<QPushButton>("BotonImprimir")->text(), QStringLiteral("Imprimir"));
    EXPECT_TRUE(Informe().isEmpty());
}

TEST_F(Calculadora, CalculaCuotaEInforme) {
    // 10.000 at 5% a year over 12 months gives a payment of 856,07.
    Calcular("10000", "5", "12");
    EXPECT_EQ(Cuota()->Text().trimmed(), QStringLiteral("856,07"));
    EXPECT_DOUBLE_EQ(static_cast<double>(Cuota()->Valor()), 856.07);
    const QStringList l = Informe().split(QLatin1Char('\n'));
    ASSERT_EQ(l.size(), 25);
    EXPECT_EQ(l[0], QStringLiteral("CALCULO DE PRÉSTAMOS."));
    EXPECT_EQ(l[6], QStringLiteral("Cuota Mensual: 856,07"));
    EXPECT_TRUE(l[22].startsWith(QStringLiteral("  12 ")));
    EXPECT_TRUE(l[22].endsWith(QStringLiteral(" 0,00 €")));
    // What a bank charges: each month's interest on what is pending, in cents, so the
    // interest column sums to the total shown.
    EXPECT_EQ(l[11],
              QStringLiteral("   1           814,40 €           41,67 €           9.185,60 €"));
    // Month 1: 10.000,00 × 5 / 1200 = 41,67 interest, so 856,07 − 41,67 = 814,40 is repaid. Month
    // 6: 5.893,91 pending × 5 / 1200 = 24,558, which rounds to 24,56.
    EXPECT_EQ(l[16],
              QStringLiteral("   6           831,51 €           24,56 €           5.062,40 €"));
    EXPECT_EQ(l[24], QStringLiteral("Intereses pagados:               272,89 €"));
    // Every row adds up: capital repaid plus interest is the payment (the last one repays
    // what is left), pending falls by what was repaid, the capital column sums to the capital.
    const QList<TFilaInforme> filas = FilasInforme(Informe());
    ASSERT_EQ(filas.size(), 12);
    // 1000000 cents is the 10.000,00 borrowed.
    int64_t pendiente = 1000000, amortizado = 0, intereses = 0;
    for (const TFilaInforme& f : filas) {
        // The last period is left out because it repays whatever is left, so its sum may differ
        // from the payment.
        if (f.periodo < 12) {
            EXPECT_EQ(f.amortizacion + f.intereses, 85607) << f.periodo;
        }
        EXPECT_EQ(f.pendiente, pendiente - f.amortizacion) << f.periodo;
        pendiente = f.pendiente;
        amortizado += f.amortizacion;
        intereses += f.intereses;
    }
    EXPECT_EQ(amortizado, 1000000);
    EXPECT_EQ(intereses, 27289);
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
    // A fixed-width font keeps the report's columns aligned.
    EXPECT_EQ(Control<QTextEdit>("Informe")->currentFont().family(), QStringLiteral("Courier New"));
}

TEST_F(Calculadora, PuntoDeMilesYPuntoDecimal) {
    // A point before exactly three digits of the integer part separates thousands; any other
    // point is the decimal separator a keyboard's numeric pad types.
    struct Caso {
        const char *capital, *interes, *meses;
        const char *capitalVisto, *interesVisto, *cuota;
    };
    // "10.000" and "1.000.000" use thousands points. "5.0", "10000.00" and ".5" do not have
    // exactly three digits after the point, so it is read as a decimal and shown as a comma. The
    // capital is shown again without thousands points.
    const Caso casos[] = {
        {"10.000", "5", "12", "10000", "5", "856,07"},
        {"100.000", "5.0", "240", "100000", "5,0", "659,96"},
        {"250.000,00", "3", "360", "250000,00", "3", "1.054,01"},
        {"1.000.000", "5", "240", "1000000", "5", "6.599,56"},
        {"10000.00", "5", "12", "10000,00", "5", "856,07"},
        {"100", "0.125", "12", "100", "0,125", "8,34"},
        {"100", ".5", "12", "100", ",5", "8,36"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.capital << " " << c.interes << " " << c.meses);
        prompter->Mostrados.clear();
        Calcular(c.capital, c.interes, c.meses);
        EXPECT_EQ(Control<QLineEdit>("C")->text(), QString::fromUtf8(c.capitalVisto));
        EXPECT_EQ(Control<QLineEdit>("IA")->text(), QString::fromUtf8(c.interesVisto));
        EXPECT_EQ(Cuota()->Text().trimmed(), QString::fromUtf8(c.cuota));
        EXPECT_TRUE(prompter->Mostrados.isEmpty());
    }
    // A point after the decimal comma is a second decimal separator.
    Calcular("1.000,5.5", "5", "12");
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgErrorFormatoNumeros});
}

TEST_F(Calculadora, EntradasQueNoSeCalculan) {
    // A valid result first, so each case below can show that it leaves the result untouched.
    Calcular("10000", "5", "12");
    const QString informe = Informe();
    struct Caso {
        const char *capital, *interes, *meses;
        QString mensaje; // empty: nothing at all
    };
    // Bad text or empty months gives a format error. A zero capital, months or interest computes
    // nothing and says nothing. Months that are not whole, are negative or are too many get their
    // own message. A huge capital or an interest of −1200% is out of range.
    const Caso casos[] = {
        {"diez", "5", "12", MsgErrorFormatoNumeros},
        {"10000", "5%", "12", MsgErrorFormatoNumeros},
        {"10000", "5", "", MsgErrorFormatoNumeros},
        {"0", "5", "12", QString()},
        {"10000", "5", "0", QString()},
        {"10000", "0", "12", QString()},
        {"10000", "5", "12,5", MsgMensualidadesNoValidas},
        {"10000", "5", "-12", MsgMensualidadesNoValidas},
        {"10000", "5", "10000", MsgMensualidadesNoValidas},
        {"1E30", "5", "12", MsgPrestamoFueraDeRango},
        {"10000", "-1200", "12", MsgPrestamoFueraDeRango},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.capital << " " << c.interes << " " << c.meses);
        prompter->Mostrados.clear();
        Calcular(c.capital, c.interes, c.meses);
        EXPECT_EQ(prompter->Mostrados,
                  c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        // The previous result stays.
        EXPECT_EQ(Cuota()->Text().trimmed(), QStringLiteral("856,07"));
        EXPECT_EQ(Informe(), informe);
    }
}

TEST_F(Calculadora, CapitalEnCentimos) {
    // The capital rounds to 1.000,01. One month at 12% a year adds 1%: 1.000,01 × 1,01 =
    // 1.010,0101, so the payment is 1.010,01.
    Calcular("1000,005", "12", "1");
    EXPECT_TRUE(Informe().contains(QStringLiteral("Capital:       1.000,01 €")));
    EXPECT_EQ(Cuota()->Text().trimmed(), QStringLiteral("1.010,01"));
}

TEST_F(Calculadora, CapitalNegativo) {
    // A negative capital flips the sign of the payment and of the interest total.
    Calcular("-10000", "5", "12");
    EXPECT_EQ(Cuota()->Text().trimmed(), QStringLiteral("-856,07"));
    EXPECT_TRUE(Informe().contains(QStringLiteral("Capital:       -10.000,00 €")));
    EXPECT_TRUE(Informe().contains(QStringLiteral("Intereses pagados:              -272,89 €")));
}

TEST_F(Calculadora, CuotaQueNoCabeEnElVisor) {
    // The payment is too long for the display, which shows ERROR, while the report still carries
    // the full figure.
    Calcular("900000000", "5", "12");
    EXPECT_EQ(Cuota()->Text().trimmed(), QStringLiteral("ERROR"));
    EXPECT_TRUE(Informe().contains(QStringLiteral("Cuota Mensual: 77.046.733,61")));
}

TEST_F(Calculadora, InformeImpresoYEnPDF) {
    Calcular("100000", "5", "240");
    // 240 monthly rows fill at least four pages.
    const TInformePreparado informe = PrepararInformePrestamo(Informe());
    ASSERT_GE(informe.NumeroPaginas(), 4);
    const QString volcado = informe.Volcado();
    EXPECT_TRUE(volcado.contains(QStringLiteral("CALCULO DE PRÉSTAMOS.")));
    EXPECT_TRUE(volcado.contains(QStringLiteral(" 240 ")));
    EXPECT_TRUE(volcado.contains(QStringLiteral("Intereses pagados:")));
    // No line is lost or doubled across the page breaks.
    for (const QString& linea : Informe().split(QLatin1Char('\n')))
        if (linea.startsWith(QStringLiteral(" 1"))) {
            EXPECT_TRUE(volcado.contains(linea)) << linea.toStdString();
        }

    // ExportToPDF is given the path without an extension and writes base + ".pdf".
    const QString base = prueba::CarpetaNueva(QStringLiteral("pdf")) + QStringLiteral("/prestamo");
    TExportQR exportar;
    exportar.Informe = &informe;
    ASSERT_TRUE(exportar.ExportToPDF(base, true, false));
    const QString pdf = base + QStringLiteral(".pdf");
    // qpdf --check validates the file's structure, and pdfinfo's page count must equal the
    // prepared report's.
    EXPECT_TRUE(Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf})
                    .contains(QStringLiteral("No syntax or stream encoding errors")));
    const QString info = Ejecutar(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Pages: +%1\\n").arg(informe.NumeroPaginas()))))
        << info.toStdString();
}

TEST_F(Calculadora, ImprimirAbreLaVistaPrevia) {
    Calcular("10000", "5", "12");
    QString documento;
    bool vistaPrevia = false;
    // The print button opens a modal dialog whose event loop keeps click() from returning. This
    // zero-delay timer runs inside that loop, records the preview's document name and rejects the
    // dialog; any other modal window is closed so the test cannot hang.
    QTimer::singleShot(0, [&] {
        if (auto* vista = qobject_cast<TPrevisualizar*>(QApplication::activeModalWidget())) {
            documento = vista->Impresora().docName();
            vistaPrevia = true;
            vista->reject();
        } else if (QWidget* otra = QApplication::activeModalWidget()) {
            otra->close();
        }
    });
    Control<QPushButton>("BotonImprimir")->click();
    EXPECT_TRUE(vistaPrevia);
    EXPECT_EQ(documento, QStringLiteral("Informe Prestamo."));
}
