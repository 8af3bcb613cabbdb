/*
 * Carries out system tasks on Linux under calls shaped like the Windows ones: copying files,
 * listing files by mask, reading a file's size and embedded version, describing the volume holding
 * a path, naming the user and the system, and ending the session or the machine. Volume details
 * come from QStorageInfo, with the device mapped through /dev/disk/by-uuid and /sys/class/block.
 * Ending the session builds a systemctl or loginctl command line that ExitToWindows runs and waits
 * for.
 */
#include "vdrsistema.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>
#include <stdexcept>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

bool CopyFileTo(const QString& source, const QString& target) {
    // QFile::copy refuses an existing target and writes through a temporary file it renames.
    if (QFileInfo::exists(target))
        return false;
    return QFile::copy(source, target);
}

namespace {
// Lists matching files of dir in case-blind name order, then walks its subfolders in that order;
// vistos counts files across the whole walk, so the event loop runs once per 64 files found.
void Buscar(const QDir& dir, const QString& mask, bool ocultos, bool recursive, QStringList& list,
            int& vistos) {
    QDir::Filters f = QDir::Files;
    if (ocultos)
        f |= QDir::Hidden;
    const QFileInfoList ficheros =
        dir.entryInfoList(QStringList{mask}, f, QDir::Name | QDir::IgnoreCase);
    // Events are only pumped from the GUI thread of a running application; from any other thread
    // the walk never re-enters the event loop.
    const bool principal =
        QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    for (const QFileInfo& fi : ficheros) {
        list.append(fi.absoluteFilePath());
        if (principal && ++vistos % 64 == 0)
            QCoreApplication::processEvents();
    }
    if (!recursive)
        return;
    // Linked folders are not followed: a loop of links must not make the walk endless.
    QDir::Filters fd = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (ocultos)
        fd |= QDir::Hidden;
    // The mask filters files only: every subfolder is entered whatever its name, so "*.txt" still
    // finds a.txt deep inside a folder called "docs".
    for (const QFileInfo& sub : dir.entryInfoList(fd, QDir::Name | QDir::IgnoreCase))
        Buscar(QDir(sub.absoluteFilePath()), mask, ocultos, recursive, list, vistos);
}
} // namespace

// Appends to list without clearing it; false only when dir is empty or not a folder. Of attr only
// the faHidden bit changes anything, and 0 is taken as faAnyFile; an empty mask matches every
// file.
bool FindFilesInDir(const QString& dir, const QString& mask, int attr, bool recursive,
                    QStringList& list) {
    const QFileInfo fi(dir);
    if (dir.isEmpty() || !fi.isDir())
        return false;
    if (attr == 0)
        attr = faAnyFile;
    int vistos = 0;
    QDir d(fi.absoluteFilePath());
    Buscar(d, mask.isEmpty() ? QStringLiteral("*") : mask, (attr & faHidden) != 0, recursive, list,
           vistos);
    return true;
}

// Throws std::runtime_error naming the file when it cannot be opened, rather than returning a
// size.
qint64 SizeFile(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("No se puede abrir el fichero \"%1\".").arg(name).toStdString());
    return f.size();
}

QString GetFileVersion(const QString& name, const QString& formatText) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
        return QString();
    const uchar* mapa = f.map(0, f.size());
    if (!mapa)
        return QString();
    const QByteArray datos = QByteArray::fromRawData(reinterpret_cast<const char*>(mapa), f.size());
    // Built at run time so this routine's own text is not taken for a marker.
    const QByteArray aguja = QByteArray("Zentilo") + QByteArray("Version=");
    static const QRegularExpression numeros(
        QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})$"));
    for (qsizetype p = datos.indexOf(aguja); p >= 0; p = datos.indexOf(aguja, p + 1)) {
        const qsizetype inicio = p + aguja.size();
        const qsizetype fin = datos.indexOf('\0', inicio);
        // 23 characters is the longest valid text, four groups of five digits plus three dots; a
        // longer run cannot match, so the next occurrence is tried.
        if (fin < 0 || fin - inicio > 23)
            continue;
        const auto m = numeros.match(QString::fromLatin1(datos.mid(inicio, fin - inicio)));
        if (!m.hasMatch())
            continue;
        QString r = formatText;
        for (int i = 1; i <= 4; ++i) {
            const qsizetype d = r.indexOf(QLatin1String("%d"));
            if (d < 0)
                break;
            r.replace(d, 2, QString::number(m.captured(i).toInt()));
        }
        return r;
    }
    return QString();
}

