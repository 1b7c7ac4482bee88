#pragma once
// Where the shell change watch looks for new music, and which of the files it reports may join
// the library: the user's home, the watched folders (the start-up scan's folders) and the
// drives the user's files are on (removable drives among them). Files under system,
// temporary and cache folders and under any folder whose name starts with "." never join,
// unless they lie in one of those places that is itself inside such a folder (a watched
// folder the user chose there, a drive mounted under /run/media).

#include "platform/os/ShellChange.h"

#include <QString>
#include <QStringList>
#include <vector>

class IDriveInfo;

struct WatchedPlaces {
  QString home;                // the user's home folder
  QStringList watchedFolders;  // CVTConf::m_arrAutoScanPaths
  QStringList driveRoots;      // drives other than the root file system, outside the system's folders
};

// This user's places: the home folder ($HOME), the watched folders, and the drives of
// `drives` but the root file system and those mounted inside the system's folders, except
// removable ones (a stick under /run/media stays).
WatchedPlaces CurrentWatchedPlaces(const QStringList& watchedFolders, IDriveInfo& drives);

// The registration that covers the places (hidden folders are not entered).
std::vector<os::ShellChangeEntry> WatchEntries(const WatchedPlaces& places);

// True when a file that a change notification reports at `path` may be added to the library.
bool MayAddFromChange(const QString& path, const WatchedPlaces& places);
