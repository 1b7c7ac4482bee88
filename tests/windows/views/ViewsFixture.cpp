/*
 * Builds the real picture window over a recording host, with known settings and a temporary data
 * folder, and turns log lines into comparable records. Settings and host are ready before the view
 * is created; the bar and lyrics pointers are borrowed from the view and end with it. The mode
 * helpers clear what they recorded, so a test sees only its own actions.
 */
#include "ViewsFixture.h"

#include <QTest>
#include <QWidget>

#include "core/VTConf.h"
#include "core/VTLog.h"
#include "windows/KLrcChildDlg.h"
#include "ui/HoverButtonEx.h"
#include "windows/ViewMiniDlg.h"

namespace viewstest {

// GoogleTest finds this by argument lookup and prints it when a comparison fails.
void PrintTo(const LoggedClick& line, std::ostream* os) {
  *os << "{dialog " << line.dialogId << ", code " << line.code << ", kind " << line.kind << ", song \""
      << line.song.toStdString() << "\", control " << line.controlId << "}";
}

void ViewWindowsTest::SetUp() {
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_nDlgState = 0;
  conf->m_nAppearanceStyle = 0;
  conf->m_nRollType = 1;
  ASSERT_TRUE(m_dataFolder.isValid());
  m_savedDataPath = conf->m_strDataPath;
  conf->m_strDataPath = m_dataFolder.path() + QStringLiteral("/");
  // Drops lines left in the shared log by an earlier test.
  TakeLog();
  main = std::make_unique<lyricstest::MainWindowStandIn>();
  host.mainWindow = main.get();
  view = std::make_unique<CViewDlg>(host);
  host.view = view.get();
  ASSERT_TRUE(view->Create(CViewDlg::IDD, nullptr));
  mini = view->m_pMiniDlg.get();
  lyrics = view->m_pLrcDlg.get();
  ASSERT_NE(mini->m_hWnd, nullptr);
  ASSERT_NE(lyrics->m_hWnd, nullptr);
}

void ViewWindowsTest::TearDown() {
  // The view goes before the main window its host points to, and the data path is restored last.
  view.reset();
  main.reset();
  PumpPending();
  CVTConf::GetInstance()->m_strDataPath = m_savedDataPath;
}

void ViewWindowsTest::Click(CWnd& control) {
  CRect client;
  control.GetClientRect(&client);
  QTest::mouseClick(control.GetWidget(), Qt::LeftButton, {}, QPoint(client.Width() / 2, client.Height() / 2));
}

std::vector<LoggedClick> ViewWindowsTest::TakeLog() {
  std::vector<LoggedClick> lines;
  for (const QString& line : CVTLog::GetInstance()->TakeFront(1000)) {
    // Fields are split at tabs and read by index up to 17, so a line needs at least 18 of them.
    const QStringList f = line.split(u'\t');
    lines.push_back({f[3].toInt(), f[4].toInt(), f[5].toInt(), f[10], f[17].toInt()});
  }
  return lines;
}

CRect ViewWindowsTest::WindowRect(CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  return rect;
}

bool ViewWindowsTest::BarDragsAnywhere() {
  const CRect bar = WindowRect(*mini);
  const LRESULT hit = mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(bar.left + 2, bar.top + bar.Height() / 2));
  return hit == HTCAPTION;
}

void ViewWindowsTest::EnterPictureMode() {
  host.OnPictureMode();
  // The host double only shows the picture window, so the main window is hidden here.
  main->ShowWindow(SW_HIDE);
  host.calls.clear();
}

void ViewWindowsTest::EnterCompactMode() {
  EnterPictureMode();
  Click(*view->m_pBtnCompact);
  host.calls.clear();
  host.usageEvents.clear();
  TakeLog();
}

}  // namespace viewstest
