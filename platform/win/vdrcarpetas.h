// The user's folders on this desktop, in the form the program uses them:
// texts that end with the native separator once DirToPath has been applied.
#pragma once

#include <QString>

// Dir with a trailing "/" added when it is not empty and lacks one.
QString DirToPath(const QString& dir);
// Removes exactly one trailing "/".
QString PathToDir(const QString& path);
// Whether the file system can hold a path this long: the whole path within PATH_MAX bytes and
// each of its names within NAME_MAX (a setting may hold anything).
bool RutaAdmisible(const QString& ruta);

// How path a stands to path b on the disk, judged by identity (device and inode of each
// folder on the way), never by text: a symbolic link, a trailing "/." or another letter case
// on a case-insensitive mount all name the same folder. A path that does not exist yet is
// placed where it would be created, inside its nearest existing folder.
enum class TRelacionRutas {
    Ajenas,  // neither is, holds or lies inside the other
    Misma,   // the same file or folder
    Dentro,  // a lies inside b
    Contiene // a holds b
};
TRelacionRutas RelacionRutas(const QString& a, const QString& b);
// An absolute folder with "." and ".." resolved and one trailing "/"; empty stays empty.
QString CarpetaNormalizada(const QString& carpeta);

// Folder of the running executable, without a trailing separator.
QString GetDirApplication();
// $XDG_CONFIG_HOME (or ~/.config): where the user's settings live.
QString GetDirUserData();
// The user's documents folder (XDG Documents, else ~/Documents).
QString GetDirDocuments();

inline QString GetPathApplication() {
    return DirToPath(GetDirApplication());
}
inline QString GetPathUserData() {
    return DirToPath(GetDirUserData());
}
inline QString GetPathDocuments() {
    return DirToPath(GetDirDocuments());
}

// The rest of the folder family. Each GetDir* gives a folder without a trailing "/", empty when
// this desktop has no counterpart or it does not exist; each GetPath* is DirToPath of its twin.
// System: where the shared runtime libraries of the system lie (the Qt libraries' folder).
QString GetDirSystem();
// Programs installed beside the system's own ("/opt").
QString GetDirPrograms();
// Files shared by installed programs ("/usr/share").
QString GetDirCommonFiles();
// System-wide configuration ("/etc").
QString GetDirConfig();
// Device firmware and driver data ("/usr/lib/firmware").
QString GetDirDevice();
// System sounds ("/usr/share/sounds").
QString GetDirMedia();
// The operating system's own tree ("/usr").
QString GetDirWindows();
// Where the system boots from ("/boot").
QString GetDirWinBoot();
// Root of the boot file system ("/").
QString GetDirBoot();
// Cookies and favourites belong to each browser on this desktop: always empty.
QString GetDirCookies();
QString GetDirFavorites();
// The user's font folder ($XDG_DATA_HOME/fonts).
QString GetDirFonts();
// The user's state and history folder ($XDG_STATE_HOME, else ~/.local/state).
QString GetDirHistory();
// No send-to menu on this desktop: always empty.
QString GetDirSendTo();

inline QString GetPathSystem() {
    return DirToPath(GetDirSystem());
}
inline QString GetPathPrograms() {
    return DirToPath(GetDirPrograms());
}
inline QString GetPathCommonFiles() {
    return DirToPath(GetDirCommonFiles());
}
inline QString GetPathConfig() {
    return DirToPath(GetDirConfig());
}
inline QString GetPathDevice() {
    return DirToPath(GetDirDevice());
}
inline QString GetPathMedia() {
    return DirToPath(GetDirMedia());
}
inline QString GetPathWindows() {
    return DirToPath(GetDirWindows());
}
inline QString GetPathWinBoot() {
    return DirToPath(GetDirWinBoot());
}
inline QString GetPathBoot() {
    return DirToPath(GetDirBoot());
}
inline QString GetPathCookies() {
    return DirToPath(GetDirCookies());
}
inline QString GetPathFavorites() {
    return DirToPath(GetDirFavorites());
}
inline QString GetPathFonts() {
    return DirToPath(GetDirFonts());
}
inline QString GetPathHistory() {
    return DirToPath(GetDirHistory());
}
inline QString GetPathSendTo() {
    return DirToPath(GetDirSendTo());
}
