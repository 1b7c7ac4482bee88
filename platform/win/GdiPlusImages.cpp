// GDI+ images, brushes, pens and image attributes.

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

#include "platform/win/GdiObjects.h"
#include "platform/win/GdiPlus.h"

namespace Gdiplus {

// Provides the bitmaps, brushes, pens and color matrix settings that GDI+ drawing uses. Bitmaps
// come from a file, a size or a GDI bitmap and hold premultiplied ARGB pixels; their constructors
// report failure through m_status, so callers check that before use. Brushes and pens keep plain
// settings until ToQBrush or ToQPen builds the Qt object. Startup hands out a fixed nonzero token,
// and shutdown has nothing to release.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*) {
  if (token) *token = 1;
  return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

void Image::LoadFile(const QString& path) {
  // A missing file and an undecodable one would both give a null QImage, so the file is tested
  // first to tell the two errors apart.
  if (!QFileInfo(path).isFile()) {
    m_status = FileNotFound;
    return;
  }
  const QImage loaded(path);
  if (loaded.isNull()) {
    m_status = UnknownImageFormat;
    return;
  }
  // Records whether the loaded picture had alpha; the pixels themselves are stored in one format
  // either way.
  m_format = loaded.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  m_image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Returns an object even when loading fails, with the error in its status. The caller owns it.
Image* Image::FromFile(const QString& path, BOOL) { return new Bitmap(path); }

Bitmap::Bitmap(const QString& path, BOOL) { LoadFile(path); }

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  m_format = format;
  if (width <= 0 || height <= 0) {
    m_status = InvalidParameter;
    return;
  }
  m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  // QImage signals a failed allocation by being null.
  if (m_image.isNull()) {
    m_status = OutOfMemory;
    return;
  }
  // A new QImage has undefined contents; zero makes each pixel fully transparent.
  m_image.fill(0);
}

Bitmap::Bitmap(HBITMAP bitmap, void*) {
  auto object = win::gdi::Find<win::gdi::BitmapObject>(bitmap);
  if (!object) {
    m_status = InvalidParameter;
    return;
  }
  // Reported as a format without alpha, though the pixels are kept as premultiplied ARGB like
  // those of other images.
  m_format = PixelFormat32bppRGB;
  m_image = win::gdi::OpaqueImage(*object).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Bitmap* Bitmap::FromFile(const QString& path, BOOL useEmbeddedColorManagement) {
  return new Bitmap(path, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, void* palette) { return new Bitmap(bitmap, palette); }

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  // valid() is also false for an image without pixels. The stored value is premultiplied and gets
  // converted back: red 128 at alpha 128 reads as red 255.
  if (!color || !m_image.valid(x, y)) return InvalidParameter;
  *color = Color(static_cast<ARGB>(qUnpremultiply(m_image.pixel(x, y))));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (!m_image.valid(x, y)) return InvalidParameter;
  // Premultiplying rounds, so a color with low alpha may read back slightly changed, and at alpha
  // 0 the color is lost.
  m_image.setPixel(x, y, qPremultiply(color.GetValue()));
  return Ok;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const {
  if (!bitmap || m_image.isNull()) return InvalidParameter;
  auto object = win::gdi::MakeBitmap(m_image.width(), m_image.height(), 32);
  if (!object) return OutOfMemory;
  // The background goes in first, so it shows through wherever the image drawn over it is
  // transparent.
  object->image.fill(QColor::fromRgba(background.GetValue()));
  QPainter painter(&object->image);
  painter.drawImage(0, 0, m_image);
  // Ends painting before the bitmap is registered, so no painter is still active on an image
  // others can reach.
  painter.end();
  *bitmap = static_cast<HBITMAP>(win::gdi::AddObject(object));
  return Ok;
}

QBrush SolidBrush::ToQBrush() const { return QBrush(QColor::fromRgba(m_color.GetValue())); }

namespace {

PointF EndOf(const RectF& r, LinearGradientMode mode, bool start) {
  switch (mode) {
    case LinearGradientModeHorizontal: return start ? PointF(r.X, r.Y) : PointF(r.X + r.Width, r.Y);
    case LinearGradientModeVertical: return start ? PointF(r.X, r.Y) : PointF(r.X, r.Y + r.Height);
    case LinearGradientModeForwardDiagonal: return start ? PointF(r.X, r.Y) : PointF(r.X + r.Width, r.Y + r.Height);
    // The remaining diagonal runs from top right to bottom left: for (0, 0, 100, 50) it starts at
    // (100, 0) and ends at (0, 50).
    default: return start ? PointF(r.X + r.Width, r.Y) : PointF(r.X, r.Y + r.Height);
  }
}

RectF ToRectF(const Rect& r) {
  return RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width), static_cast<REAL>(r.Height));
}

}  // namespace

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& first, const Color& second,
                                         LinearGradientMode mode)
    : m_from(EndOf(rect, mode, true)), m_to(EndOf(rect, mode, false)), m_first(first), m_second(second) {}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& first, const Color& second,
                                         LinearGradientMode mode)
    : LinearGradientBrush(ToRectF(rect), first, second, mode) {}

LinearGradientBrush::LinearGradientBrush(const PointF& from, const PointF& to, const Color& first,
                                         const Color& second)
    : m_from(from), m_to(to), m_first(first), m_second(second) {}

QBrush LinearGradientBrush::ToQBrush() const {
  QLinearGradient gradient(QPointF(m_from.X, m_from.Y), QPointF(m_to.X, m_to.Y));
  gradient.setColorAt(0.0, QColor::fromRgba(m_first.GetValue()));
  gradient.setColorAt(1.0, QColor::fromRgba(m_second.GetValue()));
  // Decides the color beyond the two end points. Wrap modes other than tile and clamp mirror the
  // gradient.
  gradient.setSpread(m_wrap == WrapModeTile ? QGradient::RepeatSpread
                     : m_wrap == WrapModeClamp ? QGradient::PadSpread
                                               : QGradient::ReflectSpread);
  return QBrush(gradient);
}

QPen Pen::ToQPen() const {
  QPen pen(QColor::fromRgba(m_color.GetValue()));
  pen.setWidthF(m_width > 0 ? m_width : 1.0);
  // A width of zero or less means a line one pixel wide that no transform thickens.
  pen.setCosmetic(m_width <= 0);
  switch (m_join) {
    case LineJoinBevel: pen.setJoinStyle(Qt::BevelJoin); break;
    case LineJoinRound: pen.setJoinStyle(Qt::RoundJoin); break;
    default:
      pen.setJoinStyle(Qt::MiterJoin);
      pen.setMiterLimit(10);  // GDI+'s limit
      break;
  }
  return pen;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags, ColorAdjustType) {
  if (!matrix) return InvalidParameter;
  // The matrix is copied, so the caller's may go away afterwards. The flags and adjust type are
  // ignored.
  m_matrix = *matrix;
  m_hasMatrix = true;
  return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
  // The old values stay in m_matrix; the flag alone says whether they count.
  m_hasMatrix = false;
  return Ok;
}

}  // namespace Gdiplus
