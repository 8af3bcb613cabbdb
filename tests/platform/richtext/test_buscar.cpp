/*
 * Exercises the find and replace functions on a QTextEdit and the dialog built on them. Each case
 * sets the text and caret with Poner, calls BuscarTexto, ReemplazarTexto or ReemplazarTodo, and
 * then checks the selection, caret and text. The TOpcionesBusqueda fields, in the order these
 * calls fill them, are case match, whole word and downward search. The last test drives
 * TFBuscarTexto through its named child widgets and reads the messages recorded by the test
 * prompter.
 */
#include "BuscarTexto.h"
#include "UBuscarTexto.h"
#include "prompter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The editor holding texto with the caret at desde.
void Poner(QTextEdit& e, const QString& texto, int desde) {
    // setPlainText leaves the caret at the start, so the caret is placed afterwards; desde must
    // lie between 0 and the text length.
    e.setPlainText(texto);
    QTextCursor c = e.textCursor();
    c.setPosition(desde);
    e.setTextCursor(c);
}

} // namespace

TEST(BuscarTexto, OpcionesDeLaBusqueda) {
    const QString texto = QStringLiteral("Casa casa casamiento CASA");
    struct Caso {
        const char* nombre;
        TOpcionesBusqueda op;
        int desde;
        int inicio; // -1: not found
    };
    // Positions in texto are Casa 0, casa 5, casamiento 10 and CASA 21, with length 25. Downward
    // from 1, the hit at 0 is already behind the caret, so the match is 5. With case match from
    // 21, only CASA is left and it fails. Whole word from 9 skips casamiento and finds CASA at 21.
    // Upward from 20, the nearest earlier hit is inside casamiento at 10. Upward with case match
    // from 25 passes over CASA and stops at 10.
    const Caso casos[] = {
        {"abajo sin distinguir", {false, false, true}, 1, 5},
        {"distingue mayúsculas", {true, false, true}, 21, -1},
        {"palabra entera salta casamiento", {false, true, true}, 9, 21},
        {"hacia arriba", {false, false, false}, 20, 10},
        {"arriba desde el principio", {false, false, false}, 0, -1},
        {"arriba con mayúsculas", {true, false, false}, 25, 10},
    };
    QTextEdit e;
    for (const Caso& c : casos) {
        Poner(e, texto, c.desde);
        const bool hallado = BuscarTexto(e, QStringLiteral("casa"), c.op);
        EXPECT_EQ(hallado, c.inicio >= 0) << c.nombre;
        if (hallado) {
            EXPECT_EQ(e.textCursor().selectionStart(), c.inicio) << c.nombre;
            // The selection is compared in lower case because the matched text keeps its own
            // capitals, such as Casa or CASA.
            EXPECT_EQ(e.textCursor().selectedText().toLower(), QStringLiteral("casa")) << c.nombre;
        } else {
            // A failed search keeps the caret where it was and leaves nothing selected.
            EXPECT_FALSE(e.textCursor().hasSelection()) << c.nombre;
            EXPECT_EQ(e.textCursor().position(), c.desde) << c.nombre;
        }
    }
}

TEST(BuscarTexto, ReemplazarSoloLoQueCoincideYSeguir) {
    QTextEdit e;
    Poner(e, QStringLiteral("uno Uno uno"), 0);
    // The fields in order are case match on, whole word off and downward search.
    const TOpcionesBusqueda mayus{true, false, true};
    // Nothing selected: the first press only finds.
    ASSERT_TRUE(ReemplazarTexto(e, QStringLiteral("uno"), QStringLiteral("dos"), mayus));
    EXPECT_EQ(e.textCursor().selectionStart(), 0);
    EXPECT_EQ(e.toPlainText(), QStringLiteral("uno Uno uno"));
    // Replaces and goes on to the next one of the same case, skipping "Uno".
    EXPECT_TRUE(ReemplazarTexto(e, QStringLiteral("uno"), QStringLiteral("dos"), mayus));
    EXPECT_EQ(e.toPlainText(), QStringLiteral("dos Uno uno"));
    // After the replacement at 0 the search continues from the caret and reaches the lowercase uno
    // at 8.
    EXPECT_EQ(e.textCursor().selectionStart(), 8);
    // False means no further match was found, but the replacement at 8 is still made, as the next
    // check shows.
    EXPECT_FALSE(ReemplazarTexto(e, QStringLiteral("uno"), QStringLiteral("dos"), mayus));
    EXPECT_EQ(e.toPlainText(), QStringLiteral("dos Uno dos"));
    // A selection that is not the find text is left alone.
    e.selectAll();
    ReemplazarTexto(e, QStringLiteral("Uno"), QStringLiteral("x"), mayus);
    EXPECT_EQ(e.toPlainText(), QStringLiteral("dos Uno dos"));
}

