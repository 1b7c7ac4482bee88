#include "platform/win/WindowBounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace win {

namespace {
// Room for a window frame around a window as large as the screens.
constexpr int kFrameAllowance = 12;
}  // namespace

QSize MaxWindowSize() {
  QSize screens(0, 0);
  if (QScreen* screen = QGuiApplication::primaryScreen()) screens = screen->virtualGeometry().size();
  return QSize(std::max(kMinWindowBound, screens.width() + kFrameAllowance),
               std::max(kMinWindowBound, screens.height() + kFrameAllowance));
}

QSize BoundedWindowSize(QSize size) {
  const QSize bound = MaxWindowSize();
  return QSize(std::clamp(size.width(), 0, bound.width()), std::clamp(size.height(), 0, bound.height()));
}

}  // namespace win
