#pragma once
// What the data folder refused to take of what the user does: a song or a list change, a play,
// the settings, the usage log (a full disk, missing rights, a failing drive). The user is told
// once for a run of such failures: the report runs at the first failure while nothing is
// outstanding. A kind that writes what it could not write again at its next write (the plays,
// the settings, the usage log) is no longer outstanding once that succeeds; the library's songs
// and lists are not written again, so once they fail they stay outstanding to the end of the run.
// A run of failures ends when nothing is outstanding: the next failure is told again.
//
// Threading: any thread. The report runs on the failing thread, without the object's lock, and
// only hands the telling on (posts it).

#include <QString>
#include <functional>
#include <mutex>

enum class UnsavedKind { Library, Plays, Settings, UsageLog };
enum class SaveFailure { DiskFull, InUse, NoRights, WriteError };

class CUnsavedChanges {
 public:
  static CUnsavedChanges& Instance();

  // Begins afresh (nothing outstanding, nothing told) with the report that tells the user, given
  // why the first failure failed; nullptr: failures are only kept track of.
  void SetReport(std::function<void(SaveFailure)> report);
  void Failed(UnsavedKind kind, SaveFailure why);
  // A write of a kind that writes again what failed before succeeded.
  void Saved(UnsavedKind kind);
  bool IsOutstanding(UnsavedKind kind) const;

 private:
  mutable std::mutex m_lock;
  unsigned m_outstanding = 0;
  bool m_told = false;
  std::function<void(SaveFailure)> m_report;
};

// Whether the file system that holds `folder` has (nearly) no room left: a write-ahead journal
// grows by pages, a reader needs its shared-memory file of 32 KB, a settings file is rewritten
// whole.
bool IsNearlyFull(const QString& folder);
// Why a write of the file at `path` failed when the failure does not say: a full disk, a folder
// or file that may not be written, else a write error.
SaveFailure WriteFailureOf(const QString& path);
