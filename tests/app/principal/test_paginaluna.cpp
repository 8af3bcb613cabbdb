// Page PLuna: phases, distances, seasons and eclipses of a fixed date on a Madrid clock, in
// both hemispheres.
#include "Constantes.h"
#include "UPaginaLuna.h"
#include "imagenluna.h"
#include "prompter.h"

#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class PaginaLuna : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test runs in its own process: the zone can be fixed for this one.
        setenv("TZ", "Europe/Madrid", 1);
        tzset();
        ConfigUsuario.TXZentilo.HemisferioNorte = true;
    }
    QString Texto(const char* nombre) {
        pagina.Construir();
        auto* e = pagina.findChild<QLabel*>(QLatin1String(nombre));
        EXPECT_NE(e, nullptr) << nombre;
        return e ? e->text() : QString();
    }
    QRadioButton* Radio(const char* nombre) {
        pagina.Construir();
        return pagina.findChild<QRadioButton*>(QLatin1String(nombre));
    }
    TImagenLuna* Imagen(const char* nombre) {
        pagina.Construir();
        return pagina.findChild<TImagenLuna*>(QLatin1String(nombre));
    }
    TPaginaLuna pagina;
    TPrompterDePrueba prompter;
    const TDateTime fecha = EncodeDate(2026, 1, 1) + EncodeTime(12, 0, 0);
};

// Mean lightness of the left or right half of a picture's opaque pixels.
double Brillo(TImagenLuna* luna, bool derecha) {
    const QImage img = luna->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    double suma = 0;
    int n = 0;
    const int mitad = img.width() / 2;
    for (int y = 0; y < img.height(); ++y)
        for (int x = derecha ? mitad : 0; x < (derecha ? img.width() : mitad); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200) {
                suma += c.lightnessF();
                ++n;
            }
        }
    return n ? suma / n : 0;
}

TEST_F(PaginaLuna, FasesDistanciasYEclipsesDeUnaFecha) {
    EXPECT_EQ(pagina.objectName(), QStringLiteral("PLuna"));
    pagina.Mostrar(fecha);
    // January 2026: full moon on the 3rd, last quarter on the 10th, new moon on the 18th,
    // first quarter on the 26th.
    EXPECT_EQ(Texto("EtiLlena"), QStringLiteral("Llena 03/01/2026"));
    EXPECT_EQ(Texto("EtiMenguante"), QStringLiteral("Cuarto Menguante 10/01/2026"));
    EXPECT_EQ(Texto("EtiNueva"), QStringLiteral("Nueva 18/01/2026"));
    EXPECT_EQ(Texto("EtiCreciente"), QStringLiteral("Cuarto Creciente 26/01/2026"));
    EXPECT_EQ(AQDate(Imagen("Menguante")->Fecha()), QDate(2026, 1, 12));
    EXPECT_EQ(AQDate(Imagen("Creciente")->Fecha()), QDate(2026, 1, 24));
    EXPECT_EQ(AQDate(Imagen("Nueva")->Fecha()), QDate(2026, 1, 18));
    EXPECT_EQ(AQDate(Imagen("Llena")->Fecha()), QDate(2026, 1, 3));

    // Two days from perihelion: 0.9833 astronomical units; the moon near its perigee.
    const QRegularExpression km(QStringLiteral("^\\d{3}\\.\\d{3}(\\.\\d{3})?,\\d\\d Km\\.$"));
    EXPECT_TRUE(km.match(Texto("EtiDisSol")).hasMatch()) << Texto("EtiDisSol").toStdString();
    EXPECT_TRUE(Texto("EtiDisSol").startsWith(QStringLiteral("147.")));
    EXPECT_TRUE(km.match(Texto("EtiDisLuna")).hasMatch()) << Texto("EtiDisLuna").toStdString();
    EXPECT_TRUE(Texto("EtiDisLuna").startsWith(QStringLiteral("36")));

    // The annular eclipse of 17 February 2026 and the total lunar eclipse of 3 March, on the
    // Madrid clock.
    EXPECT_TRUE(Texto("EclipSolar").startsWith(QStringLiteral("17/02/2026 a las 13:")))
        << Texto("EclipSolar").toStdString();
    EXPECT_TRUE(Texto("EclipSolar").endsWith(QStringLiteral("  \"Circular.\"")));
    EXPECT_TRUE(Texto("EclipNoSolar").startsWith(QStringLiteral("03/03/2026 a las 12:")))
        << Texto("EclipNoSolar").toStdString();
    EXPECT_TRUE(Texto("EclipNoSolar").endsWith(QStringLiteral("  \"Total.\"")));
}

