#pragma once
// A device-independent pixel buffer put onto a device context: the hover button hands its
// blended pixels to the screen through it. The buffer is the caller's; rows run top-down.
// It also draws rectangles and lines (plain or anti-aliased) into a 32-bit buffer, pixels
// 0xAARRGGBB. User-interface thread (its target is a window's context).

#include <array>
#include <cstdint>

#include "platform/win/AfxGdi.h"

// [i * 256 + j] = (i * j) >> 8: scales an alpha by a coverage. Filled by the first winDIB made.
extern std::array<std::uint8_t, 256 * 256> g_mulTable;
extern bool g_mulTableReady;

class winDIB {
 public:
  explicit winDIB(CDC* target);
  virtual ~winDIB() = default;
  winDIB(const winDIB&) = delete;
  winDIB& operator=(const winDIB&) = delete;

  // Sets the header for 8, 15, 16, 24 or 32 bits per pixel (another count leaves a bit count
  // of 0, which draws nothing). Returns the (negated, top-down) height.
  virtual LONG SetBitCount(int bits);
  // Takes the buffer and its size; a bit count other than 0 goes through SetBitCount. Returns
  // the buffer.
  virtual std::uint32_t* SetBits(std::uint32_t* pixels, int width, int height, int bitCount);
  // Copies the destination rectangle's size from the source rectangle's corner to the
  // destination's. Returns the lines drawn.
  virtual int CopyToDC();
  // Stretches the source rectangle of the buffer onto the destination rectangle (SRCCOPY).
  // Returns the lines drawn.
  virtual int StretchToDC();
  // Clips the segment to the source rectangle less two pixels at the right and bottom (room for
  // the anti-aliased line's second pixel). False when nothing of it is left.
  virtual bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;
  // A one-pixel line in one colour, written as it is.
  virtual void DrawLine(double x1, double y1, double x2, double y2, std::uint32_t colour);
  // An anti-aliased line: per step two pixels across it, each blended with the colour's alpha
  // scaled by its coverage.
  virtual void DrawLineAA(double x1, double y1, double x2, double y2, std::uint32_t colour);
  // Fills the inclusive rectangle, clipped to the buffer: a colour with alpha 0xFF is written,
  // a lower alpha is blended in (the pixel's alpha byte becomes 0).
  virtual void FillRect(int x1, int y1, int x2, int y2, std::uint32_t colour);

  CRect m_rcSource;
  CRect m_rcDest;

 private:
  int Width() const { return m_info.bmiHeader.biWidth; }
  int Height() const { return -m_info.bmiHeader.biHeight; }
  std::uint32_t* PixelAt(int x, int y) const;
  // The line's steps along its longer axis, in 16.16 fixed point; `plot` takes each step's
  // pixel on the longer axis, the other axis' 16.16 position and whether x is the longer axis.
  template <class Plot>
  void StepLine(double x1, double y1, double x2, double y2, Plot plot);

  CDC* m_pTarget;
  std::uint32_t* m_pPixels = nullptr;
  BITMAPINFO m_info{};
};
