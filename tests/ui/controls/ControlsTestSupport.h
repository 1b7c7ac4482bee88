#pragma once
// What the control tests share: pictures made at test time, a parent window that paints one
// colour and records the commands it receives, and reading back what a window shows.

#include "common/WidgetTestApp.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/win/AfxWin.h"

namespace controlstest {

// Colours as 0xRRGGBB.
constexpr unsigned kMagenta = 0xFF00FF;

// A picture of `frames.size()` frames side by side, frame i filled with frames[i].
QImage Strip(int frameWidth, int frameHeight, const std::vector<unsigned>& frames);
// Writes a 24-bit BMP file. False on failure.
bool WriteBmp(const QString& path, const QImage& image);
// The same in a folder of the test's own, returning the path.
class PictureFolder {
 public:
  QString Write(const QString& name, const QImage& image);
  QString Path(const QString& name) const { return m_dir.filePath(name); }

 private:
  QTemporaryDir m_dir;
};

// A visible top-level window filled with `fill` whose message map records the ids of the
// BN_CLICKED commands it handles.
class HostWnd : public CWnd {
 public:
  explicit HostWnd(COLORREF fill = RGB(10, 200, 30), int width = 300, int height = 200);
  ~HostWnd() override;
  COLORREF fill;
  std::vector<UINT> clicked;
  std::function<void(UINT id)> onClicked;

 protected:
  afx_msg void OnButtonClicked(UINT id);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};

// What the window shows now, its children included.
QImage Shot(CWnd& window);
// 0xRRGGBB of a pixel.
inline unsigned Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
// A COLORREF as 0xRRGGBB.
inline unsigned RgbOf(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

}  // namespace controlstest
