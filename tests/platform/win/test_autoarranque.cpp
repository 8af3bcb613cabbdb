/*
 * Tests the autostart support. LineaExecEscritorio turns a program path and its arguments into the
 * Exec line of a desktop entry. Writing the Run value with RegSetString under HKEY_CURRENT_USER
 * creates or removes the autostart entry under the test home. The second test sets the value,
 * reads the new file, validates it when the tool is present, then empties the value and checks
 * that other roots or keys create nothing.
 */
#include "entorno.h"
#include "vdrautoarranque.h"
#include "vdrregistro.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

// A plain path and argument pass unchanged. A path with a blank is quoted, and its dollar and
// quote each get a doubled backslash before them. "%" becomes "%%", an empty argument becomes "",
// and a path holding a newline gives an empty line.
TEST(Autoarranque, LineaExecCitadaYEscapada) {
    EXPECT_EQ(
        LineaExecEscritorio(QStringLiteral("/opt/Zentilo/Zentilo"), {QStringLiteral("LinCom31")}),
        QStringLiteral("/opt/Zentilo/Zentilo LinCom31"));
    EXPECT_EQ(LineaExecEscritorio(QStringLiteral("/a b/$x\"y"), {QStringLiteral("50%"), QString()}),
              QStringLiteral("\"/a b/\\\\$x\\\\\"y\" 50%% \"\""));
    EXPECT_EQ(LineaExecEscritorio(QStringLiteral("/a\nb"), {}), QString());
}

TEST(Autoarranque, ElValorRunCreaYQuitaLaEntradaDeInicio) {
    // The old value names "Zentilo.exe" in a folder with blanks, without quotes.
    const QString dir = prueba::CarpetaNueva(QStringLiteral("Mis Programas/Zentilo $7"));
    // The entry is expected to name this link, the old value's path with its ".exe" dropped.
    ASSERT_TRUE(QFile::link(QStringLiteral(AYUDANTE_WIN), dir + QStringLiteral("/Zentilo")));
    const QString entrada = prueba::Home() + QStringLiteral("/.config/autostart/Zentilo.desktop");
    RegSetString(HKEY_CURRENT_USER, kClaveRun, QStringLiteral("Zentilo"),
                 dir + QStringLiteral("/Zentilo.exe LinCom31"));
    ASSERT_TRUE(QFileInfo::exists(entrada));
    const QString texto = QString::fromUtf8(prueba::LeerFichero(entrada));
    EXPECT_TRUE(
        texto.contains(QStringLiteral("\nExec=\"") + prueba::Home() +
                       QStringLiteral("/Mis Programas/Zentilo \\\\$7/Zentilo\" LinCom31\n")))
        << texto.toStdString();
    // desktop-file-validate judges the entry.
    QProcess v;
    v.start(QStringLiteral("desktop-file-validate"), {entrada});
    // desktop-file-validate may not be installed, so the check runs only when the tool starts
    // within five seconds.
    if (v.waitForStarted(5000)) {
        ASSERT_TRUE(v.waitForFinished(20000));
        EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().toStdString();
    }

    // Unticking leaves the value with an empty text and removes the entry.
    RegSetString(HKEY_CURRENT_USER, kClaveRun, QStringLiteral("Zentilo"), QString());
    EXPECT_FALSE(QFileInfo::exists(entrada));
    EXPECT_EQ(
        RegGetString(HKEY_CURRENT_USER, kClaveRun, QStringLiteral("Zentilo"), QStringLiteral("?")),
        QString());
    // Other keys and roots leave the session alone.
    RegSetString(HKEY_LOCAL_MACHINE, kClaveRun, QStringLiteral("Zentilo"),
                 dir + QStringLiteral("/Zentilo"));
    // Neither HKEY_LOCAL_MACHINE nor a key other than kClaveRun may bring back the entry removed
    // above.
    RegSetString(HKEY_CURRENT_USER, QStringLiteral("Software\\Otra"), QStringLiteral("Zentilo"),
                 dir + QStringLiteral("/Zentilo"));
    EXPECT_FALSE(QFileInfo::exists(entrada));
}
