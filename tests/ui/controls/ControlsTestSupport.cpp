/*
 * Makes the pictures and the parent window the control tests work with. A test writes its pictures
 * to disk, hands the paths to the control under test, and then grabs the host window to compare
 * pixels. The host erases itself in one known colour, so a pixel the control leaves uncovered can
 * be told from one it painted.
 */
#include "ControlsTestSupport.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

#include "platform/win/MessageRecorder.h"

namespace controlstest {

QImage Strip(int frameWidth, int frameHeight, const std::vector<unsigned>& frames) {
  QImage image(frameWidth * static_cast<int>(frames.size()), frameHeight, QImage::Format_RGB888);
  QPainter painter(&image);
  for (size_t i = 0; i < frames.size(); ++i) {
    painter.fillRect(static_cast<int>(i) * frameWidth, 0, frameWidth, frameHeight, QColor::fromRgb(frames[i]));
  }
  return image;
}

bool WriteBmp(const QString& path, const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

QString PictureFolder::Write(const QString& name, const QImage& image) {
  const QString path = Path(name);
  // An empty path is the only sign that the write failed.
  return WriteBmp(path, image) ? path : QString();
}

BEGIN_MESSAGE_MAP(HostWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &HostWnd::OnButtonClicked)
END_MESSAGE_MAP()

HostWnd::HostWnd(COLORREF fillColour, int width, int height) : fill(fillColour) {
  CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
}

HostWnd::~HostWnd() { DestroyWindow(); }

void HostWnd::OnButtonClicked(UINT id) {
  // Recorded before the callback runs, so the callback already finds its id in the list.
  clicked.push_back(id);
  if (onClicked) onClicked(id);
}

BOOL HostWnd::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, fill);
  return TRUE;
}

QImage Shot(CWnd& window) { return window.GetWidget()->grab().toImage(); }

}  // namespace controlstest
