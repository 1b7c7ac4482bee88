#pragma once
// What the online service's threads report to the controller: failed calls, the controller's
// timers they stop and re-arm, the results of song tasks and update checks, the shown node and
// the recommendation menu. Every call comes
// on a service thread; it only posts to the controller's window or queues work for the
// user-interface thread (a message box waits there for its answer).
//
// The controller registers one bridge at start-up and clears the registrations before it joins
// the service threads, so no call reaches the bridge once the controller goes.

#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceTasks.h"
#include "online/service/TaskHost.h"

#include <atomic>

class CMainDlg;
class QObject;

class CControllerServiceBridge : public IVTServiceReport,
                                 public IVTControllerTimers,
                                 public IVTTaskReport,
                                 public IVTServiceTaskReport {
 public:
  // `uiContext` lives on the user-interface thread as long as the controller.
  CControllerServiceBridge(CMainDlg& controller, QObject& uiContext);

  // The window that receives WM_VT_SERVICE_ERROR; null posts nothing.
  void SetWindow(HWND window) { m_window = window; }

  // IVTServiceReport
  void PostServiceError(int failure, int kind) override;
  // IVTControllerTimers
  void KillTimer(unsigned id) override;
  void SetTimer(unsigned id, unsigned elapseMs) override;
  // IVTTaskReport
  void PostCoverReady(IMedia* song, int fetched) override;
  void PostLyricsNotFound(const QString& idleText) override;
  void PostSongRating(IMedia* song, int star) override;
  int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption, TaskBoxButtons buttons) override;
  void EndProcessNow(int exitCode) override;
  // IVTServiceTaskReport
  IVTNode* GetCurNode() override;
  void PostMenuItems(OnlineMenuItems items) override;

 private:
  template <class Call>
  void Queue(Call call);

  CMainDlg& m_controller;
  QObject& m_uiContext;
  std::atomic<HWND> m_window{nullptr};
};
