#pragma once
// What the lyric view tests share: lyrics texts, reading back what a window shows, pumping
// events and a stand-in for the main window with its elapsed-time label.

#include "common/WidgetTestApp.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "platform/win/AfxWin.h"

namespace lyricstest {

// Ten lines 2.2 s apart from 1 s on: "第1行" ... "第10行".
QString TenLines();
// The time of line i of TenLines().
constexpr int TenLinesTime(int i) { return 1000 + 2200 * i; }

// What the window shows now (its own widget, children included), straight ARGB.
QImage Shot(CWnd& window);
// 0xRRGGBB of a COLORREF.
unsigned RgbOf(COLORREF colour);
// Pixels of `image` inside `rect` whose colour is exactly `rgb` (0xRRGGBB), alpha ignored.
int CountColour(const QImage& image, const QRect& rect, unsigned rgb);

// A visible top-level window standing in for the main window: white, with the elapsed-time
// label (control 1027).
class MainWindowStandIn : public CWnd {
 public:
  explicit MainWindowStandIn(int width = 340, int height = 260);
  ~MainWindowStandIn() override;
  void SetElapsed(const QString& text);

 private:
  CStatic m_elapsed;
};

}  // namespace lyricstest
