// The updater program as the player starts it: a whole update run in a process of its own, its
// window closed by another program once it has finished, and the program's end.

#include "UpdateTestSite.h"
#include "core/SharedConstants.h"
#include "platform/os/RemoteWindows.h"
#include "platform/win/WinMessages.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(UpdaterProgram, RunsAnUpdateToItsEndAndEndsNormally) {
  UpdateTestSite site;
  standin::UpdatePackage package;
  package.version = "2.0";
  package.entries.push_back(Entry(0, "whatsnew.txt", "", std::string(2000, 'w')));
  ASSERT_TRUE(site.Serve(package));
  const QString program = site.Path(QStringLiteral("Update"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATER_PROGRAM), program));

  QProcess updater;
  updater.setProcessChannelMode(QProcess::MergedChannels);
  updater.setWorkingDirectory(site.Folder());
  updater.start(program, {QLatin1String(g_szUpdaterLaunchMarker) + QStringLiteral("|2.0|") + site.ListUrl()});
  ASSERT_TRUE(updater.waitForStarted(30000));

  // The run installs without a question (no player runs), then waits for the user.
  const QDeadlineTimer deadline(90000);
  os::RemoteWindow window;
  while (site.InfoValue(QStringLiteral("version")) != QStringLiteral("2.0") || window.IsNull()) {
    ASSERT_FALSE(deadline.hasExpired()) << updater.readAll().constData();
    ASSERT_EQ(updater.state(), QProcess::Running) << updater.readAll().constData();
    window = os::FindWindow(QStringLiteral(u"在线升级"));
    QThread::msleep(20);
  }
  EXPECT_EQ(ReadFileBytes(site.Path(QStringLiteral("whatsnew.txt"))), QByteArray(2000, 'w'));
  ASSERT_TRUE(os::PostMessage(window, WM_CLOSE, 0, 0));

  ASSERT_TRUE(updater.waitForFinished(60000)) << updater.readAll().constData();
  EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit) << updater.readAll().constData();
  EXPECT_EQ(updater.exitCode(), 0) << updater.readAll().constData();
}

}  // namespace
