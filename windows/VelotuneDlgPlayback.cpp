// The main window's playback display and transport: what the controller reports is shown in
// all three display windows, and the transport commands become controller calls.

#include "windows/VelotuneDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/LockedLists.h"
#include "media/MusicRecord.h"
#include "online/service/SongTasks.h"
#include "platform/win/MouseTracking.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "windows/KLrcChildDlg.h"
#include "media/Lyrics.h"
#include "windows/MainWindowRules.h"
#include "windows/VTLyrics.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

namespace {

constexpr UINT kSeekSliderLogId = 1764;
constexpr UINT kVolumeSliderLogId = 1781;

// Operation codes of the transport commands.
constexpr int kLogPlay = 967;
constexpr int kLogNext = 965;
constexpr int kLogPrevious = 966;
constexpr int kLogListLoop = 983;
constexpr int kLogShuffle = 984;
constexpr int kLogRepeatOne = 982;
constexpr int kLogSeekSlider = 831;
constexpr int kLogVolumeSlider = 806;

CViewMiniDlg* MiniOf(CViewDlg* view) { return view ? view->m_pMiniDlg.get() : nullptr; }

void SetText(CHRollText* rollText, const QString& text) {
  if (rollText) rollText->SetText(text);
}

void SetCheck(CHoverButtonEx* button, int checked) {
  if (button) button->SetCheck(checked);
}

}  // namespace

// ---- Helpers -------------------------------------------------------------------------------

IMedia* CVelotuneDlg::PlayingEntry() const {
  const MediaList* list = m_controller.m_pPlayList;
  const int index = list == &m_controller.m_tempList ? m_controller.m_nTempIndex : m_controller.m_nPlayIndex;
  return LockedEntry(m_controller.m_mediaData, list, index);
}

void CVelotuneDlg::SetProgressSliders(int position) {
  m_sliderProgress->SetPos(position);
  if (m_pPictureView) m_pPictureView->m_pProgress->SetPos(position);
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView)) mini->m_pProgress->SetPos(position);
}

void CVelotuneDlg::SetVolumeSliders(int position) {
  m_sliderVolume->SetPos(position);
  if (m_pPictureView) m_pPictureView->m_pVolume->SetPos(position);
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView)) mini->m_pVolume->SetPos(position);
}

void CVelotuneDlg::ShowTimes(qint64 positionMs, int lengthSeconds, bool guardLongSongs) {
  const PlayTimes times = ComputePlayTimes(positionMs, lengthSeconds, guardLongSongs);
  SetControlText(&m_stcElapsed, ElapsedText(times));
  SetControlText(&m_stcRemaining, RemainingText(times));
}

CKLrcChildDlg* CVelotuneDlg::DesktopLyrics() const {
  CKLrcChildDlg* lyrics = m_pPictureView ? m_pPictureView->m_pLrcDlg.get() : nullptr;
  return lyrics && lyrics->m_hWnd ? lyrics : nullptr;
}

// ---- Transport ---------------------------------------------------------------------------

void CVelotuneDlg::OnPlay() {
  Log(kLogPlay, kIdPlay);
  CMainDlg& c = m_controller;
  if (!c.m_pCurMedia && LockedCount(c.m_mediaData, c.m_pShowList) == 0) {
    m_btnPlay->SetCheck(0);
    return;
  }
  c.PlayFromShownList(m_nPendingPlayIndex);
}

void CVelotuneDlg::OnStop() {
  // Play starts again from where the song that stops is now.
  m_controller.FollowPlayingSong();
  m_controller.StopPlay();
  StopLyrics();
  m_btnPlay->SetCheck(0);
}

void CVelotuneDlg::OnPrevious() {
  Log(kLogPrevious, kIdPrevious);
  const int mode = CVTConf::GetInstance()->m_nRollType;
  if (mode == 1 || mode == 3) m_controller.PlayPrevious();
  else if (mode == 2) m_controller.PlayRandom();
}

void CVelotuneDlg::OnNext() {
  Log(kLogNext, kIdNext);
  const int mode = CVTConf::GetInstance()->m_nRollType;
  if (mode == 1 || mode == 3) m_controller.PlayNext();
  else if (mode == 2) m_controller.PlayRandom();
}

void CVelotuneDlg::OnListLoop() { SetPlayMode(1, kLogListLoop, kIdListLoop); }
void CVelotuneDlg::OnShuffle() { SetPlayMode(2, kLogShuffle, kIdShuffle); }
void CVelotuneDlg::OnRepeatOne() { SetPlayMode(3, kLogRepeatOne, kIdRepeatOne); }

