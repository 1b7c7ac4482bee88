/*
 * Turns inotify events on a set of folder trees into shell change events. Start opens the
 * descriptors and launches Run, which adds the roots and then waits in poll for folder events,
 * mount changes or the destructor's wake-up. ReadEvents gathers a batch so that the two halves of
 * a move can be paired, Handle translates each event, and Emit drops the kinds not asked for and
 * calls the callback. m_watches and m_byPath mirror each other and must change together;
 * m_newFiles holds creations not reported yet.
 */
#include "platform/os/ShellChangeWatcher.h"

#include "platform/os/Drives.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                     IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
constexpr qint64 kLateCreationMs = 10000;  // a new file still open this long is reported anyway
constexpr qint64 kFoundFileMs = 1000;      // a file found in a new folder, unless its close comes first
constexpr int kPairingWaitMs = 20;         // how long a move's second half may lag behind

// Milliseconds since the first call on a monotonic clock, so setting the system time moves no
// deadline.
qint64 NowMs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
  if (name.isEmpty()) return folder;
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The added slash keeps siblings apart: /data2 is not under /data, while /data itself and /data/x
// are.
bool IsUnder(const QByteArray& path, const QByteArray& folder) {
  return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

// Entry paths and drive roots take one form, without a trailing slash, so that they compare equal
// as bytes: /media/usb/ becomes /media/usb, and / stays.
QByteArray Bare(const QString& root) {
  QByteArray path = QFile::encodeName(root);
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

QList<QByteArray> CurrentDriveRoots() {
  QList<QByteArray> roots;
  for (const DriveInfo& drive : GetDrives()) roots.append(Bare(drive.root));
  return roots;
}

// A limit of 65536 gives 32768. When the limit cannot be read the budget is boundless, and the
// kernel's ENOSPC in AddWatch is what stops the walk.
std::size_t WatchBudget() {
  QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
  bool ok = false;
  const long long max = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toLongLong(&ok) : 0;
  return ok && max > 1 ? std::size_t(max / 2) : std::size_t(-1);
}

void Drain(int fd) {
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

ShellChangeWatcher::ShellChangeWatcher(ShellChangeCallback callback, long events, std::vector<ShellChangeEntry> entries,
                                       std::size_t watchBudget)
    : m_callback(std::move(callback)), m_events(events), m_entries(std::move(entries)), m_watchBudget(watchBudget) {}

// m_stop is set before the eventfd is written, so the thread sees it as soon as poll wakes. The
// descriptors are closed only after the join, because the thread uses them until then.
ShellChangeWatcher::~ShellChangeWatcher() {
  m_stop = true;
  if (m_wake >= 0) {
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
  }
  if (m_thread.joinable()) m_thread.join();
  for (int fd : {m_inotify, m_wake, m_mounts}) {
    if (fd >= 0) ::close(fd);
  }
}

bool ShellChangeWatcher::Start() {
  m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (m_inotify < 0 || m_wake < 0) return false;
  for (const ShellChangeEntry& entry : m_entries) m_allDrives = m_allDrives || entry.path.isEmpty();
  if (m_allDrives || (m_events & (SHCNE_DRIVEADD | SHCNE_DRIVEREMOVED))) {
    m_mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_mounts >= 0) Drain(m_mounts);
  }
  if (m_watchBudget == 0) m_watchBudget = WatchBudget();
  m_thread = std::thread([this] { Run(); });
  return true;
}

ShellChangeStatus ShellChangeWatcher::Status() const {
  std::lock_guard lock(m_statusLock);
  return m_status;
}

// Readiness is sticky: the later calls with false refresh the counts but never take it back.
void ShellChangeWatcher::PublishStatus(bool ready) {
  std::lock_guard lock(m_statusLock);
  m_status.ready = m_status.ready || ready;
  m_status.watchedFolders = int(m_watches.size());
  m_status.watchLimitReached = m_limitReached;
}

void ShellChangeWatcher::Run() {
  m_driveRoots = CurrentDriveRoots();
  for (const ShellChangeEntry& entry : m_entries) {
    if (entry.path.isEmpty()) {
      for (const QByteArray& root : m_driveRoots) AddRoot(root, entry);
    } else {
      AddRoot(Bare(entry.path), entry);
    }
  }
  PublishStatus(true);

  while (!m_stop) {
    pollfd fds[3] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}, {m_mounts, POLLPRI, 0}};
    // The one-second timeout lets the loop reach ReportLateCreations when nothing else happens: in
    // a quiet tree, a file due at 15000 ms is reported by about 16000 ms.
    const int ready = ::poll(fds, m_mounts >= 0 ? 3 : 2, 1000);
    if (m_stop || (ready > 0 && (fds[1].revents & POLLIN))) break;
    if (ready > 0 && (fds[0].revents & POLLIN)) ReadEvents();
    if (ready > 0 && m_mounts >= 0 && (fds[2].revents & (POLLPRI | POLLERR))) {
      Drain(m_mounts);
      CheckDrives();
    }
    ReportLateCreations();
    PublishStatus(false);
  }
}

