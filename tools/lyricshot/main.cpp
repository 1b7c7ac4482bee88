// lyricshot LRCFILE OUTDIR [THEME]
//     renders the lyric views as the player shows them with the lyrics of LRCFILE (UTF-8, else
//     the ANSI code page) a third into the song, into PNG pictures in OUTDIR:
//       panel.png          the lyrics panel with its scrolling view
//       panel_drag.png     the same while the lines are dragged
//       desktop.png        the desktop lyrics in the four colour schemes, over a backdrop
//       desktop_hover.png  the desktop lyrics under the mouse, half sung, with its toolbar
//     THEME (0 to 2) recolours the skin; the skin is the built program folder's.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "ShotKit.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/text/AnsiText.h"
#include "platform/win/AfxWin.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "windows/LyricDlg.h"
#include "media/Lyrics.h"

namespace {

constexpr int kDesktopWidth = 720, kDesktopHeight = 68;

QString ReadLyrics(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return utf8.hasError() ? text::FromAnsi(bytes) : text;
}

// The line a third into the song, the way the main window's line timer would reach it.
int LineAtAThird(const CLyrics& lyrics) {
  const int lines = lyrics.HasTimedLines() ? lyrics.m_nLastIndex - 1 : 1;
  return lines / 3;
}

bool ShootPanel(CLyrics& lyrics, const QString& out) {
  CWnd main;
  main.CreateEx(0, QString(), QStringLiteral("main"), WS_POPUP | WS_VISIBLE, 0, 0, 320, 440, nullptr, 0);
  CMusicInfoWnd panel;
  panel.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 440), &main, CMusicInfoWnd::kControlId);
  CVTLyrics& view = *panel.m_pLyricDlg->m_pView;
  view.SetLyrics(&lyrics);
  view.SendMessage(WM_VT_LYRICS_START, 0, 0);
  lyrics.m_nCurLine = LineAtAThird(lyrics);
  view.SendMessage(WM_VT_LYRICS_LINE, lyrics.m_nCurLine, 0);
  for (int i = 0; i < 5; ++i) view.SendMessage(WM_TIMER, CVTLyrics::kScrollTimer, 0);
  for (int i = 0; i < 3; ++i) Grab(main);  // past the fade
  bool ok = SavePicture("lyricshot", Grab(main), out, "panel.png");
  view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 220));
  view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(160, 190));
  ok = SavePicture("lyricshot", Grab(main), out, "panel_drag.png") && ok;
  view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(160, 190));
  return ok;
}

bool ShootDesktop(CLyrics& lyrics, const QString& out) {
  CKLrcChildDlg desktop;
  desktop.SetLyrics(&lyrics);
  desktop.SetSongLengthSource([](int& seconds) {
    seconds = 240;
    return TRUE;
  });
  desktop.Create(CKLrcChildDlg::IDD, nullptr);
  desktop.SetWindowPos(nullptr, 40, 80, kDesktopWidth, kDesktopHeight, SWP_NOZORDER);
  desktop.ShowWindow(SW_SHOW);
  const int line = LineAtAThird(lyrics);
  desktop.SendMessage(WM_VT_KLRC_LINE, line, 0);

  QImage schemes = Backdrop(QSize(kDesktopWidth + 80, 4 * (kDesktopHeight + 20) + 20));
  {
    QPainter painter(&schemes);
    for (int scheme = 0; scheme < 4; ++scheme) {
      desktop.GetToolBar()->ApplyStyle(CVTConf::GetInstance()->m_strFontName, kDesktopHeight - 20, scheme);
      QApplication::sendPostedEvents();
      QApplication::processEvents();
      desktop.Redraw();
      painter.drawImage(40, 20 + scheme * (kDesktopHeight + 20), Grab(desktop));
    }
  }
  bool ok = SavePicture("lyricshot", schemes, out, "desktop.png");

  // Under the mouse, half way through the line, with the toolbar above.
  desktop.GetToolBar()->ApplyStyle(CVTConf::GetInstance()->m_strFontName, kDesktopHeight - 20, 0);
  QApplication::sendPostedEvents();
  desktop.SendMessage(WM_VT_KLRC_START, 0, 0);
  desktop.SendMessage(WM_VT_KLRC_LINE, line, 0);
  CRect window;
  desktop.GetWindowRect(&window);
  const LPARAM at = MAKELPARAM(window.CenterPoint().x, window.CenterPoint().y);
  desktop.SendMessage(WM_NCHITTEST, 0, at);
  desktop.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, at);
  const int ticks = line + 1 < lyrics.m_arrLines.size()
                        ? int((quint32(lyrics.m_arrLines[line + 1].nTime) - quint32(lyrics.m_arrLines[line].nTime)) / 200)
                        : 10;
  for (int i = 0; i < ticks; ++i) desktop.SendMessage(WM_TIMER, CKLrcChildDlg::kSungTimer, 0);
  CRect bar;
  desktop.GetToolBar()->GetWindowRect(&bar);
  QImage hover = Backdrop(QSize(kDesktopWidth + 80, kDesktopHeight + bar.Height() + 40));
  {
    QPainter painter(&hover);
    const QPoint origin(window.left - 40, bar.top - 20);
    painter.drawImage(QPoint(bar.left, bar.top) - origin, Grab(*desktop.GetToolBar()));
    painter.drawImage(QPoint(window.left, window.top) - origin, Grab(desktop));
  }
  ok = SavePicture("lyricshot", hover, out, "desktop_hover.png") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lyricshot LRCFILE OUTDIR [THEME]\n");
    return 2;
  }
  UseOffscreenByDefault();
  QApplication app(argc, argv);
  SelectUIText(936);
  UseBuiltSkin("lyricshot", argc > 3 ? std::atoi(argv[3]) : -1);

  const QString text = ReadLyrics(QString::fromLocal8Bit(argv[1]));
  if (text.isEmpty()) {
    std::fprintf(stderr, "lyricshot: cannot read lyrics from %s\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "lyricshot: cannot make %s\n", argv[2]);
    return 1;
  }
  CLyrics lyrics;
  lyrics.LoadText(text);
  const bool panel = ShootPanel(lyrics, out);
  lyrics.LoadText(text);
  const bool desktop = ShootDesktop(lyrics, out);
  return panel && desktop ? 0 : 1;
}
