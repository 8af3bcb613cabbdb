/*
 * Drives the TVDRMes month control as a real, shown widget and checks what it paints and how it
 * answers clicks and buttons. The Mes fixture builds a 320 x 217 control in a fixed font, counts
 * its OnClick signals and reads pixels of the painted Imagen(), day rectangles from RectanguloDia
 * and child tool buttons by object name. Tests set public fields of the control and then call
 * Refrescar() before reading pixels, because a SetFecha to the date already shown leaves the image
 * as it was. Clicks are press and release events sent straight to the control.
 */
#include "vdrbsf.h"

#include "legible.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// A shown 320 x 217 control with a fixed font, on the given date.
struct Mes {
    TVDRMes m;
    // Number of OnClick signals seen, which tells actions that emit (day clicks, a click on the
    // weekday row, the Hoy button) from those that do not (the month and year buttons).
    int clics = 0;
    explicit Mes(TDateTime fecha) {
        m.setObjectName(QStringLiteral("Mensual"));
        m.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        m.resize(320, 217);
        m.ColorFuente = clBlack;
        m.Flat = true;
        QObject::connect(&m, &TVDRMes::OnClick, [this] { ++clics; });
        // Shown before the date is set, so that mapToGlobal works on a real window and isVisible()
        // on the child buttons can be true at all; a child of a hidden widget never reports
        // visible.
        m.show();
        m.SetFecha(fecha);
    }
    // Reads the control's own painted image rather than a grab of the screen.
    QColor Pixel(int x, int y) const { return m.Imagen().pixelColor(x, y); }
    QPoint Centro(int dia) const {
        const TRectDia r = m.RectanguloDia(dia);
        // Integer halves truncate: a cell from x 40 to 80 and y 51 to 78 gives (60, 64).
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    void Pulsar(QPoint p) {
        const QPointF g = m.mapToGlobal(QPointF(p));
        // The press carries LeftButton as both the button and the held buttons; the release names
        // LeftButton with no buttons held, the state Qt reports after a release.
        QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(p), g, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(p), g, Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        // sendEvent delivers at once, so the date and the click count have changed when Pulsar
        // returns.
        QApplication::sendEvent(&m, &pulsa);
        QApplication::sendEvent(&m, &suelta);
    }
    // Searches all descendants by object name and yields null when none matches, which the
    // navigation test asserts before clicking.
    QToolButton* Boton(const char* nombre) {
        return m.findChild<QToolButton*>(QString::fromLatin1(nombre));
    }
};

} // namespace

TEST(ControlMes, RellenoDeHoyYColorDeLosMarcadores) {
    Mes h(Date());
    h.m.ColorDiaActual = clYellow;
    h.m.Refrescar();
    int a, m, d;
    DecodeDate(Date(), a, m, d);
    const TRectDia hoy = h.m.RectanguloDia(d);
    // Sampled two pixels in from the cell's corner, inside today's fill.
    EXPECT_EQ(h.Pixel(hoy.Left + 2, hoy.Top + 2), QColor(Qt::yellow));
    // Another day of the same month: 2 when today is the 1st, else 1.
    const int otro = d == 1 ? 2 : 1;
    const TRectDia r = h.m.RectanguloDia(otro);
    EXPECT_NE(h.Pixel(r.Left + 2, r.Top + 2), QColor(Qt::yellow));

    Mes n(EncodeDate(2027, 3, 1));
    n.m.Eventos.ColorEventos = clBlue;
    n.m.Eventos.Lista = {"10/03/2027", "11/03/2027"};
    // ColorEventoPorDefecto gives the marker no colour of its own: day 11 comes out in
    // ColorEventos, blue, as the second check shows.
    n.m.Eventos.ListaColor = {QString::number(clLime), QString::number(ColorEventoPorDefecto)};
    n.m.Refrescar();
    const TRectDia d10 = n.m.RectanguloDia(10), d11 = n.m.RectanguloDia(11);
    // Both markers are sampled seven pixels in from the left, on the cell's vertical middle.
    const int medio = (d10.Top + d10.Bottom) / 2;
    EXPECT_EQ(n.Pixel(d10.Left + 7, medio), QColor(0, 255, 0));
    EXPECT_EQ(n.Pixel(d11.Left + 7, medio), QColor(0, 0, 255));
    // The rectangular marker fills from 4 pixels in; its frame lies 2 pixels in.
    n.m.Eventos.TipoIndicador = ieRectangular;
    n.m.Refrescar();
    EXPECT_EQ(n.Pixel(d10.Left + 4, d10.Top + 4), QColor(0, 255, 0));
    EXPECT_EQ(n.Pixel(d10.Left + 2, d10.Top + 5), QColor(0, 0, 0));
    // Not drawn: no marker colour, the number still bold.
    n.m.Eventos.Dibujar = false;
    n.m.Refrescar();
    EXPECT_NE(n.Pixel(d10.Left + 4, d10.Top + 4), QColor(0, 255, 0));
}

