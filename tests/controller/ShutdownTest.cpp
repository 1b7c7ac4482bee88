// The exit with worker threads running: it waits for the start-up work, joins the threads,
// then writes the operation log and closes the databases.

#include "ControllerFixture.h"

#include "core/VTConf.h"
#include "media/ScanFixtures.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "online/service/ServiceThreads.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

using ShutdownTest = ControllerTest;

TEST_F(ShutdownTest, ExitWhileTheStartupScanAndASongRun) {
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(MakeSizedFile(MusicFolder() + QStringLiteral("scan%1.mp3").arg(i), kMusicSize));
  const QString playing = MakeSong(QStringLiteral("playing"));
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_nShowSearch = 1;
  conf->m_arrAutoScanPaths = {MusicFolder()};
  StartController({playing});
  ASSERT_TRUE(WaitForStarts(1));

  m_controller->ExitPlayer();
  EXPECT_FALSE(m_controller->ExitFinished());  // the main loop ends only after the start-up work
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  EXPECT_TRUE(m_controller->m_scanFlags.m_bStartupDone);
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("Config.xml")));
  EXPECT_GE(conf->m_nCurMedia, 0);  // the play index of the song playing at the exit
  m_controller.reset();

  EXPECT_EQ(CVTServiceThreads::Count(), 0);
  EXPECT_EQ(conf->GetAllMusicDb(), nullptr);
  const QByteArray log = ReadFileBytes(CVTLog::FilePath(*conf));
  EXPECT_TRUE(log.contains("\t102\t971\t1\t")) << log.constData();
  EXPECT_TRUE(log.contains("playing"));
}

TEST_F(ShutdownTest, ClosingTheControllerWindowRunsTheSameExit) {
  const QString playing = MakeSong(QStringLiteral("playing"));
  StartController({playing});
  ASSERT_TRUE(WaitForStarts(1));
  m_controller->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(m_controller->IsPlayCoreReady());
  EXPECT_EQ(m_controller->m_pCurMedia, nullptr);
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  m_controller->SendMessage(WM_CLOSE, 0, 0);  // a second close changes nothing
  m_controller.reset();
  EXPECT_EQ(CVTConf::GetInstance()->GetTreeDb(), nullptr);
}

TEST_F(ShutdownTest, TheExitEndsAMessageBoxTheUserHasOpen) {
  StartController();
  int answer = -1;
  bool guardClosedIt = false;
  QTimer::singleShot(0, qApp, [&] {
    // The exit command, as the tray's menu gives it while the box is open.
    QTimer::singleShot(0, qApp, [this] { m_controller->ExitPlayer(); });
    // Only against a box that never goes: it is closed, and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&guardClosedIt] {
      if (QWidget* box = QApplication::activeModalWidget()) guardClosedIt = box->close();
    });
    guard.start(60000);
    answer = ::MessageBox(nullptr, QStringLiteral("open"), QStringLiteral("box"), MB_OKCANCEL);
  });
  ASSERT_TRUE(PumpUntil([&answer] { return answer != -1; }));
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_FALSE(guardClosedIt);
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
}

// The exit chosen while the start tells what it found of its data files ends the telling: what
// is still to tell waits for the next start.
TEST_F(ShutdownTest, TheExitEndsTheBoxesOfTheStartsDataFiles) {
  for (const char* file : {"MusicOperate2.db", "TempMusic2.db"})
    ASSERT_TRUE(WriteFileBytes(DataFolder() + QLatin1String(file), QByteArray(8192, 'x')));
  QStringList told;
  m_onMessageBox = [&told](CMainDlg& controller, const QString& text) {
    told << text;
    controller.ExitPlayer();  // from the tray's menu, while the box is open
  };
  StartController();
  ASSERT_TRUE(PumpUntil([&told] { return !told.isEmpty(); }, 30000));
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  EXPECT_EQ(told.size(), 1) << qPrintable(told.join(u'\n'));
}

}  // namespace
