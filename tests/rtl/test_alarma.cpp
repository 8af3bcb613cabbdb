/*
 * Tests for two parts. TVDRAlarm fires hour, day, month and year callbacks when its check sees the
 * clock cross those boundaries. TVDRForm turns its owner window into a frameless picture form that
 * the mouse drags by its body and that snaps to the screen edges. The alarm fixture swaps the
 * alarm's Reloj for a settable time and calls Comprobar directly, so no real timer has to tick.
 * The window tests drive the form with direct mouse calls and read back its position, window flags
 * and grabbed pixels.
 */
#include "vdralarma.h"
#include "vdrformimagen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

namespace {
// Owns an alarm and a faked clock. Each callback appends its event name to eventos, so the tests
// can compare both the order and the count of firings as one list.
struct TAlarmaDePrueba {
    TVDRAlarm alarma;
    QDateTime ahora;
    QStringList eventos;

    explicit TAlarmaDePrueba(const QDateTime& inicio) : ahora(inicio) {
        alarma.Reloj = [this] { return ahora; };
        alarma.OnHourChange = [this](QObject* s) { Anotar(QStringLiteral("hora"), s); };
        alarma.OnDayChange = [this](QObject* s) { Anotar(QStringLiteral("dia"), s); };
        alarma.OnMonthChange = [this](QObject* s) { Anotar(QStringLiteral("mes"), s); };
        alarma.OnYearChange = [this](QObject* s) { Anotar(QStringLiteral("anyo"), s); };
    }
    void Anotar(const QString& e, QObject* s) {
        // Records "?" when the sender is not this alarm, so comparing the names also checks that
        // every callback receives the alarm itself as its sender.
        eventos << (s == &alarma ? e : QStringLiteral("?"));
    }
    // Advances the faked clock and runs the 5-s check.
    void Pasar(int segundos) {
        ahora = ahora.addSecs(segundos);
        alarma.Comprobar();
    }
};

// Builds a local date-time from its parts; month and day count from 1, as in QDate.
QDateTime Momento(int a, int m, int d, int h, int n, int s) {
    return QDateTime(QDate(a, m, d), QTime(h, n, s));
}
} // namespace

TEST(Alarma, MedianocheDisparaHoraYDiaUnaSolaVez) {
    TAlarmaDePrueba p(Momento(2024, 3, 14, 23, 59, 58));
    EXPECT_FALSE(p.alarma.Active());
    p.alarma.SetActive(true);
    // Activation starts the internal timer with a 5000 ms period, the same 5-second step that
    // Pasar uses.
    EXPECT_TRUE(p.alarma.Temporizador().isActive());
    EXPECT_EQ(p.alarma.Temporizador().interval(), 5000);
    // The clock starts at 23:59:58, so this check sees 23:59:59 and no boundary has been crossed
    // yet.
    p.Pasar(1);
    EXPECT_TRUE(p.eventos.isEmpty());
    p.Pasar(5); // 00:00:04
    EXPECT_EQ(p.eventos, QStringList({QStringLiteral("hora"), QStringLiteral("dia")}));
    // The later checks stay within the new hour, so each boundary fires only once.
    p.Pasar(5);
    p.Pasar(5);
    EXPECT_EQ(p.eventos.size(), 2);
}

TEST(Alarma, FinDeAnyoDisparaLosCuatroEnOrden) {
    TAlarmaDePrueba p(Momento(2024, 12, 31, 23, 59, 58));
    p.alarma.SetActive(true);
    // From 23:59:58 on 31 December, one step lands at 00:00:04 on 1 January and fires all four
    // callbacks, from the smallest unit to the largest.
    p.Pasar(5);
    EXPECT_EQ(p.eventos, QStringList({QStringLiteral("hora"), QStringLiteral("dia"),
                                      QStringLiteral("mes"), QStringLiteral("anyo")}));
}

