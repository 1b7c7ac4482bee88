// GDI+ text: families, fonts, string formats, paths of text and measurement. Text is laid out
// at a large reference size and scaled, so that fractional em sizes keep their proportions.

#include <QFontMetricsF>

#include "platform/win/GdiPlus.h"
#include "platform/win/GdiPlusText.h"

namespace Gdiplus {
namespace {

// Turns text into outlines and measurements, and holds the fonts, formats, regions and paths that
// go with it. TextLayout does the work for drawing, path building and measuring alike, so measured
// positions agree with drawn ones. It works with a font of kReferencePixels and multiplies the
// results by m_scale. Text is one line throughout: Origin aligns it within the layout rectangle,
// and nothing wraps or trims it to fit. GraphicsPath gathers text and figures in one QPainterPath,
// which Graphics fills or strokes.
constexpr qreal kReferencePixels = 256.0;

QFont ReferenceFont(const QString& family, INT style) {
  QFont font;
  // An empty family name leaves Qt's default font in place, which is how a Font built without a
  // family still works.
  if (!family.isEmpty()) font.setFamilies({family});
  font.setPixelSize(static_cast<int>(kReferencePixels));
  font.setBold(style & FontStyleBold);
  font.setItalic(style & FontStyleItalic);
  font.setUnderline(style & FontStyleUnderline);
  font.setStrikeOut(style & FontStyleStrikeout);
  // Hinting would fit glyphs to the pixel grid of the reference size, and scaling would carry that
  // distortion into the real size.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// A negative length means the whole text, and a length past the end also gives the whole text.
QString Clipped(const QString& text, INT length) { return length < 0 ? text : text.left(length); }

}  // namespace

// An em size of 16 pixels gives a scale of 16 / 256 = 0.0625, so an advance of 1280 at the
// reference size is reported as 80.
TextLayout::TextLayout(const QString& family, INT style, REAL emPixels)
    : m_font(ReferenceFont(family, style)), m_scale(emPixels / kReferencePixels) {}

qreal TextLayout::Advance(const QString& text) const {
  return QFontMetricsF(m_font).horizontalAdvance(text) * m_scale;
}

qreal TextLayout::LineHeight() const {
  const QFontMetricsF fm(m_font);
  // Ascent plus descent, without the extra leading between lines.
  return (fm.ascent() + fm.descent()) * m_scale;
}

QPainterPath TextLayout::Path(const QString& text, QPointF topLeft) const {
  QPainterPath path;
  // addText places the baseline, so moving down by the ascent puts the top of the line at y = 0.
  path.addText(QPointF(0, QFontMetricsF(m_font).ascent()), m_font, text);
  QTransform place;
  // The call made last acts on the points first, so the outline is scaled and then moved. At scale
  // 0.0625 and left edge 100, reference x 160 lands at 110; in the other order the position would
  // be scaled too.
  place.translate(topLeft.x(), topLeft.y());
  place.scale(m_scale, m_scale);
  return place.map(path);
}

QPointF TextLayout::Origin(const QString& text, const RectF& layout, const StringFormat* format) const {
  QPointF origin(layout.X, layout.Y);
  if (!format) return origin;
  // With layout width 200 and advance 80, 120 is free: centered text moves by 60 and far-aligned
  // text by 120. Text wider than the layout makes this negative, so centered text overhangs both
  // sides equally.
  const qreal free = layout.Width - Advance(text);
  if (format->GetAlignment() == StringAlignmentCenter) origin.rx() += free / 2;
  if (format->GetAlignment() == StringAlignmentFar) origin.rx() += free;
  const qreal freeHeight = layout.Height - LineHeight();
  if (format->GetLineAlignment() == StringAlignmentCenter) origin.ry() += freeHeight / 2;
  if (format->GetLineAlignment() == StringAlignmentFar) origin.ry() += freeHeight;
  return origin;
}

FontFamily::FontFamily(const QString& name, const void*) : m_name(name) {}

const FontFamily* FontFamily::GenericSansSerif() {
  // Built on the first call and shared afterwards, so the default family is read once and callers
  // must not delete the object.
  static const FontFamily family(QFont().defaultFamily());
  return &family;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : m_family(family ? family->Name() : QString()), m_size(emSize), m_style(style), m_unit(unit) {}

Font::Font(const QString& family, REAL emSize, INT style, Unit unit, const void*)
    : m_family(family), m_size(emSize), m_style(style), m_unit(unit) {}

REAL Font::PixelSize() const {
  // Physical units are converted at 96 pixels per inch, so 12 points become 12 * 96 / 72 = 16
  // pixels. Units without a case count as pixels already.
  switch (m_unit) {
    case UnitPoint: return m_size * 96.0f / 72.0f;
    case UnitInch: return m_size * 96.0f;
    case UnitDocument: return m_size * 96.0f / 300.0f;
    case UnitMillimeter: return m_size * 96.0f / 25.4f;
    default: return m_size;
  }
}

Status StringFormat::SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges) {
  // A count of zero may come with a null pointer and clears the stored ranges. The ranges are
  // copied, so the caller's array need not outlive the call.
  if (count < 0 || (count > 0 && !ranges)) return InvalidParameter;
  m_ranges.assign(ranges, ranges + count);
  return Ok;
}

const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat format;
  return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat format(StringFormatFlagsNoClip | StringFormatFlagsLineLimit);
  return &format;
}

Status Region::GetBounds(RectF* rect, const Graphics*) const {
  if (!rect) return InvalidParameter;
  *rect = m_rect;
  return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics*) const {
  if (!rect) return InvalidParameter;
  *rect = Rect(static_cast<INT>(m_rect.X), static_cast<INT>(m_rect.Y), static_cast<INT>(m_rect.Width + 0.5f),
               static_cast<INT>(m_rect.Height + 0.5f));
  return Ok;
}

GraphicsPath::GraphicsPath(FillMode mode) {
  m_path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

Status GraphicsPath::AddString(const QString& text, INT length, const FontFamily* family, INT style,
                               REAL emSize, const PointF& origin, const StringFormat*) {
  // The size is used as pixels, with no unit conversion such as Font::PixelSize does.
  if (!family || emSize <= 0) return InvalidParameter;
  const TextLayout layout(family->Name(), style, emSize);
  m_path.addPath(layout.Path(Clipped(text, length), QPointF(origin.X, origin.Y)));
  return Ok;
}

Status GraphicsPath::AddString(const QString& text, INT length, const FontFamily* family, INT style,
                               REAL emSize, const RectF& layoutRect, const StringFormat* format) {
  if (!family || emSize <= 0) return InvalidParameter;
  const TextLayout layout(family->Name(), style, emSize);
  const QString shown = Clipped(text, length);
  m_path.addPath(layout.Path(shown, layout.Origin(shown, layoutRect, format)));
  return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& rect) {
  m_path.addRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
  return Ok;
}

Status GraphicsPath::AddEllipse(const RectF& rect) {
  m_path.addEllipse(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
  return Ok;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  // Without a starting point, QPainterPath would begin at (0, 0) and draw a stray line from there.
  if (m_path.elementCount() == 0) m_path.moveTo(x1, y1);
  // Joins the new line to the end of the previous one: (0, 0)-(10, 0) followed by (10, 5)-(0, 5)
  // gains an edge from (10, 0) to (10, 5).
  m_path.lineTo(x1, y1);
  m_path.lineTo(x2, y2);
  return Ok;
}

Status GraphicsPath::CloseFigure() {
  m_path.closeSubpath();
  return Ok;
}

Status GraphicsPath::Reset() {
  // A new QPainterPath also returns to odd-even filling, whatever mode the constructor was given.
  m_path = QPainterPath();
  return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds) const {
  if (!bounds) return InvalidParameter;
  // The box encloses the bare outline; the width of a pen that strokes it later is not included.
  const QRectF box = m_path.boundingRect();
  *bounds = RectF(static_cast<REAL>(box.x()), static_cast<REAL>(box.y()), static_cast<REAL>(box.width()),
                  static_cast<REAL>(box.height()));
  return Ok;
}

Status Graphics::MeasureString(const QString& text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* codepointsFitted,
                               INT* linesFilled) const {
  if (!font || !bounds) return InvalidParameter;
  const QString shown = Clipped(text, length);
  const TextLayout measure(font->Family(), font->GetStyle(), font->PixelSize());
  const QPointF origin = measure.Origin(shown, layout, format);
  *bounds = RectF(static_cast<REAL>(origin.x()), static_cast<REAL>(origin.y()),
                  static_cast<REAL>(measure.Advance(shown)), static_cast<REAL>(measure.LineHeight()));
  // The full length is reported even if the text is wider than the layout. The count is in UTF-16
  // units, so a character outside the basic plane counts as two.
  if (codepointsFitted) *codepointsFitted = static_cast<INT>(shown.size());
  if (linesFilled) *linesFilled = 1;
  return Ok;
}

Status Graphics::MeasureCharacterRanges(const QString& text, INT length, const Font* font, const RectF& layout,
                                        const StringFormat* format, INT regionCount, Region* regions) const {
  if (!font || !format || (regionCount > 0 && !regions)) return InvalidParameter;
  const std::vector<CharacterRange>& ranges = format->Ranges();
  // There must be a region for each stored range; surplus regions are left untouched.
  if (regionCount < static_cast<INT>(ranges.size())) return InvalidParameter;
  const QString shown = Clipped(text, length);
  const TextLayout measure(font->Family(), font->GetStyle(), font->PixelSize());
  const QPointF origin = measure.Origin(shown, layout, format);
  const bool trailing = format->GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces;
  for (size_t i = 0; i < ranges.size(); ++i) {
    const CharacterRange& range = ranges[i];
    // The ranges are checked one at a time, so a bad one ends the call with the regions before it
    // already set.
    if (range.First < 0 || range.Length < 0 || range.First + range.Length > shown.size()) return InvalidParameter;
    // Trimming applies just to a range that reaches the end of the text. In "ab  " the range 0 to
    // 4 measures as "ab", while "a b" keeps its inner space; a range of nothing but final spaces
    // gets width 0.
    QString part = shown.mid(range.First, range.Length);
    // Spaces at the end of the line count only when the format asks for them.
    if (!trailing && range.First + range.Length == shown.size()) {
      while (part.endsWith(QLatin1Char(' '))) part.chop(1);
    }
    // The range starts where the text before it ends, so for First = 2 in "Hello" the offset is
    // the width of "He".
    const qreal x = origin.x() + measure.Advance(shown.left(range.First));
    regions[i].SetRect(RectF(static_cast<REAL>(x), static_cast<REAL>(origin.y()),
                             static_cast<REAL>(measure.Advance(part)), static_cast<REAL>(measure.LineHeight())));
  }
  return Ok;
}

}  // namespace Gdiplus
