// The real main window with every module plugged in: its appointments button opens the
// appointments window, and what was added there shows in the month control afterwards.
#include "AvisosCitas.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UCitas.h"
#include "UZentilo.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrbsf.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the events for ms milliseconds, or until hasta() is true.
void Esperar(int ms, const std::function<bool()>& hasta = {}) {
    const QDeadlineTimer limite(ms);
    while (!limite.hasExpired() && !(hasta && hasta())) {
        QEventLoop bucle;
        QTimer::singleShot(20, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
}

// Two appointments due now, at this minute of warning and the next, so that one of them is
// due at whichever minute the reminder timer looks first.
void CitasParaAvisar(TFZentilo& v) {
    const TDateTime minuto = MinutoAviso(Now(), ConfigUsuario.TXCitas.Minutos);
    for (int i = 0; i < 2; ++i)
        v.BasesDatos()->BDUS.ExecSQL(
            QStringLiteral("INSERT INTO Citas (COMIENZO, NOTAS) VALUES (?, ?)"),
            {minuto + i / 1440.0, QStringLiteral("Reunión")});
}

// The reminder timer looks every 50 ms instead of every 40 s, on or off as it was.
void AvisosRapidos(TFZentilo& v) {
    const bool activo = v.AvisoCitas.Enabled();
    v.AvisoCitas.SetEnabled(false);
    v.AvisoCitas.SetInterval(50);
    v.AvisoCitas.SetEnabled(activo);
}

// "Avisar de las citas" ticked in the settings takes effect without a restart, and unticked
// stops the reminders at once too.
TEST(ProgramaCitas, AvisarDeLasCitasValeAlCerrarLaConfiguracion) {
    Programa p;
    ConfigUsuario.TXCitas.Avisar = false;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    AvisosRapidos(v);
    prueba::ConstruirPaginas(&v);
    const auto marcar = [&](bool avisar) {
        const auto abierta = prueba::AlAbrirse(QStringLiteral("FConfigurar"), [&](QWidget* w) {
            auto* c = w->findChild<QCheckBox*>(QStringLiteral("AvisarCitas"));
            if (c->isChecked() != avisar)
                c->click();
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonConfiguracion")));
        EXPECT_TRUE(*abierta);
    };

    CitasParaAvisar(v);
    auto alarma = prueba::AlAbrirse(QStringLiteral("FCitasAviso"));
    Esperar(400);
    EXPECT_FALSE(*alarma) << "announced with the setting off";
    marcar(true);
    EXPECT_TRUE(ConfigUsuario.TXCitas.Avisar);
    Esperar(3000, [&] { return *alarma; });
    EXPECT_TRUE(*alarma) << "the setting was not taken";

    marcar(false);
    v.BasesDatos()->BDUS.ExecSQL(QStringLiteral("DELETE FROM Citas"));
    CitasParaAvisar(v);
    alarma = prueba::AlAbrirse(QStringLiteral("FCitasAviso"));
    Esperar(400);
    EXPECT_FALSE(*alarma) << "announced after the setting was unticked";
    v.Terminar(false);
}

// No reminder over the appointments window; once it closes, the reminders are back.
TEST(ProgramaCitas, SinAvisosMientrasLaVentanaDeCitasEstaAbierta) {
    Programa p;
    ConfigUsuario.TXCitas.Avisar = true;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    AvisosRapidos(v);
    const auto alarma = prueba::AlAbrirse(QStringLiteral("FCitasAviso"));
    bool durante = true;
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FCitas"), [&](QWidget*) {
        CitasParaAvisar(v);
        Esperar(400);
        durante = *alarma;
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonCitas")));
    ASSERT_TRUE(*abierta);
    EXPECT_FALSE(durante) << "a reminder opened over the appointments window";
    Esperar(3000, [&] { return *alarma; });
    EXPECT_TRUE(*alarma) << "the reminders did not come back";
    v.Terminar(false);
}

TEST(ProgramaCitas, ElBotonCitasAbreLaVentanaYAlVolverSeRecarganLasCitasDeDiaCompleto) {
    Programa p;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.show();
    auto* mes = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
    const TDateTime dia = mes->Fecha();
    const QImage antes = mes->grab().toImage();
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
    // The month draws the day's marker at once, not after the next click on it.
    const QImage despues = mes->grab().toImage();
    EXPECT_NE(despues, antes);
    mes->Refrescar();
    EXPECT_EQ(mes->grab().toImage(), despues);
    v.Terminar(false);
}

} // namespace
