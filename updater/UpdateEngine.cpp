#include "updater/UpdateEngine.h"

#include "core/UpdateListReader.h"
#include "core/UpdateSignature.h"
#include "platform/os/Folders.h"
#include "platform/os/ProfileFile.h"
#include "platform/text/AnsiText.h"
#include "updater/UpdateMessages.h"

#include <QFile>
#include <system_error>

namespace {

QString ExeFolder() {
  QString folder = os::ProgramFolder();
  if (folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

}  // namespace

CUpdateEngine::CUpdateEngine(IUpdatePrompt& prompt) : m_strFolder(ExeFolder()), m_prompt(&prompt) {
  m_strCurVersion = ReadVersion();
  m_publisherKey = ReadPublisherKey(InfoIniPath());
  Reset();
}

CUpdateEngine::~CUpdateEngine() {
  Stop();
  // Every wait of the worker ends once the stop is requested, so this join is short.
  if (m_pThread.joinable()) m_pThread.join();
}

void CUpdateEngine::SetListUrl(const QString& url) { m_strListUrl = url; }

void CUpdateEngine::SetNotifyWindow(Notifier notifier) {
  std::lock_guard<std::recursive_mutex> hold(m_csLog);
  m_notify = std::move(notifier);
}

QString CUpdateEngine::GetCurVersion() const {
  std::lock_guard<std::recursive_mutex> hold(m_csLog);
  return m_strCurVersion;
}

int CUpdateEngine::Reset() {
  if (m_pThread.joinable()) {
    RequestStop();
    m_pThread.join();
  }
  m_bCancel = 0;
  m_bInstalled = false;
  m_nTotalBytes = 0;
  m_nFileSize = 0;
  m_nDoneBytes = 0;
  m_nFileBytes = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(m_csLog);
    m_arrLog.clear();
  }
  m_listFiles.clear();
  m_strListVersion.clear();
  return 1;
}

int CUpdateEngine::ParseUpdateList() {
  m_strListVersion.clear();
  m_listFiles.clear();
  CUpdateListReader reader;
  if (!reader.Open(ListPath())) return 0;
  m_strListVersion = reader.ReadVersion();
  m_record.SetVersion(m_strListVersion);
  const int count = AtoiValue(reader.NextValue());
  std::uint32_t total = 0;
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_unique<CUpdateFile>();
    if (reader.AtEnd()) {
      // The list announces more entries than it holds. One empty entry stands for the
      // missing ones: it cannot be downloaded, so the run ends there as it would for each.
      m_listFiles.push_back(std::move(entry));
      break;
    }
    reader.SkipLines(1);
    entry->m_nType = AtoiValue(reader.NextValue());
    entry->m_strName = reader.NextValue();
    entry->m_strUrl = reader.NextValue();
    entry->m_strFolder = reader.NextValue();
    entry->m_nSize = AtoiValue(reader.NextValue());
    total += static_cast<std::uint32_t>(entry->m_nSize);
    m_listFiles.push_back(std::move(entry));
  }
  m_nTotalBytes = total;
  return 1;
}

int CUpdateEngine::FetchUpdateList() {
  if (!DownloadUpdateList()) return 0;
  m_record.ClearDownload();
  m_record.ClearInstall();
  ParseUpdateList();  // an unreadable list is an empty one
  return 1;
}

int CUpdateEngine::StartWorker() { return StartThread(&UpdateWorkerProc); }

int CUpdateEngine::StartRun() { return StartThread(&UpdateRunProc); }

int CUpdateEngine::StartThread(void (*proc)(CUpdateEngine*)) {
  if (m_pThread.joinable()) {
    if (!WaitForWorker(0)) return 0;
    m_pThread.join();
  }
  m_bCancel = 0;
  m_bInstalled = false;
  {
    std::lock_guard<std::mutex> hold(m_workerLock);
    m_workerEnded = false;
  }
  try {
    m_pThread = std::thread([this, proc] { WorkerMain(proc); });
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> hold(m_workerLock);
    m_workerEnded = true;
    return 0;
  }
  return 1;
}

