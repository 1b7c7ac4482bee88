// viewshot OUTDIR [COVER] [THEME]
//     renders the two display windows as the player shows them 83 seconds into a song, into
//     PNG pictures in OUTDIR, over a backdrop where their colour key lets the desktop through:
//       picture.png  picture mode: the picture window with the cover picture COVER (else the
//                    default picture) and the desktop lyrics over its lower part
//       compact.png  compact mode: the compact bar
//     THEME (0 to 2) recolours the skin; the skin is the built program folder's. The windows'
//     commands have no main window behind them here: each is printed instead.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "ShotKit.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/AfxWin.h"
#include "ui/BitmapSlider.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "windows/KLrcChildDlg.h"
#include "media/Lyrics.h"
#include "windows/ViewDlg.h"
#include "windows/ViewHost.h"
#include "windows/ViewMiniDlg.h"

namespace {

constexpr qint64 kPositionMs = 83'000;
constexpr int kProgressPercent = 35;
constexpr int kVolume = 60;

// Prints the commands; gives the fixed play position.
class PrintingHost : public IViewHost {
 public:
  void OnPlay() override { Print("OnPlay"); }
  void OnPrevious() override { Print("OnPrevious"); }
  void OnNext() override { Print("OnNext"); }
  void OnOK() override { Print("OnOK"); }
  void OnVolumeUp() override { Print("OnVolumeUp"); }
  void OnVolumeDown() override { Print("OnVolumeDown"); }
  void SetLikeCheck(int) override {}
  void OnLike() override { Print("OnLike"); }
  void OnListLoop() override { Print("OnListLoop"); }
  void OnShuffle() override { Print("OnShuffle"); }
  void OnRepeatOne() override { Print("OnRepeatOne"); }
  void OnPictureMode() override { Print("OnPictureMode"); }
  void OnCompactMode() override { Print("OnCompactMode"); }
  void OnAbout() override { Print("OnAbout"); }
  void NotifyTrayIcon(UINT, DWORD, UINT, const QString&) override { Print("NotifyTrayIcon"); }
  void SetProgressSliderPos(int) override {}
  void SeekToPercent(int) override { Print("SeekToPercent"); }
  void SetVolumeSliderPos(int) override {}
  void ApplyVolume(int) override { Print("ApplyVolume"); }
  CWnd* GetMainWindow() override { return nullptr; }
  IMedia* GetCurMedia() override { return nullptr; }
  BOOL GetPlayPosition(qint64& milliseconds) override {
    milliseconds = kPositionMs;
    return TRUE;
  }
  BOOL GetSongLength(int& seconds) override {
    seconds = 240;
    return TRUE;
  }
  BOOL IsWin7Layout() override { return TRUE; }
  CLyrics* GetLyrics() override { return &m_lyrics; }
  void StartManualUpdateCheck() override { Print("StartManualUpdateCheck"); }
  void AddUsageLog(QStringView, const QString&, const QString&) override {}

 private:
  static void Print(const char* command) { std::printf("command %s\n", command); }
  CLyrics m_lyrics;
};

// The window's picture with its colour-key pixels made transparent.
QImage Keyed(CWnd& window, COLORREF key) {
  QImage image = Grab(window);
  const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == keyRgb) line[x] = 0;
  }
  return image;
}

void SetPlayerState(CViewDlg& view) {
  CViewMiniDlg& mini = *view.m_pMiniDlg;
  for (CHRollText* title : {view.m_pRollText.get(), mini.m_pRollText.get()}) title->SetText(QStringLiteral("晴天 - 林远"));
  for (CBitmapSlider* progress : {view.m_pProgress.get(), mini.m_pProgress.get()}) {
    progress->SetPos(kProgressPercent);
    progress->SetBufferPos(kProgressPercent + 30);
  }
  for (CBitmapSlider* volume : {view.m_pVolume.get(), mini.m_pVolume.get()}) volume->SetPos(kVolume);
  for (CHoverButtonEx* loop : {view.m_pBtnListLoop.get(), mini.m_pBtnListLoop.get()}) loop->SetCheck(1);
  view.SendMessage(WM_VT_PROGRESS, 0, 0);  // the elapsed time and the play buttons
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewshot OUTDIR [COVER] [THEME]\n");
    return 2;
  }
  UseOffscreenByDefault();
  QApplication app(argc, argv);
  SelectUIText(936);
  const bool themed = argc > 3;
  UseBuiltSkin("viewshot", themed ? std::atoi(argv[3]) : -1);

  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "viewshot: cannot make %s\n", argv[1]);
    return 1;
  }

  PrintingHost host;
  CViewDlg view(host);
  if (!view.Create(CViewDlg::IDD, nullptr)) {
    std::fprintf(stderr, "viewshot: the picture window could not be made\n");
    return 1;
  }
  if (themed) view.SendMessage(WM_SYSCOLORCHANGE, 0, 0);  // the background recoloured
  SetPlayerState(view);
  view.ShowView(SW_SHOW);
  if (argc > 2) view.m_pPicView->SetImage(QString::fromLocal8Bit(argv[2]));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();

  CRect pictureRect;
  view.GetWindowRect(&pictureRect);
  CRect lyricsRect;
  view.m_pLrcDlg->GetWindowRect(&lyricsRect);
  QImage picture = Backdrop(QSize(pictureRect.Width() + 80, pictureRect.Height() + 80));
  {
    QPainter painter(&picture);
    const QPoint origin(pictureRect.left - 40, pictureRect.top - 40);
    painter.drawImage(QPoint(pictureRect.left, pictureRect.top) - origin, Keyed(view, CViewDlg::kColorKey));
    view.m_pLrcDlg->Redraw();
    painter.drawImage(QPoint(lyricsRect.left, lyricsRect.top) - origin, Grab(*view.m_pLrcDlg));
  }
  bool ok = SavePicture("viewshot", picture, out, "picture.png");

  view.OnCompactMode();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  CViewMiniDlg& mini = *view.m_pMiniDlg;
  CRect barRect;
  mini.GetWindowRect(&barRect);
  QImage compact = Backdrop(QSize(barRect.Width() + 80, barRect.Height() + 40));
  {
    QPainter painter(&compact);
    painter.drawImage(40, 20, Keyed(mini, CViewMiniDlg::kColorKey));
  }
  ok = SavePicture("viewshot", compact, out, "compact.png") && ok;
  return ok ? 0 : 1;
}
