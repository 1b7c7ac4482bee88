/*
 * Creates, masks, joins and saves the images the skin drawings are made of. A mask takes two
 * steps: Coverage records a shape as one alpha byte per pixel, then KeyOutside recolours the
 * pixels of another image where that value is low. The finished frames go through JoinFrames.
 */
#include "Canvas.h"

#include <QImageWriter>
#include <QPainter>

namespace skin {

QImage NewCanvas(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill.rgb());
  return image;
}

QImage Coverage(int width, int height, const std::function<void(QPainter&)>& draw, bool antialiased) {
  QImage coverage(width, height, QImage::Format_Alpha8);
  coverage.fill(0);
  QPainter p(&coverage);
  p.setRenderHint(QPainter::Antialiasing, antialiased);
  draw(p);
  return coverage;
}

// Both images must have the same size, and `image` must be 32 bits per pixel because its rows are
// written as QRgb. The OR forces the key opaque.
void KeyOutside(QImage& image, const QImage& coverage, QRgb key, int threshold) {
  for (int y = 0; y < image.height(); ++y) {
    const uchar* cov = coverage.constScanLine(y);
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (cov[x] < threshold) row[x] = 0xFF000000u | key;
  }
}

void Prepare(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// The list must not be empty, as the first frame sets the cell size.
QImage JoinFrames(const std::vector<QImage>& frames) {
  const int w = frames.front().width(), h = frames.front().height();
  QImage strip(w * static_cast<int>(frames.size()), h, QImage::Format_RGB32);
  QPainter p(&strip);
  for (size_t i = 0; i < frames.size(); ++i) p.drawImage(static_cast<int>(i) * w, 0, frames[i]);
  return strip;
}

QPainterPath RoundedRect(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

bool SaveBmp24(const QImage& image, const QString& path) {
  // Qt's BMP writer stores opaque images as bottom-up 24-bit BI_RGB files.
  QImageWriter writer(path, "bmp");
  return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace skin
