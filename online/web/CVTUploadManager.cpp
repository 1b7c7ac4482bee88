#include "online/web/CVTUploadManager.h"

#include "core/Trace.h"
#include "core/VTMessages.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceThreads.h"
#include "platform/win/Wnd.h"

namespace {

constexpr int kMostRunning = 2;
// How long one send waits before the sender checks whether it should give up.
constexpr UINT kReportWaitMs = 250;

using Lock = std::unique_lock<std::recursive_mutex>;

}  // namespace

CVTUploadManager::CVTUploadManager() = default;

CVTUploadManager::~CVTUploadManager() {
  Lock running(m_csRunning);
  m_bClosing = true;
  {
    Lock waiting(m_csWaiting);
    for (auto& [gid, task] : m_mapWaiting) delete task;
    m_mapWaiting.clear();
  }
  for (auto& [gid, task] : m_mapRunning) task->bCancel = 1;
  // The threads may not use the queue once it is gone.
  m_allEnded.wait(running, [this] { return m_nRunning == 0; });
}

void CVTUploadManager::SetOwner(CWnd* view) { m_pOwnerView = view; }

void CVTUploadManager::SetSessionId(const QString& vuid) {
  Lock running(m_csRunning);
  m_strVuid = vuid;
}

QString CVTUploadManager::SessionId() {
  Lock running(m_csRunning);
  return m_strVuid;
}

int CVTUploadManager::Enqueue(UploadTask* task) {
  if (!task) return 0;
  Lock running(m_csRunning);
  m_hOwner = m_pOwnerView ? m_pOwnerView->GetSafeHwnd() : nullptr;
  const auto same = m_mapRunning.find(task->strGid);
  if (same != m_mapRunning.end()) {
    same->second->bCancel = 0;
    delete task;
    return 0;
  }
  task->pOwner = this;
  if (m_nRunning >= kMostRunning) {
    Lock waiting(m_csWaiting);
    UploadTask*& slot = m_mapWaiting[task->strGid];
    delete slot;
    slot = task;
    return 0;
  }
  m_mapRunning[task->strGid] = task;
  ++m_nRunning;
  running.unlock();
  Start(task);
  return 0;
}

void CVTUploadManager::Cancel(const QString& gid) {
  {
    Lock waiting(m_csWaiting);
    const auto found = m_mapWaiting.find(gid);
    if (found != m_mapWaiting.end()) {
      delete found->second;
      m_mapWaiting.erase(found);
    }
  }
  Lock running(m_csRunning);
  const auto found = m_mapRunning.find(gid);
  if (found != m_mapRunning.end()) found->second->bCancel = 1;
}

int CVTUploadManager::GetProgress(const QString& gid) {
  {
    Lock running(m_csRunning);
    const auto found = m_mapRunning.find(gid);
    if (found != m_mapRunning.end()) return found->second->bCancel ? -1 : found->second->nProgress.load();
  }
  Lock waiting(m_csWaiting);
  return m_mapWaiting.contains(gid) ? 0 : -1;
}

std::map<QString, int> CVTUploadManager::ProgressSnapshot() {
  std::map<QString, int> progress;
  {
    Lock waiting(m_csWaiting);
    for (const auto& [gid, task] : m_mapWaiting) progress[gid] = 0;
  }
  Lock running(m_csRunning);
  for (const auto& [gid, task] : m_mapRunning) progress[gid] = task->bCancel ? -1 : task->nProgress.load();
  return progress;
}

int CVTUploadManager::NotifyProgress(UploadTask* task) {
  Report(task, 1);
  return 0;
}

int CVTUploadManager::OnTaskDone(UploadTask* task, int code) {
  task->nProgress = code;
  Report(task, 0);
  UploadTask* next = nullptr;
  {
    Lock running(m_csRunning);
    const auto entry = m_mapRunning.find(task->strGid);
    if (entry != m_mapRunning.end() && entry->second == task) m_mapRunning.erase(entry);
    delete task;
    if (!m_bClosing && !CVTServiceHost::IsExiting()) {
      Lock waiting(m_csWaiting);
      if (!m_mapWaiting.empty()) {
        next = m_mapWaiting.begin()->second;
        m_mapWaiting.erase(m_mapWaiting.begin());
      }
    }
    if (next) {
      m_mapRunning[next->strGid] = next;
      ++m_nRunning;
    }
    // The last use of the queue by this thread unless it starts the next upload, which the
    // count still holds.
    --m_nRunning;
    m_allEnded.notify_all();
  }
  if (next) Start(next);
  return 0;
}

void CVTUploadManager::Start(UploadTask* task) {
  if (CVTServiceThreads::Start([task] { UploadThreadProc(task); })) return;
  TraceW("upload of %ls not started", qUtf16Printable(task->strGid));
  OnTaskDone(task, kUploadNoSession);
}

void CVTUploadManager::Report(UploadTask* task, LPARAM running) {
  HWND owner = nullptr;
  {
    Lock hold(m_csRunning);
    owner = m_hOwner;
  }
  while (!m_bClosing && !CVTServiceHost::IsExiting() && ::IsWindow(owner)) {
    DWORD_PTR result = 0;
    if (::SendMessageTimeout(owner, WM_VT_UPLOAD_STATE, reinterpret_cast<WPARAM>(task), running, SMTO_NORMAL,
                             kReportWaitMs, &result)) {
      return;
    }
  }
}
