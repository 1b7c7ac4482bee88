// The controller's playback: the current song, the playing list and its indexes, the play
// modes, the playback monitor and the relay of the core's status to the views.

#include "controller/MainDlg.h"

#include "core/StartupTrace.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "core/ControllerTimers.h"
#include "controller/VelotuneApp.h"
#include "media/DecodedLength.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/MusicRecord.h"
#include "media/PlayCore.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/CoverImage.h"
#include "online/service/PlayBufferLog.h"
#include "online/service/SongTasks.h"
#include "platform/os/QueuedCall.h"
#include "platform/win/WinThread.h"
#include "media/Lyrics.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>
#include <mutex>

using namespace controller;

namespace {

// Play modes ("rolltype").
constexpr int kModeStopAfterTrack = 0;
constexpr int kModeListLoop = 1;
constexpr int kModeShuffle = 2;
constexpr int kModeRepeatOne = 3;

// Statuses of WM_VT_PLAYSTATUS.
constexpr WPARAM kStatusConnecting = 0;
constexpr WPARAM kStatusBuffering = 1;
constexpr WPARAM kStatusStarted = 2;
constexpr WPARAM kStatusOpenFailed = 3;
constexpr WPARAM kStatusNoOutputDevice = 5;

// The shuffle history's length.
constexpr size_t kShuffleHistory = 5;
// A network song below this percent that reads as stopped, not started yet, is still opening.
constexpr int kNetworkEndPercent = 99;

// The usage event of the next, previous and shuffle operations.
constexpr char16_t kUsageTrackSwitch[] = u"sdqh";

const QString& SourceOf(const MusicRecord& record) { return record.LSrc.isEmpty() ? record.NSrc : record.LSrc; }

}  // namespace

void CMainDlg::SetCurMedia(IMedia* media) {
  if (media) media->AddRef();
  if (m_pCurMedia) m_pCurMedia->Release();
  m_pCurMedia = media;
}

IMedia* CMainDlg::PlayListEntry(int index) { return LockedEntry(m_mediaData, m_pPlayList, index); }

bool CMainDlg::FollowPlayingSong() {
  // The temporary list keeps its own index, moved as songs come in front of it.
  if (!m_pCurMedia || !m_pPlayList || m_pPlayList == &m_tempList) return false;
  const MusicRecord* current = m_pCurMedia->GetRecord();
  const auto isCurrent = [this, current](IMedia* entry) {
    if (entry == m_pCurMedia) return true;
    const MusicRecord* record = entry ? entry->GetRecord() : nullptr;
    return record && current && record->Gid == current->Gid;
  };
  std::lock_guard<CVTMediaData> hold(m_mediaData);  // a scan may be filing songs into it
  const MediaList& list = *m_pPlayList;
  if (m_nPlayIndex >= 0 && m_nPlayIndex < static_cast<int>(list.size()) && isCurrent(list[static_cast<size_t>(m_nPlayIndex)]))
    return true;
  // The same item first: a list may hold two entries of one song.
  auto found = std::find(list.begin(), list.end(), m_pCurMedia);
  if (found == list.end()) found = std::find_if(list.begin(), list.end(), isCurrent);
  if (found == list.end()) return false;
  m_nPlayIndex = static_cast<int>(found - list.begin());
  return true;
}

void CMainDlg::ShowCoverOf(IMedia* media) {
  const MusicRecord& record = *media->GetRecord();
  QString cover = record.Extra().PicFile;
  if (cover.isEmpty() || !QFileInfo(cover).isFile()) cover = CoverImagePath(record);
  if (QFileInfo(cover).isFile()) {
    m_pViews->ShowCover(cover, cover);
    return;
  }
  const QString skin = CVTConf::GetInstance()->m_strSkinPath;
  m_pViews->ShowCover(skin + QStringLiteral("logo.bmp"), skin + QStringLiteral("viewmodepic.bmp"));
  StartMediaTask(kMediaTaskCover, media);
  RestartTimer(kTimerCover, kCoverMs);
}

