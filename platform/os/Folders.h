#pragma once
// The folders the program works in. Every result is an absolute path ending in '/'.

#include <QString>
#include <QStringList>

namespace os {

// The folder of the running executable (the program folder), or the override below.
QString ProgramFolder();
// Tests and tools that run outside the program folder point it elsewhere; empty restores.
void SetProgramFolderOverride(const QString& folder);

// The user's base folders of the desktop: $XDG_DATA_HOME (~/.local/share) and
// $XDG_CONFIG_HOME (~/.config), without a trailing '/'. Not created.
QString XdgDataHome();
QString XdgConfigHome();

// The user's application-data folder for this program: $XDG_DATA_HOME/sonvia/
// (~/.local/share/sonvia/). Created when missing.
QString UserDataFolder();

// A temporary folder that only this user can enter: $XDG_RUNTIME_DIR/sonvia/, else a
// 0700 folder under the system temp folder. A path that is a link, belongs to another
// user or is open to others is never used. Created when missing; empty when impossible.
QString PrivateTempFolder();

// The home folders of the machine's people: the accounts of the user range (user ids from
// 1000, the nobody account left out) and this process's own, those that exist. Any thread.
QStringList UserHomeFolders();
// True when both paths exist and lie on one file system.
bool SameFileSystem(const QString& a, const QString& b);

// What keeps this user from working in `folder`: the folder itself when it cannot be written
// (or, missing, cannot be made), else the first file directly in it that cannot be written;
// empty when nothing does. Sub-folders are not looked into.
QString FirstUnwritablePath(const QString& folder);

}  // namespace os
