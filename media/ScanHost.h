#pragma once
// The scan threads' way to the controller: the flags they share, the exiting flag, the drives,
// and calls carried out on the user-interface thread, sent (waited for) or posted.
//
// Threading: Send and Post from any thread. `uiContext` is an object of the user-interface
// thread that lives no longer than the controller and longer than the scan threads (they are
// joined first); a call still queued when it is destroyed is dropped.

#include "media/ScanController.h"
#include "media/ScanFolder.h"

#include <QObject>
#include <atomic>
#include <functional>

class CScanHost {
 public:
  // `controller` may be null (no controller: the threads end at once).
  CScanHost(IScanController* controller, QObject* uiContext, ScanFlags& flags, const std::atomic<bool>& exiting,
            IDriveInfo& drives = SystemDriveInfo());
  CScanHost(const CScanHost&) = delete;
  CScanHost& operator=(const CScanHost&) = delete;

  IScanController* Controller() const { return m_controller; }
  ScanFlags& Flags() const { return m_flags; }
  // The application's exiting flag.
  bool IsExiting() const { return m_exiting.load(); }
  const std::atomic<bool>& ExitingFlag() const { return m_exiting; }
  IDriveInfo& Drives() const { return m_drives; }

  // Runs `call` with the controller on the user-interface thread and waits until it has run
  // (on that thread itself: at once). When the program starts exiting before the call has
  // begun, it is dropped and Send returns false; a call that has begun is waited for.
  bool Send(std::function<void(IScanController&)> call) const;
  // Queues `call` for the user-interface thread and returns at once.
  void Post(std::function<void(IScanController&)> call) const;

 private:
  IScanController* m_controller;
  QObject* m_uiContext;
  ScanFlags& m_flags;
  const std::atomic<bool>& m_exiting;
  IDriveInfo& m_drives;
};
