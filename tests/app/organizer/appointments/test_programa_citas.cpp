// The real main window with every module plugged in: its appointments button opens the
// appointments window, and what was added there shows in the month control afterwards.
#include "Modulos.h"
#include "UCitas.h"
#include "UZentilo.h"
#include "programa_prueba.h"
#include "vdrbsf.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramaCitas, ElBotonCitasAbreLaVentanaYAlVolverSeRecarganLasCitasDeDiaCompleto) {
    Programa p;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.show();
    const TDateTime dia = v.findChild<TVDRMes*>(QStringLiteral("Mensual"))->Fecha();
    bool sinDisponible = true;
    auto abierta = prueba::AlAbrirse(QStringLiteral("FCitas"), [&](QWidget* w) {
        auto* citas = qobject_cast<TFCitas*>(w);
        ASSERT_NE(citas, nullptr);
        EXPECT_TRUE(citas->PlannerActivo->isVisible());
        // An all-day appointment, saved as the appointment dialog saves a new one.
        TItemPlanificador item;
        item.Texto = QStringLiteral("Vacaciones en la sierra");
        item.Comienzo = DateOf(dia);
        item.Fin = DateOf(dia) + 1;
        item.DiaCompleto = true;
        citas->NuevaCitaPermitida = true;
        citas->CitasSource->SaveItem(citas->CitasSource->AddItem(item));
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonCitas")));
    EXPECT_TRUE(*abierta);
    for (const QString& m : p.prompter->Mostrados)
        sinDisponible = sinDisponible && m != MsgModuloNoDisponible;
    EXPECT_TRUE(sinDisponible);
    const QStringList lista =
        v.findChild<TVDRMes*>(QStringLiteral("Mensual"))->EventosEspeciales.Lista;
    EXPECT_TRUE(lista.contains(FormatoFecha(dia) + QStringLiteral("Vacaciones en la sierra")))
        << lista.join(QLatin1Char('|')).toStdString();
    v.Terminar(false);
}

} // namespace
