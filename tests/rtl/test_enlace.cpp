/*
 * Exercises the link label TEnlace, the phone helper Llamar and the edit control TvdrEdit. The
 * AbridorDePrueba fixture swaps the desktop URL opener for a lambda that records each address, so
 * no test opens anything for real. TearDown restores the opener by passing nullptr. The edit tests
 * drive TvdrEdit with key presses and releases via the shared Teclear helper and the local Tecla,
 * then check its text and where the focus lands.
 */
#include "entorno.h"
#include "vdredit.h"
#include "vdrenlace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

using prueba::Teclear;
// Every address the desktop was asked to open.
class AbridorDePrueba : public ::testing::Test {
protected:
    void SetUp() override {
        // Returning true reports every open as successful.
        UsarAbridorUrl([this](const QUrl& u) {
            abiertas << u.toString();
            return true;
        });
    }
    void TearDown() override { UsarAbridorUrl(nullptr); }
    QStringList abiertas;
};

void Tecla(QWidget* w, int key) {
    // Sends the press and the release directly, because the edit acts on key release.
    QKeyEvent pulsar(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsar);
    QKeyEvent soltar(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &soltar);
}
} // namespace

TEST_F(AbridorDePrueba, LlamarPideUnaDireccionTel) {
    // Only '+' and digits reach the tel: address, so the spaces, dashes and "; rm" are dropped.
    // Text with no digits opens nothing, yet Llamar still returns true.
    EXPECT_TRUE(Llamar(QStringLiteral("+34 91-555 12 34; rm")));
    EXPECT_TRUE(Llamar(QStringLiteral("sin número")));
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("tel:+34915551234")});
}

TEST_F(AbridorDePrueba, TEnlaceSoloAbreWebYCorreo) {
    TEnlace e;
    EXPECT_EQ(e.font().pointSize(), 8);
    EXPECT_TRUE(e.font().underline());
    EXPECT_EQ(e.cursor().shape(), Qt::PointingHandCursor);
    struct Caso {
        const char* texto;
        const char* abre; // empty: nothing
    };
    const std::vector<Caso> casos = {
        {"", ""},
        {"   ", ""},
        {" www.veldrom.es ", "http://www.veldrom.es"},
        {"https://ejemplo.es/a?b=1", "https://ejemplo.es/a?b=1"},
        {"ftp://ftp.ejemplo.es/f", "ftp://ftp.ejemplo.es/f"},
        {"mailto:ana@ejemplo.es", "mailto:ana@ejemplo.es"},
        {"file:///bin/sh", ""},
        {"/usr/bin/xterm", ""},
        {"C:\\Windows\\calc.exe", ""},
        {"javascript:alert(1)", ""},
        {"smb://servidor/compartido", ""},
    };
    for (const Caso& c : casos) {
        abiertas.clear();
        e.setText(QString::fromUtf8(c.texto));
        e.Click();
        const QStringList esperado =
            *c.abre ? QStringList{QString::fromUtf8(c.abre)} : QStringList{};
        EXPECT_EQ(abiertas, esperado) << c.texto;
    }
    abiertas.clear();
    // With Tipo set to EMAIL, a plain address is opened with "mailto:". A real press and release
    // emit clicked once.
    e.Tipo = EMAIL;
    e.setText(QStringLiteral("ana@ejemplo.es"));
    int clics = 0;
    QObject::connect(&e, &TEnlace::clicked, [&] { ++clics; });
    e.resize(100, 20);
    QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QMouseEvent soltar(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &pulsar);
    QApplication::sendEvent(&e, &soltar);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("mailto:ana@ejemplo.es")});
}

TEST(VdrEdit, NumericoConLimitesAlSoltarLaTecla) {
    // The limits apply on each key release. Trace of "2-a0x": '2' is kept; '-', 'a' and 'x' are
    // refused; '0' makes "20", which is clamped to 12. A lone "0" rises to the minimum 1.
    TvdrEdit e;
    e.SetNumerico(true);
    e.ValorMinimo = 1;
    e.ValorMaximo = 12;
    Teclear(&e, QStringLiteral("2-a0x"));
    EXPECT_EQ(e.text(), QStringLiteral("12"));
    e.clear();
    Teclear(&e, QStringLiteral("0"));
    EXPECT_EQ(e.text(), QStringLiteral("1"));
    e.clear();
    Teclear(&e, QStringLiteral("7"));
    EXPECT_EQ(e.text(), QStringLiteral("7"));

    TvdrEdit libre;
    Teclear(&libre, QStringLiteral("a-1"));
    EXPECT_EQ(libre.text(), QStringLiteral("a-1"));
    // The own event comes first and can drop or change the key.
    libre.clear();
    // The handler receives the character by reference. Setting it to a null QChar drops the key,
    // and assigning another character replaces it.
    libre.OnKeyPress = [](QObject*, QChar& c) {
        if (c == QLatin1Char('x'))
            c = QChar();
        else if (c == QLatin1Char('a'))
            c = QLatin1Char('b');
    };
    Teclear(&libre, QStringLiteral("xay"));
    EXPECT_EQ(libre.text(), QStringLiteral("by"));
}

TEST(VdrEdit, IntroYLongitudMaximaPasanAlSiguienteControl) {
    QWidget w;
    auto* capa = new QVBoxLayout(&w);
    auto* a = new TvdrEdit;
    auto* b = new TvdrEdit;
    auto* c = new TvdrEdit;
    capa->addWidget(a);
    capa->addWidget(b);
    capa->addWidget(c);
    w.show();
    // The window must be active for hasFocus to report true.
    QApplication::setActiveWindow(&w);
    a->setFocus();
    ASSERT_TRUE(a->hasFocus());
    int teclaVista = 0;
    a->OnKeyUp = [&](QObject*, int& k, Qt::KeyboardModifiers) { teclaVista = k; };
    // Return runs OnKeyUp with the key and then moves the focus to the next control in the layout.
    Tecla(a, Qt::Key_Return);
    EXPECT_EQ(teclaVista, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    // With AutoCompletar on and a maximum length of 3, the third character moves the focus on.
    b->AutoCompletar = true;
    b->setMaxLength(3);
    Teclear(b, QStringLiteral("ab"));
    EXPECT_TRUE(b->hasFocus());
    Teclear(b, QStringLiteral("c"));
    EXPECT_TRUE(c->hasFocus());
}