void ShellChangeWatcher::AddRoot(const QByteArray& path, const ShellChangeEntry& entry) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  // m_roots only grows, so the indexes kept in m_watches stay valid even after a drive is gone.
  m_roots.push_back({path, entry.recursive, entry.skipHiddenFolders, st.st_dev});
  AddTree(path, int(m_roots.size()) - 1, false);
}

ShellChangeWatcher::WatchResult ShellChangeWatcher::AddWatch(const QByteArray& folder, int root) {
  if (m_watches.size() >= m_watchBudget) {
    m_limitReached = true;
    return WatchResult::Full;
  }
  const int wd = ::inotify_add_watch(m_inotify, folder.constData(), kWatchMask);
  if (wd < 0) {
    if (errno != ENOSPC) return WatchResult::Skipped;  // gone already, or not ours to read
    m_limitReached = true;
    return WatchResult::Full;
  }
  // inotify returns the descriptor it already has for a folder watched before. Skipping it keeps
  // the first path and root, and stops AddTree from walking the folder twice.
  if (m_watches.count(wd)) return WatchResult::Skipped;  // the same folder by another way
  m_watches[wd] = {folder, root};
  m_byPath[folder] = wd;
  return WatchResult::Added;
}

void ShellChangeWatcher::AddTree(const QByteArray& folder, int root, bool reportContents) {
  const Root& r = m_roots[root];
  std::deque<QByteArray> queue{folder};
  while (!queue.empty() && !m_stop) {
    const QByteArray current = queue.front();
    queue.pop_front();
    // The watch comes before the listing: an item created in between raises an event or is found
    // by readdir, while the other order could lose it. A file met both ways shares one m_newFiles
    // entry and is reported once.
    const WatchResult added = AddWatch(current, root);
    if (added == WatchResult::Full) return;  // shallower folders have theirs; deeper ones go without
    if (added == WatchResult::Skipped || !r.recursive) continue;
    DIR* dir = ::opendir(current.constData());
    if (!dir) continue;
    while (dirent* entry = ::readdir(dir)) {
      const QByteArray name(entry->d_name);
      if (name == "." || name == "..") continue;
      const QByteArray path = Join(current, name);
      bool isDir = entry->d_type == DT_DIR;
      if (isDir || entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) continue;
        isDir = S_ISDIR(st.st_mode);
        if (isDir && st.st_dev != r.device) continue;  // another drive
      }
      if (isDir) {
        if (!r.Enters(name)) continue;
        queue.push_back(path);
        if (reportContents) Emit(SHCNE_MKDIR, path);
      } else if (reportContents) {
        // It may still be being written: its close, or a moment's quiet, reports it.
        m_newFiles.try_emplace(path, NowMs() + kFoundFileMs);
      }
    }
    ::closedir(dir);
  }
}

// The path may belong to a newer watch by now. If /a was watch 5, was deleted and made again as
// watch 9, a late IN_IGNORED for 5 must leave the entry for 9 alone.
void ShellChangeWatcher::ForgetWatch(int wd) {
  const auto it = m_watches.find(wd);
  if (it == m_watches.end()) return;
  const auto byPath = m_byPath.find(it->second.path);
  if (byPath != m_byPath.end() && byPath->second == wd) m_byPath.erase(byPath);
  m_watches.erase(it);
}

