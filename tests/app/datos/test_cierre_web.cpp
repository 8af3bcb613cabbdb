// The close and reopen around work on the database files, and the web window.
#include "CierreDatos.h"
#include "Constantes.h"
#include "UWEB.h"
#include "operaciones_prueba.h"
#include "vdrenlace.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
const QStringList kCierre{"PararAvisos", "CerrarBCA", "CerrarBDUS"};
const QStringList kReapertura{"AbrirBCA", "AbrirBDUS", "Recargar"};
} // namespace

TEST(CierreDatos, OrdenDeLlamadasYAvisosSegunConfiguracion) {
    for (const bool avisar : {false, true}) {
        ConfigUsuario.TXCitas.Avisar = avisar;
        TOperacionesGrabadas op;
        {
            TCierreDatos cierre(op);
            EXPECT_EQ(op.Llamadas, kCierre);
        }
        QStringList esperado = kCierre + kReapertura;
        if (avisar)
            esperado << QStringLiteral("ActivarAvisos");
        EXPECT_EQ(op.Llamadas, esperado) << avisar;
    }
    ConfigUsuario.TXCitas.Avisar = false;
}

TEST(CierreDatos, VariantesDeReaperturaYFallos) {
    ConfigUsuario.TXCitas.Avisar = true;
    {
        // Only Data.db, reopened once although Reabrir ran before the end of the scope.
        TOperacionesGrabadas op;
        {
            TCierreDatos c(op, false);
            c.Reabrir();
        }
        EXPECT_EQ(op.Llamadas, QStringList({"PararAvisos", "CerrarBDUS", "AbrirBDUS", "Recargar",
                                            "ActivarAvisos"}));
    }
    {
        // Data.db first, as the import of a portable copy does.
        TOperacionesGrabadas op;
        TCierreDatos(op).Reabrir(true);
        EXPECT_EQ(op.Llamadas.mid(3),
                  QStringList({"AbrirBDUS", "AbrirBCA", "Recargar", "ActivarAvisos"}));
    }
    {
        // The restart after a restore reopens nothing.
        TOperacionesGrabadas op;
        TCierreDatos(op).SinReabrir();
        EXPECT_EQ(op.Llamadas, kCierre);
    }
    {
        // A file that cannot be opened is logged and the rest still runs.
        TOperacionesGrabadas op;
        op.AlAbrirBDUS = [] { throw std::runtime_error("no se abre"); };
        TCierreDatos{op};
        EXPECT_EQ(op.Llamadas, kCierre + kReapertura + QStringList{"ActivarAvisos"});
    }
    ConfigUsuario.TXCitas.Avisar = false;
}

TEST(VentanaWeb, AbreSoloPaginasWebEnElNavegador) {
    QList<QUrl> abiertas;
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u;
        return true;
    });
    TFWeb web;
    EXPECT_EQ(web.Direccion, WebSoporteDefecto);
    EXPECT_TRUE(web.FormShow());
    TAbridorModulos abridores;
    RegistrarWeb(abridores);
    ASSERT_TRUE(abridores.Web);
    abridores.Web(nullptr, QStringLiteral("https://es.wikipedia.org/wiki/Zentilo"));
    for (const char* mala : {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh", ""}) {
        web.Direccion = QString::fromUtf8(mala);
        EXPECT_FALSE(web.FormShow()) << mala;
    }
    UsarAbridorUrl(nullptr);
    EXPECT_EQ(abiertas,
              QList<QUrl>({QUrl(WebSoporteDefecto),
                           QUrl(QStringLiteral("https://es.wikipedia.org/wiki/Zentilo"))}));
}