TEST(ControlMes, FondoSegunTransparenteYDegradado) {
    // A point near the bottom-left corner, read for the end of the gradient and later for the
    // wallpaper.
    Mes h(EncodeDate(2027, 3, 1));
    const QPoint esquina(2, 214);
    h.m.ColorInicial = clBlack;
    h.m.ColorFinal = clWhite;
    h.m.Refrescar();
    const QColor abajo = h.Pixel(esquina.x(), esquina.y());
    // ColorInicial black at the top fading to ColorFinal white at the bottom: near-white at y =
    // 214, near-black at y = 5.
    EXPECT_GT(abajo.red(), 240);
    EXPECT_LT(h.Pixel(2, 5).red(), 20);
    // With FadeColor off the fill is the single colour ColorFinal; clTeal is expected as (0, 128,
    // 128).
    h.m.FadeColor = false;
    h.m.ColorFinal = clTeal;
    h.m.Refrescar();
    EXPECT_EQ(h.Pixel(2, 5), QColor(0, 128, 128));
    QImage fondo(320, 217, QImage::Format_RGB32);
    fondo.fill(QColor(1, 2, 3));
    h.m.Transparent = true;
    // With Transparent set, the given image shows through at the corner in place of the fill; the
    // pixel is read right after SetBackZent, with no Refrescar.
    h.m.SetBackZent(fondo);
    EXPECT_EQ(h.Pixel(esquina.x(), esquina.y()), QColor(1, 2, 3));
}

TEST(ControlMes, PulsacionesEnDiasYFueraDeLaRejilla) {
    // 9:00 is added to the date; after a day click Fecha() is the bare date, so a click drops the
    // time of day.
    Mes h(EncodeDate(2027, 3, 10) + EncodeTime(9, 0, 0));
    const TRectDia d1 = h.m.RectanguloDia(1);
    // Day 1's right x is also day 2's left x; day 1 is expected.
    h.Pulsar(QPoint(d1.Right, (d1.Top + d1.Bottom) / 2)); // shared edge of 1 and 2
    EXPECT_TRUE(h.m.DiaPulsado);
    EXPECT_EQ(h.m.Fecha(), EncodeDate(2027, 3, 1));
    EXPECT_EQ(h.m.Dia.Dia, 1);
    EXPECT_EQ(h.clics, 1);
    h.Pulsar(h.Centro(20));
    EXPECT_EQ(h.m.Fecha(), EncodeDate(2027, 3, 20));
    EXPECT_EQ(h.clics, 2);
    // Four pixels under the title lies the row of weekday names: OnClick still fires, but
    // DiaPulsado turns false and the date stays on the 20th.
    h.Pulsar(QPoint(160, h.m.Geometria().AltoTitulo + 4)); // weekday names
    EXPECT_FALSE(h.m.DiaPulsado);
    EXPECT_EQ(h.m.Fecha(), EncodeDate(2027, 3, 20));
    EXPECT_EQ(h.clics, 3);

    // A disabled control ignores SetFecha and keeps 20 March.
    h.m.setEnabled(false);
    h.m.SetFecha(EncodeDate(2030, 1, 1));
    EXPECT_EQ(h.m.Fecha(), EncodeDate(2027, 3, 20));
}

TEST(ControlMes, BotonesDeNavegacion) {
    Mes h(EncodeDate(2027, 1, 31));
    struct Paso {
        const char* boton;
        TDateTime fecha;
    };
    // From 31 January the next month has no 31st, so the day becomes 28; going back keeps 28
    // rather than restoring 31, and the year steps keep the 28th.
    const Paso pasos[] = {{"BotonMesSiguiente", EncodeDate(2027, 2, 28)},
                          {"BotonMesAnterior", EncodeDate(2027, 1, 28)},
                          {"BotonAnyoSiguiente", EncodeDate(2028, 1, 28)},
                          {"BotonAnyoAnterior", EncodeDate(2027, 1, 28)}};
    for (const Paso& p : pasos) {
        QToolButton* b = h.Boton(p.boton);
        ASSERT_NE(b, nullptr) << p.boton;
        b->click();
        EXPECT_EQ(h.m.Fecha(), p.fecha) << p.boton;
    }
    EXPECT_EQ(h.clics, 0);
    EXPECT_EQ(h.Boton("BotonMesSiguiente")->toolTip(), QStringLiteral("Mes siguiente."));
    // The Hoy button sits 39 pixels from the right and 22 from the bottom, 35 x 18: at (281, 195)
    // in this control.
    EXPECT_EQ(h.Boton("BotonHoy")->geometry(), QRect(320 - 39, 217 - 22, 35, 18));
    h.Boton("BotonHoy")->click();
    EXPECT_EQ(h.clics, 1);
    // Hoy moves to today and counts as one click; DateOf drops any time of day before comparing.
    EXPECT_EQ(DateOf(h.m.Fecha()), Date());

    h.m.Titulo.MostrarBotones = false;
    h.m.MostrarHoy = false;
    // The two fields take effect on this Refrescar, after which both buttons are hidden.
    h.m.Refrescar();
    EXPECT_FALSE(h.Boton("BotonAnyoAnterior")->isVisible());
    EXPECT_FALSE(h.Boton("BotonHoy")->isVisible());
}