void CVelotuneDlg::SetPlayMode(int mode, int logCode, UINT controlId) {
  Log(logCode, controlId);
  CVTConf* conf = CVTConf::GetInstance();
  m_controller.m_serviceClient.AddUsageLog(u"bfms", QString::number(conf->m_nRollType), QString::number(mode));
  conf->m_nRollType = mode;
  CheckPlayModeButtons(mode);
}

void CVelotuneDlg::CheckPlayModeButtons(int mode) {
  struct Buttons {
    CHoverButtonEx *listLoop, *shuffle, *repeatOne;
  };
  std::vector<Buttons> sets{{m_btnListLoop.get(), m_btnShuffle.get(), m_btnRepeatOne.get()}};
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView))
    sets.push_back({mini->m_pBtnListLoop.get(), mini->m_pBtnShuffle.get(), mini->m_pBtnRepeatOne.get()});
  if (m_pPictureView)
    sets.push_back({m_pPictureView->m_pBtnListLoop.get(), m_pPictureView->m_pBtnShuffle.get(),
                    m_pPictureView->m_pBtnRepeatOne.get()});
  for (const Buttons& b : sets) {
    SetCheck(b.listLoop, mode == 1);
    SetCheck(b.shuffle, mode == 2);
    SetCheck(b.repeatOne, mode == 3);
  }
}

void CVelotuneDlg::OnVolumeUp() { StepVolume(true); }
void CVelotuneDlg::OnVolumeDown() { StepVolume(false); }

void CVelotuneDlg::StepVolume(bool up) {
  const int volume = VolumeAfterStep(m_sliderVolume->GetPos(), up);
  if (volume < 0) return;
  m_controller.SetVolume(static_cast<float>(volume / 100.0));
  CVTConf::GetInstance()->m_nVolume = volume;
  SetVolumeSliders(volume);
}

void CVelotuneDlg::ApplyVolume(int percent) {
  if (!m_controller.m_pCurMedia) return;
  m_controller.SetVolume(static_cast<float>(percent / 100.0));
  CVTConf::GetInstance()->m_nVolume = percent;
}

LRESULT CVelotuneDlg::OnSliderChanged(WPARAM wParam, LPARAM) {
  auto* slider = reinterpret_cast<CBitmapSlider*>(wParam);
  if (slider == m_sliderProgress.get()) {
    Log(kLogSeekSlider, kSeekSliderLogId);
    const int position = m_sliderProgress->GetPos();
    SetProgressSliders(position);
    SeekToPercent(position);
  } else if (slider == m_sliderVolume.get()) {
    Log(kLogVolumeSlider, kVolumeSliderLogId);
    const int position = m_sliderVolume->GetPos();
    SetVolumeSliders(position);
    ApplyVolume(position);
  }
  return 0;
}

void CVelotuneDlg::SeekToPercent(int percent) {
  IMedia* song = m_controller.m_pCurMedia;
  if (!song) return;
  int length = 0;
  m_controller.GetSongLength(length);
  if (percent == -1) percent = m_sliderProgress->GetPos();
  const int seconds = static_cast<int>(static_cast<qint64>(percent) * length / 100);
  if (!m_controller.SetPlayPosition(seconds * 1000)) return;
  ShowTimes(static_cast<qint64>(seconds) * 1000, length, false);
  if (song->IsLyricsLoaded())
    if (CVTLyrics* view = LyricView()) view->SeekToTime(static_cast<unsigned int>(seconds * 1000));
}

BOOL CVelotuneDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_controller.m_pCurMedia) {
    const int target = WheelTargetPercent(m_sliderProgress->GetPos(), zDelta);
    SetProgressSliders(target);
    SeekToPercent(target);
  }
  return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT CVelotuneDlg::OnLyricsSeek(WPARAM, LPARAM lParam) {
  int length = 0;
  m_controller.GetSongLength(length);
  const int percent = LyricsSeekPercent(static_cast<qint64>(lParam), length);
  if (percent < 0) return 0;
  SetProgressSliders(percent);
  SeekToPercent(-1);
  return 0;
}

// ---- What the controller reports ------------------------------------------------------------

LRESULT CVelotuneDlg::OnPlayStatus(WPARAM wParam, LPARAM lParam) {
  QString status;
  switch (wParam) {
    case 0: {
      IMedia* song = m_controller.m_pCurMedia;
      if (!song) return 1;
      status = g_UIText.Connecting;
      if (const MusicRecord* record = song->GetRecord()) SetControlText(&m_stcCaption, SongCaption(record->Song, record->Artist));
      break;
    }
    case 1: status = g_UIText.Buffering + QString::number(lParam) + u'%'; break;
    case 2: OnSongStarted(); break;
    case 3: status = g_UIText.PlayFailed; break;
    case 4: status = g_UIText.InvalidData; break;
    case 5: status = g_UIText.DeviceInitFailed; break;
    default: break;
  }
  SetControlText(&m_stcPlayStatus, status);
  return 0;
}

