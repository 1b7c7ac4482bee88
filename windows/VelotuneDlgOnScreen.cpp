// What the main window draws or computes only for the user's eyes waits while nobody can see
// it, and catches up once it shows: the lyric line (while neither lyric display is on screen),
// the caption's rotation, the song list's count, the lyrics button and the times (while the
// window is off screen). The controller's own timers run on: they play.

#include "windows/VelotuneDlg.h"

#include <QTimer>

#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "media/Lyrics.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "windows/KLrcChildDlg.h"
#include "windows/LyricDlg.h"
#include "windows/SongListRows.h"
#include "windows/VTLyrics.h"

bool CVelotuneDlg::LyricDisplayOnScreen() const {
  const CVTLyrics* view = LyricView();
  const CKLrcChildDlg* desktop = DesktopLyrics();
  return (view && IsOnScreen(view->m_hWnd)) || (desktop && IsOnScreen(desktop->m_hWnd));
}

bool CVelotuneDlg::HeldOffScreen(UINT_PTR timer) {
  switch (timer) {
    case kTimerLyricLine: return m_offScreen.Hold(*this, timer, LyricDisplayOnScreen());
    case kTimerCaption:
    case kTimerListCount:
    case kTimerLyricsButton: return m_offScreen.Hold(*this, timer, IsOnScreen(m_hWnd));
    default: return false;
  }
}

void CVelotuneDlg::QueueCatchUpOnScreen() {
  if ((m_offScreen.Empty() && !m_bProgressHeld) || m_bCatchUpQueued) return;
  // After the paint or the showing that brings it: what it changes is drawn in a paint of its own.
  m_bCatchUpQueued = true;
  QTimer::singleShot(0, GetWidget(), [this] {
    m_bCatchUpQueued = false;
    CatchUpOnScreen();
  });
}

void CVelotuneDlg::CatchUpOnScreen() {
  if (LyricDisplayOnScreen() && m_offScreen.Release(kTimerLyricLine)) {
    CatchUpLyricLines();
    SetTimer(kTimerLyricLine, kLyricLineMs);
  }
  if (!IsOnScreen(m_hWnd)) return;
  if (m_bProgressHeld) {
    m_bProgressHeld = false;
    qint64 position = 0;
    int length = 0;
    if (m_controller.m_pCurMedia && m_controller.GetPlayPosition(position)) {
      m_controller.GetSongLength(length);
      ShowTimes(position, length, true);
    }
  }
  if (m_offScreen.Release(kTimerCaption)) SetTimer(kTimerCaption, kCaptionMs);
  if (m_offScreen.Release(kTimerListCount)) {
    SyncListCount();
    SetTimer(kTimerListCount, kListCountMs);
  }
  if (m_offScreen.Release(kTimerLyricsButton)) {
    SyncLyricsButton();
    SetTimer(kTimerLyricsButton, kLyricsButtonMs);
  }
}

void CVelotuneDlg::CatchUpLyricLines() {
  CLyrics* lyrics = m_controller.m_pLyrics.get();
  qint64 position = 0;
  if (!m_controller.m_pCurMedia || !m_controller.GetPlayPosition(position) || !lyrics->m_bReady) return;
  const int line = lyrics->FindLine(static_cast<unsigned int>(position));
  if (line < 0) return;
  CKLrcChildDlg* desktop = DesktopLyrics();
  if (line != lyrics->m_nCurLine) {
    // As the line steps tell the displays, all the lines passed at once.
    lyrics->m_nCurLine = line;
    if (CVTLyrics* view = LyricView()) view->SendMessage(WM_VT_LYRICS_LINE, static_cast<WPARAM>(line), 0);
    if (desktop) desktop->SendMessage(WM_VT_KLRC_LINE, static_cast<WPARAM>(line), 0);
  }
  if (desktop) desktop->FollowPosition(position);
}

void CVelotuneDlg::SyncListCount() {
  const MediaList* shown = m_controller.m_pShowList;
  const int count = LockedCount(m_controller.m_mediaData, shown);
  if (shown && m_pSongList && m_pSongList->m_hWnd && m_pSongList->GetItemCount() != count) {
    m_pSongList->SetItemCountEx(count, LVSICF_NOSCROLL);
    SyncPlayingRow();
    // The label counts the list's songs too (songs the watch filed meanwhile).
    IVTNode* node = m_controller.GetCurNode();
    if (node && node->GetMediaList() == shown) WriteListCount(*this, node->GetName(), node);
  }
}

void CVelotuneDlg::SyncLyricsButton() {
  m_btnLyrics->SetCheck(m_pMusicInfoWnd->m_hWnd && m_pMusicInfoWnd->IsWindowVisible());
}
