#include "online/service/CVTServiceHost.h"

#include "core/VTConf.h"
#include "online/http/HttpLimits.h"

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
  SetTransfersAborted(exiting);
}

bool CVTServiceHost::IsExiting() { return g_exiting.load(); }

void CVTServiceHost::SetReport(IVTServiceReport* report) {
  std::lock_guard<std::mutex> hold(g_reportLock);
  g_report = report;
}

void CVTServiceHost::PostServiceError(int failure, int kind) {
  std::lock_guard<std::mutex> hold(g_reportLock);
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
