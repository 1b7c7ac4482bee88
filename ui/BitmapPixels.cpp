/*
 * Pixels are read by copying a rectangle of a device context into a temporary 32-bit bitmap and
 * fetching that bitmap's bits as one array. ReadBitmapPixels selects its bitmap into a memory
 * context of its own and lets ReadDCPixels do the rest. A step that fails leads to an empty array.
 */
#include "ui/BitmapPixels.h"

std::vector<std::uint32_t> ReadDCPixels(HDC dc, int x, int y, int width, int height) {
  if (!dc || width <= 0 || height <= 0) return {};
  HDC copyDc = ::CreateCompatibleDC(nullptr);
  HBITMAP copy = ::CreateBitmap(width, height, 1, 32, nullptr);
  std::vector<std::uint32_t> pixels;
  if (copyDc && copy) {
    HGDIOBJ old = ::SelectObject(copyDc, copy);
    if (::BitBlt(copyDc, 0, 0, width, height, dc, x, y, SRCCOPY)) {
      pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      const LONG bytes = static_cast<LONG>(pixels.size() * sizeof(std::uint32_t));
      ::SelectObject(copyDc, old);
      if (::GetBitmapBits(copy, bytes, pixels.data()) != bytes) pixels.clear();
      // BitBlt gives no dependable value in the fourth byte, so it is cleared and equal colours
      // compare equal.
      for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    } else {
      ::SelectObject(copyDc, old);
    }
  }
  if (copy) ::DeleteObject(copy);
  if (copyDc) ::DeleteDC(copyDc);
  return pixels;
}

std::vector<std::uint32_t> ReadBitmapPixels(HBITMAP bitmap, int x, int y, int width, int height) {
  if (!bitmap) return {};
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!dc) return {};
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  std::vector<std::uint32_t> pixels;
  // Selecting fails for a bitmap that another context still holds; the result then stays empty.
  if (old && old != HGDI_ERROR) {
    pixels = ReadDCPixels(dc, x, y, width, height);
    ::SelectObject(dc, old);
  }
  ::DeleteDC(dc);
  return pixels;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !::GetObject(bitmap, sizeof(info), &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}