TEST(Alarma, InactivaNoDisparaYAlActivarseTomaLaHoraDeNuevo) {
    TAlarmaDePrueba p(Momento(2024, 3, 14, 22, 0, 0));
    // While the alarm is inactive, three hours pass and cross midnight without any callback.
    p.Pasar(3 * 3600);
    EXPECT_TRUE(p.eventos.isEmpty());
    p.alarma.SetActive(true); // samples 01:00 of the next day
    // Activation took 01:00 as the reference, so a step within the same hour fires nothing; the
    // old 22:00 time was not kept.
    p.Pasar(5);
    EXPECT_TRUE(p.eventos.isEmpty());
    p.alarma.SetActive(false);
    // Deactivation also stops the timer.
    EXPECT_FALSE(p.alarma.Temporizador().isActive());
    p.Pasar(3600);
    EXPECT_TRUE(p.eventos.isEmpty());
}

TEST(Alarma, UnManejadorQueLiberaLaAlarmaNoRompeNada) {
    auto* a = new TVDRAlarm;
    QDateTime ahora = Momento(2024, 12, 31, 23, 59, 59);
    int llamadas = 0;
    a->Reloj = [&] { return ahora; };
    a->OnHourChange = [&](QObject* s) {
        ++llamadas;
        // Deletes the alarm from inside its own check.
        delete s;
    };
    a->OnDayChange = [&](QObject*) { ++llamadas; };
    a->SetActive(true);
    ahora = ahora.addSecs(5);
    a->Comprobar();
    // Only the hour callback ran, although 23:59:59 to 00:00:04 on 31 December also crosses day,
    // month and year; the check must stop once its object is gone.
    EXPECT_EQ(llamadas, 1);
}

namespace {
// A 200x100 window with a TVDRForm, shown at (x, y).
struct TVentanaImagen {
    // The owner window; vdr is its child, so destroying form also destroys vdr.
    QWidget form;
    TVDRForm* vdr;
    TVentanaImagen(int x, int y) {
        form.resize(200, 100);
        // Local subtracts form.pos(), which matches the window's inner origin only while there is
        // no frame.
        form.setWindowFlag(Qt::FramelessWindowHint); // as once its picture is painted
        vdr = new TVDRForm(&form);
        form.move(x, y);
        form.show();
    }
    // The mouse at a screen point, in the form's own coordinates as it stands now.
    QPoint Local(QPoint global) const { return global - form.pos(); }
};
} // namespace

TEST(FormImagen, ElPropietarioDebeSerUnFormulario) {
    QWidget ventana;
    auto* hijo = new QWidget(&ventana);
    // Only a top-level window is accepted as owner; a child widget or null throws
    // std::invalid_argument.
    EXPECT_THROW(TVDRForm{hijo}, std::invalid_argument);
    EXPECT_THROW(TVDRForm{nullptr}, std::invalid_argument);
}

TEST(FormImagen, ElBordeIzquierdoSePegaYSeSueltaAMasDeVeintePixeles) {
    TVentanaImagen v(100, 200);
    const QPoint pulsado(150, 250); // 50,50 inside the form
    v.vdr->FormMouseDown(Qt::LeftButton, v.Local(pulsado));
    // The mouse moves 40 pixels left, so the form moves from 100 to 60, and y stays at 200.
    v.vdr->FormMouseMove(v.Local(pulsado + QPoint(-40, 0))); // left edge at 60: free
    EXPECT_EQ(v.form.pos(), QPoint(60, 200));
    // The form follows the mouse, so its position inside the form is the press point again.
    v.vdr->FormMouseMove(v.Local(QPoint(110 - 48, 250))); // left edge would land at 12
    // The mouse at screen x 62, minus the 50-pixel press offset, gives 12, which is within 20
    // pixels of the screen's left side, so the form snaps to 0.
    EXPECT_EQ(v.form.pos(), QPoint(0, 200));
    // Up to 20 pixels from the press point inside the form, it stays at 0.
    for (int d : {-20, -12, 15, 20}) {
        // With the form at 0, local x 50 + d means the mouse is d pixels from the press point; the
        // form stays at 0 for every d from -20 to 20.
        v.vdr->FormMouseMove(v.Local(QPoint(50 + d, 250)));
        EXPECT_EQ(v.form.x(), 0) << d;
    }
    v.vdr->FormMouseMove(v.Local(QPoint(50 + 21, 250)));
    // One pixel past the limit releases the form, so its left edge follows to 21.
    EXPECT_EQ(v.form.x(), 21);
    v.vdr->FormMouseUp(Qt::LeftButton, v.Local(QPoint(71, 250)));
    v.vdr->FormMouseMove(v.Local(QPoint(10, 250)));
    EXPECT_EQ(v.form.x(), 21); // no button, no drag
}