namespace {
QString LeerTextoSys(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll()).trimmed();
}

// The UUID of the block device (from /dev/disk/by-uuid), or empty.
QString UuidDe(const QString& dispositivo) {
    const QString real = QFileInfo(dispositivo).canonicalFilePath();
    if (real.isEmpty())
        return QString();
    QDirIterator it(QStringLiteral("/dev/disk/by-uuid"), QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().canonicalFilePath() == real)
            return it.fileName();
    }
    return QString();
}

// Strips "/dev/" so /dev/sdb1 maps to /sys/class/block/sdb1, whose resolved path shows the bus; a
// path through a USB bus counts as removable outright.
bool Extraible(const QString& dispositivo) {
    const QString real = QFileInfo(dispositivo).canonicalFilePath();
    if (!real.startsWith(QLatin1String("/dev/")))
        return false;
    const QString sys =
        QFileInfo(QStringLiteral("/sys/class/block/") + real.mid(5)).canonicalFilePath();
    if (sys.isEmpty())
        return false;
    if (sys.contains(QLatin1String("/usb")))
        return true;
    // A partition's flag lives on its parent disk.
    return LeerTextoSys(sys + QStringLiteral("/removable")) == QLatin1String("1") ||
           LeerTextoSys(sys + QStringLiteral("/../removable")) == QLatin1String("1");
}

// The checks run in order, so a network or optical file system is never reported as removable;
// removable devices are reported as dtFloppy.
TDriveType TipoUnidad(const QStorageInfo& s) {
    const QString fs = QString::fromLatin1(s.fileSystemType()).toLower();
    static const QStringList red = {
        QStringLiteral("nfs"),  QStringLiteral("nfs4"),  QStringLiteral("cifs"),
        QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
        QStringLiteral("afs"),  QStringLiteral("ceph"),  QStringLiteral("fuse.rclone")};
    if (red.contains(fs))
        return dtNetwork;
    if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
        return dtCDROM;
    if (fs == QLatin1String("tmpfs") || fs == QLatin1String("ramfs"))
        return dtRAM;
    if (Extraible(QString::fromLocal8Bit(s.device())))
        return dtFloppy;
    return dtFixed;
}
} // namespace

// A missing path or a volume that is not valid and ready gives dtNoDrive with every other field
// left at its default.
TDiskInfo GetDiskInfo(const QString& path) {
    TDiskInfo r;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        r.DriveType = dtNoDrive;
        return r;
    }
    QStorageInfo s(path);
    if (!s.isValid() || !s.isReady()) {
        r.DriveType = dtNoDrive;
        return r;
    }
    r.VolumeLabel = s.name();
    r.FileSystem = QString::fromLatin1(s.fileSystemType());
    r.DriveType = TipoUnidad(s);
    r.TotalSize = qMax<qint64>(0, s.bytesTotal());
    r.FreeSize = qMax<qint64>(0, s.bytesAvailable());
    // The volume serial of FAT drives is their UUID "XXXX-XXXX"; other file systems give the
    // first 32 bits of theirs.
    QString hex = UuidDe(QString::fromLocal8Bit(s.device()));
    hex.remove(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")));
    bool ok = false;
    r.SerialNumber = hex.left(8).toUInt(&ok, 16);
    if (!ok)
        r.SerialNumber = 0;
    // The serial is printed as eight upper-case hex digits split in two: a UUID "1a2b-3c4d" gives
    // 0x1A2B3C4D and "1A2B-3C4D"; a device with no UUID gives 0 and "0000-0000".
    const QString t = QStringLiteral("%1").arg(r.SerialNumber, 8, 16, QLatin1Char('0')).toUpper();
    r.SerialText = t.left(4) + QLatin1Char('-') + t.mid(4);
    return r;
}

