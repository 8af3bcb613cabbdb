// The backup dialog: its options, and a backup and a restore made by the real Backup program.
#include "CopiasSeguridad.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UCopiasSeguridad.h"
#include "UZentilo.h"
#include "entorno.h"
#include "esperar.h"
#include "operaciones_prueba.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QStringList kCierre{"PararAvisos", "CerrarBCA", "CerrarBDUS"};

struct ProgramaConBackup : Programa {
    ProgramaConBackup() {
        // Backup ends on its own without waiting for its messages to be read.
        qputenv("ZENTILO_AUTOEXIT", "1");
        // Backup is found beside the program, as it ships.
        DirPrograma = prueba::CarpetaProgramas() + QLatin1Char('/');
        DirBackups = DirDatos + QStringLiteral("Backups/");
        QDir().mkpath(DirBackups);
        TBasesDatos bd;
        bd.CrearBaseDatos();
        GrabarConfiguracion();
        IniConfiguracion->FlushFile();
        // Backup puts the log into the archive.
        prueba::EscribirFichero(DirUsuario + FicheroLog, "Inicio de Zentilo\r\n");
    }
    ~ProgramaConBackup() { qunsetenv("ZENTILO_AUTOEXIT"); }
};

} // namespace

TEST(CopiasSeguridad, ArgumentosYCarpetaPropia) {
    EXPECT_EQ(ArgumentosBackupManual(QStringLiteral("/media/mis copias"), QStringLiteral("a.ZIP")),
              QStringList({"Zent7", "Backup", "/media/mis copias/", "a.ZIP"}));
    EXPECT_EQ(ArgumentosRestauracion(QStringLiteral("/m/a b.ZIP"), QStringLiteral("a b.ZIP"), true),
              QStringList({"Zent7", "Restore", "/m/a b.ZIP", "a b.ZIP", "config"}));
    EXPECT_EQ(
        ArgumentosRestauracion(QStringLiteral("/m/a.ZIP"), QStringLiteral("a.ZIP"), false).size(),
        4);
    const QString datos = QStringLiteral("/home/u/Zentilo 7/");
    for (const char* c : {"/home/u/Zentilo 7/Backups", "/home/u/Zentilo 7/Backups/"})
        EXPECT_TRUE(EsCarpetaBackupsDatos(QString::fromUtf8(c), datos)) << c;
    for (const char* c : {"", "/home/u/Zentilo 7", "/home/u/Backups"})
        EXPECT_FALSE(EsCarpetaBackupsDatos(QString::fromUtf8(c), datos)) << c;
}