void CUpdateEngine::WorkerMain(void (*proc)(CUpdateEngine*)) {
  proc(this);
  {
    std::lock_guard<std::mutex> hold(m_workerLock);
    m_workerEnded = true;
  }
  m_workerChanged.notify_all();
}

bool CUpdateEngine::WaitForWorker(int timeoutMs) {
  std::unique_lock<std::mutex> hold(m_workerLock);
  return m_workerChanged.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return m_workerEnded; });
}

void CUpdateEngine::RequestStop() {
  {
    std::lock_guard<std::mutex> hold(m_workerLock);
    m_bCancel = 1;
  }
  m_workerChanged.notify_all();
}

void CUpdateEngine::Stop() {
  RequestStop();
  if (m_pThread.joinable()) {
    // A worker still running keeps its entries and the record: it writes the record itself.
    if (!WaitForWorker(5000)) return;
    m_pThread.join();
  }
  m_record.Save(m_strFolder + QStringLiteral("/Update.log"));
  m_listFiles.clear();
}

bool CUpdateEngine::SleepUnlessStopped(int ms) {
  std::unique_lock<std::mutex> hold(m_workerLock);
  return !m_workerChanged.wait_for(hold, std::chrono::milliseconds(ms), [this] { return StopRequested(); });
}

void CUpdateEngine::Log(const QString& line) {
  std::lock_guard<std::recursive_mutex> hold(m_csLog);
  m_arrLog.append(line);
  NotifyDialog(WM_UPDATE_LOG);
}

QString CUpdateEngine::TakeLogLine() {
  std::lock_guard<std::recursive_mutex> hold(m_csLog);
  return m_arrLog.isEmpty() ? QString() : m_arrLog.takeFirst();
}

void CUpdateEngine::OnBytesWritten(std::uint32_t bytes) {
  m_record.nFileBytes = static_cast<std::int32_t>(m_nFileBytes += bytes);
  m_nDoneBytes += bytes;
  NotifyDialog(WM_UPDATE_PROGRESS);
}

void CUpdateEngine::NotifyDialog(std::uint32_t message) {
  std::lock_guard<std::recursive_mutex> hold(m_csLog);
  if (m_notify) m_notify(message);
}

PromptAnswer CUpdateEngine::Ask(const QString& text, PromptButtons buttons) {
  return StopRequested() ? NegativeAnswer(buttons) : m_prompt->Ask(text, buttons);
}

bool CUpdateEngine::WriteVersion() {
  // The field may fill all 30 bytes without a terminator; the copy ends where the field does.
  const QByteArray version = m_record.VersionBytes();
  // An empty version would make the installation forget which one it has.
  if (version.isEmpty()) return false;
  {
    std::lock_guard<std::recursive_mutex> hold(m_csLog);
    m_strCurVersion = text::FromAnsi(version);
  }
  return os::WritePrivateProfileStringA("info", "version", version.constData(),
                                        QFile::encodeName(InfoIniPath()).constData());
}

QString CUpdateEngine::ReadVersion() const {
  char version[20] = {};
  os::GetPrivateProfileStringA("info", "version", "1.0.0", version, sizeof version,
                               QFile::encodeName(InfoIniPath()).constData());
  return text::FromAnsiZ(version);
}

QString CUpdateEngine::InfoIniPath() const { return m_strFolder + QStringLiteral("/Info.ini"); }

UpdateSite CUpdateEngine::Site() {
  UpdateSite site;
  site.programFolder = m_strFolder;
  site.prompt = this;
  site.publisherKey = m_publisherKey;
  site.listVersion = m_strListVersion;
  return site;
}

QString CUpdateEngine::DownloadFolder() const { return m_strFolder + u'/' + QString::fromUtf16(kDownloadFolderName); }

QString CUpdateEngine::ListPath() const { return DownloadFolder() + QStringLiteral("/Update.txt"); }

QString CUpdateEngine::DownloadPath(const CUpdateFile& entry, int index) const {
  return DownloadFolder() + u'/' + entry.m_strName + u'.' + QString::number(index);
}
