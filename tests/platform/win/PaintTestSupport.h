#pragma once
// Small bitmaps in memory contexts for the painting tests.

#include <cstdint>
#include <vector>

#include "platform/win/AfxGdi.h"

namespace painttest {

// A memory context holding a bitmap of `depth` bits per pixel whose rows are `rows`
// (GetBitmapBits layout). Frees both at the end.
class BitmapDc {
 public:
  BitmapDc(int width, int height, int depth, const std::vector<std::uint8_t>& rows = {}) {
    bitmap = ::CreateBitmap(width, height, 1, static_cast<UINT>(depth), nullptr);
    if (!rows.empty()) ::SetBitmapBits(bitmap, static_cast<DWORD>(rows.size()), rows.data());
    dc = ::CreateCompatibleDC(nullptr);
    old = ::SelectObject(dc, bitmap);
  }
  ~BitmapDc() {
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
  }
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;

  std::vector<std::uint8_t> Bits() const {
    BITMAP info{};
    ::GetObject(bitmap, sizeof(info), &info);
    std::vector<std::uint8_t> bits(static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight));
    ::GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    return bits;
  }

  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

}  // namespace painttest