void CVelotuneDlg::OnSongStarted() {
  m_nCaptionTick = 0;
  IMedia* song = PlayingEntry();
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return;
  SetControlText(&m_stcCaption, SongCaption(record->Song, record->Artist));
  m_btnPlay->SetCheck(1);
  const int liked = record->Default1 == 1;
  m_btnLike->SetCheck(liked);
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView)) mini->m_pBtnLike->SetCheck(liked);
  m_offScreen.Forget(kTimerCaption);
  SetTimer(kTimerCaption, kCaptionMs);
  if (m_controller.m_pPlayList == &m_controller.m_tempList) OnLyricsReady(0, 0);
  const QString marquee = SongCaption(record->Song, record->Artist, u" - ");
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView)) SetText(mini->m_pRollText.get(), marquee);
  if (m_pPictureView) SetText(m_pPictureView->m_pRollText.get(), marquee);
}

LRESULT CVelotuneDlg::OnProgress(WPARAM, LPARAM lParam) {
  // While a slider is dragged, its thumb and the times stay where the user holds them. Off
  // screen the times wait for the window to show; the sliders keep the position, which the
  // controller reads back.
  if (!::GetCapture()) {
    SetProgressSliders(static_cast<int>(lParam));
    m_bProgressHeld = !IsOnScreen(m_hWnd);
    if (!m_bProgressHeld) {
      qint64 position = 0;
      m_controller.GetPlayPosition(position);
      int length = 0;
      m_controller.GetSongLength(length);
      ShowTimes(position, length, true);
    }
  }
  SetControlText(&m_stcPlayStatus, QString());
  m_btnPlay->SetCheck(1);
  return 0;
}

LRESULT CVelotuneDlg::OnPlayPause(WPARAM wParam, LPARAM) {
  CVTLyrics* view = LyricView();
  CKLrcChildDlg* desktop = DesktopLyrics();
  if (view) view->SendMessage(wParam ? WM_VT_LYRICS_START : WM_VT_LYRICS_PAUSE, 0, 0);
  if (desktop) desktop->SendMessage(wParam ? WM_VT_KLRC_START : WM_VT_KLRC_PAUSE, 0, 0);
  m_btnPlay->SetCheck(wParam != 0);
  return 0;
}

LRESULT CVelotuneDlg::OnStopped(WPARAM, LPARAM) {
  SetControlText(&m_stcCaption, QString());
  SetControlText(&m_stcElapsed, QStringLiteral("00:00"));
  SetControlText(&m_stcRemaining, QStringLiteral("-00:00"));
  m_btnPlay->SetCheck(0);
  SetProgressSliders(0);
  StopLyrics();
  KillTimer(kTimerCaption);
  m_offScreen.Forget(kTimerCaption);
  m_bProgressHeld = false;
  return 0;
}

LRESULT CVelotuneDlg::OnDownloadPercent(WPARAM wParam, LPARAM) {
  const int percent = static_cast<int>(wParam);
  m_sliderProgress->SetBufferPos(percent);
  if (m_pPictureView) m_pPictureView->m_pProgress->SetBufferPos(percent);
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView)) mini->m_pProgress->SetBufferPos(percent);
  return 0;
}

// ---- Lyric displays ------------------------------------------------------------------------

LRESULT CVelotuneDlg::OnLyricsReady(WPARAM, LPARAM) {
  IMedia* song = m_controller.m_pCurMedia;
  if (!m_controller.m_bPlayStarted || !song) return 0;
  CVTLyrics* view = LyricView();
  if (!song->IsLyricsLoaded()) {
    if (view) {
      view->m_strIdleText = QStringLiteral("抱歉，找不到歌词！");
      view->Invalidate();
    }
    return 0;
  }
  CLyrics* lyrics = m_controller.m_pLyrics.get();
  if (view) view->SetLyrics(lyrics);
  lyrics->m_nCurLine = 0;
  if (view) view->SendMessage(WM_VT_LYRICS_START, 0, 0);
  if (CKLrcChildDlg* desktop = DesktopLyrics()) desktop->SendMessage(WM_VT_KLRC_START, 0, 0);
  m_offScreen.Forget(kTimerLyricLine);
  SetTimer(kTimerLyricLine, kLyricLineMs);
  return 1;
}