TEST(FormImagen, LosBordesDerechoEInferiorSePeganALaPantalla) {
    TVentanaImagen v(300, 200);
    const QRect pantalla = v.form.screen()->geometry();
    v.vdr->FormMouseDown(Qt::LeftButton, QPoint(10, 10));
    // Move so the right edge lands 10 pixels short of the screen's and the bottom 15 beyond.
    const int dx = pantalla.width() - 10 - 200 - 300;
    const int dy = pantalla.height() + 15 - 100 - 200;
    v.vdr->FormMouseMove(QPoint(10 + dx, 10 + dy));
    // Both edges snap flush: the right edge 10 pixels short is pulled out, and the bottom 15
    // pixels beyond is pulled back.
    EXPECT_EQ(v.form.pos(), QPoint(pantalla.width() - 200, pantalla.height() - 100));
    // The right button starts no drag.
    v.vdr->FormMouseUp(Qt::LeftButton, QPoint());
    v.vdr->FormMouseDown(Qt::RightButton, QPoint(10, 10));
    v.vdr->FormMouseMove(QPoint(-200, -200));
    // After a right-button press, moves leave the form where it was.
    EXPECT_EQ(v.form.pos(), QPoint(pantalla.width() - 200, pantalla.height() - 100));
}

TEST(FormImagen, PintaElFondoEstiradoYQuitaElBorde) {
    QWidget form;
    form.resize(40, 20);
    auto* vdr = new TVDRForm(&form);
    QPixmap rojo(4, 4);
    rojo.fill(Qt::red);
    vdr->SetFondo(rojo);
    form.show();
    const QImage img = form.grab().toImage();
    // The 4x4 pixmap is stretched over the whole 40x20 form, so pixels near opposite corners are
    // both red.
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(38, 18), QColor(Qt::red));
    // The frame is dropped when the picture is painted, so pending events run before the flag is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    vdr->SetEscala(50);
    // The expected 60x30 is the 40x20 form enlarged by half.
    EXPECT_EQ(form.size(), QSize(60, 30));
    vdr->FormOnTop();
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    vdr->FormNormal();
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    delete vdr; // gives the window its frame back
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(FormImagen, ModoMosaicoRepiteLaImagen) {
    QWidget form;
    form.resize(30, 30);
    auto* vdr = new TVDRForm(&form);
    vdr->Wallpaper = true;
    QImage dibujo(10, 10, QImage::Format_RGB32);
    dibujo.fill(Qt::blue);
    dibujo.setPixelColor(0, 0, Qt::green);
    vdr->SetFondo(QPixmap::fromImage(dibujo));
    const QImage img = form.grab().toImage();
    // With Wallpaper set, the 10x10 image is tiled from the origin, so its green corner pixel
    // repeats at every multiple of 10 while (5,5) stays blue.
    for (const QPoint p : {QPoint(0, 0), QPoint(10, 20), QPoint(20, 10)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::blue));
}

TEST(FormImagen, SeLiberaConSuFormularioSinTocarlo) {
    auto* form = new QWidget;
    const QPointer<TVDRForm> vdr = new TVDRForm(form);
    form->show();
    delete form; // must not touch the window being destroyed
    // The QPointer turns null once the form is destroyed together with its owner.
    EXPECT_TRUE(vdr.isNull());
}
