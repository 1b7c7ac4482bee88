/*
 * Builds the songs, tile bitmaps, clicks and screen grabs that the control tests share. A test
 * opens a HostWindow, creates its control as a child, drives it with Click and compares pixels of
 * Grab with Colour of the COLORREF it expects. MakeTileStrip gives each tile its own colour, so
 * one pixel tells which tile was drawn.
 */
#include "ControlsTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/MessageRecorder.h"

namespace controlstest {

QString SkinFolder() { return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/skin/"); }

IMedia* MakeSong(const QString& title, const QString& artist, const QString& album, int rating) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Song = title;
  record->Artist = artist;
  record->Album = album;
  record->Default2 = rating;
  song->Attach(record, nullptr);
  return song;
}

HBITMAP MakeTileStrip(int size, int tiles, COLORREF base) {
  const int width = size * tiles;
  // Rounds each row up to a multiple of 4 bytes: 10 pixels take 32 bytes, not 30.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> bits(static_cast<size_t>(rowBytes) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = TileColor(base, x / size);
      std::uint8_t* p = &bits[static_cast<size_t>(y * rowBytes + x * 3)];
      // Blue goes first in memory, while a COLORREF keeps red in its low byte.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  return ::CreateBitmap(width, size, 1, 24, bits.data());
}

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void Click(CWnd& window, CPoint point, UINT keys) {
  window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(point.x, point.y));
  window.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(point.x, point.y));
}

QImage Grab(CWnd& window) { return window.GetClientWidget()->grab().toImage(); }

BOOL HostWindow::CreateHost(const CRect& rect) {
  if (!CreateEx(0, QString(), QStringLiteral("host"), WS_POPUP | WS_VISIBLE, rect, nullptr, 0)) return FALSE;
  GetWidget()->activateWindow();
  // Activation arrives through the event loop; TRUE promises the window, not that it became
  // active.
  PumpUntil([this] { return GetWidget()->isActiveWindow(); }, 1000);
  return TRUE;
}

}  // namespace controlstest
