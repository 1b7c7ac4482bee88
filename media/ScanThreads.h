#pragma once
// The two scan threads: the start-up work, which the controller starts once after loading the
// library, and the add-all scan of every drive, started from the all-disk scan dialog; and
// the owner that runs and tracks them.
//
// Both reach the library only through IScanController::AddLocalFile and the locked library
// operations, and the windows only through CScanHost's calls on the user-interface thread.
// Cancellation (ScanFlags::m_bCancelScan) is looked at between folders or drives and between
// songs; the exiting flag also stops a search within a folder tree.

#include "media/ScanHost.h"

#include <mutex>
#include <thread>
#include <vector>

// The start-up work's phases in the start-up trace (StartupTrace.h): from its scan's first step
// to its last save.
namespace scan_phase {
inline constexpr char kBegun[] = "start-up scan begun";
inline constexpr char kEnded[] = "start-up scan ended";
// The exit came first: the start-up work ended early, or never began.
inline constexpr char kCancelled[] = "start-up scan cancelled";
}  // namespace scan_phase

// The start-up work: service tasks 15 and 17, the exclusion list, the first-search decision,
// the scan of the configured folders (else of the drives), the adding, and at the end the
// configuration and library saved when their files are missing, m_bStartupDone set and the
// controller's timers 12 and 23. Returns 0.
int StartupWorkThreadProc(const CScanHost& host);

// The first-run scan, which the player never starts (its library load always succeeds): the
// start-up work without the service tasks, always as a first scan, writing the tree database
// when it is missing before the scan's end is reported and again at its own end. Returns 0.
int AutoScanThreadProc(const CScanHost& host);

// The add-all scan: searches every drive and adds what it finds, reporting to the main
// window; mode 1 stamps the add date of new songs. 0 when done (or nothing to do), -1 when
// the program began exiting during the search, -2 when cancelled during the search.
int ScanAllDisksThreadProc(const CScanHost& host, int mode);

// Runs the scan threads and keeps them until they are joined. User-interface thread.
class CScanThreads {
 public:
  explicit CScanThreads(const CScanHost& host) : m_host(host) {}
  // Joins (the exiting flag is set by then).
  ~CScanThreads();
  CScanThreads(const CScanThreads&) = delete;
  CScanThreads& operator=(const CScanThreads&) = delete;

  void StartStartupWork();
  void StartScanAllDisks(int mode);
  // Waits for every scan thread. The exit sets the application's exiting flag first, so the
  // threads end soon; the exit joins them before it closes the databases.
  void Join();

 private:
  // `name` (at most 15 characters) names the thread.
  void Start(const char* name, std::function<void()> work);

  const CScanHost& m_host;
  std::mutex m_lock;
  std::vector<std::thread> m_threads;
};
