#pragma once
// The updater's only window (template 102): a log list, a bar for the current file and one
// for all files, and the action button whose text tells the state: 0 ready ("开始"), 1 running
// ("取消"), 2 finished ("完成"). It owns the engine, starts the run itself from OnInitDialog
// (the worker fetches the list, so the window shows at once),
// shows what the worker reports, answers the worker's questions, and starts the player again
// when the user finishes. User-interface thread, except Ask (any thread).

#include "platform/win/AfxWin.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdatePrompt.h"
#include "updater/UpdatePromptRelay.h"

#include <QString>
#include <cstdint>

class CNovaliftDlg : public CDialog, public IUpdatePrompt {
 public:
  enum { IDD = 102 };
  enum { IDC_PROGRESS_TOTAL = 1000, IDC_PROGRESS_FILE = 1001, IDC_LOG = 1004, IDC_ACTION = 1005 };
  enum { IDC_PICTURE = -1, kTrayIconId = 1 };
  enum State { kReady = 0, kRunning = 1, kFinished = 2 };

  // `listUrl`: the address of the update list (the third field of the command line).
  explicit CNovaliftDlg(const QString& listUrl, CWnd* pParent = nullptr);
  ~CNovaliftDlg() override;

  // An application message box; from the worker it waits for the user-interface thread.
  PromptAnswer Ask(const QString& text, PromptButtons buttons) override;

  int GetState() const { return m_nState; }
  CUpdateEngine& Engine() { return m_engine; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnActionButton();
  afx_msg LRESULT OnEngineProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEngineFinished(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEngineLog(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListMissing(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWorkerQuestion(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  DECLARE_MESSAGE_MAP()

 private:
  void AddLogLine(const QString& line);
  void ClearLog();
  void SetButtonState(int state);
  // The question of state 1; true when the user wants to leave.
  bool ConfirmQuit();
  // Posts WM_VT_UPDATER_DONE to the player's window when one exists.
  void NotifyPlayer();
  PromptAnswer ShowBox(const QString& text, PromptButtons buttons, const QString& caption);

  // Outlives the engine: the worker may still wait on it while the engine stops.
  UpdatePromptRelay m_questions;
  CUpdateEngine m_engine;
  int m_nState = kReady;
  HICON m_hIcon = nullptr;      // icon 128: the tray's and the dragged window's
  HBITMAP m_hPicture = nullptr;  // bitmap 131: the picture on the left
  CListBox m_listLog;
  CProgressCtrl m_progressFile;
  CProgressCtrl m_progressTotal;
  QString m_strListUrl;
};

// A bar's position: part / whole x 100 in floating point, truncated, within 0..100; 0 for a
// zero whole.
int ProgressPercent(std::uint32_t part, std::uint32_t whole);

// Registers template 102 (once; any call after the first does nothing).
void RegisterNovaliftTemplate();

// The updater's pictures lie in the program folder's "resource/update/" (apart from the
// player's numbered resources): icon 128 and bitmap 131.
QString UpdaterResourcePath(int id);
