// GDI+ drawing on device contexts and images.

#include <QPainter>
#include <algorithm>

#include "platform/win/DcState.h"
#include "platform/win/GdiPlus.h"
#include "platform/win/GdiPlusText.h"

namespace Gdiplus {
namespace {

// Draws GDI+ shapes, paths, images and text through a QPainter, on an image's pixels or on a
// device context. Drawing methods check their arguments, then hand a lambda to Paint, which opens
// a painter, applies the stored smoothing, interpolation, text, compositing and clip settings, and
// runs it. The setters store state, so a change affects later calls. The DrawImage overloads end
// in the one taking a RectF and a source rectangle, which crops the pixels and applies a color
// matrix; a matrix that just scales alpha becomes painter opacity instead. DrawString fills the
// outline that TextLayout builds.
bool OnlyScalesAlpha(const ColorMatrix& m, qreal* alpha) {
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 5; ++col) {
      if (row == 3 && col == 3) continue;
      if (m.m[row][col] != (row == col ? 1.0f : 0.0f)) return false;
    }
  }
  *alpha = m.m[3][3];
  return true;
}

// Every pixel (red, green, blue, alpha, 1) times the matrix, on straight (not premultiplied)
// values.
QImage Transformed(const QImage& source, const ColorMatrix& m) {
  // Plain ARGB32 undoes the premultiplication, so the matrix sees the real color of a
  // half-transparent pixel. The result is a separate image, and the source keeps its pixels.
  QImage out = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const qreal in[5] = {qRed(row[x]) / 255.0, qGreen(row[x]) / 255.0, qBlue(row[x]) / 255.0,
                           qAlpha(row[x]) / 255.0, 1.0};
      int channel[4];
      for (int c = 0; c < 4; ++c) {
        qreal v = 0;
        // Rows are inputs and columns are outputs. The fifth input is the constant 1, so row 4
        // adds an offset: with an otherwise identity matrix and m[4][0] = 0.2, a red of 100
        // becomes 151.
        for (int k = 0; k < 5; ++k) v += in[k] * m.m[k][c];
        // Adding 0.5 before the cast rounds to the nearest step, and the clamp catches sums
        // outside 0 to 1, such as 1.2, which would give 306.
        channel[c] = std::clamp(static_cast<int>(v * 255.0 + 0.5), 0, 255);
      }
      row[x] = qRgba(channel[0], channel[1], channel[2], channel[3]);
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

Graphics::Graphics(HDC dc) : m_dc(dc) {
  if (!dc) m_status = InvalidParameter;
}

Graphics::Graphics(Image* image) : m_image(image) {
  // Paint goes back to the image through this pointer on each call, so the image has to stay alive
  // while drawing goes on.
  if (!image || image->Pixels().isNull()) m_status = InvalidParameter;
}

// Runs one drawing operation with the stored settings applied first, so a lambda can still
// override them, as Clear does. An image target takes precedence over a device context. A context
// that yields no painter draws nothing and still returns Ok.
template <class Draw>
Status Graphics::Paint(Draw draw) {
  const auto setUp = [this](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, m_smoothing == SmoothingModeAntiAlias ||
                                                m_smoothing == SmoothingModeHighQuality ||
                                                m_smoothing == SmoothingModeAntiAlias8x8);
    // Any mode other than nearest neighbor gets the same smooth filter; the finer modes are not
    // told apart.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_interpolation != InterpolationModeNearestNeighbor);
    p.setRenderHint(QPainter::TextAntialiasing, m_textHint != TextRenderingHintSingleBitPerPixel &&
                                                    m_textHint != TextRenderingHintSingleBitPerPixelGridFit);
    p.setCompositionMode(m_compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                    : QPainter::CompositionMode_SourceOver);
    // A painter that already has a clip keeps it: m_clip can then narrow the drawable area but not
    // widen it.
    if (m_clip) p.setClipRect(*m_clip, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  };
  if (m_image) {
    QPainter painter(&m_image->Pixels());
    if (!painter.isActive()) return WrongState;
    setUp(painter);
    draw(painter);
    return Ok;
  }
  if (!m_dc) return InvalidParameter;
  win::gdi::ScopedPainter scoped(m_dc);
  if (QPainter* painter = scoped.painter()) {
    setUp(*painter);
    draw(*painter);
  }
  return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  m_smoothing = mode;
  return Ok;
}
Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  m_interpolation = mode;
  return Ok;
}
Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  m_textHint = hint;
  return Ok;
}
Status Graphics::SetCompositingMode(CompositingMode mode) {
  m_compositing = mode;
  return Ok;
}
Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
  const QRect wanted(rect.X, rect.Y, rect.Width, rect.Height);
  // Intersecting when no clip is set gives the wanted rectangle itself, since no clip means
  // everything. Clip (0, 0, 100, 100) intersected with (50, 50, 100, 100) leaves (50, 50, 50, 50).
  // Other combine modes leave the clip as it was.
  if (mode == CombineModeReplace) m_clip = wanted;
  else if (mode == CombineModeIntersect) m_clip = m_clip ? (*m_clip & wanted) : wanted;
  else return NotImplemented;
  return Ok;
}
Status Graphics::ResetClip() {
  m_clip.reset();
  return Ok;
}
// Coordinates are passed to the painter unscaled, so just the two units treated as pixels are
// accepted.
Status Graphics::SetPageUnit(Unit unit) { return unit == UnitPixel || unit == UnitDisplay ? Ok : NotImplemented; }

