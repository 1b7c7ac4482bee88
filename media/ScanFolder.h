#pragma once
// The music search of the scans: audio files of 500 KiB to 11 MiB in a folder and four levels
// below it, and the search of every drive that is not removable.

#include "media/FileFinder.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

constexpr std::uint64_t kScanMinFileSize = 512000;    // 500 KiB, inclusive
constexpr std::uint64_t kScanMaxFileSize = 11534336;  // 11 MiB, inclusive
constexpr int kScanDepth = 4;
inline constexpr char16_t kScanMasks[] = u"*.mp3|*.wma";

// Searches `folder` with fresh options (size filter kScanMinFileSize..kScanMaxFileSize) into
// the finder; the finder's total count.
int ScanFolder(CFileFinder& finder, const QString& folder, const QString& masks, int recursive, int depth);

struct ScanFlags;

// The add-folder command's search: the audio files of `folder` and five levels below it, of
// any size, in the finder's order. It ends early, with what it found so far, once the user
// cancels (flags.m_bCancelScan) or `exiting` (may be null) is set.
QStringList FindFolderSongs(const QString& folder, const ScanFlags& flags, const std::atomic<bool>* exiting);

// The machine's drives as the drive scans see them. Any thread.
class IDriveInfo {
 public:
  virtual ~IDriveInfo() = default;
  // The roots of the drives, in mount order ("/" first).
  virtual QStringList DriveRoots() = 0;
  // os::DRIVE_* of the drive at `root`.
  virtual unsigned DriveType(const QString& root) = 0;
  // os::BusType* of the disk under the drive; -1 when it has none.
  virtual int BusType(const QString& root) = 0;
  // Where a drive search of the drive at `root` starts: the root itself, but on the root file
  // system this user's home folder when it lies on it (the rest of it is the system's and the
  // other accounts').
  virtual QStringList SearchFolders(const QString& root) = 0;
};
// The drives of this machine (the mount table and sysfs), or the override below.
IDriveInfo& SystemDriveInfo();
// Tests point the scans and the watch at drives of their own; null restores. The object must
// outlive every user.
void SetSystemDriveInfoOverride(IDriveInfo* drives);

// 1 for a drive the drive scans skip: a removable drive, or a fixed drive on a USB disk;
// 0 for every other drive (CD-ROM, network and drives of unknown type are searched).
int IsRemovableDrive(const QString& root, IDriveInfo& drives = SystemDriveInfo());

// Searches every drive that IsRemovableDrive keeps, in order, from its SearchFolders, with the
// scan masks, recursive, kScanDepth. `afterDrive` runs after each drive, searched or skipped; when it returns false
// the scan stops and returns false. True when every drive was visited.
bool ScanDrives(CFileFinder& finder, IDriveInfo& drives, const std::function<bool()>& afterDrive);
