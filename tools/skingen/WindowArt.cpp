/*
 * Paints the window backgrounds with the colours and radii of Design(), taking sizes and control
 * positions from the layout plans or, for some pictures, from the image table. The rounded
 * backgrounds share one order: fill, details, outline, end the painter, then overwrite the pixels
 * outside the shape with a key colour, so that no painting can blend into the key.
 * DrawWindowBackgrounds must fill the kit before DrawMarqueeBackgrounds, which cuts its pictures
 * out of the finished windows. The ids asked of a plan must exist in it, since the results of Find
 * are used directly.
 */
#include "WindowArt.h"

#include "Canvas.h"
#include "Glyphs.h"
#include "SkinDesign.h"
#include "SkinImageTable.h"
#include "WindowSurface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace skin {
namespace {

// Pixels outside a hard-edged rounded rectangle of the whole image become `key`.
void KeyCorners(QImage& image, qreal radius, QRgb key) {
  const QImage shape = Coverage(image.width(), image.height(), [&](QPainter& p) {
    p.fillPath(RoundedRect(QRectF(0, 0, image.width(), image.height()), radius), Qt::white);
  }, false);
  KeyOutside(image, shape, key, 128);
}

void Outline(QPainter& p, const QRectF& rect, qreal radius, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen is centred on its path, so the half-pixel inset makes the line fill the
  // outermost pixels of `rect` instead of straddling its edge.
  p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void Chip(QPainter& p, const QRect& rect, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  // A radius of half the height turns both ends into half circles.
  p.drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
}

QImage MainBackground(const LayoutPlan& plan) {
  const SkinDesign& d = Design();
  const LayoutEntry& self = *plan.Find(102);
  const int W = self.width, H = self.height;
  QImage image = NewCanvas(W, H, d.surface);
  QPainter p(&image);
  Prepare(p);
  p.fillRect(0, 0, W, 100, d.band);
  p.fillRect(0, 100, W, 37, d.toolbar);
  // Overwrites the last toolbar row: the band takes rows 0 to 99, the toolbar 100 to 136, and this
  // line row 136.
  p.fillRect(0, 136, W, 1, d.border);
  // The search field that holds the kind button, the menu arrow, the text and the search button.
  p.setPen(QPen(d.fieldBorder, 1));
  p.setBrush(d.field);
  // The half-pixel origin puts the outline on whole pixels, columns 10 to 245 and rows 105 to 130;
  // the radius is half of 25, so the ends are round.
  p.drawRoundedRect(QRectF(10.5, 105.5, 235, 25), 12.5, 12.5);
  // The frame around the splitter area.
  const LayoutEntry& area = *plan.Find(1010);
  p.setPen(QPen(d.border, 1));
  p.setBrush(Qt::NoBrush);
  // The line runs just outside the area, on column x - 1 and on column x + width, so whatever
  // fills the area does not cover it.
  p.drawRect(QRectF(area.x - 0.5, area.y - 0.5, area.width + 1, area.height + 1));
  Outline(p, QRectF(0, 0, W, H), d.windowRadius, d.frame);
  p.end();
  KeyCorners(image, d.windowRadius, kWindowKey);
  return image;
}

QImage MainTitle(const LayoutPlan& plan) {
  const SkinDesign& d = Design();
  const LayoutEntry& title = *plan.Find(1431);
  const int W = title.width, H = title.height;
  QImage image = NewCanvas(W, H, d.band);
  QPainter p(&image);
  Prepare(p);
  p.fillRect(0, 1, W, 1, d.bandHighlight);
  p.fillRect(0, H - 1, W, 1, d.bandShade);
  // A frame around the cover picture.
  const LayoutEntry& cover = *plan.Find(1091);
  // Two pixels out leaves a one-pixel gap between the cover and its frame.
  Outline(p, QRectF(cover.x - 2, cover.y - 2, cover.width + 4, cover.height + 4), 4, d.bandShade);
  PaintWordmark(p, QPointF(12, 6), 18, d.onBand);
  // The window's outline continues over the band (top and sides).
  p.setClipRect(0, 0, W, H - 1);
  // The rectangle reaches two radii below the picture, so its bottom curves fall outside and the
  // sides run straight down. With a height of 100 and a radius of 8 it is 116 high, and the curves
  // start only at 108.
  Outline(p, QRectF(0, 0, W, H + 2 * d.windowRadius), d.windowRadius, d.bandShade);
  p.end();
  QImage shape = Coverage(W, H, [&](QPainter& c) {
    // Repeats the outline's extended shape, so only the two top corners are keyed and the band
    // joins the window below without notches.
    c.fillPath(RoundedRect(QRectF(0, 0, W, H + 2 * d.windowRadius), d.windowRadius), Qt::white);
  }, false);
  KeyOutside(image, shape, kWindowKey, 128);
  return image;
}

QImage PictureBackground(const LayoutPlan& plan) {
  const SkinDesign& d = Design();
  const QSize size = WindowSize(plan, 132);
  const int W = size.width(), H = size.height();
  QImage image = NewCanvas(W, H, d.band);
  QPainter p(&image);
  Prepare(p);
  const LayoutEntry& cover = *plan.Find(1166);
  const QPointF centre(cover.x + cover.width / 2.0, cover.y + cover.height / 2.0);
  // A soft glow behind the cover between the two flat bars.
  QRadialGradient glow(centre, 330);
  glow.setColorAt(0, d.bandHighlight);
  // The glow ends in the band colour, so it merges with the flat fill around it.
  glow.setColorAt(1, d.band);
  // Fills rows 34 to 409; the shade lines on rows 34 and 410 then bound it.
  p.fillRect(QRect(0, 34, W, 376), glow);
  p.fillRect(0, 1, W, 1, d.bandHighlight);
  p.fillRect(0, 34, W, 1, d.bandShade);
  p.fillRect(0, 410, W, 1, d.bandShade);
  // The cover's shadow and frame.
  for (int i = 6; i >= 1; --i) {
    QColor shade = d.bandShade.darker(130);
    // Works from the outermost rectangle inwards with opacity rising from 0.07 at i = 6 to 0.42 at
    // i = 1, so the overlapping layers darken towards the cover. The 3-pixel shift drops the
    // shadow: at i = 6 it reaches 3 pixels above the cover and 9 below.
    shade.setAlphaF(0.07 * (7 - i));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(cover.x - i, cover.y - i + 3, cover.width + 2 * i, cover.height + 2 * i), 4 + i, 4 + i);
  }
  Outline(p, QRectF(cover.x - 2, cover.y - 2, cover.width + 4, cover.height + 4), 4, d.bandShade);
  Chip(p, PlaceEntry(*plan.Find(2188), size), d.accentPale);
  PaintWordmark(p, QPointF(10, 5), 16, d.onBand);
  Outline(p, QRectF(0, 0, W, H), d.viewRadius, d.bandShade);
  p.end();
  KeyCorners(image, d.viewRadius, kWindowKey);
  return image;
}

QImage CompactBackground(const LayoutPlan& plan) {
  const SkinDesign& d = Design();
  const LayoutEntry& self = *plan.Find(162);
  QImage image = NewCanvas(self.width, self.height, d.band);
  QPainter p(&image);
  Prepare(p);
  p.fillRect(0, 1, self.width, 1, d.bandHighlight);
  Chip(p, PlaceEntry(*plan.Find(1188), QSize(self.width, self.height)), d.accentPale);
  Outline(p, QRectF(0, 0, self.width, self.height), d.viewRadius, d.bandShade);
  p.end();
  // The compact bar is keyed with magenta, unlike the main and picture windows, which use
  // kWindowKey.
  KeyCorners(image, d.viewRadius, kMagenta);
  return image;
}

QImage ToolbarBackground() {
  const SkinDesign& d = Design();
  // The size comes from the same table that CheckKit compares against.
  const SkinImage& t = *FindSkinImage("lrcbar_bg.bmp");
  QImage image = NewCanvas(t.width, t.height, d.toolbarDark);
  QPainter p(&image);
  p.fillRect(0, 1, t.width, 1, d.toolbarDark.lighter(125));
  p.setPen(d.toolbarDark.lighter(150));
  // Without antialiasing, drawRect covers one pixel more than the size it is given, hence the - 1.
  // Drawn last, the frame also covers the ends of the highlight row.
  p.drawRect(0, 0, t.width - 1, t.height - 1);
  return image;
}

// Serves two panels that differ in where the one-pixel border lies: the top row with `topEdge`,
// otherwise the left column.
QImage PanelBackground(const char* name, bool topEdge) {
  const SkinDesign& d = Design();
  const SkinImage& t = *FindSkinImage(name);
  QImage image = NewCanvas(t.width, t.height, d.field);
  QPainter p(&image);
  if (topEdge) p.fillRect(0, 0, t.width, 1, d.border);
  else p.fillRect(0, 0, 1, t.height, d.border);
  return image;
}

QImage TreeHeader() {
  const SkinDesign& d = Design();
  const SkinImage& t = *FindSkinImage("tree_header.bmp");
  QImage image = NewCanvas(t.width, t.height, d.band);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, t.height);
  g.setColorAt(0, d.bandHighlight);
  g.setColorAt(1, d.band);
  p.fillRect(0, 0, t.width, t.height, g);
  p.fillRect(0, t.height - 1, t.width, 1, d.bandShade);
  return image;
}

}  // namespace