TEST(DialogoBackup, OpcionesVanALaConfiguracionYLaCopiaRedundanteSegunLaCarpeta) {
    Programa p;
    ConfigUsuario.TXBackup = TXBackup{};
    ConfigUsuario.TXBackup.Directorio = DirDatos + QStringLiteral("Backups/");
    QDir().mkpath(ConfigUsuario.TXBackup.Directorio);
    TOperacionesGrabadas op;
    TFBackup f(op);
    EXPECT_EQ(f.objectName(), QStringLiteral("FBackup"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Copias de Seguridad."));
    EXPECT_FALSE(Hijo<QCheckBox>(f, "BackupRedundante")->isEnabled());
    EXPECT_TRUE(Hijo<QLabel>(f, "EtiFichBackup")
                    ->text()
                    .startsWith(FormatDateTime(QStringLiteral("yyyymmdd"), Date()) +
                                QLatin1Char('(') + VersionPrograma + QStringLiteral(")_")));
    EXPECT_TRUE(Hijo<QLabel>(f, "EtiFichBackup")->text().endsWith(QStringLiteral(".ZIP")));

    Hijo<QCheckBox>(f, "BackupSiempre")->click();
    Hijo<QCheckBox>(f, "CheckBox19")->click();
    Hijo<QSpinBox>(f, "ModDiasBackup")->setValue(30);
    EXPECT_TRUE(ConfigUsuario.TXBackup.Siempre);
    EXPECT_FALSE(ConfigUsuario.TXBackup.Eliminar);
    EXPECT_EQ(ConfigUsuario.TXBackup.Dias, 30);

    // Another folder makes the redundant copy possible; an emptied box takes the label back.
    const QString usb = prueba::CarpetaNueva(QStringLiteral("usb-copias"));
    Hijo<QLineEdit>(f, "DirectorioBackup")->setText(usb);
    emit Hijo<QLineEdit>(f, "DirectorioBackup")->editingFinished();
    EXPECT_TRUE(Hijo<QCheckBox>(f, "BackupRedundante")->isEnabled());
    EXPECT_EQ(Hijo<QLabel>(f, "EtiDirBackup")->text(), usb);
    Hijo<QCheckBox>(f, "BackupRedundante")->click();
    EXPECT_TRUE(ConfigUsuario.TXBackup.Redundante);
    Hijo<QLineEdit>(f, "DirectorioBackup")->setText(QStringLiteral("  "));
    emit Hijo<QLineEdit>(f, "DirectorioBackup")->editingFinished();
    EXPECT_EQ(Hijo<QLineEdit>(f, "DirectorioBackup")->text(), usb);
    Hijo<QLineEdit>(f, "DirectorioBackup")->setText(DirDatos + QStringLiteral("Backups"));
    emit Hijo<QLineEdit>(f, "DirectorioBackup")->editingFinished();
    EXPECT_FALSE(Hijo<QCheckBox>(f, "BackupRedundante")->isEnabled());
    EXPECT_FALSE(Hijo<QCheckBox>(f, "BackupRedundante")->isChecked());

    // A restore without an archive does nothing.
    Hijo<QPushButton>(f, "BotonIniciarRestauracion")->click();
    EXPECT_TRUE(op.Llamadas.isEmpty());
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    f.accept();
    EXPECT_EQ(IniConfiguracion->ReadInteger(QStringLiteral("Backup"), QStringLiteral("Dias"), 0),
              30);
}

// A folder typed by hand that does not exist is said and never stored; one that exists is
// where "Iniciar Backup" puts the archive, as the window shows.
TEST(DialogoBackup, LaCarpetaEscritaEsDondeVaLaCopia) {
    ProgramaConBackup p;
    ConfigUsuario.TXBackup.Directorio = DirBackups;
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("copias del usuario"));
    TOperacionesGrabadas op;
    TFBackup f(op);
    auto* caja = Hijo<QLineEdit>(f, "DirectorioBackup");
    caja->setText(carpeta + QStringLiteral("/no está"));
    emit caja->editingFinished();
    EXPECT_EQ(p.prompter->Mostrados,
              QStringList{QStringLiteral("No existe la carpeta «%1»: elija una carpeta que exista.")
                              .arg(carpeta + QStringLiteral("/no está"))});
    EXPECT_EQ(ConfigUsuario.TXBackup.Directorio, DirBackups);
    EXPECT_EQ(caja->text(), DirBackups);
    EXPECT_EQ(Hijo<QLabel>(f, "EtiDirBackup")->text(), DirBackups);

    caja->setText(carpeta);
    emit caja->editingFinished();
    EXPECT_EQ(ConfigUsuario.TXBackup.Directorio, carpeta);
    EXPECT_EQ(Hijo<QLabel>(f, "EtiDirBackup")->text(), carpeta);
    Hijo<QPushButton>(f, "BotonIniciarBackup")->click();
    EXPECT_TRUE(
        QFile::exists(carpeta + QLatin1Char('/') + Hijo<QLabel>(f, "EtiFichBackup")->text()));
    EXPECT_TRUE(QDir(DirBackups).entryList({QStringLiteral("*.ZIP")}).isEmpty());
    f.reject();
}

TEST(DialogoBackup, BackupManualYRestauracionDevuelvenLosMismosDatos) {
    ProgramaConBackup p;
    ConfigUsuario.TXCitas.Avisar = true;
    const QByteArray datos = prueba::LeerFichero(DirDatos + FicheroBDUS);
    const QString destino = prueba::CarpetaNueva(QStringLiteral("mis copias"));
    const QString archivo = destino + QStringLiteral("/copia prueba.ZIP");

    TOperacionesGrabadas op;
    {
        TFBackup f(op);
        p.prompter->Textos << archivo;
        Hijo<QPushButton>(f, "BotonDirectorioDestino")->click();
        EXPECT_EQ(Hijo<QLabel>(f, "EtiFichBackup")->text(), QStringLiteral("copia prueba.ZIP"));
        EXPECT_EQ(Hijo<QLabel>(f, "EtiDirBackup")->text(), destino);
        // Backup runs while both files are closed; they are reopened after it.
        Hijo<QPushButton>(f, "BotonIniciarBackup")->click();
        EXPECT_EQ(op.Llamadas,
                  kCierre + QStringList({"AbrirBCA", "AbrirBDUS", "Recargar", "ActivarAvisos"}));
        ASSERT_TRUE(QFile::exists(archivo));
        f.reject();
    }
    // The settings as they were when the backup was made (written just before it).
    const QByteArray ini = prueba::LeerFichero(IniConfiguracion->FileName());

    // The data and the settings change; the settings change is still only in memory.
    prueba::EscribirFichero(DirDatos + FicheroBDUS, "otros datos");
    IniConfiguracion->WriteString(QStringLiteral("Prueba"), QStringLiteral("Clave"),
                                  QStringLiteral("sin grabar"));
    op.Llamadas.clear();
    int reinicios = 0;
    {
        TFBackup f(op);
        f.Reiniciar = [&] { ++reinicios; };
        p.prompter->Textos << archivo;
        Hijo<QPushButton>(f, "BotonFicheroRestaurar")->click();
        EXPECT_EQ(Hijo<QLabel>(f, "EtiFichRestore")->text(), QStringLiteral("copia prueba.ZIP"));
        Hijo<QSpinBox>(f, "ModDiasBackup")->setValue(ConfigUsuario.TXBackup.Dias == 7 ? 8 : 7);
        Hijo<QCheckBox>(f, "RestoreConfig")->setChecked(true);
        Hijo<QPushButton>(f, "BotonIniciarRestauracion")->click();
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(op.Llamadas, kCierre);
    EXPECT_EQ(reinicios, 1);
    EXPECT_EQ(p.prompter->Mostrados,
              QStringList({"Guardar Fichero", "Abrir Fichero", MsgReiniciar}));
    EXPECT_EQ(prueba::LeerFichero(DirDatos + FicheroBDUS), datos);
    // The end of the program writes nothing of the old settings over the restored file.
    IniConfiguracion->FlushFile();
    EXPECT_EQ(prueba::LeerFichero(IniConfiguracion->FileName()), ini);
    ConfigUsuario.TXCitas.Avisar = false;
}

// In a first session neither the settings file nor the log is on disk yet: "Iniciar Backup"
// writes them first and the archive holds all four entries. Zentilo goes on working while
// Backup runs, and its databases are open again afterwards.
TEST(DialogoBackup, BackupEnLaPrimeraSesionSinBloquearZentilo) {
    Programa p{true};
    DirPrograma = prueba::CarpetaProgramas() + QLatin1Char('/');
    // No backup at the exit of this window: only the one asked for.
    ConfigUsuario.TXBackup.Diarios = false;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    prueba::ConstruirPaginas(&v);
    v.BasesDatos()->BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('mía')"));
    QFile::remove(IniConfiguracion->FileName());
    QFile::remove(LogErrores->FileName);
    const QString archivo =
        prueba::CarpetaNueva(QStringLiteral("primera")) + QStringLiteral("/copia.ZIP");

    int latidos = 0, latidosDurante = -1;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&] { ++latidos; });
    latido.start(5);
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FBackup"), [&](QWidget* w) {
        p.prompter->Textos << archivo;
        Hijo<QPushButton>(*w, "BotonDirectorioDestino")->click();
        const int antes = latidos;
        // Backup ends on its own without waiting for its messages to be read.
        qputenv("ZENTILO_AUTOEXIT", "1");
        Hijo<QPushButton>(*w, "BotonIniciarBackup")->click();
        qunsetenv("ZENTILO_AUTOEXIT");
        latidosDurante = latidos - antes;
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonBackups")));
    EXPECT_TRUE(*abierta);
    EXPECT_GT(latidosDurante, 0);

    const prueba::TEjecucion zip =
        prueba::EjecutarSinDialogos(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archivo});
    ASSERT_EQ(zip.codigo, 0) << zip.errores.toStdString();
    EXPECT_EQ(zip.salida.split(u'\n', Qt::SkipEmptyParts),
              QStringList({"Data.db", "Zentilo7.ini", "Zentilo.log", "version"}));
    ASSERT_TRUE(v.BasesDatos()->BDUS.Connected());
    EXPECT_EQ(v.BasesDatos()->BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas")).toInt(),
              1);
    v.Terminar(false);
}

