// The pictures tool of the docs (tools/captura-principal) as scripts/capturas.sh runs it:
// nothing it starts outlives it.
#include "entorno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Backup processes of this build copying into a folder under `carpeta`.
QStringList BackupsEn(const QString& carpeta) {
    const QString programa = QDir(prueba::CarpetaProgramas()).filePath(QStringLiteral("Backup"));
    QStringList r;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = f.readAll().split('\0');
        if (args.size() < 4 || QFile::decodeName(args[0]) != programa || args[2] != "Backup")
            continue;
        if (QFile::decodeName(args[3]).startsWith(carpeta))
            r << pid + QLatin1Char(' ') + QFile::decodeName(args[3]);
    }
    return r;
}

} // namespace

TEST(Capturas, NadaDeLoQueArrancaLaHerramientaLaSobrevive) {
    QTemporaryDir dir;
    // The tool's throw-away data folders go under a temporary folder of this test's own.
    const QString temporal = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporal);
    // The settings dialog reads the settings again, which switch the exit backup on.
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TMPDIR"), temporal);
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(ZENTILO_CAPTURA),
            {dir.filePath(QStringLiteral("configurar.png")), QStringLiteral("--pulsar"),
             QStringLiteral("BotonConfiguracion"), QStringLiteral("--mostrar"),
             QStringLiteral("TabBackup")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("configurar.png"))));
    // A program started at its end would be running by now.
    QThread::msleep(1500);
    const QStringList despues = BackupsEn(temporal);
    EXPECT_TRUE(despues.isEmpty()) << despues.join(u'\n').toStdString();
    for (const QString& h : despues)
        QProcess::execute(QStringLiteral("kill"), {h.section(u' ', 0, 0)});
}
