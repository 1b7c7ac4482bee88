#include "platform/os/ShellChange.h"

#include "common/TestEnv.h"
#include "platform/os/ShellChangeWatcher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace os;

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

// Collects the events the watcher thread reports.
class Events {
 public:
  ShellChangeCallback Callback() {
    return [this](const ShellChangeEvent& e) {
      std::lock_guard lock(m_lock);
      m_events.push_back(e);
    };
  }
  // Waits (at most 20 s) for an event of that kind and path.
  bool WaitFor(long event, const QString& path1, const QString& path2 = QString()) {
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      {
        std::lock_guard lock(m_lock);
        for (const ShellChangeEvent& e : m_events) {
          if (e.event == event && e.path1 == path1 && e.path2 == path2) return true;
        }
      }
      QThread::msleep(10);
    }
    return false;
  }
  bool Saw(long event, const QString& path1) {
    std::lock_guard lock(m_lock);
    return std::any_of(m_events.begin(), m_events.end(), [&](const auto& e) { return e.event == event && e.path1 == path1; });
  }

 private:
  std::mutex m_lock;
  std::vector<ShellChangeEvent> m_events;
};

bool WaitReady(unsigned long id) {
  const QDeadlineTimer deadline(20000);
  ShellChangeStatus status;
  while (SHChangeNotifyStatus(id, &status) && !status.ready && !deadline.hasExpired()) QThread::msleep(10);
  return status.ready;
}

class ShellChange : public ::testing::Test {
 protected:
  ShellChange() : m_root(m_dir.path()) {
    QDir().mkpath(m_root + Str("/music/albums"));
    QDir().mkpath(m_outside.path());
  }
  ~ShellChange() override {
    if (m_id) SHChangeNotifyDeregister(m_id);
  }
  void Register(long events = SHCNE_ALLEVENTS) {
    m_id = SHChangeNotifyRegister(m_events.Callback(), events, {{m_root, true}});
    ASSERT_NE(m_id, 0u);
    ASSERT_TRUE(WaitReady(m_id));
  }
  QTemporaryDir m_dir, m_outside;
  QString m_root;
  Events m_events;
  unsigned long m_id = 0;
};

TEST_F(ShellChange, FileCreatedInAWatchedSubfolderIsReportedWhenComplete) {
  Register();
  const QString song = m_root + Str("/music/albums/新歌.mp3");
  ASSERT_TRUE(WriteFileBytes(song, QByteArray(4096, 'x')));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_CREATE, song));
  ASSERT_TRUE(QFile::remove(song));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_DELETE, song));
}

TEST_F(ShellChange, NewSubfoldersAreFollowed) {
  Register();
  const QString folder = m_root + Str("/music/new album");
  ASSERT_TRUE(QDir().mkpath(folder + Str("/cd1")));
  ASSERT_TRUE(WriteFileBytes(folder + Str("/cd1/a.mp3"), "a"));  // possibly before the folder is watched
  EXPECT_TRUE(m_events.WaitFor(SHCNE_MKDIR, folder));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_CREATE, folder + Str("/cd1/a.mp3")));
  ASSERT_TRUE(WriteFileBytes(folder + Str("/cd1/b.mp3"), "b"));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_CREATE, folder + Str("/cd1/b.mp3")));
}

TEST_F(ShellChange, RenamesWithinAndMovesAcrossTheTree) {
  const QString before = m_root + Str("/music/albums/old.mp3");
  ASSERT_TRUE(WriteFileBytes(before, "x"));
  Register();
  const QString after = m_root + Str("/music/albums/new.mp3");
  ASSERT_TRUE(QFile::rename(before, after));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_RENAMEITEM, before, after));

  // A renamed folder's files are reported under its new name.
  ASSERT_TRUE(QDir().rename(m_root + Str("/music/albums"), m_root + Str("/music/renamed")));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_RENAMEFOLDER, m_root + Str("/music/albums"), m_root + Str("/music/renamed")));
  ASSERT_TRUE(WriteFileBytes(m_root + Str("/music/renamed/c.mp3"), "c"));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_CREATE, m_root + Str("/music/renamed/c.mp3")));

  ASSERT_TRUE(QFile::rename(m_root + Str("/music/renamed/new.mp3"), m_outside.path() + Str("/gone.mp3")));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_DELETE, m_root + Str("/music/renamed/new.mp3")));
  ASSERT_TRUE(QFile::rename(m_outside.path() + Str("/gone.mp3"), m_root + Str("/back.mp3")));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_CREATE, m_root + Str("/back.mp3")));
}

