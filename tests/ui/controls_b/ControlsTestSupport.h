#pragma once
// Helpers of the custom-control tests: songs, strips of numbered tiles, clicks and waiting.

#include "common/WidgetTestApp.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

#include "platform/win/AfxWin.h"

class IMedia;

namespace controlstest {

// The committed skin folder, with a trailing '/'.
QString SkinFolder();
// A library song with a record of that title, artist and album (one reference, the caller's).
IMedia* MakeSong(const QString& title, const QString& artist, const QString& album, int rating = 0);
// A 24-bit strip of `tiles` square tiles of `size` pixels, tile t filled with TileColor(base, t).
HBITMAP MakeTileStrip(int size, int tiles, COLORREF base);
constexpr COLORREF TileColor(COLORREF base, int tile) { return base + static_cast<COLORREF>(tile); }
QColor Colour(COLORREF colour);

// A button press and release at a client point, sent as the window layer's messages.
void Click(CWnd& window, CPoint point, UINT keys = 0);
// What the window shows now.
QImage Grab(CWnd& window);

// A visible top-level window to hold the control under test.
class HostWindow : public CWnd {
 public:
  BOOL CreateHost(const CRect& rect = CRect(0, 0, 800, 500));
};

}  // namespace controlstest
