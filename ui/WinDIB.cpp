/*
 * Draws lines and rectangles into a caller's pixel buffer and puts the buffer on a device context
 * through GDI. SetBits must come first, because without pixels the drawing and output calls return
 * with no effect. Both line calls pass through ClipLine and StepLine, which hand each step to a
 * small plot function that either writes the colour or blends it by coverage. The source rectangle
 * limits lines as well as output, while FillRect heeds only the buffer's size.
 */
#include "ui/WinDIB.h"

#include <algorithm>
#include <cmath>

std::array<std::uint8_t, 256 * 256> g_mulTable{};
bool g_mulTableReady = false;

winDIB::winDIB(CDC* target) : m_pTarget(target) {
  // Filled once and marked ready only after the last entry; there is no lock, so winDIB objects
  // must not be first made on two threads at once. The largest entry, 255 * 255 >> 8 = 254, fits a
  // byte.
  if (!g_mulTableReady) {
    for (int i = 0; i < 256; ++i)
      for (int j = 0; j < 256; ++j) g_mulTable[static_cast<size_t>(i * 256 + j)] = static_cast<std::uint8_t>((i * j) >> 8);
    g_mulTableReady = true;
  }
  m_info.bmiHeader.biSize = 40;
  m_info.bmiHeader.biPlanes = 1;
  m_info.bmiHeader.biCompression = BI_RGB;
  m_info.bmiHeader.biXPelsPerMeter = 72;
  m_info.bmiHeader.biYPelsPerMeter = 72;
}

LONG winDIB::SetBitCount(int bits) {
  BITMAPINFOHEADER& header = m_info.bmiHeader;
  auto masks = [this](DWORD red, DWORD green, DWORD blue) {
    auto* words = reinterpret_cast<DWORD*>(m_info.bmiColors);
    words[0] = red;
    words[1] = green;
    words[2] = blue;
  };
  int bytesPerPixel = 0;
  switch (bits) {
    case 8:
      bytesPerPixel = 1;
      break;
    case 15:
      header.biBitCount = 16;
      header.biCompression = BI_BITFIELDS;
      masks(0x7C00, 0x03E0, 0x001F);
      bytesPerPixel = 2;
      break;
    case 16:
      header.biBitCount = 16;
      header.biCompression = BI_BITFIELDS;
      masks(0xF800, 0x07E0, 0x001F);
      bytesPerPixel = 2;
      break;
    case 24:
    case 32:
      header.biBitCount = static_cast<WORD>(bits);
      header.biCompression = BI_RGB;
      bytesPerPixel = bits / 8;
      break;
    default:
      header.biBitCount = 0;
      break;
  }
  // The stored height is negative, so it is negated back: 100 by 20 pixels at 32 bits give 100 *
  // 20 * 4 = 8000 bytes.
  header.biSizeImage = static_cast<DWORD>(header.biWidth * -header.biHeight * bytesPerPixel);
  return header.biHeight;
}

std::uint32_t* winDIB::SetBits(std::uint32_t* pixels, int width, int height, int bitCount) {
  m_pPixels = pixels;
  // Size goes in before the format, because SetBitCount computes the image size from it. A bit
  // count of 0 keeps the format set earlier.
  m_info.bmiHeader.biWidth = width;
  m_info.bmiHeader.biHeight = -height;
  if (bitCount != 0) SetBitCount(bitCount);
  return m_pPixels;
}

int winDIB::CopyToDC() {
  if (!m_pTarget || !m_pPixels) return 0;
  return ::SetDIBitsToDevice(*m_pTarget, m_rcDest.left, m_rcDest.top, static_cast<DWORD>(m_rcDest.Width()),
                             static_cast<DWORD>(m_rcDest.Height()), m_rcSource.left, m_rcSource.top, 0,
                             static_cast<UINT>(m_rcDest.Height()), m_pPixels, &m_info, DIB_RGB_COLORS);
}

int winDIB::StretchToDC() {
  if (!m_pTarget || !m_pPixels) return 0;
  return ::StretchDIBits(*m_pTarget, m_rcDest.left, m_rcDest.top, m_rcDest.Width(), m_rcDest.Height(),
                         m_rcSource.left, m_rcSource.top, m_rcSource.Width(), m_rcSource.Height(), m_pPixels,
                         &m_info, DIB_RGB_COLORS, SRCCOPY);
}

std::uint32_t* winDIB::PixelAt(int x, int y) const {
  // The test is against the buffer, while ClipLine works on the source rectangle, which may be
  // larger; the line plotters skip the null this returns for points off the buffer.
  if (!m_pPixels || x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
  return m_pPixels + static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x);
}