Status Graphics::Clear(const Color& color) {
  return Paint([&](QPainter& p) {
    // Overrides the mode set by Paint, so that a transparent color replaces the old pixels instead
    // of blending into them. The clip stays in force and limits what is cleared.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The rectangle below is in device pixels; a transform left on the painter would shift or
    // scale it.
    p.resetTransform();
    p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), QColor::fromRgba(color.GetValue()));
  });
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!brush) return InvalidParameter;
  return Paint([&](QPainter& p) { p.fillRect(QRectF(x, y, width, height), brush->ToQBrush()); });
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!pen) return InvalidParameter;
  return Paint([&](QPainter& p) {
    p.setPen(pen->ToQPen());
    // drawRect also fills with the painter's current brush, so the brush is switched off to leave
    // the outline alone.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(x, y, width, height));
  });
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!pen) return InvalidParameter;
  return Paint([&](QPainter& p) {
    p.setPen(pen->ToQPen());
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  });
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!brush) return InvalidParameter;
  return Paint([&](QPainter& p) {
    // Without this the painter's current pen would draw an outline around the filled ellipse.
    p.setPen(Qt::NoPen);
    p.setBrush(brush->ToQBrush());
    p.drawEllipse(QRectF(x, y, width, height));
  });
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!brush || !path) return InvalidParameter;
  return Paint([&](QPainter& p) { p.fillPath(path->Path(), brush->ToQBrush()); });
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!pen || !path) return InvalidParameter;
  return Paint([&](QPainter& p) { p.strokePath(path->Path(), pen->ToQPen()); });
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit, const ImageAttributes* attributes) {
  if (!image || image->GetLastStatus() != Ok) return InvalidParameter;
  const QRectF from(srcX, srcY, srcWidth, srcHeight);
  // Returning here also keeps the divisions by width and height below away from zero. A negative
  // destination size passes and gives a negative scale.
  if (from.isEmpty() || dest.Width == 0 || dest.Height == 0) return Ok;
  // A source rectangle reaching past the image keeps its scale: only the part inside the image
  // is drawn, where the mapping of the whole rectangle puts it.
  const qreal scaleX = dest.Width / from.width(), scaleY = dest.Height / from.height();
  // Widened to whole pixels first, so a fractional source edge still includes the pixel it
  // touches.
  QRect part = from.toAlignedRect() & image->Pixels().rect();
  if (m_clip) {
    // Only what lands in the clip is copied, with a margin for the smoothing's neighbours.
    const QRectF clipped((m_clip->x() - dest.X) / scaleX + from.x(), (m_clip->y() - dest.Y) / scaleY + from.y(),
                         m_clip->width() / scaleX, m_clip->height() / scaleY);
    // Maps the clip back into source pixels. With scale 2 and both origins at 0, clip (100, 0, 50,
    // 50) becomes (50, 0, 25, 25), then (48, -2, 29, 29) with the margin. A negative scale yields
    // a negative size, which normalized() turns round before the intersection.
    part &= clipped.normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
  }
  if (part.isEmpty()) return Ok;
  // Source (-10, 0, 40, 20) drawn to (0, 0, 80, 40) has scale 2. In a large enough image the part
  // is (0, 0, 30, 20), so the target starts at x = 20 and is 60 wide.
  const QRectF target(dest.X + (part.x() - from.x()) * scaleX, dest.Y + (part.y() - from.y()) * scaleY,
                      part.width() * scaleX, part.height() * scaleY);
  QImage pixels = image->Pixels().copy(part);
  qreal opacity = 1.0;
  if (const ColorMatrix* matrix = attributes ? attributes->Matrix() : nullptr) {
    // When the matrix just scales alpha, opacity receives that factor and the per-pixel pass is
    // skipped. Otherwise opacity stays 1.0, because Transformed has already put the alpha into the
    // pixels.
    if (!OnlyScalesAlpha(*matrix, &opacity)) pixels = Transformed(pixels, *matrix);
  }
  return Paint([&](QPainter& p) {
    p.setOpacity(std::clamp(opacity, 0.0, 1.0));
    p.drawImage(target, pixels);
  });
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit unit, const ImageAttributes* attributes) {
  return DrawImage(image,
                   RectF(static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y), static_cast<REAL>(dest.Width),
                         static_cast<REAL>(dest.Height)),
                   static_cast<REAL>(srcX), static_cast<REAL>(srcY), static_cast<REAL>(srcWidth),
                   static_cast<REAL>(srcHeight), unit, attributes);
}

