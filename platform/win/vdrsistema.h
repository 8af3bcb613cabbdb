// Files, disks and facts of the running system, with the neutral results the programs expect:
// a failure gives an empty text, false, 0 or the caller's default instead of an exception.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Copies a file; false when Target already exists or the copy fails (no partial target).
bool CopyFileTo(const QString& source, const QString& target);

// Attribute bits of the file filter of FindFilesInDir.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

// Adds to list the full path of every file of dir matching mask ("*.skn"; case-insensitive),
// in name order, and of its subfolders with recursive. Hidden files (name beginning with ".")
// only when attr has faHidden; attr 0 means all. False, list untouched, when dir does not exist.
// On the main thread it lets the application process its events while it walks.
bool FindFilesInDir(const QString& dir, const QString& mask, int attr, bool recursive,
                    QStringList& list);

// Size of a file in bytes; throws std::runtime_error when it cannot be opened.
qint64 SizeFile(const QString& name);

// The four version numbers a binary of ours carries (its version marker), put into
// formatText by replacing each "%d" in turn ("%d.%d.%d.%d"); empty for any other file.
QString GetFileVersion(const QString& name, const QString& formatText);

enum TDriveType { dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM };

struct TDiskInfo {
    quint32 SerialNumber = 0;
    QString SerialText; // "XXXX-XXXX", upper-case hexadecimal
    QString VolumeLabel;
    QString FileSystem;
    TDriveType DriveType = dtUnknown;
    qint64 TotalSize = 0;
    qint64 FreeSize = 0;
};

// Facts of the mounted file system that holds path (a folder or a file on it). A path that
// does not exist gives zeros, empty texts and dtNoDrive. Removable drives are dtFloppy.
TDiskInfo GetDiskInfo(const QString& path);

// The login name of the user (at most 253 characters).
QString GetCurrentUserName();
// Kernel version "major.minor.patch" of the running system; "0" when it cannot be read.
QString GetVersionWindowsNumber();
// A readable name of the operating system for reports ("Debian GNU/Linux 12 (bookworm),
// Linux 6.1.0-18-amd64").
QString GetVersionWindows();
// The family queries: this system is never one of the old 9x family, and counts as modern.
inline bool SisWin9x() {
    return false;
}
inline bool SisWinNT() {
    return true;
}
inline bool SisWinXP() {
    return true;
}
inline bool SisWinVista() {
    return true;
}

// Flags of ExitToWindows.
constexpr unsigned EWX_LOGOFF = 0x00;
constexpr unsigned EWX_SHUTDOWN = 0x01;
constexpr unsigned EWX_REBOOT = 0x02;
constexpr unsigned EWX_FORCE = 0x04;
constexpr unsigned EWX_POWEROFF = 0x08;

// The systemctl/loginctl command line that ends the session or the machine as flags ask.
QStringList ComandoSalidaSistema(unsigned flags);
// Asks the system to end the session (or power off, reboot) as flags say; true on an error.
bool ExitToWindows(unsigned flags);
// Asks the system to power off; when that fails, beeps and ends the session instead.
void CloseSystem();
