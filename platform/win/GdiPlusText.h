#pragma once
// Inside the painting layer: one line of GDI+ text laid out in a family, style and em size in
// pixels. Not for code outside platform/win.

#include <QFont>
#include <QPainterPath>

#include "platform/win/GdiPlus.h"

namespace Gdiplus {

class TextLayout {
 public:
  TextLayout(const QString& family, INT style, REAL emPixels);
  qreal Advance(const QString& text) const;
  qreal LineHeight() const;
  // The outline of the text with the top of its line at `topLeft`.
  QPainterPath Path(const QString& text, QPointF topLeft) const;
  // Where a line starts in a layout rectangle by the format's alignments.
  QPointF Origin(const QString& text, const RectF& layout, const StringFormat* format) const;

 private:
  QFont m_font;
  qreal m_scale;
};

}  // namespace Gdiplus
