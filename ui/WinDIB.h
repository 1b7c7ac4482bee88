#pragma once
// A device-independent pixel buffer put onto a device context: the hover button hands its
// blended pixels to the screen through it. The buffer is the caller's; rows run top-down.
// User-interface thread (its target is a window's context).

#include <cstdint>

#include "platform/win/AfxGdi.h"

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

  CRect m_rcSource;
  CRect m_rcDest;

 private:
  CDC* m_pTarget;
  std::uint32_t* m_pPixels = nullptr;
  BITMAPINFO m_info{};
};