int CMainDlg::PlayMedia(IMedia* media) {
  if (!media || !m_pPlayCore) return -1;
  const MusicRecord* record = media->GetRecord();
  if (!record || SourceOf(*record).isEmpty()) return -1;

  if (GetPlayState() == CVTPlayCore::kStopped) {
    if (media != m_pCurMedia) {
      SetCurMedia(media);
      ShowCoverOf(media);
    }
    RestartTimer(kTimerMonitor, kMonitorMs);
    m_bPlayStarted = FALSE;
    RestartTimer(kTimerLyrics, kLyricsMs);
    m_pViews->ShowSongRating(record->Default2);
    m_dwOpenTick = GetTickCount();
    m_dwStartTick = 0;
    m_nStatedLength = record->TotleTime;  // before the engine's length may fill a missing one
    m_pPlayCore->Play(SourceOf(*record), *media->GetAlternateUrls());
    StartMediaTask(kMediaTaskLyrics, media);
    if (!m_mediaData.FindMedia(record->Gid, 0)) {
      // The played-songs cache keeps a reference of its own: the list that holds the song may
      // let it go before the cache does.
      media->AddRef();
      if (m_mediaData.InsertCachedMedia(media) != SQLITE_OK) media->Release();
    }
    m_mediaData.RecordPlay(media);
  } else {
    const int state = m_pPlayCore->TogglePause();
    if (state == CVTPlayCore::kPlaying) PostToViews(WM_VT_PLAY_PAUSE, 1, 0);
    else if (state == CVTPlayCore::kPaused) PostToViews(WM_VT_PLAY_PAUSE, 0, 0);
  }

  if (m_pPlayList == m_pShowList) {
    m_pViews->SetPlayingRow(m_nPlayIndex);
    m_pViews->CallPageScript(QStringLiteral("OnPlaySong"), record->Gid);
  } else {
    m_pViews->SetPlayingRow(-1);
  }
  m_pViews->SetTrayTip(record->Song);
  return 0;
}

void CMainDlg::StopPlay() {
  SendBufferLog();
  if (m_pPlayCore) m_pPlayCore->Stop();
  KillTimer(kTimerMonitor);
  m_nLastProgressPercent = 0;  // as the views' sliders go back with the stop
  SendToViews(WM_VT_STOPPED, 0, 0);
  SetCurMedia(nullptr);
}

int CMainDlg::SendBufferLog() {
  if (IsExiting() || !m_pCurMedia || !m_pCurMedia->GetRecord()) return 0;
  const DWORD now = GetTickCount();
  if (m_dwStartTick == 0) m_dwStartTick = now;
  qint64 position = 0;
  GetPlayPosition(position);
  int length = 0;
  GetSongLength(length);
  StartBufferLogThread(PlayBufferLog::FromSong(*m_pCurMedia->GetRecord(), static_cast<int>(m_dwOpenTick),
                                               static_cast<int>(m_dwStartTick), position,
                                               static_cast<qint64>(length) * 1000));
  return 0;
}

void CMainDlg::SwitchTo(IMedia* entry, const char16_t* usageValue, bool usageFirst) {
  const QString value = QString::fromUtf16(usageValue);
  if (usageFirst) m_serviceClient.AddUsageLog(kUsageTrackSwitch, value);
  StopPlay();
  PlayMedia(entry);
  if (!usageFirst) m_serviceClient.AddUsageLog(kUsageTrackSwitch, value);
}

int CMainDlg::PlayNext() {
  FollowPlayingSong();
  const int size = LockedCount(m_mediaData, m_pPlayList);
  if (size == 0) return 0;
  int index = 0;
  if (m_pPlayList == &m_tempList) {
    // The temporary list ends at its last entry; an index of -1 counts as past it.
    if (m_nTempIndex < 0 || m_nTempIndex >= size - 1) return 0;
    index = ++m_nTempIndex;
  } else {
    if (++m_nPlayIndex < 0 || m_nPlayIndex >= size) m_nPlayIndex = 0;
    index = m_nPlayIndex;
  }
  SwitchTo(PlayListEntry(index), u"n", false);
  return 1;
}

int CMainDlg::PlayPrevious() {
  FollowPlayingSong();
  const int size = LockedCount(m_mediaData, m_pPlayList);
  if (size == 0) return 0;
  int& index = m_pPlayList == &m_tempList ? m_nTempIndex : m_nPlayIndex;
  // The first entry (or none) goes to the last.
  if (index <= 0 || index > size) index = size;
  --index;
  SwitchTo(PlayListEntry(index), u"p", true);
  return 1;
}

