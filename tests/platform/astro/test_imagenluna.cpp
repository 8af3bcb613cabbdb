// Pixel probes of the moon picture: lit and dark halves by phase, the southern turn, sizes.
#include "astronomia.h"
#include "imagenluna.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

// The three classes a probe can fall into: off the disk, lit, or dark.
enum class TPixel { Fuera, Luz, Sombra };

// Reads a point given in fractions of the side: outside the disk, lit or dark.
TPixel Sonda(const QImage& imagen, double x, double y) {
    // Fractions are scaled and truncated to pixels. On a 32-pixel side, x 0.12 gives int(3.84) =
    // 3.
    const QColor c = imagen.pixelColor(int(x * imagen.width()), int(y * imagen.height()));
    // Nearly transparent counts as off the disk. Anything else must be fully opaque, so a probe on
    // a soft edge fails the next check.
    if (c.alpha() < 16) {
        return TPixel::Fuera;
    }
    EXPECT_EQ(c.alpha(), 255);
    const int gris = qGray(c.rgb());
    // Grey above 150 is lit, below 90 dark. A pixel in between fails the check below but is still
    // reported as dark.
    if (gris > 150) {
        return TPixel::Luz;
    }
    EXPECT_LT(gris, 90) << "ni claro ni oscuro en " << x << "," << y;
    return TPixel::Sombra;
}

// One picture to draw: the lit fraction from 0 to 1, whether waxing, and the turn, where 2 gives
// the half-turned southern picture.
struct TCaso {
    const char* Nombre;
    double Fraccion;
    bool Creciente;
    int Rotacion;
    // Probes across the equator at 12, 35, 65 and 88 % of the width.
    TPixel Sondas[4];
};

// Short names keep the probe table below readable.
constexpr TPixel L = TPixel::Luz, S = TPixel::Sombra;

// In the north a waxing moon is lit on the right and a waning one on the left; turn 2 swaps the
// sides. For example, "creciente fina" at 0.2 lights only the 88 % probe.
const TCaso kCasos[] = {
    {"nueva", 0.0, true, 0, {S, S, S, S}},
    {"creciente", 0.5, true, 0, {S, S, L, L}},
    {"llena", 1.0, false, 0, {L, L, L, L}},
    {"menguante", 0.5, false, 0, {L, L, S, S}},
    {"nueva sur", 0.0, true, 2, {S, S, S, S}},
    {"creciente sur", 0.5, true, 2, {L, L, S, S}},
    {"llena sur", 1.0, true, 2, {L, L, L, L}},
    {"menguante sur", 0.5, false, 2, {S, S, L, L}},
    {"creciente fina", 0.2, true, 0, {S, S, S, L}},
    {"gibosa creciente", 0.8, true, 0, {S, L, L, L}},
    {"gibosa menguante", 0.8, false, 0, {L, L, L, S}},
    {"menguante fina sur", 0.2, false, 2, {S, S, S, L}},
};

} // namespace

TEST(ImagenLuna, SondasPorFaseYHemisferio) {
    // Three sizes, down to 32 pixels, where rounding of the shadow's edge matters most.
    for (int lado : {32, 64, 120}) {
        for (const TCaso& c : kCasos) {
            SCOPED_TRACE(std::string(c.Nombre) + " " + std::to_string(lado));
            const QImage imagen = DibujarLuna(lado, c.Fraccion, c.Creciente, c.Rotacion);
            ASSERT_EQ(imagen.size(), QSize(lado, lado));
            const double x[4] = {0.12, 0.35, 0.65, 0.88};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Sonda(imagen, x[i], 0.5), c.Sondas[i]) << x[i];
            }
            // Both corners lie outside the circle at any size.
            EXPECT_EQ(Sonda(imagen, 0.02, 0.02), TPixel::Fuera);
            EXPECT_EQ(Sonda(imagen, 0.98, 0.98), TPixel::Fuera);
        }
    }
}

TEST(ImagenLuna, FasesReales) {
    // The pictures of the four phases of January 2024, as the moon page draws them.
    const TDateTime enero = EncodeDate(2024, 1, 1);
    struct {
        int Fase;
        double Desfase;
        TPixel Izquierda, Derecha;
    } casos[] = {
        {FaseLunaNueva, 0, S, S},
        {FaseCuartoCreciente, -2, S, L}, // two days before, as the page shows it
        {FaseLunaLlena, 0, L, L},
        {FaseCuartoMenguante, 2, L, S},
    };
    for (const auto& c : casos) {
        // The Desfase is in days from the instant of the phase found after 2024-01-01.
        const TDateTime t = SiguienteFaseLunar(enero, c.Fase) + c.Desfase;
        const QImage norte = DibujarLunaDeFecha(64, t, 0);
        const QImage sur = DibujarLunaDeFecha(64, t, 2);
        EXPECT_EQ(Sonda(norte, 0.12, 0.5), c.Izquierda) << c.Fase;
        EXPECT_EQ(Sonda(norte, 0.88, 0.5), c.Derecha) << c.Fase;
        // The southern picture swaps left and right, so each side is checked against the other
        // northern expectation.
        EXPECT_EQ(Sonda(sur, 0.12, 0.5), c.Derecha) << c.Fase;
        EXPECT_EQ(Sonda(sur, 0.88, 0.5), c.Izquierda) << c.Fase;
        // The southern picture is the northern one turned half round.
        EXPECT_EQ(sur, norte.transformed(QTransform().rotate(180)));
    }
}

TEST(ImagenLuna, Control) {
    TImagenLuna luna;
    luna.resize(64, 64);
    // Local date of the full moon of 2024-01-25 17:54 UT.
    luna.SetFecha(UtcALocal(SiguienteFaseLunar(EncodeDate(2024, 1, 24), FaseLunaLlena)));
    // grab() paints the widget at its 64×64 size, so Sonda reads it like a DibujarLuna picture.
    QImage llena = luna.grab().toImage();
    EXPECT_EQ(Sonda(llena, 0.12, 0.5), L);
    EXPECT_EQ(Sonda(llena, 0.88, 0.5), L);

    luna.SetFecha(UtcALocal(SiguienteFaseLunar(EncodeDate(2024, 1, 1), FaseCuartoCreciente)));
    luna.SetRotacion(2);
    EXPECT_EQ(luna.Rotacion(), 2);
    const QImage sur = luna.grab().toImage();
    EXPECT_EQ(Sonda(sur, 0.12, 0.5), L);
    EXPECT_EQ(Sonda(sur, 0.88, 0.5), S);
    // After a rejected or equivalent negative turn, the reading still has to be 2.
    luna.SetRotacion(-2);
    EXPECT_EQ(luna.Rotacion(), 2);

    int pulsaciones = 0;
    // Counts the emissions of Pulsado.
    QObject::connect(&luna, &TImagenLuna::Pulsado, [&] { ++pulsaciones; });
    const QPointF punto(32, 32);
    QMouseEvent pulsar(QEvent::MouseButtonPress, punto, luna.mapToGlobal(punto), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    // On release no button is held any more, hence NoButton as the buttons state.
    QMouseEvent soltar(QEvent::MouseButtonRelease, punto, luna.mapToGlobal(punto), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&luna, &pulsar);
    QCoreApplication::sendEvent(&luna, &soltar);
    // One press and release at the centre must give exactly one Pulsado.
    EXPECT_EQ(pulsaciones, 1);
}
