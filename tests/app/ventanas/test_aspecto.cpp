// Every window of the program, in every shipped skin, judged by its pixels: each text reads at
// 4.5:1 or more on what is drawn behind it, and each control looks different disabled, and
// pressed in, from how it looks enabled and released.
#include "aspecto_prueba.h"
#include "recorrido_ventanas.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class AspectoVentanas : public ::testing::TestWithParam<const char*> {};

TEST_P(AspectoVentanas, TextosLegiblesYEstadosVisibles) {
    ASSERT_TRUE(prueba::SkinsDelPrograma().contains(QLatin1String(GetParam())));
    int vistas = 0;
    QStringList fallos;
    prueba::RecorrerVentanas(QLatin1String(GetParam()), [&](const QString& vista, QWidget* w) {
        ++vistas;
        for (const QString& f : prueba::FallosAspecto(w))
            fallos << vista + QStringLiteral(": ") + f;
    });
    EXPECT_GT(vistas, 40);
    fallos.removeDuplicates();
    EXPECT_TRUE(fallos.isEmpty()) << fallos.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Skins, AspectoVentanas, ::testing::Values("Estandar", "Oceano", "Grafito"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
