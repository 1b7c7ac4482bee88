// Shapes and text drawn with the context's pen, brush and font through QPainter.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <optional>
#include <cstdlib>

#include "platform/win/DcState.h"
#include "platform/win/FontFamilyNames.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"

namespace win::gdi {
namespace {

// Stock DC_PEN takes its colour from the context, but its width and style still come from the pen
// object. No pen object, or PS_NULL, gives NoPen, so shapes are only filled.
QPen PenOf(HDC dc) {
  const DcAttributes& a = StateOf(dc).attributes;
  if (!a.penObject || a.penObject->logPen.lopnStyle == PS_NULL) return QPen(Qt::NoPen);
  const COLORREF color = a.pen == GetStockObject(DC_PEN) ? a.dcPenColor : a.penObject->logPen.lopnColor;
  QPen pen(ToQColor(color));
  pen.setWidth(std::max<int>(1, a.penObject->logPen.lopnWidth.x));
  // Widths 0 and 1 both become a cosmetic one-pixel pen, which a scaled painter does not thicken;
  // a wider pen scales with the drawing.
  pen.setCosmetic(a.penObject->logPen.lopnWidth.x <= 1);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (a.penObject->logPen.lopnStyle) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  // R2_BLACK and R2_WHITE do not depend on what is already drawn, so they only replace the pen's
  // colour. The modes that combine with the destination are set by ApplyRop2.
  if (a.rop2 == R2_BLACK) pen.setColor(Qt::black);
  if (a.rop2 == R2_WHITE) pen.setColor(Qt::white);
  return pen;
}

// Follows the same pattern as PenOf: DC_BRUSH takes its colour from the context, any other brush
// from its LOGBRUSH. A missing brush, BS_NULL and a pattern brush without an image all leave the
// shape unfilled.
QBrush BrushOf(HDC dc) {
  const DcAttributes& a = StateOf(dc).attributes;
  if (!a.brushObject) return QBrush(Qt::NoBrush);
  const LOGBRUSH& lb = a.brushObject->logBrush;
  const COLORREF color = a.brush == GetStockObject(DC_BRUSH) ? a.dcBrushColor : lb.lbColor;
  switch (lb.lbStyle) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_PATTERN:
      return a.brushObject->pattern ? QBrush(OpaqueImage(*a.brushObject->pattern))
                                    : QBrush(Qt::NoBrush);
    case BS_HATCHED: {
      static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      // The table is indexed by lbHatch, so its order must match the hatch numbers 0 to 5; a
      // higher number falls back to a solid fill.
      const Qt::BrushStyle style = lb.lbHatch < 6 ? kHatch[lb.lbHatch] : Qt::SolidPattern;
      return QBrush(ToQColor(color), style);
    }
    default: return QBrush(ToQColor(color));
  }
}

// Needs an active painter, since the mode is painter state. Drawing the same shape twice with
// R2_XORPEN restores the pixels; modes not listed paint over normally.
void ApplyRop2(HDC dc, QPainter* painter) {
  switch (StateOf(dc).attributes.rop2) {
    case R2_XORPEN: painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOT: painter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    default: break;
  }
}

// Win32's shapes cover left..right-1 and top..bottom-1.
QRect ShapeRect(int left, int top, int right, int bottom) {
  // The corners may come in either order: left 20, right 10 gives the same pixels 10..19 as 10,
  // 20. QRect's two-point constructor includes its second corner, hence the - 1; left equal to
  // right gives width 0.
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// The shared frame of the shape functions. `draw` runs before this returns, so the callers'
// lambdas may capture their arguments by reference. FALSE means a null context only.
template <class Draw>
BOOL WithPenAndBrush(HDC dc, Draw draw) {
  if (!dc) return FALSE;
  ScopedPainter scoped(dc);
  QPainter* painter = scoped.painter();
  if (!painter) return TRUE;  // a context that draws nowhere
  painter->setPen(PenOf(dc));
  painter->setBrush(BrushOf(dc));
  ApplyRop2(dc, painter);
  draw(*painter);
  return TRUE;
}

// DT_CENTER wins over DT_RIGHT. Vertical alignment counts for single-line text only; anything else
// starts at the top. Unless DT_NOPREFIX is given, '&' is hidden and marks the mnemonic, which
// DrawText and Elided must allow for when they measure.
int QtTextFlags(UINT format) {
  int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  return flags;
}

// What Elided made, by font, text, width and the rest of the format: a list lays out the same
// cells again at each scroll by a few rows and at each change of its selection, and eliding
// lays a text out in full.
struct ElisionKey {
  QFont font;
  QString text;
  UINT format;
  int width;
  int flags;
  bool operator==(const ElisionKey& other) const {
    return width == other.width && format == other.format && flags == other.flags && text == other.text &&
           font == other.font;
  }
};
// Hashes the same fields as operator== compares; a field added to one belongs in the other too, or
// equal keys may miss each other or different ones be confused.
size_t qHash(const ElisionKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.font, key.text, key.format, key.width, key.flags);
}
// Bound on the entries kept for each thread; Elided empties the whole table on reaching it instead
// of tracking which entries are old.
constexpr qsizetype kElisionsKept = 4096;

// Text without an ellipsis flag is returned as it is and never enters the table. When several
// flags are set, DT_PATH_ELLIPSIS wins and the cut is made in the middle.
QString Elided(const QFont& font, const QFontMetrics& fm, const QString& text, UINT format, int width, int flags) {
  Qt::TextElideMode mode = Qt::ElideNone;
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) mode = Qt::ElideRight;
  if (format & DT_PATH_ELLIPSIS) mode = Qt::ElideMiddle;
  if (mode == Qt::ElideNone) return text;
  // One table per thread, so lookups need no lock.
  thread_local QHash<ElisionKey, QString> made;
  ElisionKey key{font, text, format, width, flags};
  if (const auto found = made.constFind(key); found != made.cend()) return *found;
  // Only the mnemonic flag matters to eliding: with it, the '&' that will not be drawn is not
  // counted in the width.
  const int lineFlags = flags & Qt::TextShowMnemonic;
  QString shown;
  if (format & DT_SINGLELINE) {
    shown = fm.elidedText(text, mode, width, lineFlags);
  } else {
    // Each line is cut to the full width on its own, so a long line does not cost its neighbours
    // any text.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = fm.elidedText(line, mode, width, lineFlags);
    shown = lines.join(QLatin1Char('\n'));
  }
  if (made.size() >= kElisionsKept) made.clear();
  made.insert(std::move(key), shown);
  return shown;
}

}  // namespace
}  // namespace win::gdi

