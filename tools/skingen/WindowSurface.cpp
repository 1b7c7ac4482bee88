/*
 * Rebuilds what a window shows beneath its controls from pictures already in the kit. BackdropOf
 * finds the control that shows an image, has PaintedSurface compose that control's window and cuts
 * out the control's rectangle, with WindowSize giving the size for both steps. An image that no
 * control shows, or a window with neither a fixed size nor an entry, ends in a std::logic_error.
 */
#include "WindowSurface.h"

#include <QPainter>
#include <stdexcept>

namespace skin {

QSize WindowSize(const LayoutPlan& plan, int windowId) {
  switch (windowId) {
    case 132: return kPictureWindowSize;
    case 163: return kLyricsToolbarSize;
    case 170: return kLoginDialogSize;
    case 131: return kListInfoSize;
    default: break;
  }
  const LayoutEntry* self = plan.Find(windowId);
  if (!self) throw std::logic_error("window without its own entry: " + std::to_string(windowId));
  return QSize(self->width, self->height);
}

QImage NineSliceTo(const QImage& pic, int x, int y, QSize size) {
  const int W = pic.width(), H = pic.height(), Rw = size.width(), Rh = size.height();
  QImage out(size, QImage::Format_RGB32);
  QPainter p(&out);
  const int srcX[3] = {0, x, x + 5}, srcW[3] = {x, 5, W - x - 5};
  const int srcY[3] = {0, y, y + 5}, srcH[3] = {y, 5, H - y - 5};
  // Only the middle part absorbs the size difference. With W = 20, x = 6 and a target 50 wide, the
  // source widths 6, 5, 9 become 6, 35, 9, starting at 0, 6 and 41. The target must be wider than
  // W - 5, or the middle has no width left; heights follow the same rule.
  const int dstX[3] = {0, x, Rw - W + x + 5}, dstW[3] = {x, Rw - W + 5, W - x - 5};
  const int dstY[3] = {0, y, Rh - H + y + 5}, dstH[3] = {y, Rh - H + 5, H - y - 5};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      p.drawImage(QRect(dstX[c], dstY[r], dstW[c], dstH[r]), pic, QRect(srcX[c], srcY[r], srcW[c], srcH[r]));
  return out;
}

QImage PaintedSurface(const ImageSet& kit, const LayoutPlan& plan, int windowId) {
  const QSize size = WindowSize(plan, windowId);
  const LayoutEntry* self = plan.Find(windowId);
  if (windowId == 102 || windowId == 132) {
    QImage surface = kit.Picture(self->name).copy();
    if (windowId == 102) {
      const LayoutEntry* title = plan.Find(1431);
      QPainter p(&surface);
      p.drawImage(QRect(title->x, title->y, title->width, title->height), kit.Picture(title->name));
    }
    return surface;
  }
  // For these windows the entry's x and y are no position but the corner size at which the picture
  // is split.
  if (self && !self->name.empty()) return NineSliceTo(kit.Picture(self->name), self->x, self->y, size);
  // A skinned dialog without its picture paints skin colour 5, the window colour.
  QImage plain(size, QImage::Format_RGB32);
  plain.fill(Qt::white);
  return plain;
}

// The first match in layout order wins, so a picture shared by several controls gets the backdrop
// of the earliest one. For a slider, `imageName` is the base name without a suffix, as its entry
// holds it.
QImage BackdropOf(const ImageSet& kit, const LayoutPlan& plan, const std::string& imageName) {
  for (const LayoutWindow& window : plan.windows)
    for (const LayoutEntry& e : window.entries)
      if (e.name == imageName && e.id != window.id) {  // a control, not the window's own background
        const QImage surface = PaintedSurface(kit, plan, window.id);
        return surface.copy(PlaceEntry(e, WindowSize(plan, window.id)));
      }
  throw std::logic_error("no control shows " + imageName);
}

}  // namespace skin
