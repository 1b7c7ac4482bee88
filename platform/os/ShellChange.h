#pragma once
// Shell change notifications: the changes of files, folders and drives in a set of folder
// trees, reported to a callback that the window layer turns into a window message, and the
// call that tells the desktop about a change made by the program.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace os {

constexpr long SHCNE_RENAMEITEM = 0x00000001;
constexpr long SHCNE_CREATE = 0x00000002;
constexpr long SHCNE_DELETE = 0x00000004;
constexpr long SHCNE_MKDIR = 0x00000008;
constexpr long SHCNE_RMDIR = 0x00000010;
constexpr long SHCNE_MEDIAINSERTED = 0x00000020;
constexpr long SHCNE_MEDIAREMOVED = 0x00000040;
constexpr long SHCNE_DRIVEREMOVED = 0x00000080;
constexpr long SHCNE_DRIVEADD = 0x00000100;
constexpr long SHCNE_UPDATEDIR = 0x00001000;
constexpr long SHCNE_UPDATEITEM = 0x00002000;
constexpr long SHCNE_RENAMEFOLDER = 0x00020000;
constexpr long SHCNE_ASSOCCHANGED = 0x08000000;
constexpr long SHCNE_ALLEVENTS = 0x7FFFFFFF;

constexpr std::uint32_t SHCNF_IDLIST = 0x0000;

struct ShellChangeEntry {
  QString path;  // a folder; empty: every drive, those mounted later included
  bool recursive = true;
  // Folders whose name starts with '.' (below the entry's own folder) are neither watched
  // nor reported into: settings, caches and the like.
  bool skipHiddenFolders = false;
};

struct ShellChangeEvent {
  long event = 0;  // one SHCNE_ value
  QString path1;   // the item (for renames the old path)
  QString path2;   // for renames the new path, else empty
};

// Called on the watcher's own thread, one event at a time, in the order they happened.
// It must not block for long and must not deregister its own registration.
using ShellChangeCallback = std::function<void(const ShellChangeEvent&)>;

// Watches the entries' folder trees (inotify) and reports the events of `events`:
//  - SHCNE_CREATE when a new file is complete: its writer closed it, or it was moved in;
//    a file still open 10 seconds after its creation is reported then;
//  - SHCNE_DELETE, SHCNE_MKDIR, SHCNE_RMDIR; SHCNE_RENAMEITEM and SHCNE_RENAMEFOLDER within
//    the watched trees (moves in or out are creations and deletions);
//  - SHCNE_UPDATEITEM when a written file other than a new one is closed;
//  - SHCNE_DRIVEADD and SHCNE_DRIVEREMOVED with the drive's root;
//  - SHCNE_UPDATEDIR with an entry's folder when events were lost.
// New subfolders are watched as they appear, and the files already in them by then are
// reported as created. A tree is watched within its own file system (other drives are
// entries of their own). Watches are set up on the watcher thread; at most half of the
// user's inotify watches are taken, shallow folders first, so other programs keep theirs.
// Returns the registration's id, or 0 when inotify cannot be used. Any thread.
unsigned long SHChangeNotifyRegister(ShellChangeCallback callback, long events, const std::vector<ShellChangeEntry>& entries);
// Stops the watcher and waits for its thread; no callback runs after it returns. False for
// an unknown id.
bool SHChangeNotifyDeregister(unsigned long id);

struct ShellChangeStatus {
  bool ready = false;         // the watches of the entries are set up
  int watchedFolders = 0;
  bool watchLimitReached = false;  // some folders are not watched
};
bool SHChangeNotifyStatus(unsigned long id, ShellChangeStatus* status);

// Tells the desktop about a change. SHCNE_ASSOCCHANGED refreshes the desktop's database of
// applications in the user's folder when its tool ("update-desktop-database") is installed,
// waiting at most 10 seconds for it; other events need no telling here. Any thread.
void SHChangeNotify(long eventId, std::uint32_t flags, const void* item1, const void* item2);

}  // namespace os