// The data folder moved after the archive was made: a restore with "config" brings the old
// settings back but keeps them naming the folder the data is restored into, so the next
// start opens the restored data.
TEST(DialogoBackup, RestaurarConConfiguracionSigueEnLaCarpetaDeDatosActual) {
    ProgramaConBackup p;
    {
        TBasesDatos bd;
        bd.AbrirBDUS();
        bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('restaurada')"));
        bd.CerrarBDUS();
    }
    const QByteArray datos = prueba::LeerFichero(DirDatos + FicheroBDUS);
    const QString archivo =
        prueba::CarpetaNueva(QStringLiteral("copias config")) + QStringLiteral("/c.ZIP");
    TOperacionesGrabadas op;
    {
        TFBackup f(op);
        p.prompter->Textos << archivo;
        Hijo<QPushButton>(f, "BotonDirectorioDestino")->click();
        Hijo<QPushButton>(f, "BotonIniciarBackup")->click();
        f.reject();
    }
    ASSERT_TRUE(QFile::exists(archivo));

    // Since then the data went to another folder, and changed there.
    const QString anterior = DirDatos;
    const QString nueva = prueba::CarpetaNueva(QStringLiteral("datos nuevos")) + QLatin1Char('/');
    ASSERT_TRUE(QFile::rename(anterior + FicheroBDUS, nueva + FicheroBDUS));
    DirDatos = nueva;
    GrabarConfiguracion();
    {
        TBasesDatos bd;
        bd.AbrirBDUS();
        bd.BDUS.ExecSQL(QStringLiteral("DELETE FROM Citas"));
        bd.CerrarBDUS();
    }

    {
        TFBackup f(op);
        f.Reiniciar = [] {};
        p.prompter->Textos << archivo;
        Hijo<QPushButton>(f, "BotonFicheroRestaurar")->click();
        Hijo<QCheckBox>(f, "RestoreConfig")->setChecked(true);
        Hijo<QPushButton>(f, "BotonIniciarRestauracion")->click();
    }
    // What the next start reads.
    EXPECT_EQ(CarpetasConfiguradas(DirPrograma).Datos, nueva);
    EXPECT_EQ(prueba::LeerFichero(nueva + FicheroBDUS), datos);
    EXPECT_FALSE(QFile::exists(anterior + FicheroBDUS));
}

