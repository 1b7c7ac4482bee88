// The application object: start, the main loop as a modal run, exit and thread shut-down,
// seen from a program built on it; and Run with PostQuitMessage.

#include <gtest/gtest.h>

#include <QProcess>

#include "TestWindows.h"
#include "WinTestApp.h"

namespace wintest {
namespace {

TEST(Application, InitInstanceRunsTheMainDialogThenExitAndShutDownFollow) {
  // Whatever scale the desktop asks for, the program's windows show at 100 %.
  for (const char* scale : {"", "1.25", "2"}) {
    SCOPED_TRACE(scale);
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (*scale) environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(WIN_APP_PROBE), {QStringLiteral("a.mp3"), QStringLiteral("b c.mp3")});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 3) << output.toStdString();  // ExitInstance's code
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected = {QStringLiteral("name win_app_probe, arguments a.mp3 b c.mp3"),
                                  QStringLiteral("main window is the dialog"), QStringLiteral("device pixel ratio 1"),
                                  QStringLiteral("modal result 42"), QStringLiteral("ExitInstance"),
                                  QStringLiteral("worker stopped")};
    EXPECT_EQ(lines, expected);
  }
}

class QuittingWnd : public CWnd {
 protected:
  afx_msg LRESULT OnQuit(WPARAM wParam, LPARAM) {
    PostQuitMessage(static_cast<int>(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QuittingWnd, CWnd)
  ON_MESSAGE(WM_TEST_A, &QuittingWnd::OnQuit)
END_MESSAGE_MAP()

TEST(Application, RunHandlesMessagesUntilPostQuitMessage) {
  CWinApp app(QStringLiteral("runner"));
  EXPECT_EQ(AfxGetApp(), &app);
  QuittingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  app.m_pMainWnd = &wnd;
  EXPECT_EQ(AfxGetMainWnd(), &wnd);
  wnd.PostMessage(WM_TEST_A, 7);
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(AfxGetAppName(), QStringLiteral("runner"));
}

}  // namespace
}  // namespace wintest
