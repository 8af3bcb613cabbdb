/*
 * Checks the scripted and automatic prompters that stand in for dialogs. The scripted one hands
 * out answers, file texts and filters from its lists in the order given, and records each title or
 * question it is asked with. The automatic one answers a message box with its default button and
 * leaves texts and files unchosen.
 */
#include "prompter.h"

#include <gtest/gtest.h>

TEST(Prompter, GuionRespondeEnOrdenYRegistraLosTextos) {
    // While p lives, calls through Prompter() are answered from p's script, as the expectations
    // below show.
    TPrompterDePrueba p;
    p->Respuestas = {TRespuesta::No};
    p->Textos = {QStringLiteral("/tmp/x.pdf")};
    EXPECT_FALSE(Prompter().Preguntar(QStringLiteral("¿Borrar?")));
    // Without scripted answers the default button wins.
    EXPECT_TRUE(Prompter().Preguntar(QStringLiteral("¿Seguro?"), true));
    EXPECT_EQ(Prompter().FicheroGuardar(QStringLiteral("Guardar"), {}, {}),
              QStringLiteral("/tmp/x.pdf"));
    QString v;
    // The only text was taken by FicheroGuardar, so this request finds none left and fails.
    EXPECT_FALSE(Prompter().PedirTexto(QStringLiteral("Password"), {}, v, true));
    // Every request is logged in call order, whether scripted or answered by default.
    EXPECT_EQ(p->Mostrados, (QStringList{QStringLiteral("¿Borrar?"), QStringLiteral("¿Seguro?"),
                                         QStringLiteral("Guardar"), QStringLiteral("Password")}));
}

TEST(Prompter, AutomaticoContestaConElBotonPorDefecto) {
    TPrompterAutomatico a;
    EXPECT_EQ(a.Mensaje(QStringLiteral("x"), TTipoMensaje::Pregunta, TBotones::SiNoCancelar,
                        TRespuesta::Cancelar, nullptr),
              TRespuesta::Cancelar);
    QString v = QStringLiteral("antes");
    // Declining to ask, it returns false and leaves the caller's value as it was.
    EXPECT_FALSE(a.PedirTexto(QStringLiteral("t"), QStringLiteral("e"), v, false, nullptr));
    EXPECT_EQ(v, QStringLiteral("antes"));
}

// The filter left chosen comes back with the file; unscripted, the caller's default stays.
TEST(Prompter, FicheroConElFiltroElegido) {
    TPrompterDePrueba p;
    p->Textos = {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")};
    p->Filtros = {QStringLiteral("OEM (*.txt)")};
    QString filtro = QStringLiteral("Texto (*.txt)");
    EXPECT_EQ(Prompter().FicheroAbrirConFiltro(QStringLiteral("Abrir"), {}, {}, filtro),
              QStringLiteral("/tmp/a.txt"));
    // The scripted filter replaces the one the caller passed in.
    EXPECT_EQ(filtro, QStringLiteral("OEM (*.txt)"));
    filtro = QStringLiteral("Texto (*.txt)");
    EXPECT_EQ(Prompter().FicheroAbrirConFiltro(QStringLiteral("Abrir"), {}, {}, filtro),
              QStringLiteral("/tmp/b.txt"));
    // The filter list is now used up, so filtro keeps the value set just above.
    EXPECT_EQ(filtro, QStringLiteral("Texto (*.txt)"));
    TPrompterAutomatico a;
    EXPECT_TRUE(a.FicheroAbrirConFiltro(QStringLiteral("Abrir"), {}, {}, filtro).isEmpty());
}
