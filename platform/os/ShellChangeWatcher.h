#pragma once
// The watcher behind one SHChangeNotifyRegister: an inotify instance and the thread that
// sets up its watches and turns its events into shell change events (ShellChange.h says
// what is reported). The thread is the only one that touches the watch tables.

#include "platform/os/ShellChange.h"

#include <QByteArray>
#include <QList>
#include <atomic>
#include <map>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace os {

class ShellChangeWatcher {
 public:
  // `watchBudget` 0: half of the user's inotify watches.
  ShellChangeWatcher(ShellChangeCallback callback, long events, std::vector<ShellChangeEntry> entries,
                     std::size_t watchBudget = 0);
  // Stops the thread and waits for it.
  ~ShellChangeWatcher();
  ShellChangeWatcher(const ShellChangeWatcher&) = delete;
  ShellChangeWatcher& operator=(const ShellChangeWatcher&) = delete;

  // Opens inotify and starts the thread. False when inotify cannot be used.
  bool Start();
  ShellChangeStatus Status() const;

 private:
  struct Root {
    QByteArray path;
    bool recursive = true;
    bool skipHidden = false;
    dev_t device = 0;
    // True when the tree below the root goes on into the sub-folder `name`.
    bool Enters(const QByteArray& name) const { return recursive && !(skipHidden && name.startsWith('.')); }
  };
  struct Watch {
    QByteArray path;
    int root = 0;  // index into m_roots
  };
  struct RawEvent {
    int wd;
    std::uint32_t mask;
    std::uint32_t cookie;
    QByteArray name;
  };
  struct MovedAway {
    QByteArray path;
    bool isDir;
  };

  void Run();
  void AddRoot(const QByteArray& path, const ShellChangeEntry& entry);
  // Watches `folder` and, for a recursive root, every folder below it on the same file
  // system, breadth first. With `reportContents` the folders and files found below are
  // reported as created (files once they are complete).
  void AddTree(const QByteArray& folder, int root, bool reportContents);
  enum class WatchResult { Added, Skipped, Full };
  WatchResult AddWatch(const QByteArray& folder, int root);
  void ForgetWatch(int wd);
  void RemoveWatchesUnder(const QByteArray& folder);
  void RenameWatches(const QByteArray& from, const QByteArray& to);
  void ReadEvents();
  bool ReadInto(std::vector<RawEvent>& batch);
  void Handle(const RawEvent& event, std::map<std::uint32_t, MovedAway>& movedAway);
  void CheckDrives();
  void ReportLateCreations();
  void Emit(long event, const QByteArray& path1, const QByteArray& path2 = QByteArray());
  void PublishStatus(bool ready);

  const ShellChangeCallback m_callback;
  const long m_events;
  const std::vector<ShellChangeEntry> m_entries;
  bool m_allDrives = false;

  int m_inotify = -1;
  int m_wake = -1;    // eventfd that ends the thread's wait
  int m_mounts = -1;  // /proc/self/mountinfo, which signals changes of the mount table
  std::thread m_thread;
  std::atomic<bool> m_stop{false};

  mutable std::mutex m_statusLock;
  ShellChangeStatus m_status;

  // Owned by the thread.
  std::vector<Root> m_roots;
  std::map<int, Watch> m_watches;
  std::map<QByteArray, int> m_byPath;
  std::map<QByteArray, qint64> m_newFiles;  // created, not yet closed: path -> when to report anyway (ms)
  QList<QByteArray> m_driveRoots;
  std::size_t m_watchBudget = 0;
  bool m_limitReached = false;  // some folder went without a watch
};

}  // namespace os
