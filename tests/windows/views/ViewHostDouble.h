#pragma once
// A stand-in for the main window behind the picture window and the compact bar: it records
// every call in order, keeps a current song that the previous and next commands can change,
// and does for the mode commands what the main window's do to the picture window.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/win/AfxWin.h"
#include "media/Lyrics.h"
#include "windows/ViewHost.h"

class CViewDlg;
class CVTMusic;

namespace viewstest {

// A song item with a record carrying only its title, released at the end of its scope.
class TitledSong {
 public:
  explicit TitledSong(const QString& title);
  ~TitledSong();
  TitledSong(const TitledSong&) = delete;
  TitledSong& operator=(const TitledSong&) = delete;
  IMedia* Get() const;

 private:
  CVTMusic* m_song;
};

class RecordingViewHost : public IViewHost {
 public:
  // How a call to NotifyTrayIcon is recorded.
  static QString TrayCall(DWORD message, const QString& tip);

  void OnPlay() override { calls << QStringLiteral("OnPlay"); }
  void OnPrevious() override;
  void OnNext() override;
  void OnOK() override { calls << QStringLiteral("OnOK"); }
  void OnVolumeUp() override { calls << QStringLiteral("OnVolumeUp"); }
  void OnVolumeDown() override { calls << QStringLiteral("OnVolumeDown"); }
  void SetLikeCheck(int checked) override { calls << QStringLiteral("SetLikeCheck %1").arg(checked); }
  void OnLike() override { calls << QStringLiteral("OnLike"); }
  void OnListLoop() override { calls << QStringLiteral("OnListLoop"); }
  void OnShuffle() override { calls << QStringLiteral("OnShuffle"); }
  void OnRepeatOne() override { calls << QStringLiteral("OnRepeatOne"); }
  // As the main window's: shows the picture window.
  void OnPictureMode() override;
  // As the main window's: runs the picture window's compact-mode switch.
  void OnCompactMode() override;
  void OnAbout() override { calls << QStringLiteral("OnAbout"); }
  void NotifyTrayIcon(UINT iconId, DWORD message, UINT callbackMessage, const QString& tip) override;
  void SetProgressSliderPos(int percent) override { calls << QStringLiteral("SetProgressSliderPos %1").arg(percent); }
  void SeekToPercent(int percent) override { calls << QStringLiteral("SeekToPercent %1").arg(percent); }
  void SetVolumeSliderPos(int volume) override { calls << QStringLiteral("SetVolumeSliderPos %1").arg(volume); }
  void ApplyVolume(int volume) override { calls << QStringLiteral("ApplyVolume %1").arg(volume); }
  CWnd* GetMainWindow() override { return mainWindow; }

  IMedia* GetCurMedia() override { return current; }
  BOOL GetPlayPosition(qint64& milliseconds) override;
  BOOL GetSongLength(int& seconds) override { return FALSE; }
  BOOL IsWin7Layout() override { return win7Layout; }
  CLyrics* GetLyrics() override { return &lyrics; }
  void StartManualUpdateCheck() override { calls << QStringLiteral("StartManualUpdateCheck"); }
  void AddUsageLog(QStringView type, const QString& f1, const QString& f2) override;

  QStringList calls;
  QStringList usageEvents;  // "type f1 f2"
  IMedia* current = nullptr;
  IMedia* afterSwitch = nullptr;  // the song previous and next make current
  qint64 position = -1;           // -1: no playback core
  BOOL win7Layout = TRUE;
  CWnd* mainWindow = nullptr;
  CViewDlg* view = nullptr;
  CLyrics lyrics;
};

}  // namespace viewstest
