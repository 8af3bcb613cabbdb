#include "UBaseDatos.h"
#include "UZentilo.h"
#include "entorno.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAbstractButton>
#include <QTimer>

namespace {

// Settings of a normal copy whose program folder is a fresh folder; undone at the end.
struct Programa {
    Programa() {
        qputenv("ZENTILO_DB_KEY", "0F1E2D3C4B5A69788796A5B4C3D2E1F0");
        InicializarConstantes(prueba::CarpetaNueva(QStringLiteral("prog")));
        QDir().mkpath(DirDatos);
        Terminando = false;
    }
    // No dialog may wait for an answer.
    TPrompterDePrueba prompter;
    ~Programa() {
        FinalizarConstantes();
        Terminando = false;
    }
};

bool Oculto(TFZentilo& v, const char* nombre) {
    auto* b = v.findChild<QAbstractButton*>(QLatin1String(nombre));
    EXPECT_NE(b, nullptr) << nombre;
    return b && b->isHidden();
}

} // namespace

TEST(VentanaPrincipal, TerminarSoloUnaVez) {
    Programa p;
    TFZentilo v({});
    EXPECT_EQ(v.objectName(), QStringLiteral("FZentilo"));
    ASSERT_NE(v.BasesDatos(), nullptr);
    EXPECT_TRUE(v.BasesDatos()->BDUS.Connected());
    EXPECT_FALSE(v.CierrePedido());
    const QString ini = DirUsuario + FicheroIni;
    v.Terminar(false);
    EXPECT_TRUE(Terminando);
    EXPECT_FALSE(v.BasesDatos()->BDUS.Connected());
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_FALSE(v.CierrePedido());
    QFile::remove(ini);
    // The window's close after the exit button: nothing runs again.
    v.Terminar(true);
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_FALSE(v.CierrePedido());
}

TEST(VentanaPrincipal, BotonesOcultosEnCopiaPortable) {
    Programa p;
    {
        TFZentilo v({});
        EXPECT_FALSE(Oculto(v, "BotonUSB"));
    }
    ModoPortable = true;
    TFZentilo v({});
    ModoPortable = false;
    for (const char* b :
         {"BotonBackups", "BotonUSB", "BotonFondo", "BotonSoporte", "BotonBaseDatos"})
        EXPECT_TRUE(Oculto(v, b)) << b;
    EXPECT_FALSE(Oculto(v, "BotonSalir"));
}

TEST(VentanaPrincipal, InicioConElSistemaSinNotaTerminaDuranteLaCreacion) {
    Programa p;
    ConfigUsuario.TXInicio.SiNota = true;
    TFZentilo v({QStringLiteral("LinCom31")});
    EXPECT_TRUE(v.ModoInicio().Terminar);
    EXPECT_TRUE(Terminando);
    EXPECT_TRUE(v.CierrePedido());
    EXPECT_FALSE(v.isVisible());
    // The quit asked for during creation ends a loop started afterwards.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(7); });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(VentanaPrincipal, CerrarLaVentanaTerminaSinBandeja) {
    Programa p;
    // No tray on this desktop: closing ends the program even when set to minimise.
    ConfigUsuario.TXInicio.MinimizarAlCerrar = true;
    TFZentilo v({});
    v.MostrarInicial();
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.close());
    EXPECT_TRUE(Terminando);
    EXPECT_TRUE(v.CierrePedido());
}
