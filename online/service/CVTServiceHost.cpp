/*
 * Keeps the process-wide state behind the static calls in file-local variables: the run ids, the
 * report target and the timers each have their own mutex, and the exiting flag is atomic. Reports
 * and timer calls go through the registered pointer with its mutex held, so a pointer cannot be
 * replaced in the middle of a call. Addresses come from CVTConf, and MaySend measures one against
 * the scheme of the service's template.
 */
#include "online/service/CVTServiceHost.h"

#include "core/Trace.h"
#include "core/VTConf.h"
#include "online/http/HttpLimits.h"

#include <QUrl>
#include <atomic>
#include <mutex>

namespace {
std::mutex g_idsLock;
RunIds g_runIds;
std::atomic<bool> g_exiting {false};
std::mutex g_reportLock;
IVTServiceReport* g_report = nullptr;
std::mutex g_timersLock;
IVTControllerTimers* g_timers = nullptr;
}  // namespace

void CVTServiceHost::SetRunIds(const RunIds& ids) {
  std::lock_guard<std::mutex> hold(g_idsLock);
  g_runIds = ids;
}

RunIds CVTServiceHost::GetRunIds() {
  std::lock_guard<std::mutex> hold(g_idsLock);
  return g_runIds;
}

void CVTServiceHost::SetExiting(bool exiting) {
  g_exiting.store(exiting);
  // The flag is stored first, so a worker whose transfer is cut short here already finds IsExiting
  // true.
  SetTransfersAborted(exiting);
}

bool CVTServiceHost::IsExiting() { return g_exiting.load(); }

void CVTServiceHost::SetReport(IVTServiceReport* report) {
  std::lock_guard<std::mutex> hold(g_reportLock);
  g_report = report;
}

void CVTServiceHost::PostServiceError(int failure, int kind) {
  std::lock_guard<std::mutex> hold(g_reportLock);
  // std::mutex is not recursive: a target that called SetReport or PostServiceError from inside
  // this call would deadlock.
  if (g_report) g_report->PostServiceError(failure, kind);
}

void CVTServiceHost::SetTimers(IVTControllerTimers* timers) {
  std::lock_guard<std::mutex> hold(g_timersLock);
  g_timers = timers;
}

void CVTServiceHost::KillTimer(unsigned id) {
  std::lock_guard<std::mutex> hold(g_timersLock);
  if (g_timers) g_timers->KillTimer(id);
}

void CVTServiceHost::SetTimer(unsigned id, unsigned elapseMs) {
  std::lock_guard<std::mutex> hold(g_timersLock);
  if (g_timers) g_timers->SetTimer(id, elapseMs);
}

QString CVTServiceHost::ServiceUrl(const char* path) {
  const QString base = CVTConf::GetInstance()->GetServerUrl(QStringLiteral("serviceurl"));
  return base.isEmpty() ? QString() : base + QLatin1String(path);
}

namespace {
bool IsHttpsAddress(const QString& url) { return url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive); }
}  // namespace

bool CVTServiceHost::IsSecure() {
  // The template itself, not GetServerUrl: that would move the host rotation on.
  return IsHttpsAddress(CVTConf::GetInstance()->m_mapUrls.value(QStringLiteral("serviceurl")));
}

bool CVTServiceHost::MaySend(const QString& url, const char* what) {
  if (IsHttpsAddress(url) || !IsSecure()) return true;
  const QString shown = QUrl(url, QUrl::TolerantMode).toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  TraceW("%s to %ls refused: the service is reached over TLS only", what, qUtf16Printable(shown));
  return false;
}
