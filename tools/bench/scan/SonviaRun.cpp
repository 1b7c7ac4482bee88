/*
 * Runs the player's start-up scan inside this process, against a fresh library in the work folder
 * and with a controller that has no windows. The scan works on its own thread while the calling
 * thread runs an event loop, as the user interface would, and a 5 ms timer there measures how late
 * it fires and how long the library lock takes. When the scan ends, its thread asks the loop to
 * quit and is joined. The databases are then closed and the saved rows counted.
 */
#include "SonviaRun.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/LocalFileAdder.h"
#include "media/ScanThreads.h"
#include "media/VTMediaData.h"
#include "media/VTSqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <sqlite3.h>
#include <thread>

namespace {

// A controller whose windows do nothing: the figures are those of the scan and the library.
class BenchController : public IScanController {
 public:
  explicit BenchController(CVTMediaData& data) : m_data(data) {}
  // Passes itself on as the controller, so calls that the library code makes back also land in
  // this class.
  IMedia* AddLocalFile(const QString& path, int noListUpdate, int stampDate) override {
    return AddLocalFileToLibrary(m_data, path, noListUpdate, stampDate, this);
  }
  LocalFileRead ReadLocalFile(const QString& path, int stampDate) override {
    // The leading :: picks the free function; without it the name would find this member, which
    // takes other arguments.
    return ::ReadLocalFile(m_data, path, stampDate, this);
  }
  IMedia* FileLocalFile(LocalFileRead& read, int noListUpdate, int stampDate) override {
    return ::FileLocalFile(m_data, read, noListUpdate, stampDate);
  }
  CVTMediaData& MediaData() override { return m_data; }
  // This and the other window calls only count themselves; the total becomes windowCalls.
  void StartServiceTask(int) override { ++calls; }
  void OnShowFirstSearch() override { ++calls; }
  void OnScanDone(int) override { ++calls; }
  void EnsureTreeDb(const QString&) override { ++calls; }
  void OnAddProgress(int, IMedia*, int) override { ++calls; }
  void SelectTreeItem(int, const QString&) override { ++calls; }
  void ShowScanNotice(bool) override { ++calls; }
  void SetScanNoticeText(const QString&) override { ++calls; }
  void SetControllerTimer(int, int) override { ++calls; }
  void ReportUnsavedSongs(int) override { ++calls; }
  IMedia* GetCurMedia() override { return nullptr; }
  void StopPlay() override {}
  int calls = 0;

 private:
  CVTMediaData& m_data;
};

// -1 stands for a database that could not be read, so it differs from an empty table.
int CountRows(const QString& dbPath) {
  sqlite3* db = nullptr;
  int rows = -1;
  if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM AllMusic", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      rows = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

}  // namespace

SonviaFigures RunSonvia(const QString& musicFolder, const QString& workFolder) {
  SonviaFigures figures;
  SelectUIText(936);
  // The trailing slash is needed, as file names are appended to this path directly.
  const QString dataPath = workFolder + QStringLiteral("/data/");
  QDir().mkpath(dataPath);
  QFile::copy(QStringLiteral(SONVIA_SOURCE_DIR "/assets/data/tree.xml"), dataPath + QStringLiteral("tree.xml"));
  CVTConf* conf = CVTConf::GetInstance();
  // The configuration is one object for the whole process, so the values set here stay in force
  // after the run.
  conf->m_strDataPath = dataPath;
  conf->m_nSearch = 0;
  conf->m_nShowSearch = 1;
  conf->m_arrAutoScanPaths = {musicFolder};

  CVTMediaData data;
  data.LoadLibrary();
  data.LoadPlayStats();
  data.LoadTreeXml(dataPath + QStringLiteral("tree.xml"));
  conf->OpenDatabases();
  data.SaveTree();

  BenchController controller(data);
  QObject uiContext;
  ScanFlags flags;
  std::atomic<bool> exiting{false};
  // The host is given references to objects of this function. They stay valid for the worker
  // because it is joined before the function returns.
  CScanHost host(&controller, &uiContext, flags, exiting);

  // The user-interface thread's probe: how late its timer fires, how long the lock takes.
  QElapsedTimer sinceTick;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // The time since the previous tick finished, less the 5 ms interval: a tick after 12 ms counts
    // as a stall of 7 ms.
    figures.longestUiStallMs = std::max(figures.longestUiStallMs, sinceTick.nsecsElapsed() / 1e6 - 5);
    QElapsedTimer wait;
    wait.start();
    { std::lock_guard<CVTMediaData> guard(data); }
    // The guard is released at once, so this is the time to get the lock, not to work under it.
    figures.longestLockWaitMs = std::max(figures.longestLockWaitMs, wait.nsecsElapsed() / 1e6);
    // Restarted last, so that this tick's own wait for the lock is not counted as a stall in the
    // next.
    sinceTick.restart();
  });

  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  sinceTick.start();
  probe.start();
  std::thread worker([&] {
    StartupWorkThreadProc(host);
    figures.seconds = clock.nsecsElapsed() / 1e9;
    // Queued, so that quit runs on the loop's own thread. If the scan ends before exec has begun,
    // the request waits in the queue; a direct quit at that moment would have no effect.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  probe.stop();
  // Handles events still queued for this thread when the loop quit, before the controller's count
  // is read.
  QCoreApplication::processEvents();

  figures.windowCalls = controller.calls;
  figures.songs = static_cast<int>(data.GetLocalMediaList()->size());
  conf->CloseDatabases();
  // The songs above are counted in memory and these rows in the file, so a difference shows songs
  // that were not saved.
  figures.rows = CountRows(dataPath + QStringLiteral("AllMusic2.db"));
  return figures;
}
