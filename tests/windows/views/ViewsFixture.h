#pragma once
// The picture window with its compact bar and desktop lyrics over a recording main window,
// made afresh for every test with the committed skin kit; and reading back what they did.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "ViewHostDouble.h"
#include "windows/lyrics/LyricViewsSupport.h"
#include "windows/ViewDlg.h"

namespace viewstest {

// One operation-log line: the fields the views set.
struct LoggedClick {
  int dialogId;
  int code;
  int kind;
  QString song;
  int controlId;
  bool operator==(const LoggedClick&) const = default;
};
void PrintTo(const LoggedClick& line, std::ostream* os);

class ViewWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A real click in the middle of a control.
  static void Click(CWnd& control);
  // The operation-log lines written since the last call (or the test's start).
  static std::vector<LoggedClick> TakeLog();
  static bool IsTopMost(CWnd& window) { return (window.GetExStyle() & WS_EX_TOPMOST) != 0; }
  static CRect WindowRect(CWnd& window);
  // The bar answers a press on its background as a drag of the whole bar.
  bool BarDragsAnywhere();
  // Picture mode as the main window enters it, the main window hidden.
  void EnterPictureMode();
  // Compact mode entered from picture mode with the picture window's button.
  void EnterCompactMode();

  RecordingViewHost host;
  std::unique_ptr<lyricstest::MainWindowStandIn> main;
  std::unique_ptr<CViewDlg> view;
  CViewMiniDlg* mini = nullptr;
  CKLrcChildDlg* lyrics = nullptr;

 private:
  // The data folder, where the configuration file is saved.
  QTemporaryDir m_dataFolder;
  QString m_savedDataPath;
};

}  // namespace viewstest
