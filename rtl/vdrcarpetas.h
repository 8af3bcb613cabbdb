// The user's folders on this desktop, in the form the program uses them:
// texts that end with the native separator once DirToPath has been applied.
#pragma once

#include <QString>

// Dir with a trailing "/" added when it is not empty and lacks one.
QString DirToPath(const QString& dir);
// Removes exactly one trailing "/".
QString PathToDir(const QString& path);

// Folder of the running executable, without a trailing separator.
QString GetDirApplication();
// $XDG_CONFIG_HOME (or ~/.config): where the user's settings live.
QString GetDirUserData();
// The user's documents folder (XDG Documents, else ~/Documents).
QString GetDirDocuments();

inline QString GetPathApplication() { return DirToPath(GetDirApplication()); }
inline QString GetPathUserData() { return DirToPath(GetDirUserData()); }
inline QString GetPathDocuments() { return DirToPath(GetDirDocuments()); }
