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

// True when both paths exist and lie on one file system.
bool SameFileSystem(const QString& a, const QString& b);

// What keeps this user from saving in `folder`: the folder itself when it cannot be written
// (or, missing, cannot be made), else the first of `savedFiles` (names in it, in order) that
// exists and cannot be written; empty when nothing does. Other files are only read by the
// program, so their modes are theirs.
QString FirstUnwritablePath(const QString& folder, const QStringList& savedFiles = {});

}  // namespace os
