#include "entorno.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

// The program run as a user would, non-interactively: settings and log land in the user folder.
TEST(Programa, ArrancaYTerminaGuardandoConfiguracionYRegistro) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTILO_AUTOEXIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo"), {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString usuario = prueba::Home() + QStringLiteral("/.config/Zentilo/");
    const QString ini =
        QString::fromUtf8(prueba::LeerFichero(usuario + QStringLiteral("Zentilo7.ini")));
    EXPECT_TRUE(ini.startsWith(QStringLiteral("[Inicio]\r\nDirec=")));
    EXPECT_TRUE(ini.contains(QStringLiteral("[Clases de citas]\r\nNumero=16\r\n")));
    const QString log =
        QString::fromUtf8(prueba::LeerFichero(usuario + QStringLiteral("Zentilo.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(">>>> Zentilo 7.3.5.3224")));
    EXPECT_TRUE(log.contains(QStringLiteral("<<<< Zentilo ")));
}
