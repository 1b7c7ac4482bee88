/*
 * Shifts the colours of a bitmap towards a theme, pixel by pixel, in a plain byte buffer.
 * RecolorBitmapBits copies a bitmap's bits out, has RecolorPixels change the copy and writes it
 * back, so a failure before that last step leaves the bitmap as it was. RecolorPixels checks the
 * layout first, then sends each pixel through the 5-6-5 or the byte-wise routine; both share one
 * ShiftCache, made for a single call because its entries hold for one base and target only.
 */
#include "ui/RecolorBits.h"

#include "ui/ColorShift.h"

#include "platform/win/Gdi.h"

#include <array>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::uint16_t kMagentaKey565 = 0xF81F;

// Skin pictures hold few distinct colours: each is shifted once per picture.
class ShiftCache {
 public:
  ShiftCache(COLORREF base, DWORD targetHsv) : m_base(base), m_target(targetHsv) { m_slots.fill({kEmpty, 0}); }
  COLORREF Shifted(COLORREF colour) {
    // The multiplication scatters similar colours and its top 12 bits pick one of 4096 slots. Two
    // colours that meet in a slot replace each other, which costs a new shift but never gives a
    // wrong colour, as the slot's key is compared first.
    auto& slot = m_slots[static_cast<std::uint32_t>(colour * 2654435761u) >> (32 - kBits)];
    if (slot.first != colour) {
      COLORREF shifted = colour;
      ShiftColor(&shifted, m_base, m_target);
      slot = {colour, shifted};
    }
    return slot.second;
  }

 private:
  static constexpr int kBits = 12;
  static constexpr COLORREF kEmpty = 0xFFFFFFFF;  // no COLORREF of a pixel has its top byte set
  COLORREF m_base;
  DWORD m_target;
  std::array<std::pair<COLORREF, COLORREF>, 1u << kBits> m_slots;
};

void Recolor565(std::uint8_t* px, ShiftCache& cache) {
  const std::uint16_t word = static_cast<std::uint16_t>(px[0] | (px[1] << 8));
  // The key is compared as a raw word: widened below it would be red 248, blue 248 and no longer
  // equal 0xFF00FF.
  if (word == kMagentaKey565) return;
  // Widening only multiplies, so the shifts at packing undo it exactly: 0x8410 gives 16, 32, 16,
  // widened to 128 each, and an unshifted colour packs back to 0x8410.
  const COLORREF red = (word >> 11) * 8u, green = ((word >> 5) & 0x3F) * 4u, blue = (word & 0x1F) * 8u;
  const COLORREF colour = cache.Shifted(red | (green << 8) | (blue << 16));
  const std::uint16_t packed = static_cast<std::uint16_t>(((colour & 0xFF) >> 3) << 11 |
                                                          (((colour >> 8) & 0xFF) >> 2) << 5 |
                                                          ((colour >> 16) & 0xFF) >> 3);
  px[0] = static_cast<std::uint8_t>(packed & 0xFF);
  px[1] = static_cast<std::uint8_t>(packed >> 8);
}

// Blue, green, red bytes at px.
void RecolorBgr(std::uint8_t* px, ShiftCache& cache) {
  // A COLORREF holds red in its low byte, the reverse of the buffer: bytes 10 20 30 (hex) become
  // 0x00302010 with the channels' places swapped back on writing. A fourth byte is not touched.
  const COLORREF original = px[2] | (px[1] << 8) | (static_cast<COLORREF>(px[0]) << 16);
  if (IsSkinKeyColor(original)) return;
  const COLORREF colour = cache.Shifted(original);
  px[0] = static_cast<std::uint8_t>(colour >> 16);
  px[1] = static_cast<std::uint8_t>(colour >> 8);
  px[2] = static_cast<std::uint8_t>(colour);
}

}  // namespace

BOOL RecolorPixels(std::uint8_t* bits, std::size_t size, int width, int height, int rowBytes,
                   int bitsPerPixel, COLORREF base, DWORD targetHsv) {
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return FALSE;
  const int bytesPerPixel = bitsPerPixel / 8;
  if (!bits || width < 0 || height < 0 || rowBytes < width * bytesPerPixel ||
      size < static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height))
    return FALSE;
  // Heap, not stack: 32 KB of slots.
  const auto cache = std::make_unique<ShiftCache>(base, targetHsv);
  for (int row = 0; row < height; ++row) {
    // Each row starts from rowBytes, not from where the last one ended, which skips the padding: 3
    // pixels of 24 bits fill 9 bytes of a 12-byte row.
    std::uint8_t* px = bits + static_cast<std::size_t>(row) * rowBytes;
    for (int column = 0; column < width; ++column, px += bytesPerPixel) {
      if (bitsPerPixel == 16) Recolor565(px, *cache);
      else RecolorBgr(px, *cache);
    }
  }
  return TRUE;
}

BOOL RecolorBitmapBits(HBITMAP bitmap, COLORREF base, DWORD targetHsv) {
  BITMAP bm{};
  if (!::GetObject(bitmap, sizeof bm, &bm)) return FALSE;
  if (bm.bmBitsPixel != 16 && bm.bmBitsPixel != 24 && bm.bmBitsPixel != 32) return FALSE;
  const std::size_t size = static_cast<std::size_t>(bm.bmWidthBytes) * static_cast<std::size_t>(bm.bmHeight);
  std::vector<std::uint8_t> bits;
  try {
    bits.resize(size);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // A short read counts as failure, so a partly filled buffer is never written back.
  if (static_cast<std::size_t>(::GetBitmapBits(bitmap, static_cast<LONG>(size), bits.data())) != size) return FALSE;
  if (!RecolorPixels(bits.data(), size, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, bm.bmBitsPixel, base, targetHsv))
    return FALSE;
  ::SetBitmapBits(bitmap, static_cast<DWORD>(size), bits.data());
  return TRUE;
}
