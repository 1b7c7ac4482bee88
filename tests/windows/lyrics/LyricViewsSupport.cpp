/*
 * Makes the lyrics text and the parent window the lyric tests use, and turns window contents into
 * countable pixels. Shot gives the picture, RgbOf brings a Windows colour into the same byte
 * order, and CountColour compares the two with alpha masked off.
 */
#include "LyricViewsSupport.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/win/MessageRecorder.h"

namespace lyricstest {

QString TenLines() {
  QString text = QStringLiteral("[ti:测试]\n");
  for (int i = 0; i < 10; ++i) {
    const int t = TenLinesTime(i);
    // For i = 1 the time is 3200 ms, giving "[00:03.20]第2行"; the last field is hundredths of a
    // second.
    text += QStringLiteral("[%1:%2.%3]第%4行\r\n")
                .arg(t / 60000, 2, 10, QLatin1Char('0'))
                .arg(t % 60000 / 1000, 2, 10, QLatin1Char('0'))
                .arg(t % 1000 / 10, 2, 10, QLatin1Char('0'))
                .arg(i + 1);
  }
  return text;
}

QImage Shot(CWnd& window) { return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// COLORREF keeps red in the lowest byte, so RGB(0x20, 0x40, 0x80), stored as 0x804020, becomes
// 0x204080.
unsigned RgbOf(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

int CountColour(const QImage& image, const QRect& rect, unsigned rgb) {
  int count = 0;
  // Clipping keeps pixel() within the image; a rectangle wholly outside it counts 0.
  const QRect inside = rect & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == rgb;
  return count;
}

MainWindowStandIn::MainWindowStandIn(int width, int height) {
  CreateEx(0, QString(), QStringLiteral("main"), WS_POPUP | WS_VISIBLE, 50, 50, width, height, nullptr, 0);
  m_elapsed.Create(QStringLiteral("00:00"), WS_CHILD, CRect(0, 0, 40, 16), this, 1027);
}

MainWindowStandIn::~MainWindowStandIn() {
  m_elapsed.DestroyWindow();
  DestroyWindow();
}

void MainWindowStandIn::SetElapsed(const QString& text) { m_elapsed.SetWindowText(text); }

}  // namespace lyricstest
