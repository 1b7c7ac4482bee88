#include "media/WatchedPlaces.h"

#include "media/ScanFolder.h"
#include "platform/os/Drives.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Folders of the system that hold no music of the user's: programs, their state, temporary
// files and the kernel's views.
constexpr const char* kSystemFolders[] = {"/tmp", "/var", "/proc", "/sys", "/run", "/dev", "/usr", "/etc",
                                          "/boot", "/opt", "/srv", "/snap", "/lib", "/lib32", "/lib64",
                                          "/libx32", "/bin", "/sbin", "/lost+found"};

QString Clean(const QString& path) { return QDir::cleanPath(path); }

bool IsUnder(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  if (folder == u"/") return path.startsWith(u'/');
  return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

QStringList ExcludedFolders() {
  QStringList folders;
  for (const char* folder : kSystemFolders) folders << QString::fromLatin1(folder);
  folders << Clean(QDir::tempPath()) << Clean(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
  folders.removeAll(QString());
  folders.removeAll(QStringLiteral("/"));
  return folders;
}

bool InExcludedFolder(const QString& path) {
  for (const QString& folder : ExcludedFolders())
    if (IsUnder(path, folder)) return true;
  return false;
}

// The deepest place that holds `path`, empty for none.
QString CoveringPlace(const QString& path, const WatchedPlaces& places) {
  QString best;
  auto consider = [&](const QString& place) {
    const QString clean = Clean(place);
    if (!place.isEmpty() && IsUnder(path, clean) && clean.size() > best.size()) best = clean;
  };
  consider(places.home);
  for (const QString& folder : places.watchedFolders) consider(folder);
  for (const QString& root : places.driveRoots) consider(root);
  return best;
}

}  // namespace

WatchedPlaces CurrentWatchedPlaces(const QStringList& watchedFolders, IDriveInfo& drives) {
  WatchedPlaces places;
  places.home = Clean(QDir::homePath());
  for (const QString& folder : watchedFolders)
    if (!folder.trimmed().isEmpty()) places.watchedFolders << Clean(folder);
  for (const QString& root : drives.DriveRoots()) {
    const QString clean = Clean(root);
    if (clean == u"/") continue;
    if (InExcludedFolder(clean) && !IsRemovableDrive(root, drives)) continue;
    places.driveRoots << clean;
  }
  return places;
}

std::vector<os::ShellChangeEntry> WatchEntries(const WatchedPlaces& places) {
  QStringList folders = QStringList{places.home} + places.watchedFolders + places.driveRoots;
  folders.removeAll(QString());
  folders.removeDuplicates();
  std::vector<os::ShellChangeEntry> entries;
  for (const QString& folder : folders) entries.push_back({folder, true, true});
  return entries;
}

bool MayAddFromChange(const QString& path, const WatchedPlaces& places) {
  const QString file = Clean(path);
  const QString place = CoveringPlace(file, places);
  // Inside a place, only what lies below it counts: a place the user keeps in /tmp or behind
  // a dot is theirs to keep.
  for (const QString& folder : ExcludedFolders())
    if (IsUnder(file, folder) && !IsUnder(place, folder)) return false;
  const QString below = place.isEmpty() ? file : file.mid(place.size());
  const QStringList folders = below.split(u'/', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + 1 < folders.size(); ++i)
    if (folders[i].startsWith(u'.')) return false;
  return true;
}
