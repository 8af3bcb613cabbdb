// The appointment search: a text typed with blanks and in another case finds appointments of
// three years, each found line names its start, the shown text marks every match, two
// appointments of one minute show the first, and "show" takes the window to the date.
#include "BusquedaCitas.h"
#include "UCitas.h"
#include "UCitasBuscar.h"
#include "base_citas.h"
#include "controles.h"
#include "prompter.h"

#include <QApplication>
#include <QDateEdit>
#include <QTextBlock>

namespace {

// Each test stores its rows with Fila before opening the window, so the window and the search
// dialog built over it see those rows from the start.
class BuscarCitasPrueba : public BaseCitas {
protected:
    // Opens the window in view tipo with both dates on Sunday 13 December 2026. The tests use 0,
    // and 4 for the month view.
    std::unique_ptr<TFCitas> Abrir(int tipo) {
        return AbrirVentana(tipo, EncodeDate(2026, 12, 13), EncodeDate(2026, 12, 13));
    }
    // The spans of text with the red background in Nota.
    static QStringList Marcas(TFCitasBuscar& b) {
        // Walks every text block of Nota's document and collects the block text under each format
        // range whose background is red. For the row "Dentista: revisión. Llamar al dentista
        // antes." this gives {"Dentista", "dentista"}, in document order.
        QStringList marcas;
        for (QTextBlock bloque = Control<QTextEdit>(b, "Nota")->document()->begin();
             bloque.isValid(); bloque = bloque.next())
            for (const QTextLayout::FormatRange& r : bloque.textFormats())
                if (r.format.background().color() == QColor(Qt::red))
                    marcas << bloque.text().mid(r.start, r.length);
        return marcas;
    }
    // Kept as a member so it lives for the whole test; its Mostrados holds the messages a test
    // checks.
    TPrompterDePrueba prompter;
};

TEST_F(BuscarCitasPrueba, EncuentraEnTresAnyosYMarcaCadaCoincidencia) {
    // Four rows spread over 2025, 2026, 2027 and 2028, the last on a leap day. Only three contain
    // "dentista" in some case, so the 2026 "Compra semanal" row shows that non-matches are left
    // out.
    Fila(EncodeDate(2025, 3, 4) + EncodeTime(9, 15, 0), 1,
         QStringLiteral("Dentista: revisión. Llamar al dentista antes."));
    Fila(EncodeDate(2026, 12, 14) + EncodeTime(17, 0, 0), 1, QStringLiteral("Compra semanal"));
    Fila(EncodeDate(2027, 7, 20) + EncodeTime(8, 5, 30), 1, QStringLiteral("  DENTISTA  "));
    Fila(EncodeDate(2028, 2, 29) + EncodeTime(12, 0, 0), 1, QStringLiteral("el dentista"));
    // The window shows 13 December 2026, yet the panel counts all 4 appointments, so the search is
    // not limited to the dates on screen.
    auto v = Abrir(0);
    TFCitasBuscar b(*v);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Busqueda en Citas"));
    EXPECT_EQ(Control<QLabel>(b, "Panel")->text(), QStringLiteral(" Total: 4 cita(s)."));
    EXPECT_FALSE(Control<QTextEdit>(b, "Nota")->isEnabled());

    // A text made only of blanks lists nothing and leaves the result panel empty, as if nothing
    // had been typed.
    Control<QLineEdit>(b, "Busca")->setText(QStringLiteral("   "));
    Control<QPushButton>(b, "BotonBuscar")->click();
    EXPECT_EQ(Control<QListWidget>(b, "Lista")->count(), 0);
    EXPECT_TRUE(Control<QLabel>(b, "PanelResultado")->text().isEmpty());

    // Blanks around the word and mixed case still match. returnPressed runs the same search as the
    // button.
    Control<QLineEdit>(b, "Busca")->setText(QStringLiteral("  dEnTiStA "));
    emit Control<QLineEdit>(b, "Busca")->returnPressed();
    // Lines come in start order as day-month-year, hour:minute and weekday. 4 March 2025, 20 July
    // 2027 and 29 February 2028 are all Tuesdays, and the 30 seconds of 08:05:30 do not show.
    ASSERT_EQ(Control<QListWidget>(b, "Lista")->count(), 3);
    EXPECT_EQ(Control<QListWidget>(b, "Lista")->item(0)->text(),
              QStringLiteral("04-03-2025  09:15  martes"));
    EXPECT_EQ(Control<QListWidget>(b, "Lista")->item(1)->text(),
              QStringLiteral("20-07-2027  08:05  martes"));
    EXPECT_EQ(Control<QListWidget>(b, "Lista")->item(2)->text(),
              QStringLiteral("29-02-2028  12:00  martes"));
    EXPECT_EQ(Control<QLabel>(b, "PanelResultado")->text(),
              QStringLiteral(" Econtradas 3 cita(s)."));
    // Barra ends at 4, the number of stored appointments, not at the 3 matches.
    EXPECT_EQ(Control<QProgressBar>(b, "Barra")->value(), 4);

    // Picking a line loads that appointment's notes into Nota and marks both matches, each in its
    // own case.
    Control<QListWidget>(b, "Lista")->setCurrentRow(0);
    EXPECT_EQ(Control<QTextEdit>(b, "Nota")->toPlainText(),
              QStringLiteral("Dentista: revisión. Llamar al dentista antes."));
    EXPECT_EQ(Marcas(b), (QStringList{QStringLiteral("Dentista"), QStringLiteral("dentista")}));
    // The seconds of a stored start do not lose its line.
    Control<QListWidget>(b, "Lista")->setCurrentRow(1);
    // The blanks around DENTISTA stay in Nota, but only the word itself is marked.
    EXPECT_EQ(Control<QTextEdit>(b, "Nota")->toPlainText(), QStringLiteral("  DENTISTA  "));
    EXPECT_EQ(Marcas(b), QStringList{QStringLiteral("DENTISTA")});
}

// Both rows start at 10:30 on 20 December 2026 and give two identical lines. A line holds only the
// date and the minute, so picking the second one still shows the first row's notes.
TEST_F(BuscarCitasPrueba, DosCitasDelMismoMinutoMuestranLaPrimeraYUnaBorradaNada) {
    const TDateTime t = EncodeDate(2026, 12, 20) + EncodeTime(10, 30, 0);
    Fila(t, 1, QStringLiteral("Primera reunión"));
    Fila(t, 2, QStringLiteral("Segunda reunión"));
    auto v = Abrir(0);
    TFCitasBuscar b(*v);
    Control<QLineEdit>(b, "Busca")->setText(QStringLiteral("reunión"));
    b.IniciarBusqueda();
    ASSERT_EQ(Control<QListWidget>(b, "Lista")->count(), 2);
    Control<QListWidget>(b, "Lista")->setCurrentRow(1);
    EXPECT_EQ(Control<QTextEdit>(b, "Nota")->toPlainText(), QStringLiteral("Primera reunión"));
    // With the table emptied, picking a line finds no row and Nota is left empty.
    bd.ExecSQL(QStringLiteral("DELETE FROM Citas"));
    Control<QListWidget>(b, "Lista")->setCurrentRow(0);
    EXPECT_TRUE(Control<QTextEdit>(b, "Nota")->toPlainText().isEmpty());

    // ComienzoDeLinea reads the date and time at the head of a line. An impossible date such as 31
    // February gives no value, while a valid line gives t again, within 1e-9 of a day.
    EXPECT_FALSE(ComienzoDeLinea(QStringLiteral("31-02-2026  10:00  x")).has_value());
    EXPECT_NEAR(ComienzoDeLinea(QStringLiteral("20-12-2026  10:30  domingo")).value_or(0), t, 1e-9);
    // In "aAa" the match at 0 uses two characters, so only one "a" is left. The single result {0}
    // shows that the scan goes on after the end of each match, even though "Aa" at 1 would also
    // match regardless of case.
    EXPECT_EQ(Coincidencias(QStringLiteral("aAa"), QStringLiteral("aa")), QVector<int>{0});
}

// Starting in view 4, Return on a chosen line hides the dialog and moves the window to its day
// planner on 20 July 2027. The date box SelFecha and the label EtiFechaCita follow.
TEST_F(BuscarCitasPrueba, MostrarLlevaLaVentanaAlDiaDeLaCitaDesdeLaVistaMensual) {
    Fila(EncodeDate(2027, 7, 20) + EncodeTime(8, 0, 0), 1, QStringLiteral("Viaje"));
    auto v = Abrir(4);
    TFCitasBuscar b(*v);
    // The dialog is shown first, so the later check that isVisible is false means the dialog
    // really closed.
    b.show();
    Control<QLineEdit>(b, "Busca")->setText(QStringLiteral("viaje"));
    b.IniciarBusqueda();
    Control<QListWidget>(b, "Lista")->setCurrentRow(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Control<QListWidget>(b, "Lista"), &enter);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(v->PlannerActivo, v->PlannerDia);
    EXPECT_TRUE(v->PlannerDia->isVisible());
    EXPECT_EQ(DateOf(v->PlannerDia->Fecha()), EncodeDate(2027, 7, 20));
    EXPECT_EQ(v->findChild<QDateEdit*>(QStringLiteral("SelFecha"))->date(), QDate(2027, 7, 20));
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("EtiFechaCita"))->text(),
              QStringLiteral("20 de julio de 2027"));
}

} // namespace
