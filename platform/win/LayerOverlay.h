#pragma once
// Inside the painting layer: what a window shows beyond its own painting, and its shape.
// Not for code outside platform/win.
//
// LayerOverlay is a see-through child widget kept above every child of a window's client
// widget, painted after all of them:
//  - the picture of a per-pixel-alpha layered window (UpdateLayeredWindow) replaces everything;
//  - drawing done outside paints (GetDC) is drawn over the window;
//  - with a colour key (SetLayeredWindowAttributes, LWA_COLORKEY) it reads back the pixels
//    the window painted and makes those of the key colour transparent and click-through (the
//    window's mask).
// WindowShape keeps a window's mask: the window region (SetWindowRgn) and what the overlay
// leaves visible, intersected. User-interface thread.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>

#include "platform/win/WinTypes.h"

namespace win::gdi {

class WindowShape : public QObject {
 public:
  // The shape of `widget`, made on demand when `create`.
  static WindowShape* Of(QWidget* widget, bool create);
  void SetRegion(std::optional<QRegion> region);
  const std::optional<QRegion>& Region() const { return m_region; }
  // The part the layer leaves visible (none: all of it).
  void SetContentMask(std::optional<QRegion> visible);

 private:
  explicit WindowShape(QWidget* widget);
  void Apply();

  QPointer<QWidget> m_widget;
  std::optional<QRegion> m_region;
  std::optional<QRegion> m_content;
};

class LayerOverlay : public QWidget {
 public:
  // The overlay of a window's client widget, made on demand when `create`.
  static LayerOverlay* Of(QWidget* client, bool create);

  // What SetLayeredWindowAttributes was given, for GetLayeredWindowAttributes.
  struct Attributes {
    COLORREF key;
    BYTE alpha;
    DWORD flags;
  };
  std::optional<Attributes> attributes;

  // Drawing outside paints: premultiplied ARGB, the client widget's size.
  QImage& Scribbles();
  void SetColorKey(std::optional<COLORREF> key);
  // The whole picture of a per-pixel-alpha window (premultiplied ARGB); null: none.
  void SetPicture(QImage picture);
  // `part` of the picture at `at`; needs a picture (the part is cut to it).
  void SetPicturePart(const QImage& part, QPoint at);
  QSize PictureSize() const { return m_picture.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit LayerOverlay(QWidget* client);
  void ScheduleShape();
  void UpdateShape();
  void FollowClient();

  QImage m_scribbles;
  QImage m_picture;
  std::optional<COLORREF> m_key;
  QImage m_keep;  // the colour key's mask: 1 where the window's pixel is not the key
  bool m_shapePending = false;
  QPoint m_shapeOffset{-1, -1};  // where the overlay lay in its window when the shape was made
};

}  // namespace win::gdi
