// Test main: every test process gets its own temporary HOME and XDG folders, so nothing
// touches the real user's files, and a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include "idioma.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zentilo-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray h = home.path().toUtf8();
    for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents", "/run"})
        QDir().mkpath(home.path() + QLatin1String(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/run").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (h + "/Documents").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The desktop picture: settings in a key file of this HOME, and no desktop of the user's
    // named, so no test reaches the real desktop (tests that want one name it themselves).
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    setenv("TZ", std::getenv("ZENTILO_TEST_TZ") ? std::getenv("ZENTILO_TEST_TZ") : "Europe/Madrid",
           1);

    // As every program does: Spanish, whatever the system's language.
    FijarIdiomaEspanol();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