Status Graphics::DrawImage(Image* image, const RectF& dest) {
  // Checked here as well, because the image's size is read before the main overload can test the
  // pointer.
  if (!image) return InvalidParameter;
  return DrawImage(image, dest, 0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()),
                   UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& dest) {
  return DrawImage(image, RectF(static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y), static_cast<REAL>(dest.Width),
                                static_cast<REAL>(dest.Height)));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, Rect(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image) return InvalidParameter;
  return DrawImage(image, RectF(x, y, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight())));
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit unit) {
  // The destination takes the size of the source rectangle, so the pixels are drawn unscaled.
  return DrawImage(image, RectF(x, y, srcWidth, srcHeight), srcX, srcY, srcWidth, srcHeight, unit);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(srcX),
                   static_cast<REAL>(srcY), static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight), unit);
}

Status Graphics::DrawString(const QString& text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (!font || !brush) return InvalidParameter;
  const QString shown = length < 0 ? text : text.left(length);
  const TextLayout line(font->Family(), font->GetStyle(), font->PixelSize());
  const QPainterPath path = line.Path(shown, line.Origin(shown, layout, format));
  return Paint([&](QPainter& p) {
    // The text is filled as a path, which obeys Antialiasing and not TextAntialiasing. Copying the
    // flag lets the text hint decide, whatever the smoothing mode says.
    p.setRenderHint(QPainter::Antialiasing, p.testRenderHint(QPainter::TextAntialiasing));
    p.fillPath(path, brush->ToQBrush());
  });
}

Status Graphics::DrawString(const QString& text, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
  // The zero-sized layout does no harm: without a format, Origin returns the rectangle's corner
  // and ignores its size.
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

}  // namespace Gdiplus
