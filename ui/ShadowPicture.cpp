#include "ui/ShadowPicture.h"

#include <algorithm>

namespace {

using Plane = std::vector<int>;

// One pass of a running filter along rows (horizontal) or columns; `reach` pixels each side.
template <class Combine>
Plane FilterPass(const Plane& in, int w, int h, int reach, bool horizontal, int outside, Combine combine) {
  Plane out(in.size());
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) {
      if (i < 0 || i >= length) return outside;
      return horizontal ? in[static_cast<size_t>(line) * w + i] : in[static_cast<size_t>(i) * w + line];
    };
    for (int i = 0; i < length; ++i) {
      const int value = combine(at, i - reach, i + reach);
      if (horizontal) {
        out[static_cast<size_t>(line) * w + i] = value;
      } else {
        out[static_cast<size_t>(i) * w + line] = value;
      }
    }
  }
  return out;
}

// Grows (reach > 0) or shrinks (reach < 0) the shape by a square of `reach` pixels each side.
Plane Morph(const Plane& in, int w, int h, int reach) {
  if (reach == 0) return in;
  const bool grow = reach > 0;
  const int r = grow ? reach : -reach;
  auto pick = [grow](auto at, int from, int to) {
    int best = at(from);
    for (int i = from + 1; i <= to; ++i) best = grow ? std::max(best, at(i)) : std::min(best, at(i));
    return best;
  };
  // Outside the picture is outside the shape.
  const Plane rows = FilterPass(in, w, h, r, true, 0, pick);
  return FilterPass(rows, w, h, r, false, 0, pick);
}

// Averages over a square of `reach` pixels each side.
Plane Soften(const Plane& in, int w, int h, int reach) {
  if (reach == 0) return in;
  const int count = 2 * reach + 1;
  auto mean = [count](auto at, int from, int to) {
    int sum = 0;
    for (int i = from; i <= to; ++i) sum += at(i);
    return sum / count;
  };
  const Plane rows = FilterPass(in, w, h, reach, true, 0, mean);
  return FilterPass(rows, w, h, reach, false, 0, mean);
}

}  // namespace

ShadowPixels MakeShadowPixels(const std::vector<std::uint8_t>& shape, int width, int height,
                              const ShadowLook& look) {
  ShadowPixels out;
  const int w = width + 2 * look.size;
  const int h = height + 2 * look.size;
  if (w <= 0 || h <= 0 || shape.size() < static_cast<size_t>(width) * height) return out;
  // The work is done on the shape with room around it for a shadow that grows; a shadow that
  // shrinks is cut from the middle afterwards.
  const int room = std::max(look.size, 0);
  const int cw = width + 2 * room;
  const int ch = height + 2 * room;
  Plane plane(static_cast<size_t>(cw) * ch, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (shape[static_cast<size_t>(y) * width + x]) plane[static_cast<size_t>(y + room) * cw + x + room] = 255;
    }
  }
  // The solid core reaches size - sharpness beyond the shape; the soft edge carries it out to
  // `size`.
  plane = Morph(plane, cw, ch, look.size - look.sharpness);
  plane = Soften(plane, cw, ch, look.sharpness);
  const int cut = room - look.size;

  out.width = w;
  out.height = h;
  out.argb.resize(static_cast<size_t>(w) * h);
  const int r = GetRValue(look.colour);
  const int g = GetGValue(look.colour);
  const int b = GetBValue(look.colour);
  for (size_t i = 0; i < out.argb.size(); ++i) {
    const int x = static_cast<int>(i % w) + cut;
    const int y = static_cast<int>(i / w) + cut;
    const int alpha = plane[static_cast<size_t>(y) * cw + x] * look.darkness / 255;
    out.argb[i] = static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(r * alpha / 255) << 16 |
                  static_cast<std::uint32_t>(g * alpha / 255) << 8 | static_cast<std::uint32_t>(b * alpha / 255);
  }
  return out;
}
