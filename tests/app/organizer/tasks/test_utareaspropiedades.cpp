// The task dialog on a real Data.db: defaults of a new task, Aceptar after the first change,
// dates held at the start date, and a date that cannot be read.
#include "UTareasPropiedades.h"
#include "base_tareas.h"
#include "prompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace {

// Fixture that pairs the gtest base with TBaseTareasPrueba; bases are built before members, so
// `almacen` from TBaseTareasPrueba already exists when `dialogo` is built on it, and `prompter` is
// built before the dialog.
struct DialogoTarea : ::testing::Test, TBaseTareasPrueba {
    // Finds a child widget by its objectName; it uses EXPECT rather than ASSERT because gtest's
    // ASSERT macros can only be used in functions that return void, so a missing control is
    // reported by name and nullptr comes back.
    template <typename T> T* C(const char* nombre) {
        T* c = dialogo.findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // Types a date over a masked edit, as the user would.
    void TeclearFecha(const char* nombre, const QString& digitos) {
        QLineEdit* e = C<QLineEdit>(nombre);
        e->setFocus();
        // The cursor goes to the first position so the digits overwrite the mask from the day
        // onwards: "24122025" fills in as 24/12/2025.
        e->setCursorPosition(0);
        prueba::Teclear(e, digitos);
    }
    // Dates are day counts, so hoy + 1 shows as 10/12/2025 in the checks below.
    const TDateTime hoy = 46000; // 09/12/2025
    TPrompterDePrueba prompter;
    TFTareasPropiedades dialogo{almacen};
};

TEST_F(DialogoTarea, UnaTareaNuevaTomaElProyectoYLosValoresPorDefecto) {
    dialogo.PrepararNueva(QStringLiteral("Casa"), hoy);
    dialogo.show();
    EXPECT_EQ(dialogo.objectName(), QStringLiteral("FTareasPropiedades"));
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Propiedades de la Tarea"));
    EXPECT_EQ(C<QLabel>("FechaInicio")->text(), QStringLiteral("09/12/2025"));
    EXPECT_EQ(C<QLabel>("NombreProyecto")->text(), QStringLiteral("Casa"));
    EXPECT_EQ(C<QComboBox>("Prioridad")->currentText(), QStringLiteral("Normal"));
    // A new task's estimated and completed dates both default to the day after the start, stored
    // below as hoy + 1.
    EXPECT_EQ(C<QLineEdit>("Estimado")->text(), QStringLiteral("10/12/2025"));
    EXPECT_EQ(C<QLineEdit>("Completado")->text(), QStringLiteral("10/12/2025"));
    EXPECT_EQ(C<QSlider>("Comple")->value(), 0);
    // Nothing changed yet: it cannot be confirmed.
    EXPECT_FALSE(C<QPushButton>("OKButton")->isEnabled());

    // Moving the slider is copied to the progress bar and counts as the first change, which is
    // what enables Aceptar.
    C<QSlider>("Comple")->setValue(30);
    EXPECT_EQ(C<QProgressBar>("Barra")->value(), 30);
    EXPECT_TRUE(C<QPushButton>("OKButton")->isEnabled());
    C<QPlainTextEdit>("Texto")->setPlainText(QStringLiteral("Pintar la valla"));
    C<QPushButton>("OKButton")->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);

    // The saved task is read back from the pending tasks of project Casa; exactly one row must be
    // there, holding every value the dialog showed, with "Normal" stored as priority 2.
    const QVector<TTarea> t = almacen.Tareas(TTablaTareas::Pendientes, QStringLiteral("Casa"));
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].NOTAS, QStringLiteral("Pintar la valla"));
    EXPECT_EQ(t[0].FECHA, hoy);
    EXPECT_EQ(t[0].FECHADUE, hoy + 1);
    EXPECT_EQ(t[0].FECHACOMPLETA, hoy + 1);
    EXPECT_EQ(t[0].PRIORIDAD, 2);
    EXPECT_EQ(t[0].COMPLETADO, 30);
    EXPECT_FALSE(t[0].TERMINADO);
}

