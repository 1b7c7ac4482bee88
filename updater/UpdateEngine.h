#pragma once
// The updater's work apart from its window: fetches the update list and reads it into
// entries, downloads every entry into the downloads' folder of the program folder (checking
// the publisher's signature of each), closes the player, installs the entries, records the
// run in "Update.log" and the new version in "Info.ini".
//
// Threads: the user-interface thread builds the engine and calls Reset, StartRun (or
// DownloadUpdateList, ParseUpdateList and StartWorker), TakeLogLine, the counters and Stop;
// the worker thread runs FetchUpdateList (a run started by StartRun), DownloadAll,
// ClosePlayer, InstallAll and WriteVersion. The entries and the record belong to the worker
// while it runs. Log and the notifier work from both.

#include "updater/UpdateFile.h"
#include "updater/UpdatePrompt.h"
#include "updater/UpdateRecord.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The downloads' folder in the program folder, which must exist before the updater runs. The
// program itself is named "Update", and a file and a folder cannot share a name here.
inline constexpr char16_t kDownloadFolderName[] = u"update";

// The largest update file accepted from the server (the list's bound: kMaxUpdateListBytes).
constexpr qint64 kMaxUpdateFileBytes = 512LL * 1024 * 1024;

class CUpdateEngine : public IUpdatePrompt {
 public:
  // Receives WM_UPDATE_PROGRESS, WM_UPDATE_LOG and WM_UPDATE_FINISHED; called on either
  // thread, it must only queue the message.
  using Notifier = std::function<void(std::uint32_t message)>;

  // The program folder is the updater's folder; the installed version and the publisher's
  // key come from its "Info.ini". `prompt` asks the user and must outlive the engine.
  explicit CUpdateEngine(IUpdatePrompt& prompt);
  // Stops the worker first.
  ~CUpdateEngine();
  CUpdateEngine(const CUpdateEngine&) = delete;
  CUpdateEngine& operator=(const CUpdateEngine&) = delete;

  void SetListUrl(const QString& url);
  void SetNotifyWindow(Notifier notifier);
  QString GetCurVersion() const;

  // Clears the stop request, the counters, the log queue and the entries; forgets an ended
  // worker. Returns 1.
  int Reset();
  // Downloads the list to "update/Update.txt" (signature checked). 1 ok, 0 failed.
  int DownloadUpdateList();
  // Reads "update/Update.txt" into the entries (replacing any), the total bytes, the list's
  // version and the record's version. 1 read, 0 the file could not be opened (the list stays
  // empty).
  int ParseUpdateList();
  // Downloads the list, clears the record's download and install parts and reads the list (an
  // unreadable one is empty). 1 ok, 0 the list could not be fetched.
  int FetchUpdateList();
  // Starts the worker on the list already read (UpdateWorkerProc). 1 started, 0 not (one still
  // runs, or no thread).
  int StartWorker();
  // Starts the worker on a whole run: FetchUpdateList, then UpdateWorkerProc (UpdateRunProc),
  // so that no network wait holds the user-interface thread.
  int StartRun();

  // Worker: downloads every entry (type 3 needs none). 1 all downloaded; 0 a stop request, a
  // failed download, or a list refused before any download (the box and the log line say
  // why): one that names a place outside the program folder, or a version that is not one or
  // not newer than the installed one.
  int DownloadAll();
  // Worker: 1 when no window of the player remains, 0 when the user keeps it open.
  int ClosePlayer();
  // Worker: checks every entry (CUpdateFile::Check), then installs them in list order. 1 when
  // every entry was handled and the last one installed, 0 otherwise (an empty list included);
  // an entry refused by the check installs none. Saves the record.
  int InstallAll();
  // Worker: the record's version becomes the current one and [info] "version" of "Info.ini".
  // The profile write's result; false without writing for a record without a version.
  bool WriteVersion();
  // [info] "version" of "Info.ini", at most 19 bytes, default "1.0.0".
  QString ReadVersion() const;

  // Queues a log line for the dialog and notifies WM_UPDATE_LOG. Either thread.
  void Log(const QString& line);
  // The oldest queued line (empty when none). User-interface thread.
  QString TakeLogLine();
  // Worker: n more bytes of the current download arrived.
  void OnBytesWritten(std::uint32_t bytes);
  // Hands a message to the notifier, if any. Either thread.
  void NotifyDialog(std::uint32_t message);
  // Asks through the prompt, or answers as its negative button once a stop is requested.
  PromptAnswer Ask(const QString& text, PromptButtons buttons) override;

