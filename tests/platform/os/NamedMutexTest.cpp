/*
 * Checks a mutex that is known by name across processes and lives as long as its creator's handle.
 * One test works within this process; the others start the helper, which takes a mutex and holds
 * it until its stdin closes. The helper prints a line at each stage, and the tests wait for those
 * lines instead of sleeping. A private home for each test keeps the names apart from those of
 * other runs.
 */
#include "platform/os/NamedMutex.h"

#include "HelperProcess.h"
#include "common/TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace os;

QString Str(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(NamedMutex, CreateOpenAndClose) {
  ScopedTestHome home;
  const QString name = Str("VelotuneMutex");
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, true, name), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HANDLE owner = CreateMutex(nullptr, true, name);
  ASSERT_NE(owner, nullptr);
  // The failed open before left ERROR_FILE_NOT_FOUND, so a successful create has to reset the last
  // error.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  // The "Local\" prefix is not part of the name. A second create still returns a handle, and only
  // the last error tells it from the first.
  HANDLE again = CreateMutex(nullptr, true, Str("Local\\VelotuneMutex"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, true, name);
  EXPECT_NE(opened, nullptr);
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, true, Str("velotunemutex")), nullptr);  // names keep their case

  // Only the creator's handle keeps the mutex.
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(opened));
  // This handle is still open when the last check finds the mutex gone, so an opened handle does
  // not keep it alive.
  EXPECT_NE(OpenMutex(MUTEX_ALL_ACCESS, true, name), nullptr);
  EXPECT_TRUE(CloseHandle(owner));
  EXPECT_FALSE(CloseHandle(owner));
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, true, name), nullptr);
}

TEST(NamedMutex, NamesThatWouldMakeAPathAreRefused) {
  ScopedTestHome home;
  // The third name shows that what follows the "Local\" prefix is checked too.
  for (const char* name : {"a\\b", "../x", "Local\\a/b"}) {
    EXPECT_EQ(CreateMutex(nullptr, true, Str(name)), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }
}

TEST(NamedMutex, FreedWhenItsProcessIsKilled) {
  ScopedTestHome home;
  QProcess holder;
  holder.start(HelperPath(), {Str("mutex"), Str("VelotuneMutex")});
  // The helper prints only after it has taken the mutex, so the open below cannot come too early.
  ASSERT_TRUE(holder.waitForReadyRead(20000));
  EXPECT_EQ(holder.readLine(), QByteArray("first\n"));
  HANDLE seen = OpenMutex(MUTEX_ALL_ACCESS, true, Str("VelotuneMutex"));
  EXPECT_NE(seen, nullptr);
  CloseHandle(seen);
  // The helper gets no chance to close its handle, so the release has to come from the end of the
  // process.
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(20000));
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, true, Str("VelotuneMutex")), nullptr);
}

TEST(NamedMutex, NotInheritedByChildProcesses) {
  ScopedTestHome home;
  HANDLE owner = CreateMutex(nullptr, true, Str("VelotuneMutex"));
  ASSERT_NE(owner, nullptr);
  QProcess child;  // lives on after the owner lets go, as an updater the player started would
  // With "steps" the helper waits for a line on stdin, so it is still running when the owner
  // closes its handle. A copy of the handle in the child would keep the name taken.
  child.start(HelperPath(), {Str("mutex"), Str("Other"), Str("steps")});
  ASSERT_TRUE(child.waitForStarted(20000));
  CloseHandle(owner);
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, true, Str("VelotuneMutex")), nullptr);
  // The end of stdin makes the helper leave its wait and exit.
  child.closeWriteChannel();
  child.waitForFinished(20000);
}

// Reads one line, waiting at most 20 s.
QByteArray ReadLine(QProcess& p) {
  // Output can arrive in pieces, so this goes on until a whole line is there. On a timeout or an
  // early end the caller gets what has arrived, and its comparison fails.
  while (!p.canReadLine() && p.waitForReadyRead(20000)) {
  }
  return p.readLine();
}

TEST(NamedMutex, OfManyStartedAtOnceExactlyOneIsFirst) {
  ScopedTestHome home;
  constexpr int kProcesses = 16;
  std::vector<std::unique_ptr<QProcess>> racers;
  for (int i = 0; i < kProcesses; ++i) {
    racers.push_back(std::make_unique<QProcess>());
    racers.back()->start(HelperPath(), {Str("mutex"), Str("VelotuneMutex"), Str("steps")});
  }
  for (auto& p : racers) ASSERT_TRUE(p->waitForStarted(20000));
  // All of them find no mutex, then all of them create it at once.
  for (auto& p : racers) p->write("go\n");
  // No process is told to go on before all have probed, so each one found no mutex and has to try
  // the create.
  for (auto& p : racers) ASSERT_EQ(ReadLine(*p), QByteArray("probed\n"));
  for (auto& p : racers) p->write("go\n");
  int first = 0, second = 0;
  // The helpers hold their handles until stdin closes. The winner therefore cannot exit and free
  // the name while others are still creating it.
  for (auto& p : racers) {
    const QByteArray answer = ReadLine(*p);
    first += answer == "first\n";
    second += answer == "second\n";
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, kProcesses - 1);
  for (auto& p : racers) p->closeWriteChannel();
  for (auto& p : racers) p->waitForFinished(20000);
}

}  // namespace
