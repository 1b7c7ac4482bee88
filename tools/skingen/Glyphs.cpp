/*
 * Draws the skin's icons as vector shapes in a single colour. Each icon function works on a grid
 * of 24 by 24 units with y pointing down, and PaintGlyph maps that grid onto the wanted box before
 * calling it. The icons are built from a few helpers: Polyline and the path functions make
 * outlines, Stroke and Fill paint them. Coordinates and pen widths are therefore grid units, not
 * pixels, and an icon may leave its pen and brush set because PaintGlyph restores the painter.
 */
#include "Glyphs.h"

#include "Canvas.h"
#include "SkinDesign.h"

#include <QFont>
#include <QPainterPath>
#include <QtMath>

namespace skin {

// Pen widths scale along with the shape: in a 12-pixel box the scale is 0.5, so a stroke of 2
// units comes out 1 pixel wide. `glyph` is called without a test and must not be null.
void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& ink) {
  painter.save();
  painter.translate(box.topLeft());
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  glyph(painter, ink);
  painter.restore();
}

namespace glyph {
namespace {

// Round caps and joins reach half the pen width beyond the path, which matters when a shape has to
// stay inside the grid. The empty brush keeps open paths from being filled.
void Stroke(QPainter& p, const QColor& ink, const QPainterPath& path, qreal width = 2.0) {
  QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// Without a pen the shape ends exactly on its path. Many icons stroke the same path afterwards to
// round the corners and make the shape slightly larger.
void Fill(QPainter& p, const QColor& ink, const QPainterPath& path) {
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(path);
}

// Needs at least one point, since the first is read before the loop. Closing the path gives the
// start point a round join like the other corners.
QPainterPath Polyline(std::initializer_list<QPointF> points, bool closed = false) {
  QPainterPath path;
  auto it = points.begin();
  path.moveTo(*it);
  for (++it; it != points.end(); ++it) path.lineTo(*it);
  if (closed) path.closeSubpath();
  return path;
}

// Runs from the bottom tip up the left side, through the notch at (12, 7.1) and down the right.
// The halves mirror each other about x 12 (3.4 against 20.6), so a change to one needs its
// counterpart.
QPainterPath HeartPath() {
  QPainterPath h;
  h.moveTo(12, 19.6);
  h.cubicTo(5.2, 14.8, 3.4, 11.6, 3.4, 8.9);
  h.cubicTo(3.4, 6.3, 5.4, 4.4, 7.8, 4.4);
  h.cubicTo(9.6, 4.4, 11.1, 5.5, 12, 7.1);
  h.cubicTo(12.9, 5.5, 14.4, 4.4, 16.2, 4.4);
  h.cubicTo(18.6, 4.4, 20.6, 6.3, 20.6, 8.9);
  h.cubicTo(20.6, 11.6, 18.8, 14.8, 12, 19.6);
  h.closeSubpath();
  return h;
}

// Ten corners 36 degrees apart alternate between radius 9.4 and 4.1, starting straight up at (12,
// 3.4). The centre lies at y 12.8 because the two lower points reach only to about 20.4; that puts
// the star's middle close to 12.
QPainterPath StarPath() {
  QPainterPath s;
  for (int i = 0; i < 10; ++i) {
    const qreal r = i % 2 ? 4.1 : 9.4;
    const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
    const QPointF pt(12 + r * qCos(a), 12.8 + r * qSin(a));
    if (i == 0) s.moveTo(pt); else s.lineTo(pt);
  }
  s.closeSubpath();
  return s;
}

// Two open arrows, each the other turned by 180 degrees about (12, 12): (4.5, 10) becomes (19.5,
// 14). Negative sweeps run clockwise, and arcTo adds the short straight line up to where its arc
// begins.
QPainterPath LoopPath() {
  QPainterPath l;
  l.moveTo(4.5, 12);
  l.lineTo(4.5, 10);
  l.arcTo(4.5, 6, 6, 6, 180, -90);
  l.lineTo(18.5, 6);
  l.moveTo(16, 3.5); l.lineTo(18.5, 6); l.lineTo(16, 8.5);
  l.moveTo(19.5, 12);
  l.lineTo(19.5, 14);
  l.arcTo(13.5, 12, 6, 6, 0, -90);
  l.lineTo(5.5, 18);
  l.moveTo(8, 15.5); l.lineTo(5.5, 18); l.lineTo(8, 20.5);
  return l;
}

void Lyrics(QPainter& p, const QColor& ink, bool filled) {
  const QPainterPath box = RoundedRect(QRectF(2.5, 3.5, 19, 17), 3.5);
  QFont font(Design().face);
  font.setPixelSize(13);
  font.setBold(true);
  QPainterPath text;
  text.addText(0, 0, font, QStringLiteral("词"));
  const QRectF tb = text.boundingRect();
  // Centres the character by its actual outline, so the result does not depend on the font's
  // baseline or side margins.
  text.translate(12 - tb.center().x(), 12 - tb.center().y());
  if (filled) {
    // The character is cut out of the box, not painted over it, so the background shows through in
    // any colour.
    Fill(p, ink, box.subtracted(text));
  } else {
    Stroke(p, ink, box, 1.6);
    Fill(p, ink, text);
  }
}

}  // namespace

// The stroke over the fill softens the corners and adds 0.75 unit all round, taking the right tip
// from 19 to 19.75.
void Play(QPainter& p, const QColor& ink) {
  QPainterPath t = Polyline({{8.5, 5.2}, {19, 12}, {8.5, 18.8}}, true);
  Fill(p, ink, t);
  Stroke(p, ink, t, 1.5);
}

void Pause(QPainter& p, const QColor& ink) {
  Fill(p, ink, RoundedRect(QRectF(6.8, 5.5, 3.8, 13), 1.2));
  Fill(p, ink, RoundedRect(QRectF(13.4, 5.5, 3.8, 13), 1.2));
}

// Mirror image of Next about x 12: the bar at 5 to 7.6 here lies at 16.4 to 19 there. Change the
// two together.
void Previous(QPainter& p, const QColor& ink) {
  Fill(p, ink, RoundedRect(QRectF(5, 6.5, 2.6, 11), 1));
  QPainterPath t = Polyline({{18.5, 6.5}, {9.5, 12}, {18.5, 17.5}}, true);
  Fill(p, ink, t);
  Stroke(p, ink, t, 1.4);
}

void Next(QPainter& p, const QColor& ink) {
  Fill(p, ink, RoundedRect(QRectF(16.4, 6.5, 2.6, 11), 1));
  QPainterPath t = Polyline({{5.5, 6.5}, {14.5, 12}, {5.5, 17.5}}, true);
  Fill(p, ink, t);
  Stroke(p, ink, t, 1.4);
}

void ListLoop(QPainter& p, const QColor& ink) { Stroke(p, ink, LoopPath(), 1.9); }

// The loop leaves its middle free, and the digit 1 is stroked there with a thinner pen.
void RepeatOne(QPainter& p, const QColor& ink) {
  Stroke(p, ink, LoopPath(), 1.9);
  Stroke(p, ink, Polyline({{10.6, 10.4}, {12.2, 9.2}, {12.2, 14.8}}), 1.6);
}

// The two curves mirror each other about y 12 and cross at (12, 12). The arrowheads are separate
// subpaths that meet the line ends at x 20.
void Shuffle(QPainter& p, const QColor& ink) {
  QPainterPath s;
  s.moveTo(3.5, 7); s.lineTo(6.5, 7); s.cubicTo(11.5, 7, 12.5, 17, 17.5, 17); s.lineTo(20, 17);
  s.moveTo(3.5, 17); s.lineTo(6.5, 17); s.cubicTo(11.5, 17, 12.5, 7, 17.5, 7); s.lineTo(20, 7);
  s.moveTo(17.5, 4.5); s.lineTo(20, 7); s.lineTo(17.5, 9.5);
  s.moveTo(17.5, 14.5); s.lineTo(20, 17); s.lineTo(17.5, 19.5);
  Stroke(p, ink, s, 1.8);
}

// Shared by both volume icons. With its stroke it ends near x 12.1, which leaves the right half
// for the sign that starts at 14.5.
static void Speaker(QPainter& p, const QColor& ink) {
  QPainterPath s = Polyline({{3.5, 9.3}, {7, 9.3}, {11.5, 5.3}, {11.5, 18.7}, {7, 14.7}, {3.5, 14.7}}, true);
  Fill(p, ink, s);
  Stroke(p, ink, s, 1.2);
}

void VolumeUp(QPainter& p, const QColor& ink) {
  Speaker(p, ink);
  QPainterPath plus;
  plus.moveTo(14.5, 12); plus.lineTo(20.5, 12);
  plus.moveTo(17.5, 9); plus.lineTo(17.5, 15);
  Stroke(p, ink, plus, 1.9);
}

void VolumeDown(QPainter& p, const QColor& ink) {
  Speaker(p, ink);
  Stroke(p, ink, Polyline({{14.5, 12}, {20.5, 12}}), 1.9);
}

void HeartOutline(QPainter& p, const QColor& ink) { Stroke(p, ink, HeartPath(), 1.8); }
// Filling and stroking the same path puts the edge 0.6 unit outside it, against 0.9 for the
// outline icon, so the two differ little in size when a button switches between them.
void HeartFilled(QPainter& p, const QColor& ink) {
  Fill(p, ink, HeartPath());
  Stroke(p, ink, HeartPath(), 1.2);
}

void StarOutline(QPainter& p, const QColor& ink) { Stroke(p, ink, StarPath(), 1.7); }
void StarFilled(QPainter& p, const QColor& ink) {
  Fill(p, ink, StarPath());
  Stroke(p, ink, StarPath(), 1.2);
}

void Search(QPainter& p, const QColor& ink) {
  QPainterPath c;
  c.addEllipse(QPointF(10.5, 10.5), 5.6, 5.6);
  Stroke(p, ink, c, 2.0);
  // The handle starts just beyond the ring's centre line, which at 45 degrees lies near 14.5; the
  // pen widths overlap and close the gap.
  Stroke(p, ink, Polyline({{14.8, 14.8}, {19.5, 19.5}}), 2.6);
}

void Globe(QPainter& p, const QColor& ink) {
  QPainterPath g;
  g.addEllipse(QPointF(12, 12), 8, 8);
  // A narrow ellipse as tall as the circle stands for the meridians; the straight line added next
  // is the equator.
  g.addEllipse(QPointF(12, 12), 3.6, 8);
  g.moveTo(4, 12); g.lineTo(20, 12);
  Stroke(p, ink, g, 1.5);
}

void Computer(QPainter& p, const QColor& ink) {
  Stroke(p, ink, RoundedRect(QRectF(3.8, 4.8, 16.4, 11), 1.6), 1.7);
  QPainterPath stand;
  stand.moveTo(12, 16); stand.lineTo(12, 19);
  stand.moveTo(8, 19.5); stand.lineTo(16, 19.5);
  Stroke(p, ink, stand, 1.7);
}

void DropDown(QPainter& p, const QColor& ink) {
  QPainterPath t = Polyline({{7.5, 10}, {16.5, 10}, {12, 14.8}}, true);
  Fill(p, ink, t);
  Stroke(p, ink, t, 1.0);
}

// DropDown with x and y exchanged: its tip (12, 14.8) becomes (14.8, 12).
void DropRight(QPainter& p, const QColor& ink) {
  QPainterPath t = Polyline({{10, 7.5}, {10, 16.5}, {14.8, 12}}, true);
  Fill(p, ink, t);
  Stroke(p, ink, t, 1.0);
}

void Menu(QPainter& p, const QColor& ink) {
  QPainterPath m;
  for (qreal y : {7.5, 12.0, 16.5}) { m.moveTo(6, y); m.lineTo(18, y); }
  Stroke(p, ink, m, 1.9);
}

void Minimize(QPainter& p, const QColor& ink) { Stroke(p, ink, Polyline({{6.5, 13}, {17.5, 13}}), 2.0); }

void Close(QPainter& p, const QColor& ink) {
  QPainterPath x;
  x.moveTo(7, 7); x.lineTo(17, 17);
  x.moveTo(17, 7); x.lineTo(7, 17);
  Stroke(p, ink, x, 2.0);
}

void Picture(QPainter& p, const QColor& ink) {
  Stroke(p, ink, RoundedRect(QRectF(3.5, 4.5, 17, 15), 2.2), 1.7);
  Stroke(p, ink, Polyline({{5.5, 17}, {10, 11.8}, {13.2, 15}, {15.3, 12.8}, {18.5, 16.6}}), 1.6);
  QPainterPath sun;
  sun.addEllipse(QPointF(15.6, 8.8), 1.7, 1.7);
  Fill(p, ink, sun);
}

void LyricsOutline(QPainter& p, const QColor& ink) { Lyrics(p, ink, false); }
void LyricsFilled(QPainter& p, const QColor& ink) { Lyrics(p, ink, true); }

void CompactBar(QPainter& p, const QColor& ink) {
  Stroke(p, ink, RoundedRect(QRectF(3, 8, 18, 8), 2.5), 1.7);
  Fill(p, ink, Polyline({{6.5, 10}, {9.8, 12}, {6.5, 14}}, true));
  Stroke(p, ink, Polyline({{12, 12}, {18, 12}}), 1.5);
}

void MainWindow(QPainter& p, const QColor& ink) {
  Stroke(p, ink, RoundedRect(QRectF(3.5, 4.5, 17, 15), 2.2), 1.7);
  Stroke(p, ink, Polyline({{3.5, 9}, {20.5, 9}}), 1.7);
  Stroke(p, ink, Polyline({{8.5, 9}, {8.5, 19.5}}), 1.4);
}

// The arc starts at 60 degrees and sweeps 280 anticlockwise, leaving a gap of 80 degrees on the
// right for the arrowhead.
void Refresh(QPainter& p, const QColor& ink) {
  QPainterPath a;
  a.arcMoveTo(QRectF(5, 5, 14, 14), 60);
  a.arcTo(QRectF(5, 5, 14, 14), 60, 280);
  Stroke(p, ink, a, 2.0);
  // Finds the arc's starting point on the radius of 7, about (15.5, 5.9). The angle is negative
  // because y points down here, while Qt's arc angles count anticlockwise.
  const QPointF tip(12 + 7 * qCos(qDegreesToRadians(-60.0)), 12 + 7 * qSin(qDegreesToRadians(-60.0)));
  Fill(p, ink, Polyline({tip + QPointF(-4.2, -1.2), tip + QPointF(1.6, -3.6), tip + QPointF(1.0, 2.6)}, true));
}

void Plus(QPainter& p, const QColor& ink) {
  QPainterPath s;
  s.moveTo(12, 5.5); s.lineTo(12, 18.5);
  s.moveTo(5.5, 12); s.lineTo(18.5, 12);
  Stroke(p, ink, s, 2.2);
}

void PlusCircle(QPainter& p, const QColor& ink) {
  QPainterPath c;
  c.addEllipse(QPointF(12, 12), 8, 8);
  Stroke(p, ink, c, 1.7);
  QPainterPath s;
  s.moveTo(12, 8); s.lineTo(12, 16);
  s.moveTo(8, 12); s.lineTo(16, 12);
  Stroke(p, ink, s, 1.8);
}

void Trash(QPainter& p, const QColor& ink) {
  QPainterPath t;
  t.moveTo(4.5, 7); t.lineTo(19.5, 7);
  t.moveTo(9.5, 7); t.lineTo(9.5, 4.5); t.lineTo(14.5, 4.5); t.lineTo(14.5, 7);
  Stroke(p, ink, t, 1.8);
  // The can tapers by 1.1 units on each side, and the two ribs lean the same way.
  Stroke(p, ink, Polyline({{6.5, 7.5}, {7.6, 19.5}, {16.4, 19.5}, {17.5, 7.5}}), 1.8);
  Stroke(p, ink, Polyline({{10.3, 10.5}, {10.5, 16.5}}), 1.4);
  Stroke(p, ink, Polyline({{13.7, 10.5}, {13.5, 16.5}}), 1.4);
}

void Note(QPainter& p, const QColor& ink) {
  QPainterPath head;
  head.addEllipse(QPointF(8.6, 17.2), 3.6, 2.9);
  Fill(p, ink, head);
  // The stem runs inside the right edge of the head, which reaches to 12.2, so the two join
  // without a gap.
  Stroke(p, ink, Polyline({{11.8, 17}, {11.8, 4.2}}), 1.9);
  QPainterPath flag;
  flag.moveTo(11.8, 4.2);
  flag.cubicTo(14.5, 5.6, 18.4, 6.6, 17.8, 11.2);
  Stroke(p, ink, flag, 1.9);
}

void NoteList(QPainter& p, const QColor& ink) {
  QPainterPath l;
  l.moveTo(3.5, 6); l.lineTo(14, 6);
  l.moveTo(3.5, 11); l.lineTo(14, 11);
  l.moveTo(3.5, 16); l.lineTo(9.5, 16);
  Stroke(p, ink, l, 1.8);
  QPainterPath head;
  head.addEllipse(QPointF(15.2, 17.6), 2.6, 2.1);
  Fill(p, ink, head);
  Stroke(p, ink, Polyline({{17.6, 17.4}, {17.6, 9.5}, {20.5, 10.8}}), 1.6);
}

void Headphones(QPainter& p, const QColor& ink) {
  QPainterPath a;
  a.moveTo(4.5, 15);
  a.lineTo(4.5, 12.5);
  // Starts at the left end of the box, (4.5, 12.5), and passes over the top to (19.5, 12.5), so
  // both straight sides continue it without a corner.
  a.arcTo(QRectF(4.5, 5, 15, 15), 180, -180);
  a.lineTo(19.5, 15);
  Stroke(p, ink, a, 1.8);
  Fill(p, ink, RoundedRect(QRectF(3.5, 13, 4.6, 7), 1.6));
  Fill(p, ink, RoundedRect(QRectF(15.9, 13, 4.6, 7), 1.6));
}

void Download(QPainter& p, const QColor& ink) {
  QPainterPath d;
  d.moveTo(12, 4); d.lineTo(12, 15);
  d.moveTo(7.5, 10.5); d.lineTo(12, 15); d.lineTo(16.5, 10.5);
  d.moveTo(5, 19.3); d.lineTo(19, 19.3);
  Stroke(p, ink, d, 2.0);
}

void Bell(QPainter& p, const QColor& ink) {
  QPainterPath b;
  b.moveTo(6, 16.5);
  b.lineTo(6, 11);
  b.cubicTo(6, 7.2, 8.6, 5, 12, 5);
  b.cubicTo(15.4, 5, 18, 7.2, 18, 11);
  b.lineTo(18, 16.5);
  b.lineTo(19.5, 17.8);
  b.lineTo(4.5, 17.8);
  b.closeSubpath();
  Stroke(p, ink, b, 1.7);
  Stroke(p, ink, Polyline({{10.3, 20.3}, {13.7, 20.3}}), 1.8);
  Stroke(p, ink, Polyline({{12, 3.2}, {12, 5}}), 1.6);
}

void Phone(QPainter& p, const QColor& ink) {
  Stroke(p, ink, RoundedRect(QRectF(7, 3, 10, 18), 2.2), 1.7);
  QPainterPath dot;
  dot.addEllipse(QPointF(12, 17.6), 1.1, 1.1);
  Fill(p, ink, dot);
  Stroke(p, ink, Polyline({{10.5, 5.8}, {13.5, 5.8}}), 1.3);
}

void Clock(QPainter& p, const QColor& ink) {
  QPainterPath c;
  c.addEllipse(QPointF(12, 12), 8, 8);
  Stroke(p, ink, c, 1.8);
  Stroke(p, ink, Polyline({{12, 7.5}, {12, 12}, {15.3, 14}}), 1.8);
}

void Chart(QPainter& p, const QColor& ink) {
  // Top and height of each bar add up to 19.5, the common base line; keep that sum when changing a
  // height.
  Fill(p, ink, RoundedRect(QRectF(4.5, 13, 3.6, 6.5), 0.8));
  Fill(p, ink, RoundedRect(QRectF(10.2, 8.5, 3.6, 11), 0.8));
  Fill(p, ink, RoundedRect(QRectF(15.9, 4.5, 3.6, 15), 0.8));
}

void Cloud(QPainter& p, const QColor& ink) {
  QPainterPath c;
  c.moveTo(7, 18.5);
  c.cubicTo(4.2, 18.5, 2.8, 16.6, 2.8, 14.6);
  c.cubicTo(2.8, 12.4, 4.6, 10.8, 6.8, 10.9);
  c.cubicTo(7.4, 7.6, 10, 5.6, 12.9, 5.6);
  c.cubicTo(16.4, 5.6, 18.9, 8.2, 19, 11.4);
  c.cubicTo(20.6, 11.8, 21.5, 13.4, 21.5, 14.9);
  c.cubicTo(21.5, 17, 19.8, 18.5, 17.8, 18.5);
  // Closing the path draws the flat underside from (17.8, 18.5) back to the start.
  c.closeSubpath();
  Stroke(p, ink, c, 1.7);
}

void Gear(QPainter& p, const QColor& ink) {
  QPainterPath g;
  for (int i = 0; i < 16; ++i) {
    // Points change radius in pairs: 0 and 1 are outer, 2 and 3 inner, and so on, which makes four
    // blunt teeth. The shift of 11.25 degrees puts points 0 and 1 on either side of the
    // horizontal, so the teeth face right, down, left and up.
    const qreal r = (i / 2) % 2 ? 6.4 : 8.6;
    const qreal a = qDegreesToRadians(i * 22.5 - 11.25);
    const QPointF pt(12 + r * qCos(a), 12 + r * qSin(a));
    if (i == 0) g.moveTo(pt); else g.lineTo(pt);
  }
  g.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(QPointF(12, 12), 2.8, 2.8);
  // Subtracting the hole leaves the background visible in the hub.
  Fill(p, ink, g.subtracted(hole));
}

// The chevrons mirror each other about x 12. The box CollapseTab uses relies on their blank left
// margin, so moving them here shifts the arrow on the tab.
void ChevronRight(QPainter& p, const QColor& ink) { Stroke(p, ink, Polyline({{9.5, 6.5}, {15, 12}, {9.5, 17.5}}), 2.2); }
void ChevronLeft(QPainter& p, const QColor& ink) { Stroke(p, ink, Polyline({{14.5, 6.5}, {9, 12}, {14.5, 17.5}}), 2.2); }

}  // namespace glyph
}  // namespace skin