TEST_F(DialogoTarea, LasFechasNoQuedanAntesDelInicio) {
    dialogo.PrepararNueva(QStringLiteral("Casa"), hoy);
    dialogo.show();
    // 01/01/2020 falls before the start date, so the field is held at 09/12/2025, while the later
    // 24/12/2025 stays as typed.
    TeclearFecha("Estimado", QStringLiteral("01012020"));
    EXPECT_EQ(C<QLineEdit>("Estimado")->text(), QStringLiteral("09/12/2025"));
    TeclearFecha("Completado", QStringLiteral("24122025"));
    EXPECT_EQ(C<QLineEdit>("Completado")->text(), QStringLiteral("24/12/2025"));
    EXPECT_TRUE(C<QPushButton>("OKButton")->isEnabled());
}

TEST_F(DialogoTarea, UnaFechaImposibleAvisaYNoGrabaNada) {
    dialogo.PrepararNueva(QStringLiteral("Casa"), hoy);
    dialogo.show();
    // Two unreadable entries: 31 February 2026 is no date, and "1212" leaves the year blank. Each
    // must give exactly one warning and leave the dialog open.
    for (const char* fecha : {"31022026", "1212"}) {
        SCOPED_TRACE(fecha);
        prompter->Mostrados.clear();
        // The field is emptied so the previous case's digits cannot mix with this one.
        C<QLineEdit>("Estimado")->clear();
        TeclearFecha("Estimado", QLatin1String(fecha));
        C<QPushButton>("OKButton")->click();
        ASSERT_EQ(prompter->Mostrados.size(), 1);
        EXPECT_TRUE(prompter->Mostrados[0].contains(QStringLiteral("no es una fecha válida")))
            << prompter->Mostrados[0].toStdString();
        EXPECT_TRUE(dialogo.isVisible());
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tareas")), 0);

    // LeerFechaMascara on its own: spaces in place of leading zeros are accepted, 29/02/2027 is
    // rejected because 2027 is not a leap year, and a two-digit year or a blank mask is refused.
    const struct {
        const char* texto;
        bool valida;
    } casos[] = {{"05/03/2027", true},
                 {" 5/ 3/2027", true},
                 {"29/02/2027", false},
                 {"05/03/27  ", false},
                 {"  /  /    ", false}};
    for (const auto& c : casos) {
        // Only the return value is checked; f merely receives the date.
        TDateTime f = 0;
        EXPECT_EQ(LeerFechaMascara(QLatin1String(c.texto), f), c.valida) << c.texto;
    }
}

TEST_F(DialogoTarea, EditarEscribeLaMismaTareaYSinTareaNoAbre) {
    // Without a task there is nothing to edit, and the call returns false.
    EXPECT_FALSE(EditarTarea(almacen, nullptr));
    // Inserts a pending task with priority 1 starting at 46000.5, whose extra half day still shows
    // as 09/12/2025; the helper's other values appear below as 19/12/2025 and 50%.
    const qint64 id = Tarea(TTablaTareas::Pendientes, QStringLiteral("Obra"),
                            QStringLiteral("Pedir planos"), 1, 46000.5);
    const TTarea t = *almacen.Tarea(TTablaTareas::Pendientes, id);
    dialogo.PrepararEdicion(t);
    dialogo.show();
    EXPECT_EQ(C<QLabel>("FechaInicio")->text(), QStringLiteral("09/12/2025"));
    EXPECT_EQ(C<QComboBox>("Prioridad")->currentIndex(), 1);
    EXPECT_EQ(C<QLineEdit>("Estimado")->text(), QStringLiteral("19/12/2025"));
    EXPECT_EQ(C<QSlider>("Comple")->value(), 50);
    // Loading a task for editing does not count as a change.
    EXPECT_FALSE(C<QPushButton>("OKButton")->isEnabled());
    // Changing the priority enables Aceptar, and the click overwrites the same row: the count
    // stays at one, and the notes and project are kept.
    C<QComboBox>("Prioridad")->setCurrentIndex(4);
    C<QPushButton>("OKButton")->click();
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tareas")), 1);
    const TTarea escrita = *almacen.Tarea(TTablaTareas::Pendientes, id);
    EXPECT_EQ(escrita.PRIORIDAD, 4);
    EXPECT_EQ(escrita.NOTAS, QStringLiteral("Pedir planos"));
    EXPECT_EQ(escrita.PROYECTO, QStringLiteral("Obra"));
}

} // namespace
