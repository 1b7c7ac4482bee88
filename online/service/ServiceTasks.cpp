// The numbered service tasks and the threads they run on.

#include "online/service/ServiceTasks.h"

#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceThreads.h"
#include "online/service/UpdateCheck.h"

#include <mutex>

namespace {
// Guards the pointer g_report only; it is not held while a report's method runs.
std::mutex g_reportLock;
std::shared_ptr<IVTServiceTaskReport> g_report;

// Returns a counted copy, so the object outlives a SetReport(nullptr) that comes while a task is
// still calling it. Calling outside the lock also lets a report's method use SetReport without
// deadlock.
std::shared_ptr<IVTServiceTaskReport> Report() {
  std::lock_guard<std::mutex> hold(g_reportLock);
  return g_report;
}
}  // namespace

void CVTServiceTasks::SetReport(std::shared_ptr<IVTServiceTaskReport> report) {
  std::lock_guard<std::mutex> hold(g_reportLock);
  g_report = std::move(report);
}

IVTNode* CVTServiceTasks::GetCurNode() {
  // One copy serves both the test and the call; fetching it twice could give nullptr the second
  // time.
  const auto report = Report();
  return report ? report->GetCurNode() : nullptr;
}

void CVTServiceTasks::PostMenuItems(OnlineMenuItems items) {
  // Without a report the items are destroyed with the parameter.
  if (const auto report = Report()) report->PostMenuItems(std::move(items));
}

// Runs the task on the calling thread and drops its result, so a failure does not show in the
// return value.
int ServiceTaskThreadProc(int task) {
  switch (task) {
    case service_task::kCheckPlayGroups: CVTServiceClient::CheckPlayGroups(); break;
    case service_task::kGroupSongs: CVTServiceClient::FetchCurrentGroupSongs(); break;
    case service_task::kUploadLogFile: CVTServiceClient::SendOperationLogFile(); break;
    case service_task::kUploadLog: CVTServiceClient::SendOperationLog(); break;
    case service_task::kManualUpdateCheck: CVTServiceClient::CheckUpdateManual(); break;
    case service_task::kStartReport: CVTServiceClient::SendStart(); break;
    case service_task::kMenu: CVTServiceClient::GetMenu(); break;
    case service_task::kRandomSongs: CVTServiceClient::FetchRandomSongs(); break;
    case service_task::kAutoUpdateCheck: CVTServiceClient::CheckUpdateAuto(); break;
    default: break;
  }
  return 0;
}

bool StartServiceTask(int task) {
  // The number is captured by value because the starter may have returned before the job runs.
  return CVTServiceThreads::Start([task] { ServiceTaskThreadProc(task); });
}

int SessionThreadProc() {
  CVTServiceClient::KeepSession();
  return 0;
}

bool StartSessionThread() {
  return CVTServiceThreads::Start([] { SessionThreadProc(); });
}

bool StartUserInfoThread(const QString& loginResult) {
  // The lambda holds its own QString, so the caller's text may go as soon as the start returns.
  return CVTServiceThreads::Start([loginResult] { UserInfoThreadProc(loginResult); });
}
