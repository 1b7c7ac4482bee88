#pragma once
// What the service calls need of the running application: the controller's run ids (read by
// the header block), the exiting flag (every request returns at once while it is set), the
// address of the service, and where failures are reported (the controller's window receives
// them as WM_VT_SERVICE_ERROR). The controller fills it during start-up and clears the report
// target before its window goes. Every operation is safe from any thread.

#include "core/MachineIds.h"

#include <QString>

class IVTServiceReport {
 public:
  virtual ~IVTServiceReport() = default;
  // One failed call (ServiceErrors.h). Runs on the calling worker thread: it must only post.
  virtual void PostServiceError(int failure, int kind) = 0;
};

class CVTServiceHost {
 public:
  // The controller's per-run id, adapter address and gateway (CMainDlg's fields).
  static void SetRunIds(const RunIds& ids);
  static RunIds GetRunIds();

  // Mirrors the application's exiting flag; setting it also ends transfers in flight.
  static void SetExiting(bool exiting);
  static bool IsExiting();

  // The target of failure reports; nullptr stops reporting. The target must outlive its
  // registration: clearing it waits for a report in progress.
  static void SetReport(IVTServiceReport* report);
  static void PostServiceError(int failure, int kind);

  // The address of `path` on the service host: the "serviceurl" template of "server.xml" with
  // the next host of its host list, followed by the path; empty when no host is configured.
  static QString ServiceUrl(const char* path);
};

// The method endpoint and the account endpoints on the service host.
inline constexpr const char* kMethodEndpointPath = "/metadata/enter.do";
inline constexpr const char* kLoginPagePath = "/pcc/user/login.do";
inline constexpr const char* kUserInfoPath = "/pcc/user/getUserInfo.do";
inline constexpr const char* kSessionPath = "/pcc/user/session.do";