namespace {

// Each colour channel (alpha * colour + (255 - alpha) * pixel) >> 8.
std::uint32_t BlendChannels(std::uint32_t alpha, std::uint32_t pixel, std::uint32_t colour) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t c = (colour >> shift) & 0xFF;
    const std::uint32_t p = (pixel >> shift) & 0xFF;
    out |= ((alpha * c + (255 - alpha) * p) >> 8) << shift;
  }
  return out;
}

// The colour with its alpha scaled by a coverage of 0..255.
std::uint32_t ScaleAlpha(std::uint32_t colour, std::uint32_t coverage) {
  const std::uint32_t alpha = g_mulTable[(colour >> 24) * 256 + coverage];
  return (colour & 0x00FFFFFF) | (alpha << 24);
}

// The colour over the pixel with the colour's own alpha; the pixel keeps its alpha byte.
std::uint32_t BlendOver(std::uint32_t pixel, std::uint32_t colour) {
  return (pixel & 0xFF000000) | BlendChannels(colour >> 24, pixel, colour);
}

constexpr std::int64_t kOne = 1 << 16;

std::int64_t Fixed(double value) { return static_cast<std::int64_t>(std::llround(value * kOne)); }

}  // namespace

bool winDIB::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
  // Liang-Barsky against the inclusive box.
  const double left = m_rcSource.left;
  const double top = m_rcSource.top;
  const double right = m_rcSource.right - 2;
  const double bottom = m_rcSource.bottom - 2;
  if (right < left || bottom < top) return false;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  // Each side narrows the kept part t0..t1 of the segment: a negative p enters the box there, a
  // positive p leaves it. With a box of 0..8, a line from (-4, 4) to (12, 4) gives t0 = 4/16 and
  // t1 = 12/16, so x runs from 0 to 8. A p of 0 is parallel to the side and only has to lie within
  // it.
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // The start is saved because x1 and y1 are overwritten before the end point is computed from it.
  const double ox = x1;
  const double oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

template <class Plot>
void winDIB::StepLine(double x1, double y1, double x2, double y2, Plot plot) {
  if (!m_pPixels || !ClipLine(x1, y1, x2, y2)) return;
  const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
  double a1 = alongX ? x1 : y1;
  double b1 = alongX ? y1 : x1;
  double a2 = alongX ? x2 : y2;
  double b2 = alongX ? y2 : x2;
  // The loop below only counts upwards, so both coordinates of the ends are swapped together.
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int first = static_cast<int>(std::lround(a1));
  const int last = static_cast<int>(std::lround(a2));
  // From (0, 0) to (4, 2) the step is 131072 / 4 = 32768, half a pixel across for each pixel
  // along. A line of one pixel has no length to divide by and takes step 0.
  const std::int64_t step = last == first ? 0 : (Fixed(b2) - Fixed(b1)) / (last - first);
  std::int64_t b = Fixed(b1);
  for (int a = first; a <= last; ++a, b += step) plot(a, b, alongX);
}

void winDIB::DrawLine(double x1, double y1, double x2, double y2, std::uint32_t colour) {
  StepLine(x1, y1, x2, y2, [&](int a, std::int64_t b, bool alongX) {
    const int across = static_cast<int>((b + kOne / 2) >> 16);
    if (std::uint32_t* pixel = alongX ? PixelAt(a, across) : PixelAt(across, a)) *pixel = colour;
  });
}

void winDIB::DrawLineAA(double x1, double y1, double x2, double y2, std::uint32_t colour) {
  StepLine(x1, y1, x2, y2, [&](int a, std::int64_t b, bool alongX) {
    const int across = static_cast<int>(b >> 16);
    // At 0.5 across, b is 32768 and frac is 128, so the first pixel gets coverage 127 and the
    // second 128.
    const auto frac = static_cast<std::uint32_t>((b >> 8) & 0xFF);  // coverage of the second pixel
    for (int k = 0; k < 2; ++k) {
      std::uint32_t* pixel = alongX ? PixelAt(a, across + k) : PixelAt(across + k, a);
      if (pixel) *pixel = BlendOver(*pixel, ScaleAlpha(colour, k == 0 ? 255 - frac : frac));
    }
  });
}

void winDIB::FillRect(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  if (!m_pPixels) return;
  const int left = std::max(0, std::min(x1, x2));
  const int top = std::max(0, std::min(y1, y2));
  const int right = std::min(Width() - 1, std::max(x1, x2));
  const int bottom = std::min(Height() - 1, std::max(y1, y2));
  const std::uint32_t alpha = colour >> 24;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // Never null here, since the loop bounds are already clipped to the buffer; a rectangle
      // wholly outside gives bounds that run no loop.
      std::uint32_t* pixel = PixelAt(x, y);
      *pixel = alpha == 0xFF ? colour : BlendChannels(alpha, *pixel, colour);
    }
  }
}
