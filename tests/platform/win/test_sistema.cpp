/*
 * Checks the system layer against the real machine: folders taken from HOME and XDG variables,
 * file copy, search, size and version-marker reading, disk information, user and kernel names, and
 * the command used to log off or shut down. The tests rely on the prueba helpers for a private
 * HOME and fresh folders, so results such as an empty font folder depend on that setup.
 * XDG_CONFIG_HOME is changed and restored within one test, while XDG_SESSION_ID is set and left
 * set for the rest of the run.
 */
#include "entorno.h"
#include "vdrcarpetas.h"
#include "vdrsistema.h"
#include "vdrversion.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

using prueba::CarpetaNueva;
using prueba::EscribirFichero;
using prueba::LeerFichero;

TEST(Carpetas, DirToPathYPathToDir) {
    // An empty name stays empty rather than becoming "/", and a trailing separator is added only
    // when it is missing.
    EXPECT_EQ(DirToPath(QString()), QString());
    EXPECT_EQ(DirToPath(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(DirToPath(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    // PathToDir drops only one trailing separator, so "/a/b//" comes back as "/a/b/" rather than
    // "/a/b".
    EXPECT_EQ(PathToDir(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
    EXPECT_EQ(PathToDir(QString()), QString());
}

// Callers join a file name straight onto a GetPath* folder, so a setting written with or
// without its final "/" must give one separator; a relative or empty variable is not a folder.
TEST(Carpetas, CarpetasDelUsuarioSeUnenAUnNombre) {
    // The current value is kept so the loop can change the variable freely; qgetenv gives an empty
    // value when it is unset, and the last case shows that maps to the same default.
    const QByteArray previa = qgetenv("XDG_CONFIG_HOME");
    const QString home = prueba::Home();
    struct Caso {
        QByteArray variable;
        QString esperada;
    };
    // An absolute path with or without a final "/" gives the folder without it; a relative path or
    // an empty value falls back to home + "/.config".
    const Caso casos[] = {
        {(home + QStringLiteral("/conf")).toUtf8(), home + QStringLiteral("/conf")},
        {(home + QStringLiteral("/conf/")).toUtf8(), home + QStringLiteral("/conf")},
        {"relativa/conf", home + QStringLiteral("/.config")},
        {"", home + QStringLiteral("/.config")},
    };
    for (const Caso& c : casos) {
        qputenv("XDG_CONFIG_HOME", c.variable);
        EXPECT_EQ(GetDirUserData(), c.esperada) << c.variable.toStdString();
        // GetPathUserData is the same folder with exactly one "/" added, so appending a bare name
        // must give c.esperada + "/" + name in every case.
        EXPECT_EQ(GetPathUserData() + QStringLiteral("Zentilo"),
                  c.esperada + QStringLiteral("/Zentilo"))
            << c.variable.toStdString();
    }
    // Restored before the Documents check so later tests see the original setting; a failed EXPECT
    // in the loop does not skip this line.
    qputenv("XDG_CONFIG_HOME", previa);

    EXPECT_EQ(GetPathDocuments() + QStringLiteral("Zentilo 7"),
              home + QStringLiteral("/Documents/Zentilo 7"));
    // The application path is the folder of the running test binary with its separator, so adding
    // the binary's own file name must name an existing file.
    EXPECT_TRUE(QFileInfo(GetPathApplication() +
                          QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                    .isFile());
}

// A folder of the family is a real folder, or empty where this desktop has none.
TEST(Carpetas, FamiliaDeCarpetasExistenOVacias) {
    for (const QString& dir :
         {GetDirSystem(), GetDirPrograms(), GetDirCommonFiles(), GetDirConfig(), GetDirDevice(),
          GetDirMedia(), GetDirWindows(), GetDirWinBoot(), GetDirCookies(), GetDirFavorites(),
          GetDirFonts(), GetDirHistory(), GetDirSendTo()}) {
        if (!dir.isEmpty()) {
            EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
        }
    }
    // The system folder is where the runtime libraries lie.
    EXPECT_FALSE(QDir(GetDirSystem()).entryList({QStringLiteral("libQt6Core.so*")}).isEmpty());
    EXPECT_TRUE(GetDirFonts().isEmpty()); // the private HOME has no font folder
    // The lookup happens at each call: the same process got an empty result above and now gets the
    // newly made folder.
    QDir().mkpath(prueba::Home() + QStringLiteral("/.local/share/fonts"));
    EXPECT_EQ(GetDirFonts(), prueba::Home() + QStringLiteral("/.local/share/fonts"));
}

TEST(Ficheros, CopyFileToNoPisaUnDestinoExistente) {
    const QString d = CarpetaNueva(QStringLiteral("copia"));
    EscribirFichero(d + QStringLiteral("/a.txt"), "nuevo");
    EscribirFichero(d + QStringLiteral("/b.txt"), "viejo");
    // CopyFileTo does not overwrite: with b.txt present it returns false and b.txt keeps "viejo".
    EXPECT_FALSE(CopyFileTo(d + QStringLiteral("/a.txt"), d + QStringLiteral("/b.txt")));
    EXPECT_EQ(LeerFichero(d + QStringLiteral("/b.txt")), QByteArray("viejo"));
    EXPECT_TRUE(CopyFileTo(d + QStringLiteral("/a.txt"), d + QStringLiteral("/c.txt")));
    EXPECT_EQ(LeerFichero(d + QStringLiteral("/c.txt")), QByteArray("nuevo"));
    // A missing source also gives false and must not leave a destination file behind.
    EXPECT_FALSE(CopyFileTo(d + QStringLiteral("/no.txt"), d + QStringLiteral("/e.txt")));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/e.txt")));
}

TEST(Ficheros, FindFilesInDirMascaraRecursionYOcultos) {
    const QString d = CarpetaNueva(QStringLiteral("skins"));
    for (const char* f : {"/b.skn", "/A.SKN", "/c.txt", "/.oculta.skn", "/sub/d.skn", "/sub/e.ini"})
        EscribirFichero(d + QLatin1String(f), "x");
    QDir().mkpath(d + QStringLiteral("/carpeta.skn"));

    QStringList l{QStringLiteral("previo")};
    // With attributes 0 and no recursion the mask matches regardless of case (A.SKN), the hidden
    // file is included, sub/d.skn and the folder carpeta.skn are not, and results are appended
    // after "previo" in byte order, "." before "A" before "b".
    ASSERT_TRUE(FindFilesInDir(d, QStringLiteral("*.skn"), 0, false, l));
    EXPECT_EQ(l, QStringList({QStringLiteral("previo"), d + QStringLiteral("/.oculta.skn"),
                              d + QStringLiteral("/A.SKN"), d + QStringLiteral("/b.skn")}));

    QStringList r;
    // The folder is given with a trailing "/" yet results carry a single separator; with faArchive
    // and recursion the hidden file drops out and sub/d.skn is added.
    ASSERT_TRUE(FindFilesInDir(DirToPath(d), QStringLiteral("*.skn"), faArchive, true, r));
    EXPECT_EQ(r, QStringList({d + QStringLiteral("/A.SKN"), d + QStringLiteral("/b.skn"),
                              d + QStringLiteral("/sub/d.skn")}));

    QStringList sin{QStringLiteral("x")};
    // A missing folder returns false and leaves the caller's list as it was.
    EXPECT_FALSE(FindFilesInDir(d + QStringLiteral("/no"), QStringLiteral("*"), 0, true, sin));
    EXPECT_EQ(sin, QStringList{QStringLiteral("x")});
}

TEST(Ficheros, SizeFileLanzaSiNoSePuedeAbrir) {
    const QString d = CarpetaNueva(QStringLiteral("tam"));
    EscribirFichero(d + QStringLiteral("/f"), QByteArray(1234, 'x'));
    EXPECT_EQ(SizeFile(d + QStringLiteral("/f")), 1234);
    // A file that cannot be opened throws std::runtime_error instead of returning a size.
    EXPECT_THROW(SizeFile(d + QStringLiteral("/no")), std::runtime_error);
}

TEST(Ficheros, GetFileVersionLeeLaMarcaDeNuestrosBinarios) {
    const QString fmt = QStringLiteral("%d.%d.%d.%d");
    const QString ayudante = QStringLiteral(AYUDANTE_WIN);
    const QString v = GetFileVersion(ayudante, fmt);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(v).hasMatch())
        << v.toStdString();
    // The marker and the version the program shows come from the same place.
    EXPECT_EQ(v, VersionCompleta());
    EXPECT_EQ(GetFileVersion(prueba::CarpetaProgramas() + QStringLiteral("/libvdrrtl.so"), fmt), v);
    EXPECT_EQ(GetFileVersion(ayudante, QStringLiteral("v%d-%d")),
              QStringLiteral("v") + v.section(QLatin1Char('.'), 0, 0) + QLatin1Char('-') +
                  v.section(QLatin1Char('.'), 1, 1));

    // Files without a marker, a broken marker, or no file at all give an empty text.
    const QString d = CarpetaNueva(QStringLiteral("ver"));
    // A marker with a non-numeric part makes the whole result empty, not a partial version.
    EscribirFichero(d + QStringLiteral("/roto"), QByteArray("ZentiloVersion=7.x.1.2") + '\0');
    // The first marker has only two parts and is passed over; the later complete one is returned.
    EscribirFichero(d + QStringLiteral("/bueno"), QByteArray("basura ZentiloVersion=1.2") + '\0' +
                                                      "ZentiloVersion=7.3.5.12" + '\0');
    EXPECT_EQ(GetFileVersion(d + QStringLiteral("/roto"), fmt), QString());
    EXPECT_EQ(GetFileVersion(d + QStringLiteral("/bueno"), fmt), QStringLiteral("7.3.5.12"));
    EXPECT_EQ(GetFileVersion(QStringLiteral("/bin/sh"), fmt), QString());
    EXPECT_EQ(GetFileVersion(d + QStringLiteral("/no"), fmt), QString());
}

TEST(Discos, GetDiskInfoDeUnaCarpetaYDeUnaRutaInexistente) {
    const TDiskInfo i = GetDiskInfo(prueba::Home());
    EXPECT_FALSE(i.FileSystem.isEmpty());
    EXPECT_GT(i.TotalSize, 0);
    EXPECT_GE(i.FreeSize, 0);
    EXPECT_LE(i.FreeSize, i.TotalSize);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$"))
                    .match(i.SerialText)
                    .hasMatch())
        << i.SerialText.toStdString();
    // SerialText is derived from SerialNumber: eight hex digits with leading zeros, upper case, a
    // "-" after the fourth; 0x1a2b3c gives "001a2b3c", then "001A2B3C", then "001A-2B3C".
    EXPECT_EQ(i.SerialText, QStringLiteral("%1")
                                .arg(i.SerialNumber, 8, 16, QLatin1Char('0'))
                                .toUpper()
                                .insert(4, QLatin1Char('-')));
    EXPECT_NE(i.DriveType, dtNoDrive);

    // A path that does not exist yields an empty record marked dtNoDrive, with no sizes taken from
    // any parent mount.
    const TDiskInfo n = GetDiskInfo(prueba::Home() + QStringLiteral("/no/existe"));
    EXPECT_EQ(n.DriveType, dtNoDrive);
    EXPECT_EQ(n.TotalSize, 0);
    EXPECT_EQ(n.FreeSize, 0);
    EXPECT_TRUE(n.SerialText.isEmpty());
    EXPECT_TRUE(n.FileSystem.isEmpty());

    const TDiskInfo ram = GetDiskInfo(QStringLiteral("/dev/shm"));
    if (ram.FileSystem == QLatin1String("tmpfs")) {
        EXPECT_EQ(ram.DriveType, dtRAM);
    }
}

// The support report prints both: the kernel it names is the running one.
TEST(Sistema, UsuarioYSistemaDelInformeDeSoporte) {
    EXPECT_FALSE(GetCurrentUserName().isEmpty());
    EXPECT_LE(GetCurrentUserName().size(), 253);
    const QString numero = GetVersionWindowsNumber();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(numero).hasMatch())
        << numero.toStdString();
    // The kernel text names the first two parts of the number: "6.8.12" must appear as "Linux
    // 6.8".
    const QString nucleo = QStringLiteral("Linux ") + numero.section(QLatin1Char('.'), 0, 1);
    EXPECT_TRUE(GetVersionWindows().contains(nucleo)) << GetVersionWindows().toStdString();
}

TEST(Sistema, ComandoSalidaSistemaSegunLasBanderas) {
    EXPECT_EQ(ComandoSalidaSistema(EWX_POWEROFF),
              QStringList({QStringLiteral("systemctl"), QStringLiteral("poweroff")}));
    // Adding EWX_FORCE appends --ignore-inhibitors to the systemctl arguments.
    EXPECT_EQ(ComandoSalidaSistema(EWX_REBOOT | EWX_FORCE),
              QStringList({QStringLiteral("systemctl"), QStringLiteral("reboot"),
                           QStringLiteral("--ignore-inhibitors")}));
    // Logging off ends the current session, whose id is read from XDG_SESSION_ID; the variable is
    // set here and not restored.
    qputenv("XDG_SESSION_ID", "7");
    EXPECT_EQ(ComandoSalidaSistema(EWX_LOGOFF),
              QStringList({QStringLiteral("loginctl"), QStringLiteral("terminate-session"),
                           QStringLiteral("7")}));
}
