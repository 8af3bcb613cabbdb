/*
 * Exercises the adding-machine window. Each test shows it, makes it active, focuses the tape
 * control "Cuenta" and then drives it. Input goes through named buttons (Pulsar) or through key
 * presses and releases sent to the focused widget (Teclear). Results are read from the tape lines,
 * the number displays and the memories of ventana.Sumadora. The prompter supplies file names
 * through Textos and records shown messages in Mostrados, which the save and open tests rely on.
 * The last test registers the program modules and opens the adding machine through its registered
 * opener.
 */
#include "USumadora.h"

#include "Modulos.h"
#include "UPrevisualizar.h"
#include "entorno.h"
#include "prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class VentanaSumadora : public testing::Test {
protected:
    TPrompterDePrueba prompter;
    TFSumadora ventana;

    // Teclear sends keys to the focused widget, so the window must be active and the tape focused.
    // processEvents lets the activation and focus take effect.
    void SetUp() override {
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        Cuenta()->setFocus();
        QApplication::processEvents();
    }
    // Looked up by object name on each call.
    TVDRCuenta* Cuenta() { return ventana.findChild<TVDRCuenta*>(QStringLiteral("Cuenta")); }
    TVDRLabelNumber* Display(const char* nombre) {
        return ventana.findChild<TVDRLabelNumber*>(QString::fromLatin1(nombre));
    }
    void Pulsar(const char* nombre) {
        auto* b = ventana.findChild<QAbstractButton*>(QString::fromLatin1(nombre));
        ASSERT_NE(b, nullptr) << nombre;
        b->click();
    }
    // Both press and release are sent, as a real key would send them.
    void Teclear(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        // As the platform delivers it: to the focused control, from where it travels up.
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QKeyEvent pulsar(QEvent::KeyPress, tecla, mod);
        QApplication::sendEvent(foco, &pulsar);
        QKeyEvent soltar(QEvent::KeyRelease, tecla, mod);
        QApplication::sendEvent(foco, &soltar);
    }
};

TEST_F(VentanaSumadora, EmpiezaConDatoYTotal) {
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Sumadora"));
    EXPECT_EQ(ventana.objectName(), QStringLiteral("FSumadora"));
    EXPECT_EQ(Display("Datos")->Text().trimmed(), QStringLiteral("DATO"));
    EXPECT_EQ(Display("Operandos")->Text().trimmed(), QStringLiteral("TOTAL"));
    // Line width of the tape. The decimal test allows each line at most this plus 2 characters.
    EXPECT_EQ(Cuenta()->CaracteresLinea, 22);
}

TEST_F(VentanaSumadora, ElTecladoEscribeEnElDisplayYSumaUnaVezPorTecla) {
    Teclear(Qt::Key_1);
    // A keypad digit writes the same digit as the main row.
    Teclear(Qt::Key_2, Qt::KeypadModifier);
    Teclear(Qt::Key_Comma);
    Teclear(Qt::Key_5);
    EXPECT_EQ(Display("Datos")->Text().trimmed(), QStringLiteral("12,5"));
    Teclear(Qt::Key_Plus, Qt::KeypadModifier);
    // The operator pressed applies to the number typed before it, so the total is 12,5.
    Teclear(Qt::Key_Return);
    EXPECT_EQ(double(Cuenta()->Valor), 12.5);
    EXPECT_EQ(Display("Operandos")->Text().trimmed(), QStringLiteral("12,5"));
    // One line per press: the key is not counted again as it travels up to the window.
    EXPECT_EQ(Cuenta()->count(), 5);

    // Shift then the 5 key (which gives "%"): the percentage.
    Teclear(Qt::Key_A); // not in the table
    // Clears the operation before the percentage case.
    ventana.Sumadora->Ejecutar(TOperacionSumadora::BorrarOperacion);
    Teclear(Qt::Key_2);
    Teclear(Qt::Key_0);
    Teclear(Qt::Key_0);
    Teclear(Qt::Key_Plus);
    Teclear(Qt::Key_1);
    Teclear(Qt::Key_0);
    Teclear(Qt::Key_Shift);
    // 200 + then 10 % gives 20, which is 10 % of 200. Shift is pressed alone first, as a keyboard
    // sends it before the key.
    Teclear(Qt::Key_Percent, Qt::ShiftModifier);
    EXPECT_EQ(double(Cuenta()->Valor), 20.0);
    EXPECT_EQ(Cuenta()->Operador, QStringLiteral("%"));
}

