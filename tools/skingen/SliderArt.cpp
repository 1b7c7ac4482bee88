/*
 * Paints each slider's channel pictures and thumb strip on a copy of the window painting beneath
 * the control, so soft edges blend into what the slider covers. DrawSliders gets that backdrop
 * from BackdropOf, which reads the window backgrounds in the kit, so those must be drawn first.
 * Track and Thumb both paint a shape, then measure the coverage of the same shape and turn the
 * pixels outside it into the key colour.
 */
#include "SliderArt.h"

#include "Canvas.h"
#include "SkinDesign.h"
#include "SkinImageTable.h"
#include "WindowSurface.h"

#include <QPainter>
#include <set>
#include <stdexcept>

namespace skin {
namespace {

constexpr int kKeyBelow = 64;  // coverage under a quarter leaves the pixel to the key colour

QImage Track(const QImage& backdrop, const QColor& colour) {
  const int w = backdrop.width(), h = backdrop.height();
  // Centres the channel vertically: a backdrop 18 pixels high puts it on rows 7 to 10.
  const qreal thickness = 4, top = (h - thickness) / 2;
  const QPainterPath track = RoundedRect(QRectF(1, top, w - 2, thickness), thickness / 2);
  QImage image = backdrop.copy();
  {
    QPainter p(&image);
    Prepare(p);
    p.fillPath(track, colour);
  }
  KeyOutside(image, Coverage(w, h, [&](QPainter& p) { p.fillPath(track, Qt::white); }), kMagenta, kKeyBelow);
  return image;
}

QImage Thumb(const QImage& backdrop, int frame) {
  const SkinDesign& d = Design();
  const int side = backdrop.height();
  const QRectF whole(0, 0, side, side);
  // The hot frame shrinks the face a little more, which leaves a ring of the disc painted behind
  // it visible.
  const QRectF face = frame == 1 ? whole.adjusted(1.5, 1.5, -1.5, -1.5) : whole.adjusted(1, 1, -1, -1);
  QImage image = backdrop.copy(0, 0, side, side);
  QPainter p(&image);
  Prepare(p);
  if (frame == 1) {
    p.setPen(Qt::NoPen);
    p.setBrush(d.accentLight);
    p.drawEllipse(whole);
  }
  p.setPen(QPen(d.bandShade, 1));
  p.setBrush(frame == 2 ? d.pressedFace : d.onBand);
  // The pen is centred on its path, so the half-pixel inset keeps the outline inside the face that
  // the coverage below measures.
  p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
  p.setPen(Qt::NoPen);
  p.setBrush(d.accent);
  p.drawEllipse(whole.center(), side * 0.14, side * 0.14);
  p.end();
  KeyOutside(image, Coverage(side, side, [&](QPainter& c) {
    c.setPen(Qt::NoPen);
    c.setBrush(Qt::white);
    // The hot frame must keep its ring, so there the whole disc counts as covered.
    c.drawEllipse(frame == 1 ? whole : face);
  }), kWhite, kKeyBelow);
  return image;
}

}  // namespace

void DrawSliders(ImageSet& kit, const LayoutPlan& normal, const LayoutPlan& small) {
  const SkinDesign& d = Design();
  std::set<std::string> done;
  for (const LayoutPlan* plan : {&normal, &small})
    for (int id : {1017, 1031, 2447, 2448, 1447, 1448}) {
      // Both layouts must contain each of these ids, because the result of Find is used directly.
      const std::string base = plan->Find(id)->name;
      // A base name shared between ids or layouts is drawn once, over the backdrop met first; the
      // normal layout goes before the small one.
      if (!done.insert(base).second) continue;
      const QImage backdrop = BackdropOf(kit, *plan, base);
      kit.pictures[base + "_back.bmp"] = Track(backdrop, d.bandTrack);
      kit.pictures[base + "_active.bmp"] = Track(backdrop, d.onBand);
      // Only the seek sliders show how much of a stream has arrived.
      if (FindSkinImage(base + "_buffer.bmp"))
        kit.pictures[base + "_buffer.bmp"] = Track(backdrop, d.trackBuffered);
      kit.pictures[base + "_thumb.bmp"] = JoinFrames({Thumb(backdrop, 0), Thumb(backdrop, 1), Thumb(backdrop, 2)});
    }
}

}  // namespace skin
