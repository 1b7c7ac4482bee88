#pragma once
// Pixel helpers shared by the drawings: opaque canvases, colour keys and the 24-bit BMP files.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <functional>
#include <vector>

namespace skin {

// An opaque canvas (Format_RGB32) filled with `fill`.
QImage NewCanvas(int width, int height, QColor fill);

// How much of each pixel a drawing covers (0 to 255), drawn with anti-aliasing or without.
QImage Coverage(int width, int height, const std::function<void(QPainter&)>& draw,
                bool antialiased = true);

// Sets every pixel of `image` whose coverage is below `threshold` (0 to 255) to `key`.
void KeyOutside(QImage& image, const QImage& coverage, QRgb key, int threshold);

// A painter on `image` with anti-aliasing and smooth scaling on.
void Prepare(QPainter& painter);

// The frames side by side in one strip (all of the first frame's size).
QImage JoinFrames(const std::vector<QImage>& frames);

// A rounded rectangle path, in pixel coordinates of the rectangle's outer edge.
QPainterPath RoundedRect(const QRectF& rect, qreal radius);

// Writes `image` as an uncompressed 24-bit BMP; false when the file cannot be written.
bool SaveBmp24(const QImage& image, const QString& path);

}  // namespace skin
