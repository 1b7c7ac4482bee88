#include "media/ScanThreads.h"

#include "core/ControllerTimers.h"
#include "core/ServiceTaskNumbers.h"
#include "core/StartupTrace.h"
#include "core/Trace.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/LibraryBatch.h"
#include "media/ReadAhead.h"
#include "media/ScanExclusions.h"
#include "media/VTMediaData.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <utility>
#include <vector>

namespace {

// The tree items the start-up work selects.
constexpr int kGroupLocal = 1;
constexpr int kGroupPlaylists = 2;
inline constexpr char16_t kLocalMusicItem[] = u"本地音乐";
inline constexpr char16_t kNoScanItem[] = u"Vanelist";
// CVTConf::m_nSearch: the first scan has not run / has run.
constexpr int kFirstScanPending = 0;
constexpr int kFirstScanDone = 2;

// Add-all scan filters of the library's list offers.
constexpr int kFilterConditionLists = 4;
constexpr int kFilterLocalLists = -2;

int LocalSongCount(CVTMediaData& data) {
  std::lock_guard<CVTMediaData> guard(data);
  return static_cast<int>(data.GetLocalMediaList()->size());
}

template <class T>
T ConfValue(T CVTConf::*field) {
  CVTConf* conf = CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
  return conf->*field;
}

void SetSearchDone() {
  CVTConf* conf = CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
  conf->m_nSearch = kFirstScanDone;
}

// The latest song an add-all scan added, handed to the window after each commit: the window
// shows the song being added, so one hand-over per group tells it all it shows.
class LatestAddedSong {
 public:
  explicit LatestAddedSong(const CScanHost& host) : m_host(host) {}
  ~LatestAddedSong() {
    if (m_song) m_song->Release();
  }
  LatestAddedSong(const LatestAddedSong&) = delete;
  LatestAddedSong& operator=(const LatestAddedSong&) = delete;

  void Set(IMedia* song) {
    song->AddRef();
    if (m_song) m_song->Release();
    m_song = song;
  }
  // Posts the song (its reference goes with it).
  void HandOver() {
    if (!m_song) return;
    IMedia* song = std::exchange(m_song, nullptr);
    m_host.Post([song](IScanController& c) {
      c.OnAddProgress(kAddProgressSong, song, 0);
      song->Release();
    });
  }

 private:
  const CScanHost& m_host;
  IMedia* m_song = nullptr;
};

// The scan notice's text, posted to the window: when the window has not shown the previous
// text yet, it shows only the latest one, so a fast scan never floods or waits for it.
class LatestNotice {
 public:
  explicit LatestNotice(const CScanHost& host) : m_host(host), m_state(std::make_shared<State>()) {}

  void Set(const QString& text) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->text = text;
    if (m_state->pending) return;
    m_state->pending = true;
    m_host.Post([state = m_state](IScanController& c) {
      QString latest;
      {
        std::lock_guard<std::mutex> guard(state->lock);
        latest = state->text;
        state->pending = false;
      }
      c.SetScanNoticeText(latest);
    });
  }

 private:
  struct State {
    std::mutex lock;
    QString text;
    bool pending = false;
  };
  const CScanHost& m_host;
  std::shared_ptr<State> m_state;
};

// The thread's text converters are made before the first group takes the library lock: the
// first one of a thread costs the code page's tables (a hundred milliseconds and more).
void PrepareTextConverters() {
  static const QString sample = QStringLiteral("\u4e50");
  text::FromAnsi(text::ToAnsi(sample));
}

void EnsureTreeDb(const CScanHost& host) {
  const QString dataPath = ConfValue(&CVTConf::m_strDataPath);
  host.Send([dataPath](IScanController& c) { c.EnsureTreeDb(dataPath); });
}

// The start-up work between the exclusion list and its end (steps that may end it early).
class StartupScan {
 public:
  // `firstRun`: the first-run scan, which has the tree database written before it reports its end.
  StartupScan(const CScanHost& host, bool firstRun)
      : m_host(host), m_flags(host.Flags()), m_controller(*host.Controller()), m_bFirstRun(firstRun) {
    m_finder.SetAbortFlags(&host.ExitingFlag());
  }

  void Run() {
    if (!Decide()) return;
    if (!Search()) return;
    if (!Add()) return;
    if (m_flags.m_bCancelScan) return Cancelled();
    if (!m_host.IsExiting()) {
      if (m_bFirstRun) EnsureTreeDb(m_host);
      const int showDone = m_showDoneDialog ? 1 : 0;
      m_host.Send([showDone](IScanController& c) { c.OnScanDone(showDone); });
    }
  }