TEST(ControlMes, LaMismaFechaNoRepintaYRefrescarSi) {
    Mes h(EncodeDate(2027, 3, 10));
    const QImage antes = h.m.Imagen().copy();
    h.m.Festivos.Variables = {QStringLiteral("10/03/2027  Fiesta")};
    // A SetFecha to the date already shown neither repaints nor rereads the holiday lists, so the
    // variable holiday of 10 March is missed; Refrescar rebuilds both the image and EsFestivo.
    h.m.SetFecha(EncodeDate(2027, 3, 10));
    EXPECT_EQ(h.m.Imagen(), antes);
    EXPECT_FALSE(h.m.EsFestivo);
    h.m.Refrescar();
    EXPECT_NE(h.m.Imagen(), antes);
    EXPECT_TRUE(h.m.EsFestivo);
}

TEST(ControlMes, SugerenciaConLaNotaDelPropietario) {
    Mes h(EncodeDate(2027, 3, 1));
    h.m.Eventos.Lista = {QStringLiteral("04/03/2027")};
    h.m.EventosEspeciales.Lista = {QStringLiteral("04/03/2027Todo el día")};
    QObject* emisor = nullptr;
    // The owner's hook receives the control as sender and fills in the note text, here only for 4
    // March.
    h.m.OnHintEvent = [&](QObject* sender, TDateTime fecha, QString& texto) {
        emisor = sender;
        texto = fecha == EncodeDate(2027, 3, 4) ? QStringLiteral("Nota del 4") : QString();
    };
    h.m.Refrescar();
    // The special event's text, a line of 100 dashes, then the owner's note.
    EXPECT_EQ(h.m.SugerenciaEn(h.Centro(4)), QStringLiteral("Todo el día\n") +
                                                 QString(100, QLatin1Char('-')) +
                                                 QStringLiteral("\nNota del 4"));
    EXPECT_EQ(emisor, &h.m);
    // Day 5 has neither note nor event, and (5, 5) lies above the grid: both give no text.
    EXPECT_EQ(h.m.SugerenciaEn(h.Centro(5)), QString());
    EXPECT_EQ(h.m.SugerenciaEn(QPoint(5, 5)), QString());
}

TEST(ControlMes, CopiarConfiguracionEntreControles) {
    Mes a(EncodeDate(2027, 3, 1));
    Mes b(EncodeDate(2030, 6, 6));
    a.m.setFont(QFont(QStringLiteral("DejaVu Serif"), 8));
    a.m.ColorFuente = clMaroon;
    a.m.Festivos.Fijos = {QStringLiteral("06/06,Seis")};
    // Font, colour and holiday lists go from a to b, while b keeps its own date.
    a.m.CopiarConfiguracion(b.m);
    EXPECT_EQ(b.m.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(b.m.ColorFuente, clMaroon);
    EXPECT_EQ(b.m.Festivos.Fijos, a.m.Festivos.Fijos);
    EXPECT_EQ(b.m.Fecha(), EncodeDate(2030, 6, 6));
}

// White digits for a dark wallpaper: today's number still reads on a light cell of today,
// and a day's number on its light note marker. The strongest contrast of a pixel inside the
// cell against the cell's fill is that of the digits.
TEST(ControlMes, ElNumeroSeLeeSobreHoyYSobreSuMarcador) {
    // Scans every pixel at least dentro pixels inside the cell and keeps the highest contrast
    // against the fill colour, starting from 1.
    const auto mejor = [](const Mes& h, const TRectDia& r, int dentro, TColor relleno) {
        double k = 1;
        for (int y = r.Top + dentro; y <= r.Bottom - dentro; ++y)
            for (int x = r.Left + dentro; x <= r.Right - dentro; ++x)
                k = std::max(k, Contraste(h.Pixel(x, y), ColorAQColor(relleno)));
        return k;
    };
    const struct {
        TColor hoy, eventos;
    } casos[] = {{clWhite, clWhite}, {clYellow, clAqua}, {0x00E6E6E6, clYellow}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hoy);
        Mes n(EncodeDate(2027, 3, 1));
        n.m.ColorFuente = clWhite;
        // The scan below uses an inset of 5 to stay inside the rectangular marker's fill.
        n.m.Eventos.TipoIndicador = ieRectangular;
        n.m.Eventos.Lista = {"10/03/2027"};
        n.m.Eventos.ListaColor = {QString::number(c.eventos)};
        n.m.Refrescar();
        // The marker fills from 4 pixels in.
        EXPECT_GE(mejor(n, n.m.RectanguloDia(10), 5, c.eventos), ContrasteLegible) << "marker";

        Mes h(Date());
        h.m.ColorFuente = clWhite;
        h.m.ColorDiaActual = c.hoy;
        h.m.Refrescar();
        int a, m, d;
        DecodeDate(Date(), a, m, d);
        // Today's fill is scanned from 2 pixels in.
        EXPECT_GE(mejor(h, h.m.RectanguloDia(d), 2, c.hoy), ContrasteLegible) << "today";
    }
}
