// Opening files: those of the command line at start-up and those a second start hands over.

#include "controller/MainDlg.h"

#include "core/MD5Checksum.h"
#include "core/ControllerTimers.h"
#include "controller/SingleInstance.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>

using namespace controller;

namespace {

// The songs among the paths, as the add command takes them: music files that exist.
QStringList SongFiles(const QStringList& paths) {
  QStringList songs;
  for (const QString& path : paths)
    if (IsMusicFilePath(path) && QFileInfo(path).isFile()) songs << path;
  return songs;
}

}  // namespace

void CMainDlg::OpenFiles(const QStringList& paths) {
  IMedia* first = nullptr;
  for (const QString& path : SongFiles(paths)) {
    IMedia* song = m_mediaData.FindMedia(SongKey(path), 0);
    if (!song) {
      song = AddLocalFile(path, 0, 1);
    } else if (song->GetFlags() & (MEDIA_TEMPORARY | MEDIA_MISSING)) {
      m_mediaData.KeepMedia(song);
      m_mediaData.UpdateMediaInAllNodes(song, kFilterAllButConditionLists);
    }
    if (!song || !RevealOpenedSong(song, false)) continue;
    if (!first) first = song;
  }
  // The files added after the first one go in front of it: its row is known only now.
  if (first) RevealOpenedSong(first, true);
}

bool CMainDlg::RevealOpenedSong(IMedia* song, bool startRow) {
  if (!m_pCurNode) return false;
  int count = 0;
  int row = -1;
  {
    std::lock_guard<CVTMediaData> guard(m_mediaData);  // a scan may be filing songs into the list
    const MediaList& list = *m_pCurNode->GetMediaList();
    count = static_cast<int>(list.size());
    const auto found = std::find(list.begin(), list.end(), song);
    if (found != list.end()) row = static_cast<int>(found - list.begin());
  }
  m_pViews->SetSongCount(count);
  if (row < 0) return false;
  m_pViews->RevealSong(row, startRow);
  return true;
}

LRESULT CMainDlg::OnShowMain(WPARAM, LPARAM) {
  const HWND main = m_pViews->MainWindow();
  if (main && ::IsWindowVisible(main)) ::ShowWindow(main, SW_SHOW);
  return 0;
}

LRESULT CMainDlg::OnOpenHandedFiles(WPARAM, LPARAM) {
  const std::optional<QStringList> names = ReadHandoverFile(HandoverFilePath());
  if (!names) return 1;
  // Names that are no songs are refused as the add command refuses them; a hand-over of
  // nothing but those leaves the playing song and the shown list as they are.
  const QStringList songs = SongFiles(*names);
  if (songs.isEmpty()) return 0;
  StopPlay();
  m_nPlayIndex = -1;
  m_pViews->SetPlayingRow(-1);
  m_pViews->ClearSongSelection();
  m_pViews->SelectTreeEntry(DirectUIPath{1, 0, -1, QString()});
  OpenFiles(songs);
  m_pViews->RunPlayCommand();
  return 0;
}
