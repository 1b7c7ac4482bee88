#include "platform/win/LayerOverlay.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/PixelSurface.h"
#include "platform/win/QtChildren.h"

namespace win::gdi {
namespace {

// The pixels set in a monochrome image: rows with the same runs share one band, which is the
// form Qt keeps regions in (so that equal regions compare equal).
QRegion RegionOfSetPixels(const QImage& mask) {
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> band;  // runs (start, end) of the rows of the open band
  int bandTop = 0;
  const auto flush = [&](int bottom) {
    for (const auto& [start, end] : band) rects.emplace_back(start, bandTop, end - start, bottom - bandTop);
  };
  for (int y = 0; y <= mask.height(); ++y) {
    std::vector<std::pair<int, int>> runs;
    if (y < mask.height()) {
      const uchar* line = mask.constScanLine(y);
      int start = -1;
      for (int x = 0; x <= mask.width(); ++x) {
        const bool set = x < mask.width() && ((line[x >> 3] >> (7 - (x & 7))) & 1);
        if (set && start < 0) start = x;
        if (!set && start >= 0) {
          runs.emplace_back(start, x);
          start = -1;
        }
      }
    }
    if (runs != band || y == mask.height()) {
      flush(y);
      band = std::move(runs);
      bandTop = y;
    }
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

bool AllSet(const QImage& mask) {
  for (int y = 0; y < mask.height(); ++y) {
    const uchar* line = mask.constScanLine(y);
    for (int x = 0; x < mask.width(); ++x) {
      if (!((line[x >> 3] >> (7 - (x & 7))) & 1)) return false;
    }
  }
  return true;
}

QImage NewMask(QSize size) {
  QImage mask(size, QImage::Format_Mono);
  mask.fill(1);
  return mask;
}

// Pixels without any alpha are neither seen nor hit: their bits are cleared.
QImage AlphaMask(const QImage& picture) {
  QImage mask = NewMask(picture.size());
  const int width = picture.width();
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* bits = mask.scanLine(y);
    for (int x = 0; x < width; ++x) {
      if (qAlpha(row[x]) == 0) bits[x >> 3] &= static_cast<uchar>(~(0x80 >> (x & 7)));
    }
  }
  return mask;
}

// Where `now` differs from `before`, for two pictures of one size and 32-bit format; empty
// when they are the same, nothing when they cannot be compared so.
std::optional<QRect> ChangedPart(const QImage& before, const QImage& now) {
  if (before.isNull() || now.isNull() || before.size() != now.size() || before.format() != now.format() ||
      now.depth() != 32)
    return std::nullopt;
  const int width = now.width();
  int top = -1, bottom = -1, left = width, right = -1;
  for (int y = 0; y < now.height(); ++y) {
    const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const quint32*>(now.constScanLine(y));
    if (std::memcmp(a, b, static_cast<std::size_t>(width) * 4) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int l = 0;
    while (a[l] == b[l]) ++l;
    int r = width - 1;
    while (a[r] == b[r]) --r;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Masks made by NewMask compare byte for byte (the bits past the width stay set).
bool SameBits(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull() != b.isNull()) return false;
  for (int y = 0; y < a.height(); ++y) {
    const auto bytes = static_cast<std::size_t>(a.bytesPerLine());
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) return false;
  }
  return true;
}

}  // namespace

WindowShape::WindowShape(QWidget* widget) : QObject(widget), m_widget(widget) {}

WindowShape* WindowShape::Of(QWidget* widget, bool create) {
  if (!widget) return nullptr;
  auto* found = win::detail::DirectChildOfType<WindowShape>(widget);
  if (found || !create) return found;
  return new WindowShape(widget);
}

void WindowShape::SetRegion(std::optional<QRegion> region) {
  m_region = std::move(region);
  Apply();
}

void WindowShape::SetContentMask(std::optional<QRegion> visible) {
  if (visible == m_content) return;
  m_content = std::move(visible);
  Apply();
}

void WindowShape::Apply() {
  if (!m_widget) return;
  if (!m_region && !m_content) {
    m_widget->clearMask();
    return;
  }
  QRegion mask = m_region ? *m_region : QRegion(m_widget->rect());
  if (m_content) mask &= *m_content;
  // Qt reads an empty mask as none: a window shaped to nothing keeps one pixel outside itself.
  m_widget->setMask(mask.isEmpty() ? QRegion(-1, -1, 1, 1) : mask);
}

LayerOverlay::LayerOverlay(QWidget* client) : QWidget(client) {
  setObjectName(QStringLiteral("win_layer_overlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(client->rect());
  raise();
  show();
  client->installEventFilter(this);
}

LayerOverlay* LayerOverlay::Of(QWidget* client, bool create) {
  if (!client) return nullptr;
  auto* found = win::detail::DirectChildOfType<LayerOverlay>(client);
  if (found || !create) return found;
  return new LayerOverlay(client);
}

QImage& LayerOverlay::Scribbles() {
  if (m_scribbles.size() != size()) {
    QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
    grown.fill(0);
    if (!m_scribbles.isNull()) {
      QPainter p(&grown);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, m_scribbles);
    }
    m_scribbles = grown;
  }
  return m_scribbles;
}

void LayerOverlay::SetColorKey(std::optional<COLORREF> key) {
  m_key = key;
  if (!m_picture.isNull()) return;  // a per-pixel-alpha picture decides alone
  // Shown whole until the next paint has found the key's pixels.
  m_keep = QImage();
  if (WindowShape* shape = WindowShape::Of(window(), false)) shape->SetContentMask(std::nullopt);
  update();
}

void LayerOverlay::SetPicture(QImage picture) {
  // A new picture mostly differs from the last in a strip (the next sung syllable): only that
  // is painted again, and the shape is worked out again only when the mask or the overlay's
  // place changes.
  const std::optional<QRect> changed = ChangedPart(m_picture, picture);
  m_picture = std::move(picture);
  QImage keep = m_picture.isNull() ? QImage() : AlphaMask(m_picture);
  const bool sameShape = SameBits(keep, m_keep) && m_shapeOffset == mapTo(window(), QPoint(0, 0));
  m_keep = std::move(keep);
  if (!sameShape) ScheduleShape();
  if (!changed) update();
  else if (!changed->isEmpty()) update(*changed);
}

void LayerOverlay::SetPicturePart(const QImage& part, QPoint at) {
  const QRect area = QRect(at, part.size()) & m_picture.rect();
  if (area.isEmpty() || part.format() != m_picture.format()) return;
  if (m_keep.size() != m_picture.size()) m_keep = AlphaMask(m_picture);
  int top = -1, bottom = -1, left = area.right() + 1, right = -1;
  bool maskChanged = false;
  const auto bytes = static_cast<std::size_t>(area.width()) * 4;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(part.constScanLine(y - at.y())) + (area.left() - at.x());
    auto* to = reinterpret_cast<QRgb*>(m_picture.scanLine(y)) + area.left();
    if (std::memcmp(from, to, bytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    uchar* bits = m_keep.scanLine(y);
    for (int i = 0; i < area.width(); ++i) {
      if (from[i] == to[i]) continue;
      const int x = area.left() + i;
      left = std::min(left, x);
      right = std::max(right, x);
      const uchar bit = static_cast<uchar>(0x80 >> (x & 7));
      const bool kept = qAlpha(from[i]) != 0;
      if (((bits[x >> 3] & bit) != 0) != kept) {
        bits[x >> 3] ^= bit;
        maskChanged = true;
      }
      to[i] = from[i];
    }
  }
  if (maskChanged || m_shapeOffset != mapTo(window(), QPoint(0, 0))) ScheduleShape();
  if (top >= 0) update(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void LayerOverlay::paintEvent(QPaintEvent* event) {
  QMetaObject::invokeMethod(this, [this] { FollowClient(); }, Qt::QueuedConnection);
  QPainter painter(this);
  const QRect area = event->rect();
  if (!m_picture.isNull()) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.drawImage(area.topLeft(), m_picture, area);
  }
  if (!m_scribbles.isNull()) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(area.topLeft(), m_scribbles, area);
  }
  if (!m_key || !m_picture.isNull()) return;
  // Everything under this overlay has been painted: read it back and note the key's pixels.
  const QImage seen = ReadPainterPixels(&painter, area);
  if (seen.isNull()) return;
  if (m_keep.size() != size()) m_keep = NewMask(size());
  // A pixel of the key is opaque and of the key's colour; the mask is worked out eight pixels,
  // one byte, at a time.
  const QRgb key = qRgb(GetRValue(*m_key), GetGValue(*m_key), GetBValue(*m_key));
  const QRect clipped = area & rect();
  bool changed = false;
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(seen.constScanLine(y - area.top()));
    uchar* keep = m_keep.scanLine(y);
    for (int x = clipped.left(); x <= clipped.right();) {
      const int last = std::min(clipped.right(), x | 7);
      uchar part = 0, kept = 0;
      for (; x <= last; ++x) {
        const uchar bit = static_cast<uchar>(0x80 >> (x & 7));
        part |= bit;
        if (row[x - area.left()] != key) kept |= bit;
      }
      uchar& bits = keep[last >> 3];
      const uchar next = static_cast<uchar>((bits & ~part) | kept);
      if (next == bits) continue;
      bits = next;
      changed = true;
    }
  }
  // A paint that changed no key pixel (new text on a label) leaves the shape as it is; a new
  // mask starts with every pixel kept, which is the shape a reset left.
  if (changed) ScheduleShape();
}

bool LayerOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      if (m_key && m_picture.isNull()) {
        // The mask keeps Qt from painting what it hides: read the whole window again.
        m_keep = QImage();
        if (WindowShape* shape = WindowShape::Of(window(), false)) shape->SetContentMask(std::nullopt);
        update();
      }
    } else if (event->type() == QEvent::ChildAdded &&
               static_cast<QChildEvent*>(event)->child() != this) {
      QMetaObject::invokeMethod(this, [this] { FollowClient(); }, Qt::QueuedConnection);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void LayerOverlay::FollowClient() {
  QWidget* client = parentWidget();
  if (client && !client->children().isEmpty() && client->children().last() != this) {
    raise();  // above every child window, whatever was raised since
    update();
  }
}

void LayerOverlay::ScheduleShape() {
  if (m_shapePending) return;
  m_shapePending = true;
  // Not while painting: a new mask repaints the window.
  QMetaObject::invokeMethod(this, [this] { UpdateShape(); }, Qt::QueuedConnection);
}

void LayerOverlay::UpdateShape() {
  m_shapePending = false;
  QWidget* top = window();
  WindowShape* shape = WindowShape::Of(top, true);
  m_shapeOffset = mapTo(top, QPoint(0, 0));
  if (m_keep.isNull() || AllSet(m_keep)) {
    shape->SetContentMask(std::nullopt);
    return;
  }
  shape->SetContentMask(RegionOfSetPixels(m_keep).translated(m_shapeOffset));
}

}  // namespace win::gdi