TEST_F(ShellChange, HiddenFoldersAreNotEnteredWhenTheEntrySaysSo) {
  ASSERT_TRUE(QDir().mkpath(m_root + Str("/.cache/thumbnails")));
  m_id = SHChangeNotifyRegister(m_events.Callback(), SHCNE_ALLEVENTS, {{m_root, true, true}});
  ASSERT_NE(m_id, 0u);
  ASSERT_TRUE(WaitReady(m_id));
  ShellChangeStatus status;
  ASSERT_TRUE(SHChangeNotifyStatus(m_id, &status));
  EXPECT_EQ(status.watchedFolders, 3);  // the root, music and music/albums

  ASSERT_TRUE(QDir().mkpath(m_root + Str("/.new")));
  ASSERT_TRUE(QDir().mkpath(m_root + Str("/shown")));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_MKDIR, m_root + Str("/shown")));
  const QDeadlineTimer deadline(20000);
  while (SHChangeNotifyStatus(m_id, &status) && status.watchedFolders < 4 && !deadline.hasExpired()) QThread::msleep(10);
  EXPECT_EQ(status.watchedFolders, 4);  // "shown" joined, ".new" did not
  EXPECT_TRUE(m_events.Saw(SHCNE_MKDIR, m_root + Str("/.new")));
}

TEST_F(ShellChange, OnlyTheAskedEventsAreReportedAndNoneAfterDeregistering) {
  Register(SHCNE_DELETE);
  ASSERT_TRUE(WriteFileBytes(m_root + Str("/a.mp3"), "a"));
  ASSERT_TRUE(QFile::remove(m_root + Str("/a.mp3")));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_DELETE, m_root + Str("/a.mp3")));
  EXPECT_FALSE(m_events.Saw(SHCNE_CREATE, m_root + Str("/a.mp3")));

  ASSERT_TRUE(SHChangeNotifyDeregister(m_id));
  EXPECT_FALSE(SHChangeNotifyDeregister(m_id));
  m_id = 0;
  ASSERT_TRUE(WriteFileBytes(m_root + Str("/b.mp3"), "b"));
  ASSERT_TRUE(QFile::remove(m_root + Str("/b.mp3")));
  QThread::msleep(200);
  EXPECT_FALSE(m_events.Saw(SHCNE_DELETE, m_root + Str("/b.mp3")));
}

TEST_F(ShellChange, AtTheWatchLimitShallowFoldersStayWatched) {
  for (const char* f : {"/a/deep/deeper", "/b"}) QDir().mkpath(m_root + Str(f));
  ShellChangeWatcher watcher(m_events.Callback(), SHCNE_ALLEVENTS, {{m_root, true}}, 4);
  ASSERT_TRUE(watcher.Start());
  const QDeadlineTimer deadline(20000);
  while (!watcher.Status().ready && !deadline.hasExpired()) QThread::msleep(10);
  const ShellChangeStatus status = watcher.Status();
  EXPECT_TRUE(status.watchLimitReached);
  EXPECT_EQ(status.watchedFolders, 4);  // the root and the three folders right below it
  ASSERT_TRUE(WriteFileBytes(m_root + Str("/b/x.mp3"), "x"));
  EXPECT_TRUE(m_events.WaitFor(SHCNE_CREATE, m_root + Str("/b/x.mp3")));
}

TEST(ShellChangeRegister, RefusesNothingToWatch) {
  EXPECT_EQ(SHChangeNotifyRegister([](const ShellChangeEvent&) {}, SHCNE_ALLEVENTS, {}), 0u);
  EXPECT_EQ(SHChangeNotifyRegister(nullptr, SHCNE_ALLEVENTS, {{Str("/tmp"), true}}), 0u);
}

}  // namespace
