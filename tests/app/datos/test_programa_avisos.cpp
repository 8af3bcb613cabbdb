// The whole program: the reminder timer shows the appointments' alarm window, and the
// windows that close the database files stop it meanwhile.
#include "AvisosCitas.h"
#include "CierreDatos.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "entorno.h"
#include "programa_prueba.h"

#include <QLabel>
#include <gtest/gtest.h>

// The alarm window is caught as it opens, so its label is read while it is shown.
TEST(ProgramaAvisos, ElAvisoAbreLaAlarmaYSeParaConLosDatosCerrados) {
    Programa p;
    ConfigUsuario.TXCitas.Avisar = true;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    EXPECT_TRUE(v.AvisoCitas.Enabled());

    const TDateTime ahora = Now();
    // The appointment's start comes from MinutoAviso applied to the same now and the configured
    // minutes that AvisarCitas then receives, so the check finds it due.
    v.BasesDatos()->BDUS.ExecSQL(
        QStringLiteral("INSERT INTO Citas (COMIENZO, NOTAS) VALUES (?, ?)"),
        {MinutoAviso(ahora, ConfigUsuario.TXCitas.Minutos), QStringLiteral("Reunión")});
    QString mostrado;
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FCitasAviso"), [&](QWidget* w) {
        mostrado = w->findChild<QLabel*>(QStringLiteral("EtiAvisoCita"))->text();
    });
    v.AvisarCitas(ahora);
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(mostrado, QStringLiteral("Reunión"));

    {
        // This block bounds the TCierreDatos: the reminder timer is off while it exists and on
        // again once it is destroyed at the closing brace.
        const std::unique_ptr<TOperacionesDatos> op = OperacionesZentilo();
        TCierreDatos cierre(*op);
        EXPECT_FALSE(v.AvisoCitas.Enabled());
    }
    EXPECT_TRUE(v.AvisoCitas.Enabled());
}
