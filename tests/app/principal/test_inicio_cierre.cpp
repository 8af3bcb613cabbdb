// The start-up worker of the real main window: the update check begins once the window is up,
// still offers an update, is never begun by a program already closing, and a read that hangs
// does not hold the exit.
#include "UZentilo.h"
#include "escape_prueba.h"
#include "esperar.h"
#include "programa_prueba.h"
#include "servidor_http.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using prueba::TPeticionRecibida;
using prueba::TServidorHTTP;

namespace {

const QByteArray kRutaLista = "/soporte/Upd7x/Z735.Updlis";

struct HiloInicio : ::testing::Test {
    Programa programa{true};
    // The update list offers an update; lenta: it comes a byte every 100 ms.
    bool lenta = false;
    TServidorHTTP servidor{[this](const TPeticionRecibida&) {
        prueba::TRespuesta r;
        r.Cuerpo = "EXE;http://x/d.txt;http://x/f.exe;f.exe;EXE;SI;T;10";
        if (lenta) {
            r.Trozo = 1;
            r.PausaMs = 100;
        }
        return r;
    }};

    std::unique_ptr<TFZentilo> Ventana() {
        ConfigUsuario.TXInicio.Actualizaciones = true;
        ConfigUsuario.TXInicio.WebSoporte = servidor.URL(QString());
        auto v = std::make_unique<TFZentilo>(QStringList());
        v->ComprobarConexion = [] { return true; };
        return v;
    }
    int PeticionesLista() const {
        int n = 0;
        for (const TPeticionRecibida& p : servidor.Peticiones())
            n += p.Ruta() == kRutaLista;
        return n;
    }
};

} // namespace

TEST_F(HiloInicio, LaComprobacionEmpiezaConLaVentanaYOfreceLaActualizacion) {
    auto v = Ventana();
    // Nothing is asked while the window is being created.
    prueba::EsperarHasta([] { return false; }, 300);
    EXPECT_EQ(PeticionesLista(), 0);
    v->MostrarInicial();
    ASSERT_TRUE(prueba::EsperarHasta([&] { return v->TimerActualiza->isActive(); }, 10000));
    EXPECT_EQ(PeticionesLista(), 1);
}

TEST_F(HiloInicio, UnProgramaQueYaSeCierraNoLaEmpieza) {
    auto v = Ventana();
    v->MostrarInicial();
    v->Terminar(false);
    prueba::EsperarHasta([] { return false; }, 2000);
    EXPECT_EQ(PeticionesLista(), 0);
    EXPECT_FALSE(v->TimerActualiza->isActive());
}

TEST_F(HiloInicio, UnaLecturaQueSeAlargaNoRetieneLaSalida) {
    lenta = true; // the whole list takes about five seconds
    auto v = Ventana();
    v->MostrarInicial();
    ASSERT_TRUE(prueba::EsperarHasta([&] { return PeticionesLista() == 1; }, 10000));
    QElapsedTimer t;
    t.start();
    v->Terminar(false);
    v.reset();
    EXPECT_LT(t.elapsed(), 2500);
}

// The update offer left with Escape is a No: the updater is not started and Zentilo goes on.
TEST_F(HiloInicio, LaOfertaDejadaConEscapeNoActualiza) {
    const QString iniciado = DirPrograma + QStringLiteral("actualizacion-iniciada");
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Actualizacion"),
                            "#!/bin/sh\ntouch '" + iniciado.toUtf8() + "'\n");
    QFile(DirPrograma + QStringLiteral("Actualizacion"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prueba::TEscapeEnCadaPregunta escape;
    auto v = Ventana();
    v->MostrarInicial();
    ASSERT_TRUE(prueba::EsperarHasta([&] { return v->TimerActualiza->isActive(); }, 10000));
    // The offer comes some seconds after the start; here at once.
    v->TimerActualiza->start(0);
    ASSERT_TRUE(prueba::EsperarHasta([&] { return !escape.Vistas.Textos.isEmpty(); }, 10000));
    EXPECT_EQ(escape.Vistas.Textos, QStringList{MsgActualizacionDisponible});
    prueba::EsperarHasta([] { return false; }, 500);
    EXPECT_FALSE(QFile::exists(iniciado));
    EXPECT_FALSE(v->CierrePedido());
    EXPECT_FALSE(Terminando);
}
