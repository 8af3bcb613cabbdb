/*
 * Checks two things. First, a skin survives the trip through its saved text, and data that is not
 * a skin is rejected. Second, the message box follows the current skin: its named buttons, its
 * default and escape answers, framed or frameless borders, and a width that follows the text. Each
 * modal box is answered by a zero-delay timer queued before the call that opens it. The timer
 * fires only once the box's own event loop is running.
 */
#include "cajamensaje.h"
#include "prompter.h"
#include "skin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
TSkinData Ejemplo() {
    TSkinData s;
    s.Nombre = QStringLiteral("Océano");
    // The "[x]" line looks like a section header in the saved form, so it tests that the style
    // sheet is kept whole.
    s.HojaEstilo = QStringLiteral("QPushButton { color: #123456; }\n[x] { }\n");
    s.ColorBoton = 0x00112233;
    s.ColorTitulo = clNavy;
    return s;
}

// Answers the modal box that opens next by clicking the button with that objectName.
void PulsarAlAbrir(const QString& boton) {
    // The zero delay defers the click until the box opens and its loop processes timers. A failed
    // ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [boton] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        auto* b = m->findChild<QPushButton*>(boton);
        ASSERT_NE(b, nullptr) << boton.toStdString();
        b->click();
    });
}
} // namespace

TEST(Skin, GuardarYCargar) {
    const TSkinData s = Ejemplo();
    TSkinData l;
    // Set before loading so the test can show that Cargar does not overwrite this field.
    l.BordesSkinables = false;
    ASSERT_TRUE(TSkinData::Cargar(s.Guardar(), l));
    EXPECT_EQ(l.Nombre, s.Nombre);
    EXPECT_EQ(l.HojaEstilo, s.HojaEstilo); // a "[...]" inside the style sheet stays
    EXPECT_EQ(l.ColorBoton, 0x00112233);
    EXPECT_EQ(l.ColorTitulo, clNavy);
    // Ejemplo never sets the text colour, so it must come back as the default.
    EXPECT_EQ(l.ColorTexto, TSkinData().ColorTexto);
    EXPECT_FALSE(l.BordesSkinables); // the user's setting, not the skin's

    // Colour names and unknown keys; a bad colour keeps its default.
    ASSERT_TRUE(
        TSkinData::Cargar("[Skin Zentilo]\nColor Texto=clRed\nOtra=1\nColor Boton=verde\n", l));
    // A colour given by name is read. The unknown key Otra is ignored rather than failing the
    // load.
    EXPECT_EQ(l.ColorTexto, clRed);
    // The bad value "verde" and the missing style sheet leave defaults, not what the previous load
    // put in l. So fields absent from the data are reset.
    EXPECT_EQ(l.ColorBoton, TSkinData().ColorBoton);
    EXPECT_TRUE(l.HojaEstilo.isEmpty());
}