// Amounts typed as decimals add as decimals: sums that cancel leave 0 on the tape, in the
// display and in a memory, not the binary remainder of 0,1 (a 25-character "1,35...E-20").
TEST_F(VentanaSumadora, LasCantidadesQueSeAnulanDanCero) {
    // Each step: the digits typed ("," the decimal key), then the button pressed.
    const auto teclear = [&](const char* cifras, const char* boton) {
        // A comma goes to the decimal key and "0" to the single-zero button (CeroDoble types two).
        // Any other digit goes to "Numero" followed by that digit.
        for (const char* c = cifras; *c; ++c) {
            if (*c == ',')
                Pulsar("OperadorDecimal");
            else if (*c == '0')
                Pulsar("CeroSimple");
            else
                Pulsar(QByteArray("Numero") + *c);
        }
        Pulsar(boton);
    };
    struct Caso {
        std::vector<std::pair<const char*, const char*>> pasos;
        const char* total;
    };
    // Each operator applies to the number typed just before it. The first case is 0,3 − 0,1 − 0,2
    // = 0, the fourth adds 0,1 three times to give 0,3, and the last is 1234,56 + 0,44 − 1235 = 0.
    const Caso casos[] = {
        {{{"0,3", "OperadorSuma"}, {"0,1", "OperadorResta"}, {"0,2", "OperadorResta"}}, "0"},
        {{{"1,1", "OperadorSuma"}, {"2,2", "OperadorSuma"}, {"3,3", "OperadorResta"}}, "0"},
        {{{"0,1", "OperadorSuma"}, {"0,2", "OperadorSuma"}, {"0,3", "OperadorResta"}}, "0"},
        {{{"0,1", "OperadorSuma"}, {"0,1", "OperadorSuma"}, {"0,1", "OperadorSuma"}}, "0,3"},
        {{{"1234,56", "OperadorSuma"}, {"0,44", "OperadorSuma"}, {"1235", "OperadorResta"}}, "0"},
    };
    for (const Caso& c : casos) {
        // Each case starts from a cleared operation.
        Pulsar("BorrarOperacion");
        for (const auto& [cifras, boton] : c.pasos)
            teclear(cifras, boton);
        Pulsar("OperadorTotal");
        QStringList lineas = Cuenta()->Lineas();
        // Trailing blank lines are dropped, so the last line read is the total line.
        while (!lineas.isEmpty() && lineas.last().trimmed().isEmpty())
            lineas.removeLast();
        ASSERT_FALSE(lineas.isEmpty());
        // The total line is the amount followed by " T".
        EXPECT_EQ(lineas.last().trimmed(), QStringLiteral("%1 T").arg(QLatin1String(c.total)));
        EXPECT_EQ(Display("Operandos")->Text().trimmed(), QLatin1String(c.total));
        for (const QString& l : lineas)
            EXPECT_LE(l.size(), Cuenta()->CaracteresLinea + 2) << l.toStdString();
    }
    // A memory: 0,1 three times in, 0,3 out (each number typed afresh after CE).
    for (const auto& [cifras, boton] : {std::pair{"0,1", "BotonM1Sumar"},
                                        {"0,1", "BotonM1Sumar"},
                                        {"0,1", "BotonM1Sumar"},
                                        {"0,3", "BotonM1Restar"}}) {
        // CE clears the operand so the digits do not append to the previous number.
        Pulsar("BorrarOperando");
        teclear(cifras, boton);
    }
    EXPECT_EQ(Display("M1")->Text().trimmed(), QStringLiteral("0"));
    // Compared exactly with 0.0, not within a tolerance.
    EXPECT_EQ(double(ventana.Sumadora->Memoria(1)), 0.0);
}

TEST_F(VentanaSumadora, BotonesMemoriaYPortapapeles) {
    // 4 then double zero types 400. M2+ stores it, + adds it, and +IVA gives the 464 expected
    // below, which is 400 plus 16 %.
    Pulsar("Numero4");
    Pulsar("CeroDoble");
    Pulsar("BotonM2Sumar");
    Pulsar("OperadorSuma");
    Pulsar("BotonMasIVA");
    EXPECT_EQ(double(ventana.Sumadora->Memoria(2)), 400.0);
    EXPECT_EQ(Display("M2")->Text().trimmed(), QStringLiteral("400"));
    EXPECT_EQ(Display("Operandos")->Text().trimmed(), QStringLiteral("464"));
    // Copies the total display's text to the clipboard.
    Pulsar("BotonCopiar");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("464"));
}