QString GetCurrentUserName() {
    QString nombre;
    // sysconf may give -1 when it has no limit, so 16384 bytes are used for the passwd buffer
    // then.
    long tam = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(tam > 0 ? static_cast<size_t>(tam) : 16384);
    passwd pw{};
    passwd* res = nullptr;
    // The password database is tried first and USER only when it gives no name; the result is cut
    // to 253 characters.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_name)
        nombre = QString::fromLocal8Bit(res->pw_name);
    if (nombre.isEmpty())
        nombre = qEnvironmentVariable("USER");
    return nombre.left(253);
}

// Keeps the first two or three numbers of the kernel release: "6.8.0-45" gives "6.8.0" and "5.15"
// gives "5.15.0"; "0" when uname fails or the release does not start with numbers.
QString GetVersionWindowsNumber() {
    utsname u{};
    if (uname(&u) != 0)
        return QStringLiteral("0");
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const auto m = re.match(QString::fromLatin1(u.release));
    if (!m.hasMatch())
        return QStringLiteral("0");
    return m.captured(1) + QLatin1Char('.') + m.captured(2) + QLatin1Char('.') +
           (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
}

QString GetVersionWindows() {
    QString nombre;
    QFile f(QStringLiteral("/etc/os-release"));
    if (f.open(QIODevice::ReadOnly)) {
        // The last PRETTY_NAME line wins; its surrounding double quotes are stripped, so
        // PRETTY_NAME="X" yields "X, Linux " plus the kernel release.
        for (const QByteArray& linea : f.readAll().split('\n')) {
            if (!linea.startsWith("PRETTY_NAME="))
                continue;
            nombre = QString::fromUtf8(linea.mid(12)).trimmed();
            if (nombre.size() >= 2 && nombre.startsWith(QLatin1Char('"')) &&
                nombre.endsWith(QLatin1Char('"')))
                nombre = nombre.mid(1, nombre.size() - 2);
        }
    }
    utsname u{};
    const QString nucleo = uname(&u) == 0
                               ? QStringLiteral("Linux ") + QString::fromLatin1(u.release)
                               : QStringLiteral("Linux");
    return nombre.isEmpty() ? nucleo : nombre + QStringLiteral(", ") + nucleo;
}

// Reboot takes precedence over shutdown and poweroff, which both give "systemctl poweroff"; with
// neither, the session named by XDG_SESSION_ID is ended, or the user's sessions when it is unset.
// EWX_FORCE only adds --ignore-inhibitors to the systemctl commands.
QStringList ComandoSalidaSistema(unsigned flags) {
    const bool forzar = (flags & EWX_FORCE) != 0;
    QStringList c;
    if (flags & EWX_REBOOT)
        c = {QStringLiteral("systemctl"), QStringLiteral("reboot")};
    else if (flags & (EWX_SHUTDOWN | EWX_POWEROFF))
        c = {QStringLiteral("systemctl"), QStringLiteral("poweroff")};
    else {
        const QString sesion = qEnvironmentVariable("XDG_SESSION_ID");
        if (sesion.isEmpty())
            return {QStringLiteral("loginctl"), QStringLiteral("terminate-user"),
                    GetCurrentUserName()};
        return {QStringLiteral("loginctl"), QStringLiteral("terminate-session"), sesion};
    }
    if (forzar)
        c << QStringLiteral("--ignore-inhibitors");
    return c;
}

bool ExitToWindows(unsigned flags) {
    QStringList c = ComandoSalidaSistema(flags);
    const QString programa = c.takeFirst();
    // Blocks until the command exits; returns true when it exits non-zero, crashes or cannot
    // start, and false only on success.
    return QProcess::execute(programa, c) != 0;
}

void CloseSystem() {
    // When the first attempt does not succeed, beeps and runs the command built from EWX_POWEROFF.
    if (ExitToWindows(EWX_SHUTDOWN)) {
        QApplication::beep();
        ExitToWindows(EWX_POWEROFF);
    }
}