int CMainDlg::PlayRandom() {
  const int size = LockedCount(m_mediaData, m_pPlayList);
  if (size == 0) return 0;
  if (m_arrRandomHistory.size() >= static_cast<size_t>(size)) m_arrRandomHistory.clear();
  const size_t tries = kShuffleHistory * m_arrRandomHistory.size() + 1;
  int pick = 0;
  for (size_t i = 0; i < tries; ++i) {
    pick = std::rand() % size;
    if (std::find(m_arrRandomHistory.begin(), m_arrRandomHistory.end(), pick) == m_arrRandomHistory.end()) break;
  }
  if (m_arrRandomHistory.size() >= kShuffleHistory) m_arrRandomHistory.erase(m_arrRandomHistory.begin());
  m_arrRandomHistory.push_back(pick);
  m_nPlayIndex = pick;
  SwitchTo(PlayListEntry(pick), u"r", false);
  return 1;
}

int CMainDlg::ReplayCurrent() {
  FollowPlayingSong();
  IMedia* entry = PlayListEntry(m_nPlayIndex);
  if (!entry) return 0;
  StopPlay();
  PlayMedia(entry);
  return 1;
}

LRESULT CMainDlg::OnAddToTempList(WPARAM wParam, LPARAM lParam) {
  auto* media = reinterpret_cast<IMedia*>(wParam);
  if (!media) return 0;
  m_tempList.insert(m_tempList.begin(), media);
  m_nTempQueued = 0;
  if (lParam) {
    StopPlay();
    m_nTempIndex = 0;
    m_pPlayList = &m_tempList;
    m_nPlayIndex = -1;
    PlayMedia(media);
  } else if (m_nTempIndex >= 0) {
    // The index keeps naming its song: the list goes on from it, and the songs put in front are
    // reached by previous.
    ++m_nTempIndex;
  }
  return 0;
}

void CMainDlg::QueueInTempList(IMedia* song, IMedia* after) {
  if (!song) return;
  const auto size = static_cast<int>(m_tempList.size());
  int at = m_nTempQueued;
  if (at < 0 || at >= size || m_tempList[static_cast<size_t>(at)] != after) {
    const auto found = std::find(m_tempList.begin(), m_tempList.end(), after);
    at = found == m_tempList.end() ? -1 : static_cast<int>(found - m_tempList.begin());
  }
  const int position = at + 1;  // after it, or at the front
  m_tempList.insert(m_tempList.begin() + position, song);
  m_nTempQueued = position;
  // The index keeps naming its song.
  if (m_nTempIndex >= position) ++m_nTempIndex;
}

void CMainDlg::SelectNodeToPlay() {
  if (m_pCurMedia || !CVTConf::GetInstance()->m_bLibraryReady) return;
  if (m_mediaData.GetCloudGroupsShown()) {
    m_pViews->SelectTreeEntry(DirectUIPath{0, 0, -1, QString()});
    if (!m_pCurNode) {
      TraceW("CMainDlg::SelectNodeToPlay(): m_pCurNode == NULL");
      return;
    }
    if (m_pCurNode->GetChildCount() > 0) m_pViews->SelectTreeEntry(DirectUIPath{0, 0, 0, QString()});
  } else if (!m_mediaData.GetLocalMediaList()->empty()) {
    m_pViews->SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
  } else {
    return;
  }
  IMedia* first = nullptr;
  {
    std::lock_guard<CVTMediaData> guard(m_mediaData);
    if (!m_pShowList || m_pShowList->empty()) return;
    first = m_pShowList->front();
  }
  m_pPlayList = m_pShowList;
  m_nPlayIndex = 0;
  PlayMedia(first);
  m_pViews->SetPlayButtonPressed();
  m_pPlayItem = m_pShowItem;
  SetPlayNode(m_pCurNode);
}