TEST_F(VentanaSumadora, CintaGuardadaYLeidaDeNuevo) {
    QTemporaryDir dir;
    Pulsar("Numero7");
    Pulsar("OperadorSuma");
    Pulsar("OperadorTotal");
    // The tape as it was before saving, compared after reloading and after the failed file
    // operations.
    const QStringList lineas = Cuenta()->Lineas();
    // The extension is added when none was typed.
    prompter->Textos << dir.filePath(QStringLiteral("cuenta"));
    Pulsar("GuardarCuenta");
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cuenta.calc"))));
    // Clears the tape so the reload can be told apart from what was already there.
    Pulsar("BorrarCuenta");
    EXPECT_EQ(Cuenta()->count(), 0);
    prompter->Textos << dir.filePath(QStringLiteral("cuenta.calc"));
    Pulsar("BotonAbrirCuenta");
    EXPECT_EQ(Cuenta()->Lineas(), lineas);
    // Keyboard shortcuts are active again once the file dialogs are over.
    EXPECT_TRUE(ventana.AtajosActivos());

    // A file that cannot be read: a message, and the tape stays as it was.
    prompter->Textos << dir.filePath(QStringLiteral("no-existe.calc"));
    Pulsar("BotonAbrirCuenta");
    EXPECT_EQ(prompter->Mostrados.last(), MsgErrorLeyendoCuenta);
    prompter->Textos << dir.filePath(QStringLiteral("no-hay-carpeta/cuenta.calc"));
    // A path inside a folder that does not exist cannot be written.
    Pulsar("GuardarCuenta");
    EXPECT_EQ(prompter->Mostrados.last(), MsgErrorGuardandoCuenta);
    // Neither failed read nor failed write changed the tape.
    EXPECT_EQ(Cuenta()->Lineas(), lineas);
    EXPECT_TRUE(ventana.AtajosActivos());
}

// Tapes of the original program are in the Windows code page: "€" is 0x80, with or without a
// UTF-8 byte-order mark in front.
TEST_F(VentanaSumadora, CintaDelProgramaOriginalEnCp1252) {
    const struct {
        const char* fixture;
        QStringList lineas;
    } casos[] = {
        {"cinta-cp1252.calc", {" Gasolina 40 €", "      40,00 +", "      40,00 T"}},
        {"cinta-marca-cp1252.calc", {" Café 1,20 €", "       1,20 +"}},
    };
    for (const auto& c : casos) {
        prompter->Textos << prueba::Fixture(QStringLiteral("sumadora/") + c.fixture);
        Pulsar("BotonAbrirCuenta");
        // Lines are joined with "|" so a failure prints both sides readably.
        EXPECT_EQ(Cuenta()->Lineas().join("|").toStdString(), c.lineas.join("|").toStdString())
            << c.fixture;
    }
}

TEST_F(VentanaSumadora, ImprimirAbreLaVistaPreviaSinAtajos) {
    Pulsar("Numero3");
    Pulsar("OperadorSuma");
    QString documento;
    bool atajosDuranteLaVista = true;
    // A zero timer runs once the modal preview's event loop has started, while the click is still
    // blocked inside it. Any other modal window is closed so the click can return.
    QTimer::singleShot(0, [&] {
        if (auto* vista = qobject_cast<TPrevisualizar*>(QApplication::activeModalWidget())) {
            documento = vista->Impresora().docName();
            atajosDuranteLaVista = ventana.AtajosActivos();
            vista->reject();
        } else if (QWidget* otra = QApplication::activeModalWidget()) {
            otra->close();
        }
    });
    Pulsar("ImprimirCuenta");
    EXPECT_EQ(documento, QStringLiteral("Imprime.CALP"));
    // Shortcuts are off while the preview is open and back on after it.
    EXPECT_FALSE(atajosDuranteLaVista);
    EXPECT_TRUE(ventana.AtajosActivos());
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
}

TEST(ProgramaSumadora, SeRegistraEntreLosAbridores) {
    TAbridorModulos abridores;
    // Registration fills abridores.Sumadora with an opener for the adding machine.
    RegistrarModulos(abridores);
    ASSERT_TRUE(bool(abridores.Sumadora));
    bool visto = false;
    // Catches the window named "FSumadora" when it opens, checks that it holds the tape and closes
    // it.
    prueba::AlAbrirse(QStringLiteral("FSumadora"), [&visto](QWidget* w) {
        visto = w->findChild<QWidget*>(QStringLiteral("Cuenta")) != nullptr;
        w->close();
    });
    abridores.Sumadora(nullptr);
    EXPECT_TRUE(visto);
}

} // namespace
