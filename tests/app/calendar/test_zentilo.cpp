#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "UZentilo.h"
#include "entorno.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <optional>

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

// Data.db of the program, created before the window, with a start-up password.
void CrearDatosConPassword(const QString& password) {
    TBasesDatos bd;
    ASSERT_TRUE(bd.CrearBaseDatos());
    bd.AbrirBDUS();
    GrabarPasswordUsuario(bd, password);
    bd.CerrarBDUS();
}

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

TEST(VentanaPrincipal, PasswordDeInicio) {
    // typed: the answer, or none for a cancelled dialog.
    const struct {
        const char* nombre;
        std::optional<QString> escrito;
        bool sigue;
    } casos[] = {{"correcto", QStringLiteral("Señal#7"), true},
                 {"incorrecto", QStringLiteral("señal#7"), false},
                 {"cancelado", std::nullopt, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Programa p;
        QFile::remove(DirDatos + FicheroBDUS);
        CrearDatosConPassword(QStringLiteral("Señal#7"));
        // A backup at every exit, so that a shutdown would start it.
        ConfigUsuario.TXBackup.Siempre = true;
        prueba::EscribirFichero(DirPrograma + QStringLiteral("Backup"),
                                "#!/bin/sh\ntouch \"$(dirname \"$0\")/backup-iniciado\"\n");
        QFile::setPermissions(DirPrograma + QStringLiteral("Backup"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString ini = DirUsuario + FicheroIni;
        QFile::remove(ini);
        if (c.escrito)
            p.prompter->Textos << *c.escrito;
        TFZentilo v({});
        EXPECT_EQ(p.prompter->Mostrados.contains(MsgPasswordIncorrecto), c.escrito && !c.sigue);
        EXPECT_EQ(Terminando, !c.sigue);
        EXPECT_EQ(v.CierrePedido(), !c.sigue);
        if (c.sigue)
            continue;
        // Ended without the shutdown: no settings written, no backup.
        EXPECT_FALSE(QFile::exists(ini));
        QThread::msleep(200);
        EXPECT_FALSE(QFile::exists(DirPrograma + QStringLiteral("backup-iniciado")));
    }
}

TEST(VentanaPrincipal, NotasDeBienvenidaSoloLaPrimeraVez) {
    Programa p;
    ASSERT_TRUE(QFile::copy(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo.rcc"),
                            DirPrograma + QStringLiteral("Zentilo.rcc")));
    const TDateTime hoy = Date();
    {
        TFZentilo v({});
        TvdrDBNotas& notas = v.BasesDatos()->Notas;
        for (const TDateTime fecha : {hoy, hoy + 1}) {
            ASSERT_TRUE(notas.ExisteNotaFecha(fecha));
            const QByteArray rtf = notas.GetValue(QStringLiteral("Nota")).toByteArray();
            EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).constData();
        }
        EXPECT_TRUE(v.ExisteNota);
        EXPECT_FALSE(v.BasesDatos()
                         ->BDUS.ValorSQL(QStringLiteral("SELECT PrimeraVez FROM Usuario"))
                         .toBool());
        // The user deletes tomorrow's note; a later start does not bring it back.
        ASSERT_TRUE(notas.ExisteNotaFecha(hoy + 1));
        notas.Delete();
    }
    Terminando = false;
    TFZentilo v({});
    EXPECT_FALSE(v.BasesDatos()->Notas.ExisteNotaFecha(hoy + 1));
}