int CMainDlg::PlayFromShownList(int startRow) {
  if (m_pCurMedia) return PlayMedia(m_pCurMedia);
  IMedia* entry = nullptr;
  {
    std::lock_guard<CVTMediaData> guard(m_mediaData);  // the shown list may be one a scan files songs into
    if (!m_pShowList || m_pShowList->empty()) return -1;
    if (m_nPlayIndex == -1) m_nPlayIndex = startRow;
    if (m_pPlayList == &m_tempList) {
      if (m_tempList.empty()) return -1;
      m_nTempIndex = std::clamp(m_nTempIndex, 0, static_cast<int>(m_tempList.size()) - 1);
      entry = m_tempList[static_cast<size_t>(m_nTempIndex)];
    } else {
      m_pPlayList = m_pShowList;
      m_nPlayIndex = std::clamp(m_nPlayIndex, 0, static_cast<int>(m_pShowList->size()) - 1);
      entry = (*m_pShowList)[static_cast<size_t>(m_nPlayIndex)];
    }
  }
  m_pPlayItem = m_pShowItem;
  SetPlayNode(GetCurNode());
  return PlayMedia(entry);
}

void CMainDlg::MonitorPlayback() {
  KillTimer(kTimerMonitor);
  if (!m_pCurMedia) {
    SetTimer(kTimerMonitor, kMonitorMs);
    return;
  }
  int length = 0;
  GetSongLength(length);
  qint64 position = 0;
  GetPlayPosition(position);
  if (length == 0) {
    // No end of track while the length is unknown.
    PostToViews(WM_VT_PROGRESS, 0, 0);
    SetTimer(kTimerMonitor, kMonitorMs);
    return;
  }
  switch (GetPlayState()) {
    case CVTPlayCore::kStalled:
      PostToViews(WM_VT_PLAYSTATUS, kStatusBuffering, 0);
      PostToViews(WM_VT_PLAY_PAUSE, 0, 0);
      break;
    case CVTPlayCore::kPaused:
      break;
    case CVTPlayCore::kStopped: {
      // A network song that reads as stopped before the core started it is still connecting or
      // pre-buffering. One that has started and stops has ended, wherever the progress shown
      // last was: a short song's last second is several percent of it.
      if (m_pCurMedia->GetRecord()->LSrc.isEmpty() && m_pViews->ProgressPercent() < kNetworkEndPercent &&
          !m_pPlayCore->HasStarted()) {
        SetTimer(kTimerMonitor, kMonitorMs);
        return;
      }
      // A local song decoded to the real end of its file: its exact length replaces one that was
      // false or missing. One that stopped early (a read error) has none and keeps its own.
      if (!m_pCurMedia->GetRecord()->LSrc.isEmpty() && m_pPlayCore)
        KeepDecodedLength(m_mediaData, m_pCurMedia, m_pPlayCore->GetDecodedLength(), m_nStatedLength);
      // What plays next is counted from where the song that ends is now.
      FollowPlayingSong();
      StopPlay();
      if (m_pPlayList == &m_tempList) {
        PlayNext();
      } else {
        switch (CVTConf::GetInstance()->m_nRollType) {
          case kModeStopAfterTrack: return;  // the monitor stops with the song
          case kModeListLoop: PlayNext(); break;
          case kModeShuffle: PlayRandom(); break;
          case kModeRepeatOne: ReplayCurrent(); break;
          default: break;
        }
      }
      break;
    }
    default: {
      if (m_pViews->PictureViewPaused()) PostToViews(WM_VT_PLAY_PAUSE, 1, 0);
      m_nLastProgressPercent = static_cast<int>(static_cast<double>(position) * 100.0 / 1000.0 / length);
      PostToViews(WM_VT_PROGRESS, static_cast<WPARAM>(length), m_nLastProgressPercent);
      PostToViews(WM_VT_DOWNLOAD_PERCENT, static_cast<WPARAM>(m_pPlayCore->GetBufferPercent()), 0);
      break;
    }
  }
  SetTimer(kTimerMonitor, kMonitorMs);
}

