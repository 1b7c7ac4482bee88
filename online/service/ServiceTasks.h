#pragma once
// The numbered service tasks, the session keep-alive and the user information after a login.
// Each runs on a tracked service thread of its own (CVTServiceThreads) that nobody waits for
// until the exit. The starters are safe from any thread and return false only when no thread
// could be started.
//
// What the tasks need of the controller beyond CVTServiceHost and CVTTaskHost (whose
// controller window receives WM_VT_ONLINE_SONGS and WM_VT_USER_INFO_READY, both sent) comes
// through IVTServiceTaskReport.
//
// Exit: set CVTServiceHost::SetExiting(true) and call win::RequestThreadsStop() before
// CVTServiceThreads::JoinAll(): a task waiting in SendMessage for the user-interface thread is
// released only by that, or by the controller's window going.

#include "core/ServiceTaskNumbers.h"
#include "online/service/OnlineMenu.h"

#include <QString>
#include <memory>

class IVTNode;

class IVTServiceTaskReport {
 public:
  virtual ~IVTServiceTaskReport() = default;

  // CMainDlg::GetCurNode: the node whose list is shown, or nullptr. Called on a task's thread:
  // the controller keeps the pointer where any thread may read it (an atomic).
  virtual IVTNode* GetCurNode() = 0;

  // The recommendation menu has arrived. On the user-interface thread the controller stores
  // every entry in CMainDlg::m_mapMenuItems under its Id (replacing an entry stored there) and
  // then selects the tree entry (0, 0, -1, kRecommendationNodeName) with
  // CMainDlg::SelectTreeNode. Called on the task's thread: it must only queue the work and
  // return.
  virtual void PostMenuItems(OnlineMenuItems items) = 0;
};

class CVTServiceTasks {
 public:
  // Where the tasks report; nullptr (the default) makes GetCurNode answer nullptr and drops
  // the menu. Held as a shared object, so that clearing it never waits for a task.
  static void SetReport(std::shared_ptr<IVTServiceTaskReport> report);
  static IVTNode* GetCurNode();
  static void PostMenuItems(OnlineMenuItems items);
};

// Runs task `task`: 5 CVTServiceClient::CheckPlayGroups, 6 FetchCurrentGroupSongs,
// 8 SendOperationLogFile, 9 SendOperationLog, 11 CheckUpdateManual, 15 SendStart, 17 GetMenu,
// 18 FetchRandomSongs, 19 CheckUpdateAuto. Any other number does nothing. Returns 0.
int ServiceTaskThreadProc(int task);
// Starts ServiceTaskThreadProc(task) without waiting.
bool StartServiceTask(int task);

// The controller's timer 104: CVTServiceClient::KeepSession. Returns 0.
int SessionThreadProc();
bool StartSessionThread();

// After a login (CMainDlg::OnLoginResult; the controller frees the message's buffer itself,
// the text is copied): stores the session id in CVTConf::m_strVuid, starts task 5, asks
// "/pcc/user/getUserInfo.do" for the user's information and keeps its user flag, user id and
// nickname in CVTConf, then sends WM_VT_USER_INFO_READY (0, 0) to the controller's window.
// -1 for an empty text; 2 when the address cannot be reached (reported 3025/208, nothing
// stored, task 5 not started); 3 when the request failed or the reply was empty (3026/208; the
// session id stays stored); 1 when done.
int UserInfoThreadProc(const QString& loginResult);
bool StartUserInfoThread(const QString& loginResult);
