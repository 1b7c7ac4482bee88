#include "ui/WinDIB.h"

winDIB::winDIB(CDC* target) : m_pTarget(target) {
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
  header.biSizeImage = static_cast<DWORD>(header.biWidth * -header.biHeight * bytesPerPixel);
  return header.biHeight;
}

std::uint32_t* winDIB::SetBits(std::uint32_t* pixels, int width, int height, int bitCount) {
  m_pPixels = pixels;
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