LRESULT CMainDlg::OnPlayStatus(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kStatusConnecting:
    case kStatusBuffering:
      if (m_pPlayCore) PostToViews(WM_VT_DOWNLOAD_PERCENT, static_cast<WPARAM>(m_pPlayCore->GetBufferPercent()), 0);
      break;
    case kStatusStarted:
      m_dwStartTick = GetTickCount();
      TraceSongOpened(m_dwStartTick - m_dwOpenTick);
      m_bPlayStarted = TRUE;
      m_nFailedInRow = 0;
      SetVolume(static_cast<float>(CVTConf::GetInstance()->m_nVolume) / 100.0f);
      break;
    case kStatusOpenFailed: {
      m_dwStartTick = GetTickCount();
      StopPlay();
      // Failures in a row move on over the entries the list had when they began, once: a list
      // that grows meanwhile (songs the watch files) would keep them going for ever.
      if (m_nFailedInRow == 0 || m_pFailedList != m_pPlayList) {
        m_nFailedInRow = 0;
        m_pFailedList = m_pPlayList;
        m_nFailedPassEntries = LockedCount(m_mediaData, m_pPlayList);
      }
      if (++m_nFailedInRow < m_nFailedPassEntries) PlayNext();
      else m_nFailedInRow = 0;
      break;
    }
    case kStatusNoOutputDevice:
      // Every other song would fail the same way: nothing moves on.
      m_dwStartTick = GetTickCount();
      StopPlay();
      m_nFailedInRow = 0;
      if (!m_bNoOutputTold) {
        m_bNoOutputTold = true;
        os::QueueCall(&m_uiContext, [this] { ReportNoOutputDevice(); });
      }
      break;
    default:
      break;
  }
  PostToViews(WM_VT_PLAYSTATUS, wParam, lParam);
  return 0;
}

LRESULT CMainDlg::OnLyricsReady(WPARAM, LPARAM lParam) {
  if (!m_pCurMedia || reinterpret_cast<IMedia*>(lParam) != m_pCurMedia) return 0;
  QString text;
  m_pCurMedia->GetLyricsText(text);
  m_pLyrics->LoadText(text, m_pCurMedia);
  return 1;
}

void CMainDlg::CheckLyricsReady() {
  if (!m_pCurMedia || !m_pCurMedia->IsLyricsLoaded() || !m_bPlayStarted) return;
  KillTimer(kTimerLyrics);
  PostToViews(WM_VT_LYRICS_READY, 0, 0);
}

void CMainDlg::CheckCover() {
  if (!m_pCurMedia) return;
  const QString cover = CoverImagePath(*m_pCurMedia->GetRecord());
  if (!QFileInfo(cover).isFile()) return;
  m_pViews->ShowCover(cover, cover);
  KillTimer(kTimerCover);
}

void CMainDlg::OnCoverReady(IMedia* media) {
  if (media == m_pCurMedia) CheckCover();
}

BOOL CMainDlg::GetSongLength(int& seconds) {
  if (!m_pCurMedia || !m_pCurMedia->GetRecord()) {
    seconds = 0;
    return FALSE;
  }
  MusicRecord& record = *m_pCurMedia->GetRecord();
  if (record.TotleTime > 0) {
    seconds = record.TotleTime;
    return TRUE;
  }
  if (!m_pPlayCore) return FALSE;
  seconds = LengthSeconds(m_pPlayCore->GetLength());
  std::lock_guard<CVTMediaData> guard(m_mediaData);  // task threads copy the record under it
  record.TotleTime = seconds;
  return TRUE;
}

BOOL CMainDlg::GetPlayPosition(qint64& milliseconds) {
  if (!m_pPlayCore) return FALSE;
  // The engine's error value (a negative position) reads as the start.
  milliseconds = std::max(m_pPlayCore->GetPosition(), 0);
  return TRUE;
}

BOOL CMainDlg::SetPlayPosition(int milliseconds) {
  if (!m_pPlayCore) return FALSE;
  return m_pPlayCore->SetPosition(milliseconds) ? TRUE : FALSE;
}

BOOL CMainDlg::SetVolume(float volume) {
  if (!m_pPlayCore) return FALSE;
  // A silenced song keeps the last audible volume for the next one.
  if (volume != 0.0f) {
    CVTConf* conf = CVTConf::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
    conf->m_nVolume = static_cast<int>(volume * 100.0f);
  }
  m_pPlayCore->SetVolume(volume);
  return TRUE;
}

int CMainDlg::GetPlayState() { return m_pPlayCore ? m_pPlayCore->GetState() : CVTPlayCore::kStopped; }
