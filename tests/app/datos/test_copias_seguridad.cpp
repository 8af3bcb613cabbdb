// The backup dialog: its options, and a backup and a restore made by the real Backup program.
#include "CopiasSeguridad.h"
#include "UBaseDatos.h"
#include "UCopiasSeguridad.h"
#include "operaciones_prueba.h"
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
#include <QToolButton>
#include <gtest/gtest.h>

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
    Hijo<QLineEdit>(f, "DirectorioBackup")->setText(QStringLiteral("/media/usb/copias"));
    emit Hijo<QLineEdit>(f, "DirectorioBackup")->editingFinished();
    EXPECT_TRUE(Hijo<QCheckBox>(f, "BackupRedundante")->isEnabled());
    EXPECT_EQ(Hijo<QLabel>(f, "EtiDirBackup")->text(), QStringLiteral("/media/usb/copias"));
    Hijo<QCheckBox>(f, "BackupRedundante")->click();
    EXPECT_TRUE(ConfigUsuario.TXBackup.Redundante);
    Hijo<QLineEdit>(f, "DirectorioBackup")->setText(QStringLiteral("  "));
    emit Hijo<QLineEdit>(f, "DirectorioBackup")->editingFinished();
    EXPECT_EQ(Hijo<QLineEdit>(f, "DirectorioBackup")->text(), QStringLiteral("/media/usb/copias"));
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

TEST(DialogoBackup, BackupManualYRestauracionDevuelvenLosMismosDatos) {
    ProgramaConBackup p;
    ConfigUsuario.TXCitas.Avisar = true;
    const QByteArray datos = prueba::LeerFichero(DirDatos + FicheroBDUS);
    const QByteArray ini = prueba::LeerFichero(IniConfiguracion->FileName());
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
