// The notebook's hidden pages are built when first shown: the start-up builds none, what they
// were given meanwhile shows once they are, their buttons work, and a page never shown leaves
// its settings as they were.
#include "PaginaDiferida.h"
#include "UZentilo.h"
#include "entorno.h"
#include "programa_prueba.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

const char* const PaginasOcultas[] = {"PReloj", "PLuna", "PClima", "PDias", "PMenu", "PAcerca"};

TPaginaDiferida* Pagina(TFZentilo& v, const char* nombre) {
    return v.findChild<TPaginaDiferida*>(QLatin1String(nombre));
}

TEST(PaginasDiferidas, SeConstruyenAlMostrarseConLoQueRecibieronAntes) {
    Programa p;
    ConfigUsuario.TXReloj.SincroAuto = true;
    ConfigUsuario.TXReloj.Servidor = QStringLiteral("hora.example.org");
    ConfigUsuario.TXZentilo.HemisferioNorte = false;
    TFZentilo v({});
    QStringList abiertos;
    v.Abridores.Configurar = [&](QWidget*) { abiertos << QStringLiteral("Configurar"); };
    v.show();
    for (const char* nombre : PaginasOcultas) {
        ASSERT_NE(Pagina(v, nombre), nullptr) << nombre;
        EXPECT_FALSE(Pagina(v, nombre)->Construida()) << nombre;
    }
    EXPECT_EQ(v.findChild<QObject*>(QStringLiteral("BotonConfiguracion")), nullptr);

    // The clock page shows the settings the start-up gave it.
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("Reloj")));
    ASSERT_TRUE(Pagina(v, "PReloj")->Construida());
    EXPECT_TRUE(v.findChild<QCheckBox*>(QStringLiteral("SincroAutomatica"))->isChecked());
    EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("ServidorHorario"))->text(),
              QStringLiteral("hora.example.org"));
    EXPECT_FALSE(Pagina(v, "PLuna")->Construida());

    // The moon page, in the south.
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("Luna")));
    EXPECT_TRUE(v.findChild<QRadioButton*>(QStringLiteral("HSur"))->isChecked());
    EXPECT_FALSE(v.findChild<QLabel*>(QStringLiteral("EtiNueva"))->text().isEmpty());

    // The tools page: its buttons carry their tags, sit in two columns and open their module.
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonMenu")));
    auto* configurar = v.findChild<QAbstractButton*>(QStringLiteral("BotonConfiguracion"));
    ASSERT_NE(configurar, nullptr);
    EXPECT_TRUE(configurar->isVisible());
    EXPECT_EQ(configurar->property("Tag").toInt(), 10);
    const int ancho = v.findChild<QStackedWidget*>(QStringLiteral("PanelNotas"))->width();
    const int g = configurar->width();
    EXPECT_EQ(configurar->x(), (ancho - 2 * g) / 3);
    EXPECT_EQ(v.findChild<QWidget*>(QStringLiteral("BotonBackups"))->x(),
              2 * ((ancho - 2 * g) / 3) + g);
    configurar->click();
    EXPECT_EQ(abiertos, QStringList{QStringLiteral("Configurar")});
    v.Terminar(false);
}

TEST(PaginasDiferidas, UnaPaginaNuncaMostradaNoCambiaSusAjustesAlSalir) {
    Programa p;
    ConfigUsuario.TXReloj.SincroAuto = true;
    TFZentilo v({});
    EXPECT_FALSE(Pagina(v, "PReloj")->Construida());
    v.Terminar(false);
    EXPECT_TRUE(ConfigUsuario.TXReloj.SincroAuto);
}

TEST(PaginasDiferidas, LaCopiaPortableOcultaLasHerramientasAlConstruirse) {
    Programa p;
    ModoPortable = true;
    TFZentilo v({});
    ModoPortable = false;
    v.show();
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonMenu")));
    for (const char* b : {"BotonBackups", "BotonUSB", "BotonFondo", "BotonSoporte"})
        EXPECT_TRUE(v.findChild<QWidget*>(QLatin1String(b))->isHidden()) << b;
    EXPECT_FALSE(v.findChild<QWidget*>(QStringLiteral("BotonConfiguracion"))->isHidden());
    v.Terminar(false);
}

} // namespace