using namespace win::gdi;

// drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so the size is
// reduced by one. Rectangle(0, 0, 10, 10) passes a width of 9 and the outline covers pixels 0 to
// 9.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return WithPenAndBrush(dc, [&](QPainter& p) { p.drawRect(ShapeRect(left, top, right, bottom).adjusted(0, 0, -1, -1)); });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return WithPenAndBrush(dc, [&](QPainter& p) { p.drawEllipse(ShapeRect(left, top, right, bottom).adjusted(0, 0, -1, -1)); });
}

// The corner arguments are the width and height of an ellipse, while Qt wants radii: 8 by 8
// becomes 4.0 and 4.0.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return WithPenAndBrush(dc, [&](QPainter& p) {
    p.drawRoundedRect(ShapeRect(left, top, right, bottom).adjusted(0, 0, -1, -1), width / 2.0, height / 2.0);
  });
}

// Draws nothing: it sets the point where the next LineTo starts and hands back the old one through
// `old`, if given.
BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  POINT& position = StateOf(dc).attributes.position;
  if (old) *old = position;
  position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!dc) return FALSE;
  const POINT from = StateOf(dc).attributes.position;
  // The position moves before any drawing, so it is right for the next LineTo even when the line
  // is empty or the context draws nowhere.
  StateOf(dc).attributes.position = POINT{x, y};
  const int dx = x - from.x;
  const int dy = y - from.y;
  // The line stops one step short along its longer axis. From (0, 0) to (10, 4) there are 10
  // steps, the end is (9, 3.6), and it rounds to (9, 4). With one step, the end falls on the start
  // and a single point is drawn. Zero steps must return first, as the division would fail.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return TRUE;
  // The end point is not part of the line.
  const QPointF end(from.x + static_cast<double>(dx) * (steps - 1) / steps,
                    from.y + static_cast<double>(dy) * (steps - 1) / steps);
  return WithPenAndBrush(dc, [&](QPainter& p) { p.drawLine(QPoint(from.x, from.y), end.toPoint()); });
}

// Uses only the points given: the current position is neither read nor moved, and unlike LineTo
// the last point is passed to Qt unshortened.
BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return WithPenAndBrush(dc, [&](QPainter& p) {
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    p.drawPolyline(polygon);
  });
}

// Joins the last point to the first and fills with the brush; where edges cross, Qt's default
// odd-even rule decides what is inside.
BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return WithPenAndBrush(dc, [&](QPainter& p) {
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    p.drawPolygon(polygon);
  });
}

