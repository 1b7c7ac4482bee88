#pragma once
// What the service calls need of the running application: the controller's run ids (read by
// the header block), the exiting flag (every request returns at once while it is set), the
// address of the service, where failures are reported (the controller's window receives
// them as WM_VT_SERVICE_ERROR) and the controller's timers that tasks stop and re-arm. The
// controller fills it during start-up and clears the report target and the timers before its
// window goes. Every operation is safe from any thread.

#include "core/MachineIds.h"

#include <QString>

class IVTServiceReport {
 public:
  virtual ~IVTServiceReport() = default;
  // One failed call (ServiceErrors.h). Runs on the calling worker thread: it must only post.
  virtual void PostServiceError(int failure, int kind) = 0;
};

class IVTControllerTimers {
 public:
  virtual ~IVTControllerTimers() = default;
  // Stops the controller's timer `id`, or (re)arms it with `elapseMs`. Run on the calling
  // worker thread: the implementation must only post to the controller's window.
  virtual void KillTimer(unsigned id) = 0;
  virtual void SetTimer(unsigned id, unsigned elapseMs) = 0;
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

  // The controller's timers; nullptr (the default) makes the two calls do nothing. The same
  // lifetime rule as for the report target.
  static void SetTimers(IVTControllerTimers* timers);
  static void KillTimer(unsigned id);
  static void SetTimer(unsigned id, unsigned elapseMs);

  // The address of `path` on the service host: the "serviceurl" template of "server.xml" with
  // the next host of its host list, followed by the path; empty when no host is configured.
  static QString ServiceUrl(const char* path);

  // Whether the service is reached over TLS: its "serviceurl" template is an "https://"
  // address. The session id, the user's number and the user's songs then go over TLS only.
  static bool IsSecure();
  // Whether a request of `what` (a service request, an upload) may go to `url`: always, unless
  // the service is secure and `url` is no "https://" address; such a request is not sent, and
  // a trace line names the address without its query (which carries the session).
  static bool MaySend(const QString& url, const char* what);
};

// The method endpoint and the account endpoints on the service host.
inline constexpr const char* kMethodEndpointPath = "/metadata/enter.do";
inline constexpr const char* kLoginPagePath = "/pcc/user/login.do";
inline constexpr const char* kUserInfoPath = "/pcc/user/getUserInfo.do";
inline constexpr const char* kSessionPath = "/pcc/user/session.do";