  // Downloads `url` to `localPath` through a temporary file that takes the name only once the
  // whole body arrived and its signature (at UpdateSignatureUrl) proves it the publisher's:
  // without `entry` as the update list, else as that entry's file in the list of ListVersion,
  // whose signature is then kept in the entry; an entry's body may not exceed its listed size.
  // Failures are shown in a message box on the calling thread and give 0 (a bad signature
  // names the file, never the address); a stop request gives 0 silently.
  int HttpDownload(const QString& url, const QString& localPath, bool reportProgress, CUpdateFile* entry);

  // Asks the worker to stop and waits for it up to 5000 ms; when it has ended, saves the record
  // and drops the entries. Safe to call twice. User-interface thread.
  void Stop();
  bool StopRequested() const { return m_bCancel.load() != 0; }
  // Whether this run has put every file of the list in place: from then on nothing is left to
  // interrupt. Either thread.
  bool Installed() const { return m_bInstalled.load(); }
  void MarkInstalled() { m_bInstalled = true; }
  // Waits until the worker has ended (true) or `timeoutMs` passed. A missing worker has ended.
  bool WaitForWorker(int timeoutMs);

  std::uint32_t TotalBytes() const { return m_nTotalBytes.load(); }
  std::uint32_t FileSize() const { return m_nFileSize.load(); }
  std::uint32_t DoneBytes() const { return m_nDoneBytes.load(); }
  std::uint32_t FileBytes() const { return m_nFileBytes.load(); }

  CUpdateRecord& Record() { return m_record; }
  const std::vector<std::unique_ptr<CUpdateFile>>& Files() const { return m_listFiles; }
  const QString& Folder() const { return m_strFolder; }
  // The downloads' folder, the list in it, and "<name>.<index>" in it for entry number `index`
  // (1-based).
  QString DownloadFolder() const;
  QString ListPath() const;
  QString DownloadPath(const CUpdateFile& entry, int index) const;

 private:
  void RequestStop();
  // Sleeps unless a stop is requested first; false when it was.
  bool SleepUnlessStopped(int ms);
  int StartThread(void (*proc)(CUpdateEngine*));
  void WorkerMain(void (*proc)(CUpdateEngine*));
  UpdateSite Site();
  // Worker: CUpdateFile::Check of every entry's download; false at the first refusal or a stop
  // request.
  bool CheckAll(const UpdateSite& site);
  QString InfoIniPath() const;
  bool FetchSignature(const QString& url, QByteArray& signature);
  // Why the list may not be installed: it names a place outside the program folder or a
  // version that is not one or not newer. Empty when it may.
  QString ListRefusal();

  std::atomic<int> m_bCancel {0};
  std::atomic<bool> m_bInstalled {false};
  QString m_strListUrl;
  QString m_strListVersion;
  QString m_strCurVersion;
  QStringList m_arrLog;
  mutable std::recursive_mutex m_csLog;  // guards m_arrLog, m_strCurVersion and m_notify
  std::atomic<std::uint32_t> m_nTotalBytes {0};
  std::atomic<std::uint32_t> m_nFileSize {0};
  std::atomic<std::uint32_t> m_nDoneBytes {0};
  std::atomic<std::uint32_t> m_nFileBytes {0};
  std::thread m_pThread;
  CUpdateRecord m_record;
  QString m_strFolder;
  Notifier m_notify;
  std::vector<std::unique_ptr<CUpdateFile>> m_listFiles;

  IUpdatePrompt* m_prompt;
  QByteArray m_publisherKey;
  std::mutex m_workerLock;  // guards m_workerEnded; with m_workerChanged
  std::condition_variable m_workerChanged;
  bool m_workerEnded = true;
};

// The worker thread's run: downloads, closing the player, installation, version.
void UpdateWorkerProc(CUpdateEngine* engine);
// A whole run on the worker: fetches the list first. When it cannot be fetched, logs
// "无法获取升级列表文件!" and notifies WM_UPDATE_NO_LIST (unless a stop was requested).
void UpdateRunProc(CUpdateEngine* engine);