void ShellChangeWatcher::RemoveWatchesUnder(const QByteArray& folder) {
  // Collected first because ForgetWatch erases from m_byPath, which would upset the iteration.
  // Events still queued for these watches find no entry in m_watches and are dropped by Handle.
  std::vector<int> gone;
  for (auto it = m_byPath.lower_bound(folder); it != m_byPath.end() && IsUnder(it->first, folder); ++it)
    gone.push_back(it->second);
  for (int wd : gone) {
    ::inotify_rm_watch(m_inotify, wd);
    ForgetWatch(wd);
  }
}

void ShellChangeWatcher::RenameWatches(const QByteArray& from, const QByteArray& to) {
  std::vector<std::pair<QByteArray, int>> moved;
  for (auto it = m_byPath.lower_bound(from); it != m_byPath.end() && IsUnder(it->first, from);)
    moved.emplace_back(it->first, it->second), it = m_byPath.erase(it);
  // The kernel's watches follow the folder itself, so the descriptors stay and just the paths
  // change: from /a/x to /a/y, /a/x/sub keeps its tail /sub and becomes /a/y/sub.
  for (const auto& [path, wd] : moved) {
    const QByteArray renamed = to + path.mid(from.size());
    m_byPath[renamed] = wd;
    m_watches[wd].path = renamed;
  }
}

bool ShellChangeWatcher::ReadInto(std::vector<RawEvent>& batch) {
  alignas(inotify_event) char buffer[64 * 1024];
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
    if (n <= 0) return any;
    any = true;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      batch.push_back({e->wd, e->mask, e->cookie, e->len ? QByteArray(e->name) : QByteArray()});
      // Records vary in length: a 16-byte header plus len bytes of name with its zero padding. The
      // name a.txt with len 16 makes a step of 32.
      at += ssize_t(sizeof(inotify_event)) + e->len;
    }
  }
}

void ShellChangeWatcher::ReadEvents() {
  std::vector<RawEvent> batch;
  ReadInto(batch);
  // A move's two halves may arrive in separate reads: give the second half a moment.
  auto unpaired = [&] {
    // A cookie counts up for the half that left and down for the one that arrived: 1 means still
    // waiting, 0 paired, and -1 moved in from outside, which needs no wait.
    std::map<std::uint32_t, int> halves;
    for (const RawEvent& e : batch) {
      if (e.mask & IN_MOVED_FROM) ++halves[e.cookie];
      if (e.mask & IN_MOVED_TO) --halves[e.cookie];
    }
    return std::any_of(halves.begin(), halves.end(), [](const auto& h) { return h.second > 0; });
  };
  const QDeadlineTimer deadline(kPairingWaitMs);
  while (unpaired() && !deadline.hasExpired()) {
    pollfd fd{m_inotify, POLLIN, 0};
    if (::poll(&fd, 1, int(deadline.remainingTime())) <= 0 || !ReadInto(batch)) break;
  }
  std::map<std::uint32_t, MovedAway> movedAway;
  for (const RawEvent& event : batch) Handle(event, movedAway);
  // Moved out of the watched trees: gone, as far as we can see.
  for (const auto& [cookie, away] : movedAway) {
    if (away.isDir) {
      RemoveWatchesUnder(away.path);
      Emit(SHCNE_RMDIR, away.path);
    } else {
      m_newFiles.erase(away.path);
      Emit(SHCNE_DELETE, away.path);
    }
  }
}

