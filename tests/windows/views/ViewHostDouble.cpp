/*
 * Notes what the views ask of their host as strings in call order, and feeds them the song and
 * play position a test has set. Song switches only swap the current pointer, while the mode
 * commands call into the picture window, so its own code runs. The host holds songs and view as
 * plain pointers, so a test must keep them alive.
 */
#include "ViewHostDouble.h"

#include "core/VTMessages.h"
#include "media/MusicRecord.h"
#include "media/VTMusic.h"
#include "windows/ViewDlg.h"

namespace viewstest {

TitledSong::TitledSong(const QString& title) : m_song(new CVTMusic) {
  auto* record = new MusicRecord;
  record->Song = title;
  m_song->Attach(record, nullptr);  // the item starts with our one reference
}

TitledSong::~TitledSong() { m_song->Release(); }

IMedia* TitledSong::Get() const { return m_song; }

QString RecordingViewHost::TrayCall(DWORD message, const QString& tip) {
  // Same format and argument order as NotifyTrayIcon below, so both strings compare equal; change
  // them together.
  return QStringLiteral("NotifyTrayIcon %1 %2 %3 %4").arg(CViewDlg::kTrayIconId).arg(message).arg(WM_VT_TRAY_ICON).arg(tip);
}

void RecordingViewHost::OnPrevious() {
  calls << QStringLiteral("OnPrevious");
  current = afterSwitch;
}

void RecordingViewHost::OnNext() {
  calls << QStringLiteral("OnNext");
  current = afterSwitch;
}

void RecordingViewHost::OnPictureMode() {
  calls << QStringLiteral("OnPictureMode");
  if (view) view->ShowView(SW_SHOW);
}

void RecordingViewHost::OnCompactMode() {
  calls << QStringLiteral("OnCompactMode");
  if (view) view->OnCompactMode();
}

void RecordingViewHost::NotifyTrayIcon(UINT iconId, DWORD message, UINT callbackMessage, const QString& tip) {
  calls << QStringLiteral("NotifyTrayIcon %1 %2 %3 %4").arg(iconId).arg(message).arg(callbackMessage).arg(tip);
}

BOOL RecordingViewHost::GetPlayPosition(qint64& milliseconds) {
  // Position 0 still succeeds; on failure milliseconds keeps the caller's value.
  if (position < 0) return FALSE;
  milliseconds = position;
  return TRUE;
}

void RecordingViewHost::AddUsageLog(QStringView type, const QString& f1, const QString& f2) {
  usageEvents << QStringLiteral("%1 %2 %3").arg(type, f1, f2);
}

}  // namespace viewstest