TEST(BuscarTexto, ReemplazarTodoEnAmbasDireccionesTermina) {
    struct Caso {
        bool abajo, mayusculas;
        const char* resultado;
        int cuenta;
    };
    // The replacement holds the find text: searching upwards must not find it again.
    for (const Caso& c :
         {Caso{true, false, "[ab] [ab] x [ab]", 3}, Caso{false, false, "[ab] [ab] x [ab]", 3},
          Caso{true, true, "[ab] AB x [ab]", 2}}) {
        QTextEdit e;
        // A downward search starts at 0 and an upward one at 10, the end of the text. Without case
        // match, ab, AB and ab give 3 replacements; with case match AB stays, giving 2.
        Poner(e, QStringLiteral("ab AB x ab"), c.abajo ? 0 : 10);
        const int n = ReemplazarTodo(e, QStringLiteral("ab"), QStringLiteral("[ab]"),
                                     {c.mayusculas, false, c.abajo});
        EXPECT_EQ(n, c.cuenta);
        EXPECT_EQ(e.toPlainText(), QLatin1String(c.resultado));
        // One undo step brings every occurrence back.
        e.undo();
        EXPECT_EQ(e.toPlainText(), QStringLiteral("ab AB x ab"));
    }
    QTextEdit soloLectura;
    Poner(soloLectura, QStringLiteral("ab"), 0);
    soloLectura.setReadOnly(true);
    // Empty braces give default options. A read-only editor gets no replacement, and the count is
    // 0.
    EXPECT_EQ(ReemplazarTodo(soloLectura, QStringLiteral("ab"), QStringLiteral("x"), {}), 0);
    EXPECT_EQ(soloLectura.toPlainText(), QStringLiteral("ab"));
}

TEST(BuscarTexto, ElDialogoEmpiezaConLaSeleccionYAvisaSiNoHalla) {
    TPrompterDePrueba prompter;
    QTextEdit e;
    e.setPlainText(QStringLiteral("primera línea\nsegunda"));
    e.selectAll();
    // Only the first line of the selection becomes the initial find text.
    EXPECT_EQ(TextoBuscadoInicial(e), QStringLiteral("primera línea"));
    // Passing true opens the dialog in replace mode, which sets the title and keeps
    // BotonReemplazar visible.
    TFBuscarTexto d(e, true);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Reemplazar texto"));
    d.Abrir(e);
    auto* buscar = d.findChild<QLineEdit*>(QStringLiteral("TextoBuscar"));
    EXPECT_EQ(buscar->text(), QStringLiteral("primera línea"));
    buscar->setText(QStringLiteral("segunda"));
    d.findChild<QLineEdit*>(QStringLiteral("TextoReemplazar"))->setText(QStringLiteral("2ª"));
    // Moving the caret to the start places segunda ahead of the downward replace-all.
    e.moveCursor(QTextCursor::Start);
    d.findChild<QPushButton*>(QStringLiteral("BotonReemplazarTodo"))->click();
    EXPECT_EQ(e.toPlainText(), QStringLiteral("primera línea\n2ª"));
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
    // segunda was replaced above, so this search fails and produces one message naming the text
    // that was sought.
    d.findChild<QPushButton*>(QStringLiteral("BotonBuscar"))->click();
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgTextoNoEncontrado + QStringLiteral("segunda")});
    EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("BotonReemplazar"))->isHidden());
    TFBuscarTexto solo(e, false);
    EXPECT_EQ(solo.windowTitle(), QStringLiteral("Buscar texto"));
    EXPECT_TRUE(solo.findChild<QPushButton*>(QStringLiteral("BotonReemplazar"))->isHidden());
}