// The session ends (shutdown, logout) while the backup the user asked for runs: Backup is let
// finish its archive, no exit backup starts beside it, and Zentilo ends.
TEST(DialogoBackup, UnaSenalDuranteElBackupLoDejaTerminar) {
    Programa p{true};
    RegistrarModulos(AbridoresModulos());
    // Backup as it ships, a little slow to start, noting each time it is started.
    const QString llamadas = DirPrograma + QStringLiteral("llamadas");
    prueba::EscribirFichero(
        DirPrograma + QStringLiteral("Backup"),
        "#!/bin/sh\necho \"$@\" >> '" + llamadas.toUtf8() + "'\nsleep 2\nexec '" +
            (prueba::CarpetaProgramas() + QStringLiteral("/Backup")).toUtf8() + "' \"$@\"\n");
    QFile::setPermissions(DirPrograma + QStringLiteral("Backup"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    prueba::ConstruirPaginas(&v);
    const QString archivo =
        prueba::CarpetaNueva(QStringLiteral("senal")) + QStringLiteral("/copia.ZIP");

    // Once Backup has started, the session ends.
    QTimer senal;
    QObject::connect(&senal, &QTimer::timeout, [&] {
        if (QFile::exists(llamadas) && !Terminando) {
            senal.stop();
            std::raise(SIGTERM);
        }
    });
    senal.start(20);
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FBackup"), [&](QWidget* w) {
        p.prompter->Textos << archivo;
        Hijo<QPushButton>(*w, "BotonDirectorioDestino")->click();
        qputenv("ZENTILO_AUTOEXIT", "1");
        Hijo<QPushButton>(*w, "BotonIniciarBackup")->click();
        qunsetenv("ZENTILO_AUTOEXIT");
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonBackups")));
    const bool terminado = prueba::EsperarHasta([&] { return v.CierrePedido(); }, 8000);
    alarm(0); // the program's own limit on ending: this test process goes on
    EXPECT_TRUE(*abierta);
    ASSERT_TRUE(terminado);

    const prueba::TEjecucion zip =
        prueba::EjecutarSinDialogos(QStringLiteral("unzip"), {QStringLiteral("-tq"), archivo});
    EXPECT_EQ(zip.codigo, 0) << zip.salida.toStdString() << zip.errores.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(prueba::LeerFichero(llamadas)).split(u'\n', Qt::SkipEmptyParts).size(),
        1);
}