void PaintWordmark(QPainter& p, QPointF origin, qreal height, const QColor& ink) {
  const SkinDesign& d = Design();
  // Callers go on painting with the same painter, so its pen, brush and font are restored at the
  // end.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  const QRectF mark(origin, QSizeF(height, height));
  p.drawRoundedRect(mark, height * 0.26, height * 0.26);
  // The note takes the band colour, so on a band it looks cut out of the square.
  PaintGlyph(p, mark.adjusted(1, 1, -1, -1), glyph::Note, d.band);
  QFont font(d.face);
  font.setPixelSize(qRound(height * 0.9));
  font.setBold(true);
  p.setFont(font);
  p.setPen(ink);
  // Everything scales with `height` except the 5-pixel gap and the 80-pixel text box. At height 18
  // the font is 16 pixels (16.2 rounded) and the text starts 23 pixels right of the origin.
  p.drawText(QRectF(origin.x() + height + 5, origin.y() - 2, 80, height + 4), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Sonvia"));
  p.restore();
}

void DrawWindowBackgrounds(ImageSet& kit, const LayoutPlan& normal, const LayoutPlan& small) {
  for (const LayoutPlan* plan : {&normal, &small}) {
    // The plans supply the file names; a name used by both would end up with the small layout's
    // picture.
    kit.pictures[plan->Find(102)->name] = MainBackground(*plan);
    kit.pictures[plan->Find(1431)->name] = MainTitle(*plan);
  }
  kit.pictures["view_bg.bmp"] = PictureBackground(normal);
  kit.pictures["mini_bg.bmp"] = CompactBackground(normal);
  kit.pictures["lrcbar_bg.bmp"] = ToolbarBackground();
  kit.pictures["listinfo_bg.bmp"] = PanelBackground("listinfo_bg.bmp", true);
  kit.pictures["lyric_bg.bmp"] = PanelBackground("lyric_bg.bmp", false);
  kit.pictures["tree_header.bmp"] = TreeHeader();
}

void DrawMarqueeBackgrounds(ImageSet& kit, const LayoutPlan& normal) {
  // BackdropOf finds the marquee by this file name, so a layout entry must carry it.
  for (const char* name : {"view_title.bmp", "mini_title.bmp"}) kit.pictures[name] = BackdropOf(kit, normal, name);
}

}  // namespace skin
