#pragma once
// Views for the tests: the headless views' list state, with every call the tests look at
// recorded in order ("Select 1 0 -1", "Reveal 0 start", "Play", "Tip <title>", "Notice 0",
// "FirstSearch", "AddMusicDone", "MessageBox <text>") and, for the player run as a process, printed on a line.
// When SONVIA_TEST_MODAL names one (messagebox, menu, filepicker, folderpicker, window,
// window+messagebox), the first-search question opens it modally, records "Modal <kind>" once
// it is open and "Answer <n>" with what it returned.
// The relay goes to `relay` (a message window of the test), or nowhere.

#include "controller/HeadlessViews.h"

#include <QStringList>
#include <functional>

class RecordingViews : public CHeadlessViews {
 public:
  RecordingViews(CMainDlg& controller, HWND relay, bool print)
      : CHeadlessViews(controller), m_owner(controller), m_relay(relay), m_print(print) {}

  HWND MainWindow() const override { return m_relay; }
  void SelectTreeEntry(const DirectUIPath& path) override;
  void RevealSong(int row, bool startRow) override;
  void RunPlayCommand() override;
  void SetTrayTip(const QString& tip) override;
  void ShowScanNotice(bool show) override;
  void RunFirstSearchDialog() override;
  void RunAddMusicDoneDialog(int added) override;
  // Recorded as "MessageBox <text>"; shows nothing.
  int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption, TaskBoxButtons buttons) override;

  QStringList calls;
  // Met by each message box as it is recorded, as the user who answers it: the controller's
  // work goes on once it returns.
  std::function<void(CMainDlg&, const QString&)> onMessageBox;

 private:
  void Record(const QString& call);
  // Opens what SONVIA_TEST_MODAL names modally and returns its answer.
  int RunModal(const QString& kind);

  CMainDlg& m_owner;
  HWND m_relay;
  bool m_print;
};
