#pragma once
// The upload queue of a web view: at most two uploads run, each on a tracked service thread
// (UploadThreadProc); the others wait, ordered by Gid. Progress and results reach the owning
// window as WM_VT_UPLOAD_STATE, sent from the upload thread (wParam the task, lParam 1 while it
// runs, 0 once it has ended); the task stays valid while the message is handled.
//
// Threading: Enqueue, Cancel, GetProgress, ProgressSnapshot, SetOwner and SetSessionId run on
// the user-interface thread; NotifyProgress, OnTaskDone and SessionId on upload threads. The
// running uploads and the waiting ones each have their lock; where both are needed the
// running lock is taken first. The destructor asks the running uploads to stop and waits for
// their threads (each stops within about a second of the request); while it waits nothing is
// sent to the owner, so the user-interface thread never waits for itself.

#include "online/web/UploadTask.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

class CWnd;

class CVTUploadManager {
 public:
  CVTUploadManager();
  ~CVTUploadManager();
  CVTUploadManager(const CVTUploadManager&) = delete;
  CVTUploadManager& operator=(const CVTUploadManager&) = delete;

  // The window that receives WM_VT_UPLOAD_STATE (the view).
  void SetOwner(CWnd* view);
  // The login session id that the free-space query of the next uploads carries.
  void SetSessionId(const QString& vuid);
  QString SessionId();

  // Takes the task over. An upload of the same Gid that runs already goes on (a stop asked for
  // it before is withdrawn) and the task is deleted; else it starts, or waits while two run (a
  // waiting task of the same Gid is replaced). Returns 0.
  int Enqueue(UploadTask* task);
  // A waiting upload of that Gid is dropped (no report); a running one is asked to stop and
  // ends with kUploadCancelled at its next check.
  void Cancel(const QString& gid);
  // The page's view of an upload: the percentage of a running one, -1 once it was asked to
  // stop, 0 for a waiting one, -1 for an unknown Gid.
  int GetProgress(const QString& gid);
  // GetProgress of every upload the queue holds, by Gid.
  std::map<QString, int> ProgressSnapshot();

  // On the upload thread: reports the task's new percentage. Returns 0.
  int NotifyProgress(UploadTask* task);
  // On the upload thread, once, as the upload ends: reports the result, deletes the task and
  // starts the first waiting upload (the smallest Gid). Returns 0.
  int OnTaskDone(UploadTask* task, int code);

  // Fields, guarded as noted.
  int m_nRunning = 0;                          // m_csRunning
  std::map<QString, UploadTask*> m_mapRunning;  // m_csRunning
  std::map<QString, UploadTask*> m_mapWaiting;  // m_csWaiting
  QString m_strVuid;                           // m_csRunning
  CWnd* m_pOwnerView = nullptr;                // user-interface thread
  std::recursive_mutex m_csRunning;
  std::recursive_mutex m_csWaiting;

 private:
  // Runs the task on a new service thread; when none can be started it ends at once.
  void Start(UploadTask* task);
  // SendMessage to the owner's window, given up when the queue closes, the application exits or
  // the window goes.
  void Report(UploadTask* task, LPARAM running);

  HWND m_hOwner = nullptr;  // m_csRunning: the owner's window as the last Enqueue found it
  std::atomic<bool> m_bClosing {false};
  std::condition_variable_any m_allEnded;  // with m_csRunning: m_nRunning reached 0
};

// The thread of one upload (the steps and result codes in UploadTask.h); ends with
// CVTUploadManager::OnTaskDone on the task's queue.
void UploadThreadProc(UploadTask* task);