 private:
  // The first-search decision: false when nothing is to be scanned.
  bool Decide() {
    const bool firstScan = ConfValue(&CVTConf::m_nSearch) == kFirstScanPending;
    if (firstScan && LocalSongCount(m_controller.MediaData()) == 0) {
      m_host.Send([](IScanController& c) { c.OnShowFirstSearch(); });
      if (m_host.IsExiting()) return false;
      if (ConfValue(&CVTConf::m_nShowSearch) == 0) {
        m_host.Send([](IScanController& c) { c.SelectTreeItem(kGroupPlaylists, QString::fromUtf16(kNoScanItem)); });
        ClearFlags();
        return false;
      }
      const QString text = g_UIText.SearchingMp3;
      // Shown first: the notice's line takes text only while it shows.
      m_host.Send([text](IScanController& c) {
        c.ShowScanNotice(true);
        c.SetScanNoticeText(text);
      });
      m_showDoneDialog = true;
      return true;
    }
    if (ConfValue(&CVTConf::m_nShowSearch) == 0) {
      ClearFlags();
      return false;
    }
    return true;
  }

  // The configured folders, else the drives: false when it was cancelled or the program exits.
  bool Search() {
    const bool searched = SearchPlaces();
    // How far a scan got that the exit ended.
    TraceA("start-up scan found %lld files", static_cast<long long>(m_finder.GetFilePaths().size()));
    return searched;
  }

  bool SearchPlaces() {
    const QStringList folders = ConfValue(&CVTConf::m_arrAutoScanPaths);
    if (!folders.isEmpty()) {
      for (const QString& folder : folders) {
        ScanFolder(m_finder, folder, QString::fromUtf16(kScanMasks), 1, kScanDepth);
        if (m_flags.m_bCancelScan) {
          Cancelled();
          return false;
        }
      }
      return true;
    }
    bool goOn = true;
    ScanDrives(m_finder, m_host.Drives(), [&] {
      if (m_host.IsExiting()) goOn = false;
      else if (m_flags.m_bCancelScan) {
        Cancelled();
        goOn = false;
      }
      return goOn;
    });
    return goOn;
  }

  // Files what was found: false when it was cancelled or the program exits. The library
  // writes go in groups of a few milliseconds (one durable commit each), and the notice follows
  // the count without making the thread wait for the window (songs that could not be saved are
  // told as changes not saved, CUnsavedChanges).
  bool Add() {
    CLibraryBatch batch(m_controller.MediaData());
    const bool done = AddFound(batch);
    batch.Commit();
    return done;
  }

  bool AddFound(CLibraryBatch& batch) {
    const int search = ConfValue(&CVTConf::m_nSearch);
    const QStringList& paths = m_finder.GetFilePaths();
    m_flags.addedSongs = 0;
    if (search == kFirstScanPending) {
      m_host.Send([](IScanController& c) { c.SelectTreeItem(kGroupLocal, QString::fromUtf16(kLocalMusicItem)); });
      ReadAhead files(m_controller, batch, paths, 0);
      for (qsizetype i = 0; i < paths.size(); ++i) {
        if (m_flags.m_bCancelScan) {
          batch.Commit();
          Cancelled();
          return false;
        }
        IMedia* song = files.Add(i, 1);
        batch.CommitIfDue();
        if (song) {
          ++m_flags.addedSongs;
          m_notice.Set(text::Format(g_UIText.FoundSongsFormat.View(), LocalSongCount(m_controller.MediaData())));
          if (m_host.IsExiting()) return false;
        }
      }
      batch.Commit();
      m_notice.Set(text::Format(g_UIText.ScanDoneFormat.View(), LocalSongCount(m_controller.MediaData())));
      SetSearchDone();
    } else if (search == kFirstScanDone) {
      ReadAhead files(m_controller, batch, paths, 1);
      for (qsizetype i = 0; i < paths.size(); ++i) {
        batch.CommitIfDue();
        if (m_host.IsExiting()) return false;
        if (files.Add(i, 0)) ++m_flags.addedSongs;
      }
    }
    return true;
  }

  void Cancelled() {
    m_host.Send([](IScanController& c) { c.ShowScanNotice(false); });
    ClearFlags();
  }

  void ClearFlags() {
    m_flags.m_bBusy = false;
    m_flags.m_bCancelScan = false;
  }

  const CScanHost& m_host;
  ScanFlags& m_flags;
  IScanController& m_controller;
  CFileFinder m_finder;
  LatestNotice m_notice{m_host};
  bool m_showDoneDialog = false;
  const bool m_bFirstRun;
};

}  // namespace