void ShellChangeWatcher::Handle(const RawEvent& event, std::map<std::uint32_t, MovedAway>& movedAway) {
  if (event.mask & IN_Q_OVERFLOW) {
    for (const Root& root : m_roots) Emit(SHCNE_UPDATEDIR, root.path);
    return;
  }
  if (event.mask & IN_IGNORED) {
    ForgetWatch(event.wd);
    return;
  }
  const auto watch = m_watches.find(event.wd);
  if (watch == m_watches.end()) return;
  const QByteArray path = Join(watch->second.path, event.name);
  const int root = watch->second.root;
  const bool isDir = event.mask & IN_ISDIR;

  if (event.mask & IN_MOVE_SELF) {
    // A watched root moved away: its events would carry a wrong path from now on.
    if (path == m_roots[root].path) RemoveWatchesUnder(path);
  } else if (event.mask & IN_CREATE) {
    if (isDir) {
      Emit(SHCNE_MKDIR, path);
      if (m_roots[root].Enters(event.name)) AddTree(path, root, true);
    } else {
      struct stat st {};
      if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) m_newFiles[path] = NowMs() + kLateCreationMs;
      else Emit(SHCNE_CREATE, path);  // links and the like are complete at once
    }
  } else if (event.mask & IN_CLOSE_WRITE) {
    // erase returns how many entries it removed, so the first close of a new file reports the
    // creation and later ones an update.
    Emit(m_newFiles.erase(path) ? SHCNE_CREATE : SHCNE_UPDATEITEM, path);
  } else if (event.mask & IN_DELETE) {
    m_newFiles.erase(path);
    Emit(isDir ? SHCNE_RMDIR : SHCNE_DELETE, path);
  } else if (event.mask & IN_MOVED_FROM) {
    movedAway[event.cookie] = {path, isDir};
  } else if (event.mask & IN_MOVED_TO) {
    const auto from = movedAway.find(event.cookie);
    if (from == movedAway.end()) {
      // Moved in from outside the watched trees.
      Emit(isDir ? SHCNE_MKDIR : SHCNE_CREATE, path);
      if (isDir && m_roots[root].Enters(event.name)) AddTree(path, root, false);
      return;
    }
    const QByteArray old = from->second.path;
    movedAway.erase(from);
    if (isDir) {
      RenameWatches(old, path);
      Emit(SHCNE_RENAMEFOLDER, old, path);
    } else {
      // A new file renamed before its close keeps its deadline under the new name, so the rename
      // is reported first and the creation later, with the new path.
      const auto pending = m_newFiles.find(old);
      if (pending != m_newFiles.end()) {
        m_newFiles[path] = pending->second;
        m_newFiles.erase(old);
      }
      Emit(SHCNE_RENAMEITEM, old, path);
    }
  }
}

// The mount table only signals that something changed, so arrivals and departures are found by
// comparing the drives with the last list. A change that leaves the list the same reports nothing.
void ShellChangeWatcher::CheckDrives() {
  const QList<QByteArray> now = CurrentDriveRoots();
  for (const QByteArray& root : now) {
    if (m_driveRoots.contains(root)) continue;
    Emit(SHCNE_DRIVEADD, root);
    if (m_allDrives) {
      const auto all = std::find_if(m_entries.begin(), m_entries.end(), [](const ShellChangeEntry& e) { return e.path.isEmpty(); });
      AddRoot(root, *all);
    }
  }
  for (const QByteArray& root : m_driveRoots) {
    if (now.contains(root)) continue;
    RemoveWatchesUnder(root);
    Emit(SHCNE_DRIVEREMOVED, root);
  }
  m_driveRoots = now;
}

void ShellChangeWatcher::ReportLateCreations() {
  const qint64 now = NowMs();
  for (auto it = m_newFiles.begin(); it != m_newFiles.end();) {
    if (now >= it->second) {
      // Copied because erasing the entry destroys its key. With the entry gone, a later close of
      // the file counts as an update.
      const QByteArray path = it->first;
      it = m_newFiles.erase(it);
      Emit(SHCNE_CREATE, path);
    } else {
      ++it;
    }
  }
}

void ShellChangeWatcher::Emit(long event, const QByteArray& path1, const QByteArray& path2) {
  // Once m_stop is seen no further callback begins, which keeps the destructor's wait short.
  if (!(m_events & event) || m_stop) return;
  m_callback({event, QFile::decodeName(path1), path2.isEmpty() ? QString() : QFile::decodeName(path2)});
}

}  // namespace os