TEST_F(PaginaLuna, ElHemisferioSurCambiaEstacionesYGiraLasLunas) {
    QList<int> giros;
    QObject::connect(&pagina, &TPaginaLuna::RotacionCambiada, [&](int r) { giros << r; });
    pagina.resize(380, 440);
    pagina.Mostrar(fecha);
    EXPECT_TRUE(Radio("HNorte")->isChecked());
    EXPECT_FALSE(Radio("HSur")->isChecked());
    const QRegularExpression instante(
        QStringLiteral("^\\d\\d/\\d\\d/2026 a las \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(instante.match(Texto("EtiPrimavera")).hasMatch());
    // 2026: equinoxes on 20 March (14:46 UTC) and 23 September (00:05), solstices on 21 June
    // (08:24) and 21 December (20:50).
    const QString marzo = QStringLiteral("20/03/2026 a las 15:");
    const QString junio = QStringLiteral("21/06/2026 a las 10:");
    const QString septiembre = QStringLiteral("23/09/2026 a las 02:");
    const QString diciembre = QStringLiteral("21/12/2026 a las 21:");
    const auto estaciones = [&] {
        return QStringList{Texto("EtiPrimavera").left(20), Texto("EtiVerano").left(20),
                           Texto("EtiOtono").left(20), Texto("EtiInvierno").left(20)};
    };
    EXPECT_EQ(estaciones(), QStringList({marzo, junio, septiembre, diciembre}));
    for (TImagenLuna* l :
         {Imagen("Nueva"), Imagen("Creciente"), Imagen("Llena"), Imagen("Menguante")})
        EXPECT_EQ(l->Rotacion(), 0);
    // Two days before first quarter the lit limb is on the right, seen from the north.
    EXPECT_GT(Brillo(Imagen("Creciente"), true), Brillo(Imagen("Creciente"), false) + 0.1);

    Radio("HSur")->click();
    EXPECT_FALSE(ConfigUsuario.TXZentilo.HemisferioNorte);
    EXPECT_TRUE(Radio("HSur")->isChecked());
    EXPECT_FALSE(Radio("HNorte")->isChecked());
    EXPECT_EQ(estaciones(), QStringList({septiembre, diciembre, marzo, junio}));
    for (TImagenLuna* l :
         {Imagen("Nueva"), Imagen("Creciente"), Imagen("Llena"), Imagen("Menguante")})
        EXPECT_EQ(l->Rotacion(), 2);
    EXPECT_GT(Brillo(Imagen("Creciente"), false), Brillo(Imagen("Creciente"), true) + 0.1);
    ASSERT_FALSE(giros.isEmpty());
    EXPECT_EQ(giros.last(), 2);

    Radio("HNorte")->click();
    EXPECT_TRUE(ConfigUsuario.TXZentilo.HemisferioNorte);
    EXPECT_EQ(estaciones(), QStringList({marzo, junio, septiembre, diciembre}));
    EXPECT_EQ(Imagen("Llena")->Rotacion(), 0);
    EXPECT_EQ(giros.last(), 0);
}

TEST_F(PaginaLuna, MostrarSigueElHemisferioGuardado) {
    ConfigUsuario.TXZentilo.HemisferioNorte = false;
    pagina.Mostrar(fecha);
    EXPECT_TRUE(Radio("HSur")->isChecked());
    EXPECT_EQ(Imagen("Menguante")->Rotacion(), 2);
    EXPECT_TRUE(Texto("EtiOtono").startsWith(QStringLiteral("20/03/2026")));
    EXPECT_TRUE(Texto("EtiPrimavera").startsWith(QStringLiteral("23/09/2026")));
}

} // namespace