namespace {

// The start-up work from the exclusion list on; `firstRun` for the first-run scan.
void RunStartupWork(const CScanHost& host, bool firstRun) {
  IScanController* controller = host.Controller();
  CVTConf* conf = CVTConf::GetInstance();
  const QString dataPath = ConfValue(&CVTConf::m_strDataPath);
  TraceStartupPhase(scan_phase::kBegun);
  PrepareTextConverters();
  g_scanExclusions.Load(dataPath + QStringLiteral("filtermap.xml"));
  if (firstRun) {
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
    conf->m_nSearch = kFirstScanPending;
  }

  StartupScan(host, firstRun).Run();
  if (host.IsExiting()) TraceStartupPhase(scan_phase::kCancelled);

  SetSearchDone();
  if (!QFile::exists(dataPath + QStringLiteral("Config.xml"))) conf->SaveConfig();
  if (!QFile::exists(dataPath + QStringLiteral("AllMusic2.db"))) controller->MediaData().SaveLibrary();
  if (firstRun && !host.IsExiting()) EnsureTreeDb(host);
  TraceStartupPhase(scan_phase::kEnded);
  host.Flags().m_bStartupDone = true;
  host.Post([](IScanController& c) {
    c.SetControllerTimer(controller::kTimerLogUpload, controller::kLogUploadMs);
    c.SetControllerTimer(controller::kTimerSpare, controller::kSpareMs);
  });
}

}  // namespace

int StartupWorkThreadProc(const CScanHost& host) {
  if (host.IsExiting()) {
    TraceStartupPhase(scan_phase::kCancelled);
    host.Flags().m_bStartupDone = true;
    return 0;
  }
  if (!host.Controller()) return 0;
  host.Post([](IScanController& c) { c.StartServiceTask(service_task::kStartReport); });
  host.Post([](IScanController& c) { c.StartServiceTask(service_task::kMenu); });
  RunStartupWork(host, false);
  return 0;
}

int AutoScanThreadProc(const CScanHost& host) {
  if (host.IsExiting()) {
    host.Flags().m_bStartupDone = true;
    return 0;
  }
  if (!host.Controller()) return 0;
  RunStartupWork(host, true);
  return 0;
}

int ScanAllDisksThreadProc(const CScanHost& host, int mode) {
  IScanController* controller = host.Controller();
  if (host.IsExiting() || !controller) return 0;
  ScanFlags& flags = host.Flags();
  auto progress = [&host](int state) { host.Send([state](IScanController& c) { c.OnAddProgress(state, nullptr, 0); }); };
  progress(kAddProgressBusy);

  CFileFinder finder;
  finder.SetAbortFlags(&host.ExitingFlag());
  int stopped = 0;
  ScanDrives(finder, host.Drives(), [&] {
    if (host.IsExiting()) stopped = -1;
    else if (flags.m_bCancelScan) {
      progress(kAddProgressCancelled);
      stopped = -2;
    }
    return stopped == 0;
  });
  if (stopped) return stopped;

  progress(kAddProgressAdding);
  PrepareTextConverters();
  if (host.IsExiting()) return -2;
  if (flags.m_bCancelScan) {
    progress(kAddProgressCancelled);
    return -2;
  }

  CVTMediaData& data = controller->MediaData();
  const int stampDate = mode == 1 ? 1 : 0;
  {
    // The writes go in groups, and the window hears of the songs after each commit: while a
    // group is open the thread holds the library lock and must not wait for the window.
    CLibraryBatch batch(data);
    LatestAddedSong latest(host);
    const QStringList& paths = finder.GetFilePaths();
    ReadAhead files(*controller, batch, paths, stampDate);
    for (qsizetype i = 0; i < paths.size(); ++i) {
      const int commits = batch.Commits();
      batch.CommitIfDue();
      IMedia* song = files.Add(i, 0);
      if (batch.Commits() != commits) latest.HandOver();  // the songs before this one are saved
      if (!song) continue;
      latest.Set(song);
      song->AddRef();
      if (song->GetFlags() & MEDIA_TEMPORARY) {
        if (flags.m_bScanOption) {
          song->Release();
          continue;
        }
        data.KeepMedia(song);
        data.UpdateMediaInAllNodes(song, kFilterLocalLists);
      }
      ++flags.addedSongs;
      if (host.IsExiting()) {
        song->Release();
        return 0;
      }
      if (flags.m_bCancelScan) {
        song->Release();
        break;
      }
      data.UpdateMediaInAllNodes(song, kFilterConditionLists);
      song->Release();
    }
    batch.Commit();
    latest.HandOver();
  }
  host.Post([stampDate](IScanController& c) { c.OnAddProgress(kAddProgressDone, nullptr, stampDate); });
  return 0;
}

CScanThreads::~CScanThreads() { Join(); }

void CScanThreads::StartStartupWork() {
  Start("start-up scan", [this] { StartupWorkThreadProc(m_host); });
}

void CScanThreads::StartScanAllDisks(int mode) {
  Start("all-disk scan", [this, mode] { ScanAllDisksThreadProc(m_host, mode); });
}

void CScanThreads::Start(const char* name, std::function<void()> work) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_threads.emplace_back([name, work = std::move(work)] {
    pthread_setname_np(pthread_self(), name);  // the library lock's trace names its holders
    work();
  });
}

void CScanThreads::Join() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    threads.swap(m_threads);
  }
  for (std::thread& thread : threads) thread.join();
}