void CVelotuneDlg::StopLyrics() {
  KillTimer(kTimerLyricLine);
  m_offScreen.Forget(kTimerLyricLine);
  if (CVTLyrics* view = LyricView()) {
    view->SendMessage(WM_VT_LYRICS_STOP, 0, 0);
    view->Invalidate();
  }
  if (CKLrcChildDlg* desktop = DesktopLyrics()) desktop->SendMessage(WM_VT_KLRC_STOP, 0, 0);
}

void CVelotuneDlg::StepLyricLine() {
  KillTimer(kTimerLyricLine);
  if (!m_controller.m_pCurMedia) return;
  qint64 position = 0;
  m_controller.GetPlayPosition(position);
  CLyrics* lyrics = m_controller.m_pLyrics.get();
  const int line = lyrics->m_nCurLine;
  // One line per step at most: after a jump the displays catch up a line every 50 ms.
  if (line >= 0 && line + 1 < lyrics->m_arrLines.size() &&
      PassesLyricLine(line, lyrics->m_nLastIndex, static_cast<unsigned int>(lyrics->m_arrLines[line + 1].nTime), position)) {
    lyrics->m_nCurLine = line + 1;
    if (CVTLyrics* view = LyricView()) view->SendMessage(WM_VT_LYRICS_LINE, static_cast<WPARAM>(line + 1), 0);
    if (CKLrcChildDlg* desktop = DesktopLyrics()) desktop->PostMessage(WM_VT_KLRC_LINE, static_cast<WPARAM>(line + 1), 0);
  }
  SetTimer(kTimerLyricLine, kLyricLineMs);
}

void CVelotuneDlg::RotateCaption() {
  KillTimer(kTimerCaption);
  IMedia* song = m_controller.m_pPlayList == &m_controller.m_tempList ? PlayingEntry() : m_controller.m_pCurMedia;
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return;
  const QString text = RotatedCaption(m_nCaptionTick, record->Song, record->Artist, record->Album);
  ++m_nCaptionTick;
  SetControlText(&m_stcCaption, text);
  SetTimer(kTimerCaption, kCaptionMs);
}

// ---- Rating and like -------------------------------------------------------------------------

void CVelotuneDlg::SetRecordField(int& field, int value) {
  // The song tasks copy the current song's record under the library lock.
  std::lock_guard<CVTMediaData> hold(m_controller.MediaData());
  field = value;
}

std::vector<CHoverButtonEx*> CVelotuneDlg::Stars() const {
  return {m_btnStar1.get(), m_btnStar2.get(), m_btnStar3.get(), m_btnStar4.get(), m_btnStar5.get()};
}

void CVelotuneDlg::OnRate(UINT nID) {
  const std::vector<CHoverButtonEx*> stars = Stars();
  const int star = static_cast<int>(nID - kIdStar1) + 1;
  CHoverButtonEx* clicked = stars[static_cast<size_t>(star - 1)];
  IMedia* song = m_controller.m_pCurMedia;
  MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) {
    clicked->SetCheck(0);
    return;
  }
  const int rating = RatingAfterClick(star, clicked->GetCheck() != 0, record->Default2);
  for (int i = 0; i < 5; ++i) stars[static_cast<size_t>(i)]->SetCheck(i < rating);
  SetRecordField(record->Default2, rating);
  m_controller.MediaData().SaveMedia(song);
  StartRateSongThread(song);
  if (m_pSongList && m_pSongList->m_hWnd) m_pSongList->Invalidate();
}

void CVelotuneDlg::ShowSongRating(int stars) {
  if (stars < 0) return;
  const std::vector<CHoverButtonEx*> buttons = Stars();
  for (int i = 0; i < 5; ++i) buttons[static_cast<size_t>(i)]->SetCheck(i < stars);
  IMedia* song = m_controller.m_pCurMedia;
  MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return;
  SetRecordField(record->Default2, stars);
  m_controller.MediaData().SaveMedia(song);
  if (m_pSongList && m_pSongList->m_hWnd) m_pSongList->Invalidate();
}

void CVelotuneDlg::OnLike() {
  const int liked = m_btnLike->GetCheck() ? 1 : 0;
  IMedia* song = m_controller.m_pCurMedia;
  // A mark, not a play: the play statistics stay.
  if (song && song->GetRecord()) m_controller.MediaData().SetFavourite(song, liked);
  if (CViewMiniDlg* mini = MiniOf(m_pPictureView)) mini->m_pBtnLike->SetCheck(liked);
  if (m_pPictureView) m_pPictureView->m_pBtnLike->SetCheck(liked);
  m_controller.m_serviceClient.AddUsageLog(u"gqpj");
}