TEST(Skin, DatosQueNoSonUnSkin) {
    TSkinData l = Ejemplo();
    QString error;
    // The inputs are empty data, an image header, a key with no section header, and a 2 MiB block.
    // Each must fail with a message.
    for (const QByteArray& d : {QByteArray(), QByteArray("\x89PNG\r\n"), QByteArray("Nombre=x\n"),
                                QByteArray(2 * 1024 * 1024, 'a')}) {
        EXPECT_FALSE(TSkinData::Cargar(d, l, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(l.Nombre, Ejemplo().Nombre); // untouched
    }
}

TEST(CajaMensaje, BotonesYSkin) {
    EstablecerSkin(Ejemplo());
    TCajaMensaje m(QStringLiteral("¿Guardar los cambios?"), TTipoMensaje::Pregunta,
                   TBotones::SiNoCancelar, TRespuesta::No);
    // The box and its parts are found by objectName. The buttons are named "Boton" plus the
    // answer, as BotonCancelar here and BotonSi below.
    EXPECT_EQ(m.objectName(), QStringLiteral("M"));
    EXPECT_EQ(m.findChild<QLabel*>(QStringLiteral("Texto"))->text(),
              QStringLiteral("¿Guardar los cambios?"));
    ASSERT_NE(m.Boton(TRespuesta::Si), nullptr);
    EXPECT_EQ(m.Boton(TRespuesta::Si)->text(), QStringLiteral("Sí"));
    EXPECT_EQ(m.Boton(TRespuesta::Cancelar)->objectName(), QStringLiteral("BotonCancelar"));
    // SiNoCancelar has no Aceptar button, so asking for it gives null.
    EXPECT_EQ(m.Boton(TRespuesta::Aceptar), nullptr);
    EXPECT_TRUE(m.Boton(TRespuesta::No)->isDefault());
    EXPECT_TRUE(m.styleSheet().contains(QStringLiteral("#123456")));
    // Skinned borders: no system frame, our own title bar.
    EXPECT_TRUE(m.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NE(m.findChild<QLabel*>(QStringLiteral("Titulo")), nullptr);

    TSkinData sinBordes = Ejemplo();
    sinBordes.BordesSkinables = false;
    EstablecerSkin(sinBordes);
    TCajaMensaje n(QStringLiteral("x"), TTipoMensaje::Aviso, TBotones::Aceptar,
                   TRespuesta::Aceptar);
    // With skinned borders turned off, the box keeps the system frame and builds no Titulo label.
    EXPECT_FALSE(n.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(n.findChild<QLabel*>(QStringLiteral("Titulo")), nullptr);
}

// The program's own lines stay whole: the box is as wide as its longest line, and never wider
// than an 800x600 screen holds; a longer line wraps.
TEST(CajaMensaje, LasLineasDelProgramaNoSeParten) {
    EstablecerSkin(Ejemplo());
    const QStringList lineas{QStringLiteral("Se ha producido un error intentando compactar"),
                             QStringLiteral("la base de datos. Si Zentilo está abierto,"),
                             QStringLiteral("cierrelo antes de compactar.")};
    // The lines are joined with "\r\n". Each break must count as one break, or extra empty lines
    // would push the height past three lines.
    TCajaMensaje m(lineas.join(QStringLiteral("\r\n")), TTipoMensaje::Error, TBotones::Aceptar,
                   TRespuesta::Aceptar);
    m.show();
    QApplication::processEvents();
    auto* texto = m.findChild<QLabel*>(QStringLiteral("Texto"));
    const int alto = texto->fontMetrics().lineSpacing();
    // Three lines drawn, not five or six.
    EXPECT_LT(texto->height(), 4 * alto) << texto->width();
    for (const QString& l : lineas)
        EXPECT_GE(texto->contentsRect().width(), texto->fontMetrics().horizontalAdvance(l))
            << l.toStdString();
    TCajaMensaje larga(
        QString(400, QLatin1Char('x')).replace(QRegularExpression("(x{9})x"), "\\1 "),
        TTipoMensaje::Aviso, TBotones::Aceptar, TRespuesta::Aceptar);
    larga.show();
    QApplication::processEvents();
    EXPECT_LE(larga.frameGeometry().width(), 800);
}

// A text asked in a small box keeps its caption whole beside the title bar's buttons.
TEST(CajaMensaje, LaPeticionDeTextoMuestraSuTituloEntero) {
    TPrompterDialogos d;
    int ancho = 0;
    QString titulo;
    // Runs once the request's box is modal. It records the box's width and title, then closes it
    // without an answer.
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        ancho = m->width();
        titulo = m->windowTitle();
        m->close();
    });
    QString valor = QStringLiteral("x");
    EXPECT_FALSE(d.PedirTexto(QStringLiteral("Nuevo Password"), QStringLiteral("Password:"), valor,
                              true, nullptr));
    // Closing the box cancels the request, so the caller's value is left unchanged.
    EXPECT_EQ(valor, QStringLiteral("x"));
    EXPECT_EQ(titulo, QStringLiteral("Nuevo Password"));
    QFont negrita = QApplication::font();
    negrita.setBold(true);
    negrita.setPointSizeF(negrita.pointSizeF() * 1.2);
    // The title is measured in a bold font 1.2 times the application's size, plus 150 pixels. The
    // box must be at least that wide.
    EXPECT_GE(ancho, QFontMetrics(negrita).horizontalAdvance(titulo) + 150);
}

TEST(CajaMensaje, ElPrompterDeDialogosLaMuestra) {
    EstablecerSkin(Ejemplo());
    TPrompterDialogos d;
    PulsarAlAbrir(QStringLiteral("BotonSi"));
    // The default answer is No, but the click on BotonSi must be the answer returned.
    EXPECT_EQ(d.Mensaje(QStringLiteral("¿Borrar?"), TTipoMensaje::Pregunta, TBotones::SiNo,
                        TRespuesta::No, nullptr),
              TRespuesta::Si);
}

// A box left without a button, by Escape or by closing it (the title bar, the end of the
// session), answers its escape button whatever its default: a question never becomes a Yes.
TEST(CajaMensaje, CerradaSinBotonContestaNoOCancelar) {
    EstablecerSkin(Ejemplo());
    struct Caso {
        TBotones botones;
        TRespuesta porDefecto;
        TRespuesta escape;
    };
    // Each row lists a button set, a default answer, and the answer expected on leaving. That
    // answer is No when only Yes and No are offered, Cancelar when a Cancel button exists, and
    // Aceptar when it is the only button.
    const Caso casos[] = {
        {TBotones::SiNo, TRespuesta::Si, TRespuesta::No},
        {TBotones::SiNo, TRespuesta::No, TRespuesta::No},
        {TBotones::SiNoCancelar, TRespuesta::Si, TRespuesta::Cancelar},
        {TBotones::AceptarCancelar, TRespuesta::Aceptar, TRespuesta::Cancelar},
        {TBotones::Aceptar, TRespuesta::Aceptar, TRespuesta::Aceptar},
    };
    TPrompterDialogos d;
    for (const Caso& c : casos) {
        // Each case runs twice: once with an Escape key press sent to the box, and once by closing
        // it directly.
        for (const bool tecla : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(c.botones) << " " << tecla);
            QTimer::singleShot(0, [tecla] {
                QWidget* m = QApplication::activeModalWidget();
                ASSERT_NE(m, nullptr);
                if (tecla) {
                    QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(m, &pulsada);
                } else {
                    m->close();
                }
            });
            EXPECT_EQ(d.Mensaje(QStringLiteral("¿Borrar?"), TTipoMensaje::Pregunta, c.botones,
                                c.porDefecto, nullptr),
                      c.escape);
        }
    }
}