// With DT_CALCRECT it only measures and resizes `rect`; otherwise it draws. Both return a height.
// A negative count means the whole text.
int DrawText(HDC dc, const QString& text, int count, RECT* rect, UINT format) {
  if (!dc || !rect) return 0;
  const QString whole = count < 0 ? text : text.left(count);
  const QFont font = FontOf(dc);
  const QFontMetrics fm(font);
  const int flags = QtTextFlags(format);
  const QRect box = ToQRect(*rect);
  // Elided before the branch, so that measuring and drawing work on the same string.
  const QString shown = Elided(font, fm, whole, format, box.width(), flags);
  if (format & DT_CALCRECT) {
    const QRect bounds = fm.boundingRect(box, flags, shown);
    const int height = (format & DT_SINGLELINE) ? fm.height() : bounds.height();
    if ((format & DT_SINGLELINE) || !(format & DT_WORDBREAK)) {
      // The widest line as GetTextExtentPoint32 measures it ('&' of a mnemonic not counted).
      int widest = 0;
      QString plain = shown;
      // A doubled '&' stands for a real one, so it is parked as \x01 while the single ones are
      // removed: "A&&B &C" is measured as "A&B C".
      if (!(format & DT_NOPREFIX)) plain.replace(QLatin1String("&&"), QLatin1String("\x01")).remove('&').replace('\x01', '&');
      for (const QString& line : (format & DT_SINGLELINE) ? QStringList{plain} : plain.split('\n')) {
        widest = std::max(widest, fm.horizontalAdvance(line));
      }
      rect->right = rect->left + widest;
    } else {
      // Wrapped text keeps the width it was given; the rectangle grows only when something, such
      // as a long word, does not fit.
      rect->right = rect->left + std::max(box.width(), bounds.width());
    }
    rect->bottom = rect->top + height;
    return height;
  }
  // Opaque text has its bounds filled first; otherwise the layout that draws the text gives
  // them (a list lays out each of its cells in every paint: one layout less for each).
  const bool opaque = BkModeOf(dc) == OPAQUE;
  std::optional<QRect> bounds;
  if (opaque) bounds = fm.boundingRect(box, flags, shown);
  {
    ScopedPainter scoped(dc);
    if (QPainter* painter = scoped.painter()) {
      // Intersecting keeps a clip the painter already has; replacing it would let text out of that
      // area.
      if (!(format & DT_NOCLIP)) painter->setClipRect(box, Qt::IntersectClip);
      // Must come before drawText, or the background would cover the text.
      if (opaque) painter->fillRect(*bounds, ToQColor(BkColorOf(dc)));
      painter->setFont(font);
      painter->setPen(ToQColor(TextColorOf(dc)));
      QRect drawn;
      painter->drawText(box, flags, shown, &drawn);
      if (!bounds) bounds = drawn;
    }
  }
  // Still unset only when the text is transparent and there was no painter; the caller gets a
  // height even so.
  if (!bounds) bounds = fm.boundingRect(box, flags, shown);
  // For centred or bottom text the result runs from the top of the box to the bottom of the text.
  // In a box at top 10, height 20, text 12 high starts at 14, its bottom() is 25, and 25 + 1 - 10
  // gives 16.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return bounds->bottom() + 1 - box.top();
  return (format & DT_SINGLELINE) ? fm.height() : bounds->height();
}

BOOL TextOut(HDC dc, int x, int y, const QString& text, int count) {
  if (!dc) return FALSE;
  const QString shown = count < 0 ? text : text.left(count);
  const QFont font = FontOf(dc);
  const QFontMetrics fm(font);
  const UINT align = StateOf(dc).attributes.textAlign;
  const int width = fm.horizontalAdvance(shown);
  int left = x;
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider value
  // is compared in full first; a plain bit test would take right-aligned text for centred.
  if ((align & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if (align & TA_RIGHT) {
    left = x - width;
  }
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - fm.ascent();
  } else if (align & TA_BOTTOM) {
    top = y - fm.height();
  }
  ScopedPainter scoped(dc);
  QPainter* painter = scoped.painter();
  if (!painter) return TRUE;
  if (BkModeOf(dc) == OPAQUE) painter->fillRect(QRect(left, top, width, fm.height()), ToQColor(BkColorOf(dc)));
  painter->setFont(font);
  painter->setPen(ToQColor(TextColorOf(dc)));
  // drawText at a point expects the baseline, while `top` is the upper edge of the line, hence the
  // ascent.
  painter->drawText(QPoint(left, top + fm.ascent()), shown);
  return TRUE;
}

// Measures the text as one line with '&' counted as a character, as TextOut draws it. Empty text
// still has the font's height.
BOOL GetTextExtentPoint32(HDC dc, const QString& text, int count, SIZE* size) {
  if (!dc || !size) return FALSE;
  const QFontMetrics fm(FontOf(dc));
  const QString measured = count < 0 ? text : text.left(count);
  *size = SIZE{fm.horizontalAdvance(measured), fm.height()};
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  if (!dc || !metrics) return FALSE;
  *metrics = MetricsOf(FontOf(dc));
  return TRUE;
}

int GetTextFace(HDC dc, int count, QString* face) {
  if (!dc) return 0;
  // As Win32 names it: the family the font was realised in, under the name the enumeration gives
  // it. A face the system lacks is substituted as a system in the player's language substitutes
  // it: by the family that draws its (simplified-Chinese) text.
  const QFont font = FontOf(dc);
  QString realised = QFontInfo(font).family();
  if (!QFontDatabase::hasFamily(font.family())) {
    // If no font for Chinese text can be had, the family QFontInfo reported stays.
    const QRawFont chinese = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (chinese.isValid()) realised = chinese.familyName();
  }
  const QString family = ChineseFamilyName(realised);
  // `count` includes room for a terminator, as does the result, which tells the full length even
  // when the name is cut: for a 6-character name, count 4 stores 3 characters and returns 7.
  if (face) *face = count > 0 ? family.left(count - 1) : family;
  return static_cast<int>(family.size()) + 1;
}
